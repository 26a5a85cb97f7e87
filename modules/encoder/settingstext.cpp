/*
 * Reads the setting texts into numbers and encoder choices, keeping no state between calls. Bit
 * rates and sample rates share one path: ParseNumber takes the leading number, then OnlyLetters
 * decides whether what follows is an acceptable unit. Frame rates go to the program's table first
 * and to FFmpeg's parser second, while codec texts are looked up in the alias tables. Callers must
 * go by the returned bool, since ParseFrameRate may have overwritten its output before it returns
 * false.
 */
#include "settingstext.h"

#include "tmmodules/framerates.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

struct CodecAlias
{
    const char* text;
    EncoderKind kind;
    const char* encoder;
};

// Program texts (after the driver's mapping) and profile texts alike.
const CodecAlias VideoCodecAliases[] = {
    {"mpeg2video", EncoderKind::FFmpeg, "mpeg2video"}, {"mpeg2", EncoderKind::FFmpeg, "mpeg2video"},
    {"mpeg1video", EncoderKind::FFmpeg, "mpeg1video"}, {"mpeg1", EncoderKind::FFmpeg, "mpeg1video"},
    {"mpeg4", EncoderKind::FFmpeg, "mpeg4"},           {"libxvid", EncoderKind::FFmpeg, "libxvid"},
    {"xvid", EncoderKind::FFmpeg, "libxvid"},          {"h263", EncoderKind::FFmpeg, "h263"},
    {"h263p", EncoderKind::FFmpeg, "h263p"},           {"libx264", EncoderKind::FFmpeg, "libx264"},
    {"h264", EncoderKind::FFmpeg, "libx264"},          {"x264", EncoderKind::FFmpeg, "libx264"},
};

const CodecAlias AudioCodecAliases[] = {
    {"mp2", EncoderKind::FFmpeg, "mp2"},           {"libmp3lame", EncoderKind::FFmpeg, "libmp3lame"},
    {"mp3", EncoderKind::FFmpeg, "libmp3lame"},    {"libfaac", EncoderKind::FFmpeg, "aac"},
    {"faac", EncoderKind::FFmpeg, "aac"},          {"aac", EncoderKind::FFmpeg, "aac"},
    {"libamr_nb", EncoderKind::AmrNb, ""},         {"amr_nb", EncoderKind::AmrNb, ""},
    {"libopencore_amrnb", EncoderKind::AmrNb, ""},
};

// N is deduced from the array, so a row added to a table is searched without further change.
template <size_t N> bool Choose(const CodecAlias (&table)[N], const char* text, EncoderChoice& choice)
{
    if (!text || !*text) return false;
    for (const CodecAlias& alias : table) {
        if (strcasecmp(alias.text, text) == 0) {
            choice = {alias.kind, alias.encoder};
            return true;
        }
    }
    // An unknown text counts as a choice too: "libx265" gives the FFmpeg kind with that very name.
    // True therefore does not mean that such an encoder exists.
    choice = {EncoderKind::FFmpeg, text};
    return true;
}

// A leading decimal number; rest points after it (and after blanks).
bool ParseNumber(const char* text, double& value, const char*& rest)
{
    if (!text) return false;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // strtod alone would also take a sign, "inf" or "nan"; the text has to begin with a digit or a
    // point.
    if (!std::isdigit(static_cast<unsigned char>(*text)) && *text != '.') return false;
    char* end = nullptr;
    value = std::strtod(text, &end);
    // A lone "." converts nothing, an overflowing number becomes infinite, and "0" is not
    // positive: all three are refused.
    if (end == text || !std::isfinite(value) || value <= 0) return false;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    rest = end;
    return true;
}

// True when the text holds only the given letters (case ignored).
bool OnlyLetters(const char* text, const char* letters)
{
    // An empty text passes, which is how a number without a unit is accepted. The order of the
    // letters is not checked, and the given letters must be lower case.
    for (; *text; ++text) {
        if (!std::strchr(letters, std::tolower(static_cast<unsigned char>(*text)))) return false;
    }
    return true;
}

} // namespace

