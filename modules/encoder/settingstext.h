#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <string>

// The texts the program hands to initEncoder, read into numbers. Each returns false for a text it
// cannot read, so initEncoder fails clearly instead of guessing.

// "1500kb", "224kb", "12.2k", "1.5M", "224kbps", "224000": bit/s. A bare number below 10000 is
// taken as kbit/s, the unit of the profiles' own texts ("224", "1500").
bool ParseBitRate(const char* text, int64_t& bitsPerSecond);
// "48000", "44100", "44.1k", "8000Hz".
bool ParseSampleRate(const char* text, int& rate);
// "1".."8"; also "mono"/"stereo" (the program passes the first character only).
bool ParseChannels(const char* text, int& channels);
// The program's texts by FrameRateTable ("29.97" = 30000/1001, "25"); others as FFmpeg reads them,
// the NTSC family's rounded decimals ("23.976" = 24000/1001, "59.94" = 60000/1001) made exact.
bool ParseFrameRate(const char* text, AVRational& rate);

// What a codec text of the program stands for.
enum class EncoderKind
{
    FFmpeg, // an FFmpeg encoder, by name
    AmrNb   // AMR narrow band through libopencore-amrnb (Debian's FFmpeg has no AMR encoder)
};
struct EncoderChoice
{
    EncoderKind kind;
    std::string name; // FFmpeg encoder name
};
// Maps a video or audio codec text ("libxvid", "h263p", "libfaac", "libamr_nb", "mp2", ...) to an
// encoder. Texts outside the table are tried as FFmpeg encoder names. False for an empty text.
bool ChooseVideoEncoder(const char* text, EncoderChoice& choice);
bool ChooseAudioEncoder(const char* text, EncoderChoice& choice);
