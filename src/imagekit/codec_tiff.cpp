// TIFF through libtiff: the first page (or the frame asked for), with every codec libtiff carries.
// Palette, bilevel and grey pages of up to 8 bits keep their palette; everything else goes through
// libtiff's RGBA reader.
#include "imagekit/codecs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tiffio.h>
#include <utility>
#include <vector>

namespace {
// A file in memory, as the libtiff callbacks below see it. EncodeTiff sets out and DecodeTiff sets
// data; the callbacks tell writing from reading by which of the two is set. The buffers belong to
// the caller.
struct CTiffStream
{
    QByteArray* out = nullptr;     // writing
    const uint8_t* data = nullptr; // reading
    size_t size = 0;
    // One position shared by ReadProc, WriteProc and SeekProc, as in an ordinary file.
    size_t pos = 0;
    // Empty means no error so far. DecodeTiff tests it as a status and clears it between stages,
    // so that an error is charged to the stage that raised it.
    char message[256] = {0};
};

// Returns fewer bytes than asked for at the end of the data, which is how libtiff notices a
// truncated file.
tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n)
{
    auto* s = static_cast<CTiffStream*>(h);
    if (!s->data || n < 0) return 0;
    const size_t left = s->pos < s->size ? s->size - s->pos : 0;
    const size_t take = std::min(left, size_t(n));
    std::memcpy(buf, s->data + s->pos, take);
    s->pos += take;
    return tmsize_t(take);
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n)
{
    auto* s = static_cast<CTiffStream*>(h);
    if (!s->out || n < 0) return 0;
    const size_t end = s->pos + size_t(n);
    // The buffer grows but never shrinks here: libtiff goes back to fill in offsets, and such a
    // write must keep what follows it. A gap left by seeking past the end is filled with zeros.
    if (end > size_t(s->out->size())) s->out->resize(qsizetype(end), '\0');
    std::memcpy(s->out->data() + s->pos, buf, size_t(n));
    s->pos = end;
    return n;
}

toff_t SeekProc(thandle_t h, toff_t off, int whence)
{
    auto* s = static_cast<CTiffStream*>(h);
    const size_t size = s->out ? size_t(s->out->size()) : s->size;
    int64_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? int64_t(s->pos) : int64_t(size));
    // The offset is taken as signed so that relative seeks can go backwards. Reading may go as far
    // as the end of the data, writing up to 2 GiB. A refused seek leaves pos as it was.
    const int64_t to = base + int64_t(off);
    if (to < 0 || (!s->out && to > int64_t(s->size)) || to > (int64_t(1) << 31)) return toff_t(-1);
    s->pos = size_t(to);
    return toff_t(to);
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t h)
{
    auto* s = static_cast<CTiffStream*>(h);
    return s->out ? toff_t(s->out->size()) : toff_t(s->size);
}

// Reading maps the bytes in place. libtiff 4.5 reads an uncompressed tile through its own buffer,
// rounded up to 1 KiB, and then rejects the tile for not matching that size; a mapped file is read
// where it lies. libtiff never writes through a mapping.
int MapProc(thandle_t h, void** base, toff_t* size)
{
    auto* s = static_cast<CTiffStream*>(h);
    // When writing there is nothing to map, and 0 makes libtiff use the read, write and seek
    // callbacks.
    if (!s->data) return 0;
    *base = const_cast<uint8_t*>(s->data);
    *size = toff_t(s->size);
    return 1;
}

// Nothing to release: MapProc handed out the caller's own bytes.
void UnmapProc(thandle_t, void*, toff_t) {}

// Keeps the first message, since later ones are often consequences of it. The non-zero result
// stops libtiff from passing the error on to its global handler.
int OnError(TIFF*, void* user, const char*, const char* fmt, va_list ap)
{
    auto* s = static_cast<CTiffStream*>(user);
    if (s->message[0] == 0) std::vsnprintf(s->message, sizeof s->message, fmt, ap);
    return 1;
}

