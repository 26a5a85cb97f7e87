#pragma once

#include <string>
#include <string_view>

class QString;

// atoi with the run-time rules (leading blanks, one sign, digits, stop at the first other
// character) that saturates instead of overflowing.
int Atoi(std::string_view text);
int Atoi(const QString& text);
