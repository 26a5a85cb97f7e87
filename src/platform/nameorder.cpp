#include "platform/nameorder.h"

#include <algorithm>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype DigitRunEnd(QStringView s, qsizetype from)
{
    while (from < s.size() && IsDigit(s[from]))
        ++from;
    return from;
}

// The first digit that counts: leading zeros skipped, one zero kept for a run of zeros.
qsizetype SignificantStart(QStringView s, qsizetype from, qsizetype end)
{
    while (from + 1 < end && s[from] == QLatin1Char('0'))
        ++from;
    return from;
}

// The letter itself for the first comparison: case folded, an accented letter as its base letter.
QChar BaseLetter(QChar c)
{
    if (c.unicode() >= 0x80 && c.decompositionTag() == QChar::Canonical) {
        const QString parts = c.decomposition();
        if (!parts.isEmpty()) c = parts[0];
    }
    return c.toCaseFolded();
}

int Sign(qsizetype v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

int CompareNamesNaturally(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    int tie = 0; // the first difference the order itself looks past
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const qsizetype endA = DigitRunEnd(a, i), endB = DigitRunEnd(b, j);
            const qsizetype startA = SignificantStart(a, i, endA), startB = SignificantStart(b, j, endB);
            // Numbers of any length: more significant digits is the larger value.
            if (endA - startA != endB - startB) return Sign((endA - startA) - (endB - startB));
            for (qsizetype k = 0; k < endA - startA; ++k)
                if (a[startA + k] != b[startB + k]) return a[startA + k] < b[startB + k] ? -1 : 1;
            if (tie == 0) tie = Sign((endA - i) - (endB - j));
            i = endA;
            j = endB;
            continue;
        }
        const QChar foldedA = BaseLetter(a[i]), foldedB = BaseLetter(b[j]);
        if (foldedA != foldedB) return foldedA < foldedB ? -1 : 1;
        if (tie == 0 && a[i] != b[j]) tie = a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    return tie;
}

void SortPathsByName(QStringList& paths)
{
    auto name = [](const QString& path) {
        return QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    };
    std::stable_sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
        const int order = CompareNamesNaturally(name(a), name(b));
        return order != 0 ? order < 0 : a < b;
    });
}
