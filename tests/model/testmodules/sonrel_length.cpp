// A stand-in audio module: the "length" of a file is its size in bytes, 0 when it cannot be read.
#include <cstdio>

extern "C" __attribute__((visibility("default"))) int GetFileTimeLength(const char* path)
{
    if (!path || !*path) return 0;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size > 0 ? int(size) : 0;
}
