// PNG through libpng: palettes kept, alpha kept, 16-bit channels reduced to 8.
#include "imagekit/codecs.h"

#include <png.h>
#include <vector>

namespace {
// Reads and writes PNG through libpng, with callbacks that move the bytes from and to memory.
// Decoding reads the header, decides from colour type, depth and transparency whether the picture
// stays indexed or becomes 24 or 32 bits, and registers the matching transformations before libpng
// fills the image's scan lines directly. Encoding writes the header and palette first and then the
// rows. An error in libpng ends in a long jump back to the setjmp of the decoder or encoder, which
// frees the libpng structures and returns false.
struct CPngSource
{
    CByteReader in;
    char message[200] = {0};
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* src = static_cast<CPngSource*>(png_get_io_ptr(png));
    const uint8_t* p = src->in.Take(length);
    // png_error does not return, so the copy below runs only when all the bytes asked for are
    // there.
    if (!p) png_error(png, "the file is truncated");
    std::memcpy(out, p, length);
}

// libpng requires that an error handler never returns. The text is copied into the source struct
// first, where the decoder picks it up after the jump.
void OnPngError(png_structp png, png_const_charp message)
{
    auto* src = static_cast<CPngSource*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on; a null handler would let libpng print them to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// One transparent palette entry and every other opaque: kept as the transparent index.
int SingleTransparentIndex(png_structp png, png_infop info, bool& partial)
{
    png_bytep alpha = nullptr;
    int count = 0;
    partial = false;
    // Without a tRNS chunk the result is -1 with partial false, so the palette is kept. The chunk
    // may be shorter than the palette; entries past its end are opaque.
    if (!png_get_tRNS(png, info, &alpha, &count, nullptr) || !alpha) return -1;
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (alpha[i] == 255) continue;
        // Alphas 255, 0, 255 give index 1. A value such as 128, or a second entry that is not
        // opaque, sets partial, and the picture is then expanded to 32 bits.
        if (alpha[i] != 0 || index >= 0) partial = true;
        index = i;
    }
    return partial ? -1 : index;
}

struct CPngPlan
{
    bool indexed = false;
    int bpp = 24;
    int transIndex = -1;
};

// Sets the transformations and says what the rows will hold.
CPngPlan PlanTransforms(png_structp png, png_infop info)
{
    CPngPlan plan;
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS);
    bool partial = false;
    if (type == PNG_COLOR_TYPE_PALETTE) plan.transIndex = SingleTransparentIndex(png, info, partial);
    if (type == PNG_COLOR_TYPE_PALETTE && !partial) {
        plan.indexed = true;
        plan.bpp = depth == 1 ? 1 : (depth <= 4 ? 4 : 8);
    } else if (type == PNG_COLOR_TYPE_GRAY && !hasTrns) {
        plan.indexed = true;
        plan.bpp = 8;
        // Spreads low depths over the full range, so that a 2-bit 3 becomes 255 and the 256-step
        // grey palette fits.
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    }
    if (plan.indexed) {
        // Gives each index a byte of its own, as the indexed scan lines hold one byte a pixel at
        // every depth.
        if (depth < 8) png_set_packing(png);
        if (depth == 16) png_set_strip_16(png);
        return plan;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || hasTrns;
    // Even at 24 bits a pixel takes four bytes in the image, so an opaque fourth byte is added.
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    plan.bpp = alpha ? 32 : 24;
    return plan;
}

void CopyPalette(png_structp png, png_infop info, int type, CxImage& image)
{
    QList<QRgb> table;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; i < count; ++i)
            table.append(qRgb(colours[i].red, colours[i].green, colours[i].blue));
        // Filled up with black to 2, 16 or 256 entries, so that an index past the file's own
        // palette still has a colour.
        while (table.size() < (1 << image.GetBpp()))
            table.append(qRgb(0, 0, 0));
        image.Pixels().setColorTable(table);
    } else {
        SetGreyPalette(image, 256);
    }
}
} // namespace

