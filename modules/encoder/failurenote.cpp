#include "failurenote.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cstdarg>
#include <cstdio>

namespace {

thread_local std::string t_failure;

} // namespace

void ClearFailureNote()
{
    t_failure.clear();
}

void NoteFailure(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The first reason is the one that ended the call; later ones follow from it.
    if (t_failure.empty()) t_failure = text;
    fprintf(stderr, "TavinEncoder: %s\n", text);
}

const std::string& FailureNote()
{
    return t_failure;
}

std::string AvErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}
