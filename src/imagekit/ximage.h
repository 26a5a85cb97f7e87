#pragma once

#include "imagekit/imageformat.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

// One colour as the kit's pixel services see it.
struct RGBQUAD
{
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0; // alpha where the image has one
    bool operator==(const RGBQUAD&) const = default;
};

inline RGBQUAD MakeRgbQuad(int r, int g, int b, int a = 0)
{
    return RGBQUAD{uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a)};
}

// A COLORREF (0x00BBGGRR, as project files and the colour dialog keep it) and QColor.
inline QColor ColorFromColorRef(uint32_t colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}
inline uint32_t ColorRefFromColor(const QColor& color)
{
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}

// How Mix combines a source pixel s with this image's pixel d.
enum ImageOpType : int
{
    OpAdd = 0,
    OpAnd = 1,
    OpXor = 2,
    OpOr = 3,
    OpMask = 4,            // black source pixels make the destination the transparent colour
    OpFillTransparent = 5, // the source shows where the destination is the transparent colour
    OpCopyOpaque = 6,      // the source except its transparent colour
    OpSubtract = 7,
    OpColourDistanceBlend = 8,
    OpAlphaBlend = 9, // the source over the destination by the source's alpha
};

// Size and depth of a picture file, read from its header. The size is that of the upright picture:
// a JPEG or TIFF whose orientation tag says it was stored turned is decoded turned back.
struct CImageInfo
{
    int width = 0;
    int height = 0;
    int orientation = 1; // the file's orientation tag (1..8: TIFF and Exif numbering), 1 without one
    int bpp = 0;         // 1, 4, 8, 24 or 32 as decoded
    int frames = 1;
    ImageFormat format = IMAGE_FORMAT_UNKNOWN;
};

// How LoadWithMaxSize treats the size it is given.
enum class ImageFit
{
    Inside, // keep the aspect ratio, fit inside the size, never enlarge
    Exact,  // exactly that size (the caller derived it from the picture's own size)
};

// A pixel buffer of the size. Big ones (8 MB and more) are asked for with huge pages, so that a fresh
// picture of 100 MB costs a few dozen page faults instead of tens of thousands. Null without memory.
QImage AllocatePixels(int width, int height, QImage::Format format);

// The in-memory picture of the image kit.
//
// Pixels live in a QImage: an 8-bit palette image (bpp 1, 4 or 8 as read; one byte per pixel),
// a 24-bit image (QImage::Format_RGB32, top byte 0xFF) or a 32-bit image with straight alpha
// (QImage::Format_ARGB32). ToQImage and CreateFromQImage share those buffers without copying.
//
// Coordinates: the pixel services (GetPixelColor, SetPixelColor, GetPixelIndex, SetPixelIndex,
// AlphaGet, AlphaSet, IsTransparent) count rows from the bottom (y = 0 is the bottom row), as the
// kit always did; Crop and the drawing calls use top-down coordinates.
//
// Not thread-safe; one image may be used by one thread at a time. Loaders may run on any thread.
class CxImage
{
public:
    CxImage() = default;
    CxImage(int width, int height, int bpp); // bpp 8 (grey palette), 24 or 32; white pixels

    // --- files --------------------------------------------------------------------------------
    // Loads frame GetFrame() (0 = first; ICO: -1 = the largest, the default) of a file in the given
    // format (IMAGE_FORMAT_UNKNOWN: detected from the contents). A GIF frame after the first comes
    // composed over the frames before it, as a 32-bit image; a TIFF frame is its page. False with
    // GetLastError() set when the file is missing, truncated, corrupt, too large or of another format
    // (WMF/EMF are always refused); the image is then empty. A JPEG (by its Exif block) or TIFF whose
    // orientation tag says it was stored turned or mirrored comes upright.
    bool Load(const QString& path, int format);
    bool Decode(const QByteArray& bytes, int format);

    // Loads frame 0 scaled down for display: thumbnails and slides.
    //  - Inside: the result keeps the picture's aspect ratio and fits inside maxSize, each side
    //    max(1, trunc(side * s)) with s = min(maxW / w, maxH / h) in double; a picture that already
    //    fits keeps its own size (never enlarged).
    //  - Exact: the result is exactly maxSize (smaller or larger than the picture).
    //  - JPEG is decoded with libjpeg-turbo's DCT scaling at the smallest n/8 whose size still covers
    //    the result on both axes, so a 12-megapixel file is never decoded in full for a 720 x 480
    //    slide; then every format is reduced with a smooth area filter to the result size.
    //  - sourceInfo, when given, receives the file's own size, depth and format.
    //  - The result is 24-bit, or 32-bit when the picture has alpha or a transparent colour.
    // Fails like Load.
    bool LoadWithMaxSize(const QString& path, int format, QSize maxSize, ImageFit fit = ImageFit::Inside,
                         CImageInfo* sourceInfo = nullptr);

