// A stand-in TavinEncoder.so that encodes nothing: it writes one hash of every YUV 4:2:0 frame it is
// given, a line each, into the output file. Put into a copy of the program folder, it shows whether a
// change to the render left every frame as it was (framehashes.sh).
#include <cstdint>
#include <cstdio>
#include <cstring>

#define FH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
FILE* g_pOut = nullptr;
size_t g_nBytes = 0;

// FNV-1a over 64-bit words, then the bytes left.
uint64_t HashBytes(const unsigned char* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
} // namespace

FH_EXPORT int initEncoder(int width, int height, const char* outputFile, const char*, const char*,
                          const char*, const char*, const char*, const char*, const char*, const char*,
                          const char*, const char*)
{
    if (g_pOut) std::fclose(g_pOut);
    g_pOut = outputFile ? std::fopen(outputFile, "w") : nullptr;
    g_nBytes = width > 0 && height > 0 ? size_t(width) * size_t(height) * 3 / 2 : 0;
    return g_pOut ? 0 : -1;
}

FH_EXPORT int EncOneFrame(const unsigned char* frame)
{
    if (!g_pOut || !frame) return -1;
    std::fprintf(g_pOut, "%016llx\n", (unsigned long long)HashBytes(frame, g_nBytes));
    return 0;
}

FH_EXPORT void closeEncoder(void)
{
    if (g_pOut) std::fclose(g_pOut);
    g_pOut = nullptr;
}