bool DecodePng(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CPngSource src{CByteReader(data, size)};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnPngError, OnPngWarning);
    png_infop pinfo = png ? png_create_info_struct(png) : nullptr;
    // Declared ahead of setjmp, so that a long jump does not pass over its construction or
    // destructor.
    std::vector<png_bytep> rows;
    if (!pinfo) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail(image, "PNG", "not enough memory");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &pinfo, nullptr);
        image.Destroy();
        image.SetError(QStringLiteral("PNG: %1").arg(QString::fromLatin1(src.message)));
        return false;
    }
    png_set_read_fn(png, &src, ReadFromMemory);
    // Must come before png_read_info, which checks the header's size against these limits.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, pinfo);
    const int w = int(png_get_image_width(png, pinfo)), h = int(png_get_image_height(png, pinfo));
    const int type = png_get_color_type(png, pinfo);
    const CPngPlan plan = PlanTransforms(png, pinfo);
    const bool begun = BeginDecode(w, h, plan.bpp, options, image, info, "PNG");
    if (!begun || options.infoOnly) {
        png_destroy_read_struct(&png, &pinfo, nullptr);
        return begun;
    }
    if (plan.indexed) CopyPalette(png, pinfo, type, image);
    image.SetTransIndex(plan.transIndex);
    png_set_interlace_handling(png);
    // Makes the registered transformations take effect, so every png_set call for the rows has to
    // stand above it.
    png_read_update_info(png, pinfo);
    rows.resize(size_t(h));
    // libpng writes through these pointers, so the pixel buffer must not be replaced until
    // png_read_image returns.
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = image.Pixels().scanLine(y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &pinfo, nullptr);
    return true;
}

namespace {
void WriteToArray(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// Nothing is buffered here. With a null in its place libpng would use its own flush, which takes
// the io pointer for a FILE.
void FlushNothing(png_structp) {}

void WriteHeader(png_structp png, png_infop info, const CxImage& image)
{
    const QImage& px = image.Pixels();
    if (!image.IsIndexed()) {
        const bool alpha = image.AlphaIsValid();
        png_set_IHDR(png, info, png_uint_32(px.width()), png_uint_32(px.height()), 8,
                     alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        return;
    }
    const int count = std::min(256, int(px.colorCount()));
    // The image's own depth counts as well as the number of colours: ten colours in an 8-bit image
    // are still written at 8 bits.
    const int depth = count <= 2 && image.GetBpp() == 1 ? 1 : (count <= 16 && image.GetBpp() <= 4 ? 4 : 8);
    png_set_IHDR(png, info, png_uint_32(px.width()), png_uint_32(px.height()), depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < count; ++i)
        colours[i] =
            png_color{uint8_t(qRed(px.color(i))), uint8_t(qGreen(px.color(i))), uint8_t(qBlue(px.color(i)))};
    png_set_PLTE(png, info, colours, count);
    const int t = image.GetTransIndex();
    if (t >= 0 && t < count) {
        png_byte alpha[256];
        std::fill(alpha, alpha + 256, png_byte(255));
        alpha[t] = 0;
        // Only the entries up to t are written, as later ones count as opaque: t = 3 stores 255,
        // 255, 255, 0.
        png_set_tRNS(png, info, alpha, t + 1, nullptr);
    }
}
} // namespace

bool EncodePng(const CxImage& image, QByteArray& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        image.SetError(QStringLiteral("PNG: the picture cannot be written"));
        return false;
    }
    png_set_write_fn(png, &out, WriteToArray, FlushNothing);
    WriteHeader(png, info, image);
    png_write_info(png, info);
    // These describe the rows handed over and not the file's header, so they follow
    // png_write_info.
    if (image.IsIndexed()) {
        png_set_packing(png);
    } else {
        png_set_bgr(png);
        // On writing, the filler setting strips the fourth byte from each pixel; its value is not
        // used.
        if (!image.AlphaIsValid()) png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    // The copy shares its pixels with the image, and constScanLine does not detach it. It has to
    // live until the rows are written.
    QImage px = image.Pixels();
    rows.resize(size_t(px.height()));
    for (int y = 0; y < px.height(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(px.constScanLine(y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
