#pragma once

#include <ctime>
#include <string>

// "%H:%M:%S, %b %d, %Y" with English month abbreviations, whatever the locale.
std::string FormatLogTime(const std::tm& local);
std::string FormatLogTimeNow();