// Warnings are ignored, but for an I/O error: the file ended inside a tag libtiff then drops.
int OnWarning(TIFF*, void* user, const char*, const char* fmt, va_list ap)
{
    auto* s = static_cast<CTiffStream*>(user);
    char text[256];
    // The text is formatted into a local buffer first, because the wording alone tells an I/O
    // error from other warnings. Once copied to message it counts as an error for DecodeTiff.
    std::vsnprintf(text, sizeof text, fmt, ap);
    if (s->message[0] == 0 && std::strstr(text, "IO error"))
        std::snprintf(s->message, sizeof s->message, "%s", text);
    return 1;
}

// The stream is both the file handle and the target of the messages, so it has to outlive the
// returned TIFF. The options can be freed at once, as libtiff has copied them by then. Returns
// null on failure.
TIFF* Open(CTiffStream& stream, const char* mode)
{
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    // Handlers set for this one handle, not globally, keep the messages of separate pictures
    // apart.
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnError, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, &stream);
    // No single allocation beyond what the largest accepted picture needs.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(kMaxImagePixels) * 4);
    TIFF* tif = TIFFClientOpenExt("memory", mode, &stream, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                  MapProc, UnmapProc, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

// Drops the picture and reports libtiff's own message if there is one; what is used otherwise.
// Returns false so that callers can return it directly.
bool TiffFail(CxImage& image, const CTiffStream& s, const char* what)
{
    image.Destroy();
    if (s.message[0])
        image.SetError(QStringLiteral("TIFF: %1").arg(QString::fromLatin1(s.message)));
    else
        Fail(image, "TIFF", what);
    return false;
}

// The initial values stand for tags that a page lacks and for which libtiff offers no default.
struct CTiffPage
{
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    bool tiled = false;
    // True for exactly the layouts ReadIndexed can unpack. A tiled or planar bilevel page, for
    // instance, goes through ReadRgba instead.
    bool keepsPalette() const
    {
        return samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) &&
               planar == PLANARCONFIG_CONTIG && !tiled &&
               (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_MINISBLACK ||
                photometric == PHOTOMETRIC_MINISWHITE);
    }
};

void SetPagePalette(TIFF* tif, const CTiffPage& page, CxImage& image)
{
    const int entries = 1 << page.bits;
    // Sized by the picture's depth, not the page's: a 2-bit page sets the first 4 entries and any
    // others stay black.
    QList<QRgb> table(1 << image.GetBpp(), qRgb(0, 0, 0));
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (page.photometric == PHOTOMETRIC_PALETTE && TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
        // Colour maps are 16-bit; some old writers stored 8-bit values in them.
        bool eight = true;
        // A single value above 255 marks the whole map as 16-bit, and then the high bytes are
        // used: 0xFFFF gives 255. Otherwise the values are taken as they are.
        for (int i = 0; i < entries; ++i)
            if (r[i] > 255 || g[i] > 255 || b[i] > 255) eight = false;
        const int shift = eight ? 0 : 8;
        for (int i = 0; i < entries; ++i)
            table[i] = qRgb(r[i] >> shift, g[i] >> shift, b[i] >> shift);
    } else {
        for (int i = 0; i < entries; ++i) {
            // An even ramp from black to white: with 2 bits, index 1 gives 85, or 170 if 0 means
            // white. There are at least 2 entries, so the divisor is not 0.
            int v = i * 255 / (entries - 1);
            if (page.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
            table[i] = qRgb(v, v, v);
        }
    }
    image.Pixels().setColorTable(table);
}

bool ReadIndexed(TIFF* tif, const CTiffPage& page, CxImage& image)
{
    // The size can come back as 0 when libtiff fails to work it out; the buffer then has one byte
    // and the test below decides.
    std::vector<uint8_t> line(size_t(std::max<tmsize_t>(TIFFScanlineSize(tif), 1)));
    // Makes sure the unpacking loop stays inside line: 10 pixels of 4 bits need 5 bytes.
    if ((uint64_t(page.width) * page.bits + 7) / 8 > line.size()) return false;
    QImage& px = image.Pixels();
    const int perByte = 8 / page.bits, mask = (1 << page.bits) - 1;
    for (uint32_t y = 0; y < page.height; ++y) {
        // Rows are asked for from the top down, which compressed strips need to be decoded in one
        // pass.
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0) return false;
        uint8_t* out = px.scanLine(int(y));
        for (uint32_t x = 0; x < page.width; ++x) {
            // The first pixel sits in the highest bits: with 2 bits, x = 5 is in byte 1, shifted
            // down by 4.
            const int shift = 8 - page.bits * (int(x % perByte) + 1);
            out[x] = uint8_t(line[x / perByte] >> shift & mask);
        }
    }
    return true;
}