    // Loads every frame in one pass, frame i as Load gives it after SetFrame(i): for GIF the first
    // frame as read and each later one composed over those before it (all frames together within the
    // pixel bound of one picture). A damaged tail leaves the frames before it. False with *error set
    // when the first frame cannot be read or all frames exceed the bound; frames is then empty.
    static bool LoadAllFrames(const QString& path, int format, std::vector<CxImage>& frames,
                              QString* error = nullptr);

    // Reads the header only: size, depth and frame count. No pixel buffer is made.
    static bool ReadInfo(const QString& path, int format, CImageInfo& info, QString* error = nullptr);

    // Writes the image in the given format (any id but UNKNOWN, WMF, JPC-less builds aside) through
    // a temporary file that replaces the target only when complete. False with GetLastError() set.
    bool Save(const QString& path, int format) const;
    bool Encode(QByteArray& bytes, int format) const;

    int GetFrame() const { return m_nFrame; }
    void SetFrame(int frame) { m_nFrame = frame; } // frame to load next; GIF, ICO and TIFF
    int GetNumFrames() const { return m_nNumFrames; }
    int GetType() const { return m_nType; } // format id of the last load (0 when made in memory)
    const QString& GetLastError() const { return m_strError; }
    void SetJpegQuality(int quality) { m_nJpegQuality = quality; } // 1..100, default 90

