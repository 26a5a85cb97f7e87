// GIF through giflib: any frame, drawn at its place on the logical screen; transparency kept as the
// transparent index. Frames are read one record at a time so a hostile frame size is refused before
// any pixel buffer is made.
#include "imagekit/codecs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace {
// giflib's read callback, working on the CByteReader that Run hands to DGifOpen. A negative length
// counts as zero. Near the end of the data it returns fewer bytes than asked for, which giflib
// takes as a read error.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length)
{
    auto* in = static_cast<CByteReader*>(gif->UserData);
    const size_t n = std::min(in->Left(), size_t(std::max(length, 0)));
    std::memcpy(out, in->Take(n), n);
    return int(n);
}

// One image descriptor joined with the graphic control values that apply to it. Run fills it by
// position, so the order of the fields matters.
struct CGifFrame
{
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    // -1 stands for no transparency; Draw compares it with 8-bit indices, so it then matches no
    // pixel.
    int transIndex = -1;
    // May hold fewer entries than the pixels refer to: Compose pads it with black, and Draw paints
    // such pixels opaque black.
    QList<QRgb> palette;
    int disposal = 0; // 2: the area goes back to the background, 3: to what was there before
};

// The graphic control extension before a frame.
struct CGifControl
{
    // -1 again means none. Run resets both values after each image, since a control extension
    // applies to the next image only.
    int transIndex = -1;
    int disposal = 0;
};

// Frames after the first are drawn over the ones before them, as a viewer shows the animation: in
// 32 bits, because each frame may bring its own palette.
class CGifCanvas
{
public:
    bool Start(int64_t w, int64_t h, CxImage& image);
    void Draw(const CGifFrame& frame, const std::vector<uint8_t>& pixels);
    // QImage shares its pixels until one side writes, so this copies nothing; the next Draw
    // detaches through scanLine and leaves the caller's picture as it was.
    QImage Result() const { return m_canvas; }

private:
    // m_saved is the canvas as it stood before a frame with disposal 3 was drawn, and null after a
    // frame with any other disposal.
    QImage m_canvas, m_saved;
    // Already clipped to the canvas, so Draw can clear this area without checking bounds again.
    QRect m_previous;
    int m_previousDisposal = 0;
};

class CGifReader
{
public:
    CGifReader(const uint8_t* data, size_t size, CxImage& image) : m_in(data, size), m_image(image) {}
    // Run returns from many places and leaves the closing to this destructor; m_gif is still null
    // if DGifOpen failed.
    ~CGifReader()
    {
        if (m_gif) DGifCloseFile(m_gif, nullptr);
    }
    bool Run(const CDecodeOptions& options, CImageInfo& info);

private:
    bool GifFail(const char* what = nullptr);
    bool ReadExtension(CGifControl& control);
    bool SkipFrame();
    bool ReadFrame(const CGifFrame& frame, std::vector<uint8_t>& pixels);
    bool Compose(const CGifFrame& frame, const std::vector<uint8_t>& pixels, const CDecodeOptions& options,
                 CImageInfo& info);
    bool KeepFrame(const CGifCanvas& canvas, int index, std::vector<CxImage>& all);

    CByteReader m_in;
    CxImage& m_image;
    GifFileType* m_gif = nullptr;
    int64_t m_kept = 0; // pixels of the frames kept so far
};

// Without a text of the caller's, giflib's last error is reported. GifErrorString gives null for
// codes it does not know, 0 among them, hence the fallback text.
bool CGifReader::GifFail(const char* what)
{
    if (what) return Fail(m_image, "GIF", what);
    const int code = m_gif ? m_gif->Error : 0;
    const char* text = GifErrorString(code);
    return Fail(m_image, "GIF", text ? text : "the file is corrupt");
}

// The size is checked before QImage allocates anything. The fill is needed because a new QImage
// holds undefined pixels; 0 is fully transparent.
bool CGifCanvas::Start(int64_t w, int64_t h, CxImage& image)
{
    if (!CheckImageSize(w, h, image, "GIF")) return false;
    m_canvas = QImage(int(w), int(h), QImage::Format_ARGB32);
    if (m_canvas.isNull()) return Fail(image, "GIF", "not enough memory");
    m_canvas.fill(0);
    return true;
}