bool ParseBitRate(const char* text, int64_t& bitsPerSecond)
{
    double value = 0;
    const char* rest = nullptr;
    if (!ParseNumber(text, value, rest)) return false;
    // The guess for a bare number: "224" becomes 224000, "224000" stays as it is. A unit found
    // below replaces it.
    double scale = value < 10000 ? 1000 : 1;
    const char unit = static_cast<char>(std::tolower(static_cast<unsigned char>(*rest)));
    // "1500kb" gives 1500 * 1000 = 1500000 and leaves "b" for the letter check; "1.5M" gives
    // 1500000 as well.
    if (unit == 'k' || unit == 'm') {
        scale = unit == 'k' ? 1e3 : 1e6;
        ++rest;
    } else if (unit == 'b') {
        scale = 1;
    }
    // "kb", "kbps", "kbit/s", and the driver's "kb" after a profile's own "k".
    if (!OnlyLetters(rest, "kbpsit/")) return false;
    const double bits = value * scale;
    // Checked after scaling, so "500b" is refused while "500" passes as 500000.
    if (bits < 1000 || bits > 1e9) return false;
    bitsPerSecond = static_cast<int64_t>(std::llround(bits));
    return true;
}

bool ParseSampleRate(const char* text, int& rate)
{
    double value = 0;
    const char* rest = nullptr;
    if (!ParseNumber(text, value, rest)) return false;
    if (std::tolower(static_cast<unsigned char>(*rest)) == 'k') {
        value *= 1000;
        ++rest;
    }
    if (!OnlyLetters(rest, "hz") || value < 1000 || value > 384000) return false;
    // Rounded, not truncated: a product such as 44.1 * 1000 may fall just below the whole number.
    rate = static_cast<int>(std::lround(value));
    return true;
}

bool ParseChannels(const char* text, int& channels)
{
    if (!text) return false;
    const unsigned char c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(*text)));
    if (std::isdigit(c)) {
        // The whole count: "12" is twelve channels, never one; a remark after it is left.
        int n = 0;
        // Stopping once n exceeds 8 keeps a long row of digits from overflowing; "12" ends at 12
        // and is refused below.
        for (const char* p = text; std::isdigit(static_cast<unsigned char>(*p)) && n <= 8; ++p)
            n = n * 10 + (*p - '0');
        if (n < 1 || n > 8) return false;
        channels = n;
    } else if (c == 'm')
        channels = 1;
    else if (c == 's')
        channels = 2;
    else
        return false;
    return true;
}

bool ParseFrameRate(const char* text, AVRational& rate)
{
    if (!text || !*text) return false;
    // The program's own texts mean what its table says.
    if (const FrameRateEntry* row = FindFrameRate(text)) {
        rate = {row->num, row->den};
        return true;
    }
    if (av_parse_video_rate(&rate, text) < 0 || rate.num <= 0 || rate.den <= 0) return false;
    // The NTSC family written as rounded decimals.
    static const AVRational ntsc[] = {{24000, 1001}, {30000, 1001}, {60000, 1001}};
    // The tolerance catches 23.976 and 23.98 (0.004 away) but leaves 24, 30 and 60 alone, the
    // closest of which is 0.024 away.
    for (const AVRational& r : ntsc) {
        if (std::fabs(av_q2d(rate) - av_q2d(r)) < 0.006) rate = r;
    }
    return av_q2d(rate) >= 1 && av_q2d(rate) <= 240;
}

bool ChooseVideoEncoder(const char* text, EncoderChoice& choice)
{
    return Choose(VideoCodecAliases, text, choice);
}

bool ChooseAudioEncoder(const char* text, EncoderChoice& choice)
{
    return Choose(AudioCodecAliases, text, choice);
}
