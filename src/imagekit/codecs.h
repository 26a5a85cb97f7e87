#pragma once

// The codec table behind CxImage::Load and Save. Internal to the kit.

#include "imagekit/ximage.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

struct CDecodeOptions
{
    int frame = -1;                     // -1: the format's default (the largest icon, else the first frame)
    QSize maxSize;                      // LoadWithMaxSize: JPEG decodes at the smallest DCT scale that covers
    ImageFit fit = ImageFit::Inside;    //   FitImageSize(own size, maxSize, fit)
    bool infoOnly = false;              // fill the info from the header, make no pixels
    bool keepStoredOrientation = false; // leave the pixels as stored; the caller turns them (TurnUpright)
    std::vector<CxImage>* allFrames = nullptr; // GIF: every frame, as `frame` would give each, in one pass
};

using DecodeFn = bool (*)(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
                          CImageInfo& info);
using EncodeFn = bool (*)(const CxImage& image, QByteArray& out);
// True when the bytes (the start of a file) carry the format's mark.
using SignatureFn = bool (*)(const uint8_t* data, size_t size);

// Everything the program knows about one format.
struct CImageCodec
{
    ImageFormat format;
    const char* name;
    DecodeFn decode;
    EncodeFn encode;        // nullptr: the kit cannot write it
    const char* extensions; // ';'-separated, lower case; the first names files the program writes
    SignatureFn signature;  // nullptr: the format has no mark and is never detected
    // Detection tries the marks pass by pass: a later pass holds marks that files of other formats
    // may carry by chance (a mark away from the start, a few loose bytes).
    int signaturePass;
    const char* mimeType; // shared MIME-info name; nullptr when none is registered
    bool opens;           // the open dialog and the folder import offer it
    bool saves;           // the save dialog offers it
};

// ImageCodecTable[format] for 0..15; entry 0 has no codec.
extern const CImageCodec ImageCodecTable[IMAGE_FORMAT_COUNT];

// The camera orientation (1..8, as TIFF and Exif number them) of an Exif block ("Exif\0\0" and its
// TIFF structure, as an APP1 segment holds it); 1 when the block has none or cannot be read.
int ExifOrientation(const uint8_t* block, size_t size);
// Orientations 5 to 8 store the picture's columns as rows: the stored width is the upright height.
inline bool OrientationSwapsAxes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}
// Turns a picture decoded as stored into the upright picture its orientation describes.
bool TurnUpright(CxImage& image, int orientation);

// The result size of LoadWithMaxSize for a picture of the given size.
QSize FitImageSize(QSize source, QSize maxSize, ImageFit fit);

// Largest accepted picture: each side and the pixel count (128 megapixels; 16384 x 16384 is refused).
constexpr int kMaxImageSide = 65535;
constexpr int64_t kMaxImagePixels = 128LL * 1024 * 1024;
// Lowers the pixel bound for the process (fuzz targets keep their memory small); 0 restores it.
void SetDecodePixelLimit(int64_t pixels);
// False, with an error naming the format, when the size is zero or beyond the bounds.
bool CheckImageSize(int64_t width, int64_t height, CxImage& image, const char* format);
// The pixel bound in force (kMaxImagePixels unless lowered).
int64_t DecodePixelLimit();

// Fills info and, unless infoOnly, makes the buffer: the common start of every decoder.
bool BeginDecode(int width, int height, int bpp, const CDecodeOptions& options, CxImage& image,
                 CImageInfo& info, const char* format);
bool Fail(CxImage& image, const char* format, const char* what);
bool FailWrite(const CxImage& image, const char* format, const char* what); // for the encoders

// Bounds-checked little- and big-endian reads from a byte buffer; reads past the end give 0 and
// clear ok.
struct CByteReader
{
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool ok = true;

