// A stand-in audio converter module for the music tests, built as libSonrel.so into a folder of its
// own. "Converting" copies the source file's bytes to the MP2 path; source names steer it:
//   *.fail<N>  returns N without writing        *.skip   returns 0 without writing
//   *.peek     asks the stop argument once, then converts and returns 0 whatever it said
//   *.obey     returns 2 when the stop argument says stop, else converts
#include "tmmodules/sonrel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool EndsWith(const char* text, const char* tail)
{
    const size_t a = std::strlen(text), b = std::strlen(tail);
    return a >= b && std::strcmp(text + a - b, tail) == 0;
}

int Copy(const char* from, const char* to)
{
    FILE* in = std::fopen(from, "rb");
    if (!in) return SONREL_ERR_INPUT;
    FILE* out = std::fopen(to, "wb");
    if (!out) {
        std::fclose(in);
        return SONREL_ERR_OUTPUT;
    }
    char buffer[4096];
    size_t got;
    int r = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, got, out) != got) r = SONREL_ERR_OUTPUT;
    }
    std::fclose(in);
    return std::fclose(out) != 0 ? SONREL_ERR_OUTPUT : r;
}

bool Stop(const SonrelStop* stop)
{
    return stop && stop->pfnStopRequested && stop->pfnStopRequested(stop->pUser);
}

} // namespace

FS_EXPORT int Sonrel(const char* sourcePath, const char* mp2Path, const SonrelStop* stop)
{
    if (const char* fail = std::strstr(sourcePath, ".fail")) return std::atoi(fail + 5);
    if (EndsWith(sourcePath, ".skip")) return 0;
    if (EndsWith(sourcePath, ".peek")) Stop(stop);
    if (EndsWith(sourcePath, ".obey") && Stop(stop)) return SONREL_STOPPED;
    return Copy(sourcePath, mp2Path);
}

FS_EXPORT int GetFileTimeLength(const char* path)
{
    const char* len = std::strstr(path, ".len");
    return len ? std::atoi(len + 4) : 0;
}
