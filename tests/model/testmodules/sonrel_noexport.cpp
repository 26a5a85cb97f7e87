// A module that loads but lacks the length export.
extern "C" __attribute__((visibility("default"))) int Sonrel(const char*, const char*, const void*)
{
    return 1;
}
