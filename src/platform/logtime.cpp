/*
 * Turns a broken-down time into log text with its own month table, since strftime would take the
 * names from the locale.
 */
#include "platform/logtime.h"

#include <cstdio>

std::string FormatLogTime(const std::tm& local)
{
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 0..11 would index past the table, so it is shown as January.
    int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
    char buffer[64];
    // tm_year counts from 1900: 124 prints as 2024.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d, %s %02d, %04d", local.tm_hour, local.tm_min,
                  local.tm_sec, kMonths[month], local.tm_mday, local.tm_year + 1900);
    return buffer;
}

std::string FormatLogTimeNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatLogTime(local);
}
