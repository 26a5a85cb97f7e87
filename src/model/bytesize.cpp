/*
 * Turns a byte count into a short text by shifting, so fractions are dropped.
 */
#include "model/bytesize.h"

QString FormatByteSize(int64_t size)
{
    constexpr int64_t kKilo = 1024, kMega = 1024 * 1024, kGiga = 1024 * 1024 * 1024;
    if (size <= 0) return QStringLiteral("0KB");
    if (size <= kKilo) return QStringLiteral("1KB");
    // 1536 gives 1KB, and exactly 1048576 still reads 1024KB.
    if (size <= kMega) return QStringLiteral("%1KB").arg(size >> 10);
    if (size <= kGiga) return QStringLiteral("%1MB").arg(size >> 20);
    return QStringLiteral("%1GB").arg(size >> 30);
}