    CByteReader(const uint8_t* d, size_t n) : data(d), size(n) {}
    size_t Left() const { return pos <= size ? size - pos : 0; }
    bool Has(size_t n) const { return Left() >= n; }
    uint8_t U8();
    uint16_t U16LE();
    uint32_t U32LE();
    uint16_t U16BE();
    uint32_t U32BE();
    const uint8_t* Take(size_t n); // nullptr (and ok cleared) when fewer bytes are left
    bool Seek(size_t to);
    bool Skip(size_t n) { return Seek(pos + n); }
};

// False, with an error naming the format, when a file of `left` bytes cannot hold `pixels` pixels
// at the best compression the format allows: a tiny file never makes a huge buffer.
bool CheckEnoughData(int64_t pixels, size_t left, double pixelsPerByte, CxImage& image, const char* format);

// Appends little- and big-endian values.
void PutU16LE(QByteArray& out, uint32_t v);
void PutU32LE(QByteArray& out, uint32_t v);
void PutU16BE(QByteArray& out, uint32_t v);
void PutU32BE(QByteArray& out, uint32_t v);

// Writes a palette image or a 24/32-bit image as rows of 8-bit indices or B,G,R(,A) bytes.
// Row 0 is the top row.
const uint8_t* RowBits(const CxImage& image, int row);

// A grey palette of 2^bpp entries; palette images of the kit always carry their table.
void SetGreyPalette(CxImage& image, int entries);

// An 8-bit palette form of an image for the formats that store only palettes. A palette image keeps
// its indices and table; a 24/32-bit image gets its exact colours when there are at most 256 (255
// with a transparent entry), else the nearest colour of a 6 x 7 x 6 cube. Pixels of the transparent
// colour, or with alpha below 128, take the transparent entry when keepTransparent is set.
struct CPaletteView
{
    QImage indices; // Indexed8 with its colour table
    int transIndex = -1;
    int bpp = 8; // 1, 4 or 8: the fewest bits that hold every entry
};
bool MakePaletteView(const CxImage& image, bool keepTransparent, CPaletteView& view);

// The grey level of a colour (BT.601 weights, rounded).
inline int GreyOf(QRgb c)
{
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000;
}

// The colour of pixel x of top-down row y, whatever the image's depth.
inline QRgb PixelAt(const CxImage& image, int x, int y)
{
    const QImage& px = image.Pixels();
    if (image.IsIndexed()) return px.color(px.constScanLine(y)[x]);
    return reinterpret_cast<const QRgb*>(px.constScanLine(y))[x];
}

// The DIB decoder shared by BMP and ICO: data starts at the info header. For icons the height
// holds the XOR and AND images and the AND mask becomes alpha.
bool DecodeDib(CByteReader& in, size_t pixelOffset, bool icon, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info);
// The DIB encoder shared by BMP and ICO (without the file header).
void EncodeDib(const CxImage& image, QByteArray& out, bool icon);

bool DecodeBmp(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeBmp(const CxImage&, QByteArray&);
bool DecodeJpeg(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeJpeg(const CxImage&, QByteArray&);
bool DecodePng(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodePng(const CxImage&, QByteArray&);
bool DecodeGif(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeGif(const CxImage&, QByteArray&);
bool DecodeIco(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeIco(const CxImage&, QByteArray&);
bool DecodeTiff(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeTiff(const CxImage&, QByteArray&);
bool DecodeTga(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeTga(const CxImage&, QByteArray&);
bool DecodePcx(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodePcx(const CxImage&, QByteArray&);
bool DecodeWbmp(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeWbmp(const CxImage&, QByteArray&);
bool DecodeWmf(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool DecodeJp2(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeJp2(const CxImage&, QByteArray&);
bool DecodeJpc(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeJpc(const CxImage&, QByteArray&);
bool DecodePgx(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodePgx(const CxImage&, QByteArray&);
bool DecodePnm(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodePnm(const CxImage&, QByteArray&);
bool DecodeRas(const uint8_t*, size_t, const CDecodeOptions&, CxImage&, CImageInfo&);
bool EncodeRas(const CxImage&, QByteArray&);