// The order is fixed: first the previous frame's disposal is carried out, then the canvas is saved
// if this frame will have to be undone, then the frame is drawn. Saving earlier would bring back
// pixels that the previous frame should have removed.
void CGifCanvas::Draw(const CGifFrame& frame, const std::vector<uint8_t>& pixels)
{
    // Disposal 2 clears to transparent, not to the file's background colour.
    if (m_previousDisposal == 2) {
        for (int y = m_previous.top(); y <= m_previous.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(m_canvas.scanLine(y)) + m_previous.left(), m_previous.width(),
                        0u);
    } else if (m_previousDisposal == 3 && !m_saved.isNull()) {
        m_canvas = m_saved;
    }
    m_saved = frame.disposal == 3 ? m_canvas.copy() : QImage();
    // The canvas is sized from the first frame, so later frames may stick out and are cut here. If
    // nothing is left, the null QRect has bottom -1 and the loop does not run.
    const QRect area = QRect(frame.left, frame.top, frame.width, frame.height) & m_canvas.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Source rows keep the unclipped frame width, so the offset counts from the frame's own
        // corner: canvas row 12 of a frame with top 10 is its row 2.
        const uint8_t* src =
            pixels.data() + size_t(y - frame.top) * size_t(frame.width) + (area.left() - frame.left);
        auto* out = reinterpret_cast<QRgb*>(m_canvas.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x, ++src)
            if (*src != frame.transIndex)
                out[x] = *src < frame.palette.size() ? frame.palette[*src] | 0xFF000000u : 0xFF000000u;
    }
    m_previous = area;
    m_previousDisposal = frame.disposal;
}

