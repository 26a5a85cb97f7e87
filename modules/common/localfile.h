#pragma once

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

#include <string>

// FFmpeg would read a name such as "udp://host:port" or "concat:a|b" as an address or a command:
// every file the modules open goes to the file protocol by name, and whatever that file leads
// the library to open (a playlist's entries, a muxer's further files) may be a local file only.
inline constexpr const char* kLocalProtocols = "file";

// "file:" and the path unchanged: the file protocol takes the rest as the file's name.
inline std::string LocalFileUrl(const char* path)
{
    return std::string("file:") + (path ? path : "");
}

// Opens a local file for reading; 0 or a negative AVERROR.
inline int OpenLocalInput(AVFormatContext** format, const char* path)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kLocalProtocols, 0);
    const int r = avformat_open_input(format, LocalFileUrl(path).c_str(), nullptr, &options);
    av_dict_free(&options);
    return r;
}