    // --- state --------------------------------------------------------------------------------
    bool IsValid() const { return !m_image.isNull(); }
    void Destroy();
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }
    int GetBpp() const { return m_nBpp; }
    bool IsIndexed() const { return m_image.format() == QImage::Format_Indexed8; }

    // --- QImage interop -----------------------------------------------------------------------
    // Shares the buffer (Indexed8, RGB32 or ARGB32); a later change of either side detaches it.
    QImage ToQImage() const { return m_image; }
    // Takes the QImage: Indexed8, RGB32 and ARGB32 are shared, other formats converted to RGB32 or
    // ARGB32. Replaces CreateFromHBITMAP.
    bool CreateFromQImage(const QImage& image);
    // A premultiplied ARGB copy in which transparent-colour pixels are fully transparent.
    QImage ToDrawableImage() const;

    // --- drawing (top-down rectangle of the target) --------------------------------------------
    // Stretched into the rectangle; pixels of the transparent colour (and alpha) left undrawn.
    void Draw2(QPainter& painter, int x, int y, int cx, int cy) const;
    // Stretched into the rectangle, opaque: transparency ignored.
    void Stretch(QPainter& painter, int x, int y, int cx, int cy) const;

    // --- geometry -----------------------------------------------------------------------------
    // Keeps the rectangle left <= x < right, top <= y < bottom (top-down); the corners may come
    // in either order and are clipped to the picture. False (image unchanged) when nothing is left.
    bool Crop(int left, int top, int right, int bottom);
    bool RotateLeft();  // quarter turn counter-clockwise
    bool RotateRight(); // quarter turn clockwise
    bool Rotate180();
    bool Flip();   // rows reversed: upside down
    bool Mirror(); // columns reversed: left and right exchanged
    // Smooth resample to the new size (mode 0: area filter down, bilinear up; mode 1: nearest).
    // A palette image becomes 24-bit first.
    bool Resample(int newWidth, int newHeight, int mode = 0);

    // --- filters ------------------------------------------------------------------------------
    // 3 x 3 convolution of blue, green and red: clamp(trunc(sum / divisor) + offset) with the
    // kernel read row by row from the top; edge pixels use their nearest neighbours inside.
    // A palette image becomes 24-bit first; alpha is kept.
    bool Filter(const int* kernel, int kernelSize, int divisor, int offset);
    // Applies the 256-entry table to blue, green and red (a palette image: to its palette).
    bool Lut(const uint8_t* table);
    // Brightness and contrast: v -> about (v - 128) * (1 + contrast / 100) + 128 + brightness,
    // truncated. False when the image holds no pixels.
    bool Light(long brightness, long contrast);

    // --- combining (bottom-up offsets) ----------------------------------------------------------
    // Combines the source pixel at (x + xOffset, y + yOffset) into this pixel (x, y) for every pixel
    // both pictures hold. To put the source's top-left corner at column X and top-down row Y, pass
    // xOffset = -X and yOffset = -(GetHeight() - Y - source height). mixAlpha: with a source alpha
    // channel, write alpha too (creating it here when missing).
    void Mix(const CxImage& source, ImageOpType op, long xOffset, long yOffset, bool mixAlpha);
    // Draws the text (lines broken at line breaks) in one solid colour without anti-aliasing, its
    // left edge at column x and the bottom row of its text rectangle at top-down row y; the pixels
    // between the letters stay. The font as FontFromLogicalFont (imagekit/fontmapping.h) makes it; a
    // description it cannot make falls back to the default GUI font. Always 1.
    long DrawString(long x, long y, const QString& text, RGBQUAD colour, const QString& face, long height,
                    long weight, uint8_t italic, uint8_t underline, bool setAlpha);

    // --- pixels (bottom-up rows) --------------------------------------------------------------
    // Outside the picture: GetPixelColor gives the transparent colour with alpha 0, the setters
    // do nothing.
    RGBQUAD GetPixelColor(int x, int y, bool getAlpha = true) const;
    void SetPixelColor(int x, int y, RGBQUAD colour, bool setAlpha = false);
    uint8_t GetPixelIndex(int x, int y) const; // palette images only; 0 otherwise
    void SetPixelIndex(int x, int y, uint8_t index);

    // --- palette ------------------------------------------------------------------------------
    int GetPaletteSize() const; // entries; 0 for 24- and 32-bit images
    RGBQUAD GetPaletteColor(int index) const;
    void SetPaletteColor(int index, RGBQUAD colour);
    int GetNearestIndex(RGBQUAD colour) const;

    // --- transparency and alpha ---------------------------------------------------------------
    // The transparent palette index, -1 when none. On a 24-bit image any index >= 0 switches the
    // transparent colour on.
    int GetTransIndex() const { return m_nTransIndex; }
    void SetTransIndex(int index) { m_nTransIndex = index; }
    // The palette entry of the transparent index on palette images, else the colour set.
    RGBQUAD GetTransColor() const;
    void SetTransColor(RGBQUAD colour) { m_transColor = colour; }
    // The pixel is left out when drawn: the transparent index or colour, or alpha 0.
    bool IsTransparent(int x, int y) const;
    bool IsTransparent() const { return m_nTransIndex >= 0 || AlphaIsValid(); }
    // The kit keeps no selection: every pixel of the picture is inside, nothing outside it.
    bool SelectionIsInside(int x, int y) const { return Inside(x, y); }

    bool AlphaIsValid() const { return m_image.format() == QImage::Format_ARGB32; }
    bool AlphaCreate(); // adds a fully opaque alpha channel (the image becomes 32-bit)
    void AlphaDelete(); // drops alpha without blending
    // Blends every pixel over the transparent colour by its alpha, then drops alpha.
    void AlphaStrip();
    uint8_t AlphaGet(int x, int y) const; // 255 when the image has no alpha
    void AlphaSet(int x, int y, uint8_t alpha);
    int AlphaGetMax() const { return m_nAlphaMax; }

    // --- for the codecs -----------------------------------------------------------------------
    // Makes an uninitialised buffer; false (with GetLastError) when the size is refused.
    bool CreateBuffer(int width, int height, int bpp);
    QImage& Pixels() { return m_image; }
    const QImage& Pixels() const { return m_image; }
    void SetBpp(int bpp) { m_nBpp = bpp; }
    void SetNumFrames(int frames) { m_nNumFrames = frames; }
    void SetType(int format) { m_nType = format; }
    void SetError(const QString& error) const { m_strError = error; }
    int JpegQuality() const { return m_nJpegQuality; }
    void IncreaseBpp24(); // a palette image becomes 24-bit; a transparent index its colour

private:
    int Row(int y) const { return m_image.height() - 1 - y; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight(); }
    bool Transform(const QImage& turned);

    QImage m_image;
    int m_nBpp = 0;
    int m_nTransIndex = -1;
    RGBQUAD m_transColor;
    int m_nAlphaMax = 255;
    int m_nFrame = -1;
    int m_nNumFrames = 0;
    int m_nType = IMAGE_FORMAT_UNKNOWN;
    int m_nJpegQuality = 90;
    mutable QString m_strError;
};