// Reads one extension and keeps only a graphic control block. Other kinds leave control as it is,
// so a comment between the control block and its image does no harm.
bool CGifReader::ReadExtension(CGifControl& control)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(m_gif, &code, &block) == GIF_ERROR) return false;
    // block[0] is the length of the data after it. In the packed byte block[1], bit 0 says whether
    // block[4] is a transparent index, and bits 2 to 4 are the disposal: 9 gives transparency and
    // disposal 2.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        control.transIndex = (block[1] & 1) ? block[4] : -1;
        control.disposal = block[1] >> 2 & 7;
    }
    // The remaining sub-blocks must be read to the end, or the next record would be looked for in
    // the middle of this one.
    while (block) {
        if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// Steps over the compressed blocks without unpacking them, so frames that are only counted need no
// pixel buffer.
bool CGifReader::SkipFrame()
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(m_gif, &codeSize, &block) == GIF_ERROR) return false;
    while (block) {
        if (DGifGetCodeNext(m_gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// Fills pixels with one index per byte, rows in picture order. The caller must have checked the
// frame size first, because the whole buffer is allocated here.
bool CGifReader::ReadFrame(const CGifFrame& frame, std::vector<uint8_t>& pixels)
{
    pixels.assign(size_t(frame.width) * size_t(frame.height), 0);
    std::vector<int> order;
    if (frame.interlaced) {
        // Interlaced rows arrive in four passes. For a height of 8 the order is 0, 4, 2, 6, 1, 3,
        // 5, 7.
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < frame.height; y += step[pass])
                order.push_back(y);
    } else {
        for (int y = 0; y < frame.height; ++y)
            order.push_back(y);
    }
    for (int y : order)
        if (DGifGetLine(m_gif, pixels.data() + size_t(y) * size_t(frame.width), frame.width) == GIF_ERROR)
            return false;
    return true;
}

bool CGifReader::Compose(const CGifFrame& frame, const std::vector<uint8_t>& pixels,
                         const CDecodeOptions& options, CImageInfo& info)
{
    // The logical screen, grown when a frame lies partly outside it.
    const int64_t w = std::max<int64_t>(m_gif->SWidth, int64_t(frame.left) + frame.width);
    const int64_t h = std::max<int64_t>(m_gif->SHeight, int64_t(frame.top) + frame.height);
    QList<QRgb> palette = frame.palette;
    // Pixels may use indices beyond the palette, so the depth follows the highest index in use,
    // the transparent one included. A 4-colour palette with a pixel of 20 needs 21 entries and so
    // gets 8 bits. For infoOnly there are no pixels, and only palette and transparent index count.
    int maxIndex = 0;
    for (uint8_t v : pixels)
        maxIndex = std::max<int>(maxIndex, v);
    maxIndex = std::max(maxIndex, frame.transIndex);
    const int needed = std::max<int>(int(palette.size()), maxIndex + 1);
    // Depths between these are rounded up: 8 colours are given 4 bits.
    const int bpp = needed <= 2 ? 1 : (needed <= 16 ? 4 : 8);
    if (!BeginDecode(int(std::min<int64_t>(w, INT32_MAX)), int(std::min<int64_t>(h, INT32_MAX)), bpp, options,
                     m_image, info, "GIF"))
        return false;
    if (options.infoOnly) return true;
    // Every index of the chosen depth gets an entry; 8 colours at 4 bits are filled up to 16 with
    // black.
    while (palette.size() < (1 << bpp))
        palette.append(qRgb(0, 0, 0));
    QImage& px = m_image.Pixels();
    px.setColorTable(palette);
    // Outside the frame: transparent when the frame has a transparent index, else the background.
    int fill = frame.transIndex >= 0 ? frame.transIndex : m_gif->SBackGroundColor;
    // Only the background index can be too large here, because the depth was chosen to hold the
    // transparent one.
    if (fill >= (1 << bpp)) fill = 0;
    px.fill(uint(fill));
    // Rows are copied one byte per index. They fit because w and h were grown to take in the
    // frame's right and bottom edges.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(px.scanLine(frame.top + y) + frame.left, pixels.data() + size_t(y) * size_t(frame.width),
                    size_t(frame.width));
    m_image.SetTransIndex(frame.transIndex);
    return true;
}

// A missing map gives an empty list, which Run replaces with black and white.
QList<QRgb> PaletteOf(const ColorMapObject* map)
{
    QList<QRgb> table;
    if (!map) return table;
    for (int i = 0; i < map->ColorCount && i < 256; ++i)
        table.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return table;
}

// Walks the records to the end even after the wanted frame is done, because info.frames needs the
// full count. Read errors inside the loop mostly just end it; whether that is a failure is decided
// after it, by whether a frame was delivered.
bool CGifReader::Run(const CDecodeOptions& options, CImageInfo& info)
{
    int error = 0;
    m_gif = DGifOpen(&m_in, ReadFromMemory, &error);
    if (!m_gif) {
        const char* text = GifErrorString(error);
        return Fail(m_image, "GIF", text ? text : "not a GIF file");
    }
    std::vector<CxImage>* all = options.infoOnly ? nullptr : options.allFrames;
    // INT_MAX makes every frame count as coming before the wanted one, so all are drawn and kept.
    // A negative frame number means the first.
    const int wanted = all ? INT_MAX : std::max(options.frame, 0);
    // Frame 0 alone is not composed, so it keeps its palette. An infoOnly run needs no canvas for
    // any frame.
    const bool composite = wanted > 0 && !options.infoOnly;
    CGifCanvas canvas;
    CGifControl control;
    int frames = 0;
    bool done = false;
    while (true) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(m_gif, &type) == GIF_ERROR) break;
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(control)) break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) break;
        if (DGifGetImageDesc(m_gif) == GIF_ERROR) break;
        const GifImageDesc& d = m_gif->Image;
        // For frame 3, frames 0 to 3 are unpacked since each is drawn over the last; frame 4 and
        // later are only skipped and counted. With infoOnly just the wanted frame is examined.
        const bool needed = !done && (frames == wanted || (composite && frames < wanted));
        if (needed) {
            CGifFrame frame{d.Left,
                            d.Top,
                            d.Width,
                            d.Height,
                            d.Interlace,
                            control.transIndex,
                            PaletteOf(d.ColorMap ? d.ColorMap : m_gif->SColorMap),
                            control.disposal};
            if (frame.palette.isEmpty()) frame.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
            // Both the frame and its far corner on the screen are checked before ReadFrame
            // allocates.
            if (!CheckImageSize(frame.width, frame.height, m_image, "GIF")) return false;
            const int64_t right = int64_t(frame.left) + frame.width,
                          bottom = int64_t(frame.top) + frame.height;
            if (!CheckImageSize(right, bottom, m_image, "GIF")) return false;
            std::vector<uint8_t> pixels;
            if (!options.infoOnly && !ReadFrame(frame, pixels)) {
                if (all && frames > 0) break; // a damaged tail leaves the frames before it
                return GifFail();
            }
            if (options.infoOnly && !SkipFrame()) return GifFail();
            // When all frames are wanted, m_image receives the first one with its palette, and
            // KeepFrame copies it from there.
            if (all && frames == 0 && !Compose(frame, pixels, options, info)) return false;
            if (!composite) {
                if (!Compose(frame, pixels, options, info)) return false;
                // Reached with wanted above 0 only for infoOnly. A real load of such a frame gives
                // a 32-bit composed picture, so that depth is reported.
                if (wanted > 0) info.bpp = 32;
                done = true;
            } else {
                if (frames == 0 && !canvas.Start(std::max<int64_t>(m_gif->SWidth, right),
                                                 std::max<int64_t>(m_gif->SHeight, bottom), m_image))
                    return false;
                canvas.Draw(frame, pixels);
                if (all) {
                    if (!KeepFrame(canvas, frames, *all)) return false;
                } else if (frames == wanted) {
                    // Compose was not run on this path, so the info fields are filled from the
                    // composed picture.
                    if (!m_image.CreateFromQImage(canvas.Result())) return false;
                    info.width = m_image.GetWidth();
                    info.height = m_image.GetHeight();
                    info.bpp = 32;
                    done = true;
                }
            }
        } else if (!SkipFrame()) {
            break;
        }
        ++frames;
        control = CGifControl();
    }
    if (all && !all->empty()) done = true;
    // A damaged tail after the frame asked for still leaves that frame readable.
    if (!done) {
        // No giflib error and at least one frame means the file simply ended early, as when frame
        // 5 is asked of a file with three.
        if (frames > 0 && m_gif->Error == 0) return GifFail("the file has no frame of that number");
        return GifFail(m_gif->Error ? nullptr : "the file holds no picture");
    }
    // Counts the frames passed completely; one that broke off ends the loop before it is counted.
    info.frames = frames;
    return true;
}

