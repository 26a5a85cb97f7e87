#pragma once

#include <QStringList>
#include <QStringView>

// Orders names as a file manager shows them: letters without regard to case or accents, and each run
// of digits by its value, so "2.jpg" comes before "10.jpg" and "img014" before "img018". The same on
// every locale. Names that differ only in case, accents or leading zeros still get a fixed order (at
// their first such difference: the fewer zeros, the smaller character code), so sorting is
// repeatable. Negative, zero or positive.
int CompareNamesNaturally(QStringView a, QStringView b);

// Sorts paths by their last element (the text after the last '/') in that order.
void SortPathsByName(QStringList& paths);