// One stored row of 8-bit RGB or RGBA samples into the kit's pixels.
void PutRgbRow(const uint8_t* p, int samples, bool associated, uint32_t count, QRgb* out, bool& anyAlpha)
{
    for (uint32_t x = 0; x < count; ++x, p += samples) {
        const int a = samples >= 4 ? p[3] : 255;
        // Set but never cleared here, so the flag gathers over all rows and tiles of a page.
        anyAlpha |= a != 255;
        const QRgb c = qRgba(p[0], p[1], p[2], a);
        // Associated alpha means the stored colours are already multiplied by it; this is undone
        // because the kit's pixels hold straight alpha.
        out[x] = associated ? qUnpremultiply(c) : c;
    }
}

// 8-bit RGB and RGBA strips as stored: exact, unlike the RGBA reader, which premultiplies.
bool ReadRgbStrips(TIFF* tif, const CTiffPage& page, bool associated, CxImage& image, bool& anyAlpha)
{
    const int samples = page.samples;
    std::vector<uint8_t> line(size_t(std::max<tmsize_t>(TIFFScanlineSize(tif), 1)));
    // PutRgbRow reads samples bytes per pixel, so the row must hold them all.
    if (uint64_t(page.width) * samples > line.size()) return false;
    QImage& px = image.Pixels();
    for (uint32_t y = 0; y < page.height; ++y) {
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0) return false;
        PutRgbRow(line.data(), samples, associated, page.width, reinterpret_cast<QRgb*>(px.scanLine(int(y))),
                  anyAlpha);
    }
    return true;
}

// The same for tiles; the tiles on the right and bottom edges overhang the page, their padding is
// dropped.
bool ReadRgbTiles(TIFF* tif, const CTiffPage& page, bool associated, CxImage& image, bool& anyAlpha)
{
    const int samples = page.samples;
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileSize = TIFFTileSize(tif);
    // A zero tile size would keep the loops below from advancing. The last test makes sure a tile
    // holds all the samples that the copying addresses.
    if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0 || tileSize > tmsize_t(kMaxImagePixels) * 4 ||
        uint64_t(tileWidth) * tileHeight * uint64_t(samples) > uint64_t(tileSize))
        return false;
    std::vector<uint8_t> tile(static_cast<size_t>(tileSize));
    QImage& px = image.Pixels();
    for (uint32_t top = 0; top < page.height; top += tileHeight)
        for (uint32_t left = 0; left < page.width; left += tileWidth) {
            if (TIFFReadTile(tif, tile.data(), left, top, 0, 0) < 0) return false;
            // On a page 100 wide with tiles of 64, the second tile starts at 64 and gives 36
            // pixels. Rows inside the tile still lie a full tileWidth apart.
            const uint32_t width = std::min(tileWidth, page.width - left),
                           height = std::min(tileHeight, page.height - top);
            for (uint32_t y = 0; y < height; ++y)
                PutRgbRow(tile.data() + size_t(y) * tileWidth * size_t(samples), samples, associated, width,
                          reinterpret_cast<QRgb*>(px.scanLine(int(top + y))) + left, anyAlpha);
        }
    return true;
}

bool ReadRgba(TIFF* tif, const CTiffPage& page, CxImage& image, bool& anyAlpha)
{
    QImage& px = image.Pixels();
    auto* raster = reinterpret_cast<uint32_t*>(px.bits());
    // libtiff writes its raster straight into the picture's memory as one unbroken block, so rows
    // must have no padding. The loop below then converts each pixel in place.
    if (px.bytesPerLine() != qsizetype(page.width) * 4) return false;
    // Asked for in the page's own orientation, libtiff leaves the rows as stored, like the other
    // readers: the kit turns every page upright alike.
    if (!TIFFReadRGBAImageOriented(tif, page.width, page.height, raster, page.orientation, 1)) return false;
    anyAlpha = false;
    for (int y = 0; y < px.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(px.scanLine(y));
        for (int x = 0; x < px.width(); ++x) {
            const uint32_t v = row[x]; // R in the low byte, A in the high one; colours premultiplied
            const int a = int(TIFFGetA(v));
            anyAlpha |= a != 255;
            // Besides undoing the premultiplication, this changes libtiff's channel order into
            // that of QRgb.
            row[x] = qUnpremultiply(qRgba(int(TIFFGetR(v)), int(TIFFGetG(v)), int(TIFFGetB(v)), a));
        }
    }
    return true;
}
} // namespace

