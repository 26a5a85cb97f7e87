// Feeds one input to every decoder of a family: header only, full, reduced (the thumbnail path) and
// all frames at once.
// A decoded picture must be consistent and must encode again in its own format.
#include "imagekit/codecs.h"

#include <cstdio>
#include <cstdlib>

namespace {
#if defined(TM_FUZZ_FAMILY_raster)
// The build defines one family macro, and that picks the Formats array that LLVMFuzzerTestOneInput
// loops over. With none defined, the loop does not compile.
const int Formats[] = {IMAGE_FORMAT_BMP, IMAGE_FORMAT_ICO,  IMAGE_FORMAT_TGA,
                       IMAGE_FORMAT_PCX, IMAGE_FORMAT_WBMP, IMAGE_FORMAT_PNM,
                       IMAGE_FORMAT_PGX, IMAGE_FORMAT_RAS,  IMAGE_FORMAT_WMF};
#elif defined(TM_FUZZ_FAMILY_gif)
const int Formats[] = {IMAGE_FORMAT_GIF};
#elif defined(TM_FUZZ_FAMILY_tiff)
const int Formats[] = {IMAGE_FORMAT_TIFF};
#elif defined(TM_FUZZ_FAMILY_jpegpng)
const int Formats[] = {IMAGE_FORMAT_JPEG, IMAGE_FORMAT_PNG};
#elif defined(TM_FUZZ_FAMILY_jp2)
const int Formats[] = {IMAGE_FORMAT_JP2, IMAGE_FORMAT_JPC};
#endif

// Aborts instead of returning an error, because a fuzzer records a finding when the process dies.
// The message goes out first, as nothing runs after the abort.
void Check(bool condition, const char* what, int format)
{
    if (condition) return;
    std::fprintf(stderr, "%s: %s\n", ImageFormatName(format), what);
    std::abort();
}

// Palette pictures get a pass over their pixels: with 16 colours, index 15 passes and 16 aborts.
void CheckImage(const CxImage& image, int format)
{
    Check(image.GetWidth() > 0 && image.GetHeight() > 0, "decoded an empty picture", format);
    const QImage px = image.ToQImage();
    if (!image.IsIndexed()) return;
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x)
            Check(px.constScanLine(y)[x] < px.colorCount(), "index outside the palette", format);
}

void Run(const uint8_t* data, size_t size, int format, CDecodeOptions options)
{
    CxImage image;
    CImageInfo info;
    const bool ok = ImageCodecTable[format].decode(data, size, options, image, info);
    if (!ok) {
        // A refused input is a normal outcome, provided that the decoder says why.
        Check(!image.GetLastError().isEmpty(), "failed without a message", format);
        return;
    }
    Check(info.width > 0 && info.height > 0, "no size", format);
    // A header-only decode owes just the sizes in info, so the picture is not looked at.
    if (options.infoOnly) return;
    CheckImage(image, format);
    // Icons refuse pictures over 256 pixels a side; big pictures only slow the fuzzer down.
    const bool small = int64_t(image.GetWidth()) * image.GetHeight() <= 65536;
    // The encoder entry may be null for a format that is read but not written. The limit of 65536
    // is 256 x 256 pixels, computed in 64 bits so that the product cannot overflow.
    if (ImageCodecTable[format].encode && format != IMAGE_FORMAT_ICO && small) {
        QByteArray again;
        Check(image.Encode(again, format), "cannot encode what was decoded", format);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser runs once per process, so the limit is in place before the first decode
    // and is not set again for later inputs.
    static bool once = [] {
        SetDecodePixelLimit(4 * 1024 * 1024); // keeps the fuzzer's memory small
        return true;
    }();
    (void)once;
    if (!data || size == 0) return 0;
    for (int format : Formats) {
        CDecodeOptions header;
        header.infoOnly = true;
        Run(data, size, format, header);
        Run(data, size, format, CDecodeOptions());
        CDecodeOptions reduced;
        // Frame 1 is the second one, counted from 0. An input without it may fail, as long as it
        // leaves a message.
        reduced.maxSize = QSize(7, 5);
        reduced.frame = 1;
        Run(data, size, format, reduced);
        std::vector<CxImage> frames;
        CDecodeOptions all;
        all.frame = 0;
        all.allFrames = &frames;
        Run(data, size, format, all);
        // Run checks the single image it passes in, so the collected frames are checked here.
        for (const CxImage& frame : frames)
            CheckImage(frame, format);
    }
    return 0;
}
