#pragma once

#include <QString>
#include <cstdint>

// A file size as the picture details show it: "0KB", "1KB" up to 1 KB, then KB, MB and GB cut down.
QString FormatByteSize(int64_t size);