// Opens the file, picks the page, reads its tags and sets up the picture, then hands over to one
// of four readers. The pixels stay in their stored orientation, which is passed on in info.
bool DecodeTiff(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
                CImageInfo& info)
{
    CTiffStream stream;
    stream.data = data;
    stream.size = size;
    TIFF* tif = Open(stream, "r");
    if (!tif) return TiffFail(image, stream, "not a TIFF file");
    // libtiff reads past damaged tags with an error and guesses (a lost colour map turns a palette
    // page grey): a page whose directory needed an error is not shown half right.
    if (stream.message[0]) {
        // Closed by hand, as the closer below does not exist yet. The message lives in stream and
        // survives this.
        TIFFClose(tif);
        return TiffFail(image, stream, "the directory is damaged");
    }
    // Closes the file on each return from here on. It is declared after stream and so destroyed
    // before it, while the callbacks can still use the stream.
    struct CCloser
    {
        TIFF* t;
        ~CCloser() { TIFFClose(t); }
    } closer{tif};
    const int frames = std::min<int>(TIFFNumberOfDirectories(tif), 65535);
    stream.message[0] = 0; // a damaged later page does not spoil the first
    const int frame = std::max(options.frame, 0);
    // Page 0 is already loaded by opening the file, so the directory is set for later pages alone.
    if (frame >= frames || (frame > 0 && !TIFFSetDirectory(tif, tdir_t(frame))))
        return TiffFail(image, stream, "the file has no page of that number");
    if (stream.message[0]) return TiffFail(image, stream, "the directory is damaged");
    CTiffPage page;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &page.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &page.planar);
    // Without the tag, three or more samples are taken as RGB and fewer as grey with 0 as white.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &page.photometric))
        page.photometric = page.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
    page.tiled = TIFFIsTiled(tif);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &page.orientation);
    if (page.orientation < ORIENTATION_TOPLEFT || page.orientation > ORIENTATION_LEFTBOT)
        page.orientation = ORIENTATION_TOPLEFT;
    const bool indexed = page.keepsPalette();
    // 2-bit pages are kept at 4 bits. Otherwise 2 samples, or 4 and more, are taken to include
    // alpha until the pixels show that none is used.
    const int bpp = indexed ? (page.bits == 1 ? 1 : (page.bits <= 4 ? 4 : 8))
                            : (page.samples == 2 || page.samples >= 4 ? 32 : 24);
    // The sizes are unsigned in the file; clamping keeps a huge one from turning negative as an
    // int. Pages without a palette are decoded into 32-bit pixels even when bpp is 24.
    if (!BeginDecode(int(std::min<uint32_t>(page.width, INT32_MAX)),
                     int(std::min<uint32_t>(page.height, INT32_MAX)), indexed ? bpp : 32, options, image,
                     info, "TIFF"))
        return false;
    info.bpp = bpp;
    info.frames = frames;
    info.orientation = page.orientation;
    // The reported size is that of the upright picture, although the pixels are not turned here.
    if (OrientationSwapsAxes(page.orientation)) std::swap(info.width, info.height);
    if (options.infoOnly) return true;
    // Cleared again so that a failure below is reported with its own message.
    stream.message[0] = 0;
    uint16_t* colourMap[3] = {};
    // Without this test SetPagePalette would fall back to a grey ramp for such a page.
    if (page.photometric == PHOTOMETRIC_PALETTE &&
        !TIFFGetField(tif, TIFFTAG_COLORMAP, &colourMap[0], &colourMap[1], &colourMap[2]))
        return TiffFail(image, stream, "the colour map is missing");
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // The first extra sample decides, being the fourth one of an RGBA pixel.
    const bool associated = extraCount > 0 && extra && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    // The layouts PutRgbRow understands; other pages without a kept palette go through ReadRgba.
    const bool plainRgb = page.photometric == PHOTOMETRIC_RGB && page.bits == 8 &&
                          page.planar == PLANARCONFIG_CONTIG && (page.samples == 3 || page.samples == 4);
    if (indexed) {
        SetPagePalette(tif, page, image);
        if (!ReadIndexed(tif, page, image)) return TiffFail(image, stream, "the pixels are corrupt");
        image.SetBpp(bpp);
    } else {
        bool anyAlpha = false;
        const bool read = !plainRgb    ? ReadRgba(tif, page, image, anyAlpha)
                          : page.tiled ? ReadRgbTiles(tif, page, associated, image, anyAlpha)
                                       : ReadRgbStrips(tif, page, associated, image, anyAlpha);
        if (!read) return TiffFail(image, stream, "the pixels are corrupt");
        // All alpha values are 255 here, which is what Format_RGB32 expects, so the pixels can be
        // relabelled without converting them.
        if (!anyAlpha) {
            image.Pixels().reinterpretAsFormat(QImage::Format_RGB32);
            image.SetBpp(24);
        }
    }
    return true;
}

