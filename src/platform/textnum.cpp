/*
 * Parses a decimal int in one pass over the text, and the QString form goes through the same
 * parser as UTF-8.
 */
#include "platform/textnum.h"

#include <QString>
#include <climits>

int Atoi(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after each digit keeps value * 10 within long long: "-99999999999" stops at
        // 2147483648 and gives INT_MIN, without the sign INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int Atoi(const QString& text)
{
    return Atoi(std::string_view(text.toUtf8().constData()));
}