// The first frame is kept as read (palette and transparent index), the later ones as composed.
// All frames together stay within the bound of one picture.
bool CGifReader::KeepFrame(const CGifCanvas& canvas, int index, std::vector<CxImage>& all)
{
    const QImage composed = canvas.Result();
    // The total is checked before the frame is copied: 50 frames on a 1000 x 1000 canvas count as
    // 50,000,000 pixels, however small the area each one changes.
    m_kept += int64_t(composed.width()) * composed.height();
    if (m_kept > DecodePixelLimit())
        return GifFail("the animation has too many pixels to hold all its frames");
    CxImage frame;
    if (index == 0)
        frame = m_image;
    else if (!frame.CreateFromQImage(composed))
        return GifFail("not enough memory");
    all.push_back(std::move(frame));
    return true;
}
} // namespace

// Run may fail after image has been partly filled, so a failure empties it.
bool DecodeGif(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
               CImageInfo& info)
{
    CGifReader reader(data, size, image);
    if (reader.Run(options, info)) return true;
    image.Destroy();
    return false;
}

namespace {
// giflib's write callback. Appending is enough because the GIF encoder writes strictly front to
// back.
int WriteToArray(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}
} // namespace

bool EncodeGif(const CxImage& image, QByteArray& out)
{
    // GIF stores width and height in 16 bits.
    if (image.GetWidth() > 65535 || image.GetHeight() > 65535)
        return FailWrite(image, "GIF", "the picture is too large for GIF");
    CPaletteView view;
    if (!MakePaletteView(image, true, view)) return FailWrite(image, "GIF", "not enough memory");
    const QList<QRgb> table = view.indices.colorTable();
    // GIF colour tables have a power of two as size, at least 2 here: 5 colours give a table of 8,
    // the rest black.
    int entries = 2;
    while (entries < table.size())
        entries *= 2;
    std::vector<GifColorType> colours(size_t(entries), GifColorType{0, 0, 0});
    for (int i = 0; i < table.size() && i < entries; ++i)
        colours[size_t(i)] =
            GifColorType{uint8_t(qRed(table[i])), uint8_t(qGreen(table[i])), uint8_t(qBlue(table[i]))};
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToArray, &error);
    if (!gif) return FailWrite(image, "GIF", "cannot start the encoder");
    ColorMapObject* map = GifMakeMapObject(entries, colours.data());
    bool ok = map != nullptr;
    // The version goes out with the screen descriptor, so it must be set before it. The
    // transparency extension needs GIF89.
    EGifSetGifVersion(gif, view.transIndex >= 0);
    const int w = image.GetWidth(), h = image.GetHeight();
    ok = ok && EGifPutScreenDesc(gif, w, h, 8, 0, map) != GIF_ERROR;
    if (ok && view.transIndex >= 0) {
        // The layout that ReadExtension takes apart: flag bit 0 set, disposal 0, no delay, then
        // the transparent index. It must come before the image descriptor it applies to.
        GifByteType control[4] = {1, 0, 0, GifByteType(view.transIndex)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(view.indices.constScanLine(y)), w) != GIF_ERROR;
    // Called after a failure too, since it frees gif. It also writes the trailer, so its own error
    // makes the file incomplete.
    if (EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
    // EGifPutScreenDesc took its own copy of the map, so this one still has to be freed; null is
    // accepted.
    GifFreeMapObject(map);
    if (!ok) {
        out.clear();
        return FailWrite(image, "GIF", "the encoder failed");
    }
    return true;
}