// Writes one LZW-compressed page with 8-bit samples: palette indices, RGB or RGBA. libtiff puts
// the bytes into out through the stream callbacks.
bool EncodeTiff(const CxImage& image, QByteArray& out)
{
    CTiffStream stream;
    stream.out = &out;
    TIFF* tif = Open(stream, "w");
    if (!tif) return FailWrite(image, "TIFF", "cannot start the encoder");
    const int w = image.GetWidth(), h = image.GetHeight();
    const bool indexed = image.IsIndexed(), alpha = image.AlphaIsValid();
    const int samples = indexed ? 1 : (alpha ? 4 : 3);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The default depends on the row size, so width, bits and samples have to be set before it is
    // asked for.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, indexed ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    if (alpha) {
        // Declares the alpha as straight, which lets DecodeTiff read the colours back without
        // unpremultiplying.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<uint16_t> map(3 * 256, 0);
    if (indexed) {
        const QImage& px = image.Pixels();
        for (int i = 0; i < 256 && i < px.colorCount(); ++i) {
            const QRgb c = px.color(i);
            // Multiplying by 257 spreads 8 bits over the full 16: 255 becomes 65535, and 128
            // becomes 32896, which SetPagePalette shifts back to 128. The three channels lie in
            // blocks of 256 and entries the picture lacks stay black.
            map[size_t(i)] = uint16_t(qRed(c) * 257);
            map[size_t(256 + i)] = uint16_t(qGreen(c) * 257);
            map[size_t(512 + i)] = uint16_t(qBlue(c) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    }
    std::vector<uint8_t> line(size_t(w) * size_t(samples));
    bool ok = true;
    // Stops at the first row libtiff cannot write.
    for (int y = 0; ok && y < h; ++y) {
        const uint8_t* src = RowBits(image, y);
        if (indexed) {
            std::memcpy(line.data(), src, size_t(w));
        } else {
            const auto* rgb = reinterpret_cast<const QRgb*>(src);
            for (int x = 0; x < w; ++x) {
                uint8_t* p = line.data() + size_t(x) * size_t(samples);
                p[0] = uint8_t(qRed(rgb[x]));
                p[1] = uint8_t(qGreen(rgb[x]));
                p[2] = uint8_t(qBlue(rgb[x]));
                if (alpha) p[3] = uint8_t(qAlpha(rgb[x]));
            }
        }
        ok = TIFFWriteScanline(tif, line.data(), uint32_t(y), 0) >= 0;
    }
    // Written explicitly because TIFFClose returns no result. The call stands first so that it
    // also runs after a failed row.
    ok = TIFFWriteDirectory(tif) && ok;
    TIFFClose(tif);
    if (!ok) {
        // A failed encode leaves no partial file in out. The message can still be read, since
        // stream outlives the closed TIFF.
        out.clear();
        return FailWrite(image, "TIFF", stream.message[0] ? stream.message : "the encoder failed");
    }
    return true;
}
