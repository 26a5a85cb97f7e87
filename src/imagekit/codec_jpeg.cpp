// JPEG through libjpeg-turbo, with DCT scaling for reduced loads. The Exif block's orientation tag is
// reported in the info, which gives the upright size; the kit turns the stored pixels upright.
#include "imagekit/codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

#include <jerror.h>

namespace {
struct CJpegError
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool inScans; // the header is read: a file cut short from here on gives what it holds
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo)
{
    auto* e = reinterpret_cast<CJpegError*>(cinfo->err);
    cinfo->err->format_message(cinfo, e->message);
    longjmp(e->jump, 1);
}

// A file cut short in its header is an error. Cut in its scans, it decodes as picture viewers
// show it: the lines it holds, the rest filled grey by the library. Other warnings (stray bytes
// between markers) are tolerated.
void OnJpegMessage(j_common_ptr cinfo, int level)
{
    const auto* e = reinterpret_cast<CJpegError*>(cinfo->err);
    if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF && !e->inScans) OnJpegError(cinfo);
}

// Progressive files may carry thousands of tiny scans that each pass over the whole picture; no
// real file needs more than a few dozen.
constexpr int kMaxScans = 256;

void OnJpegProgress(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        auto* e = reinterpret_cast<CJpegError*>(cinfo->err);
        std::snprintf(e->message, sizeof e->message, "the file has too many scans");
        longjmp(e->jump, 1);
    }
}

void InitError(CJpegError& e)
{
    jpeg_std_error(&e.mgr);
    e.mgr.error_exit = OnJpegError;
    e.mgr.emit_message = OnJpegMessage;
    e.message[0] = 0;
    e.inScans = false;
}

// Smallest n of n/8 whose scaled size still covers the target on both axes.
unsigned ChooseScale(unsigned w, unsigned h, QSize target)
{
    for (unsigned n = 1; n < 8; ++n) {
        const unsigned sw = (w * n + 7) / 8, sh = (h * n + 7) / 8;
        if (sw >= unsigned(target.width()) && sh >= unsigned(target.height())) return n;
    }
    return 8;
}

// Adobe CMYK JPEGs are stored inverted.
void CmykRowToRgb(const uint8_t* src, QRgb* dst, int width, bool inverted)
{
    for (int x = 0; x < width; ++x) {
        int c = src[4 * x], m = src[4 * x + 1], y = src[4 * x + 2], k = src[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        dst[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// The orientation of the first APP1 segment that holds an Exif block.
int OrientationOf(const jpeg_decompress_struct& cinfo)
{
    static const char kExif[] = "Exif\0"; // with the string's own end: "Exif" and two zero bytes
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= sizeof kExif &&
            std::memcmp(m->data, kExif, sizeof kExif) == 0)
            return ExifOrientation(m->data, m->data_length);
    return 1;
}

bool ReadPixels(jpeg_decompress_struct& cinfo, CxImage& image, QByteArray& cmykRow)
{
    QImage& px = image.Pixels();
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    if (cmyk) cmykRow.resize(qsizetype(cinfo.output_width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW row = cmyk ? reinterpret_cast<JSAMPROW>(cmykRow.data()) : px.scanLine(y);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return false;
        if (cmyk)
            CmykRowToRgb(row, reinterpret_cast<QRgb*>(px.scanLine(y)), px.width(), cinfo.saw_Adobe_marker);
    }
    return true;
}
} // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, const CDecodeOptions& options, CxImage& image,
                CImageInfo& info)
{
    jpeg_decompress_struct cinfo;
    CJpegError error;
    QByteArray cmykRow;
    InitError(error);
    cinfo.err = &error.mgr;
    jpeg_create_decompress(&cinfo);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnJpegProgress;
    cinfo.progress = &progress;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        image.Destroy();
        image.SetError(QStringLiteral("JPEG: %1").arg(QString::fromLocal8Bit(error.message)));
        return false;
    }
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const int w = int(cinfo.image_width), h = int(cinfo.image_height);
    if (!CheckImageSize(w, h, image, "JPEG")) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    info.orientation = OrientationOf(cinfo);
    const QSize upright = OrientationSwapsAxes(info.orientation) ? QSize(h, w) : QSize(w, h);
    info.width = upright.width();
    info.height = upright.height();
    info.bpp = grey ? 8 : 24;
    if (options.infoOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    if (grey)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = JCS_EXT_BGRA; // the byte order of QImage::Format_RGB32
    if (options.maxSize.isValid()) {
        const QSize target = FitImageSize(upright, options.maxSize, options.fit);
        cinfo.scale_num = ChooseScale(cinfo.image_width, cinfo.image_height,
                                      OrientationSwapsAxes(info.orientation) ? target.transposed() : target);
        cinfo.scale_denom = 8;
    }
    error.inScans = true;
    jpeg_start_decompress(&cinfo);
    if (!image.CreateBuffer(int(cinfo.output_width), int(cinfo.output_height), grey ? 8 : 24)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (grey) SetGreyPalette(image, 256);
    if (!ReadPixels(cinfo, image, cmykRow)) {
        jpeg_destroy_decompress(&cinfo);
        image.Destroy();
        return Fail(image, "JPEG", "the file is truncated");
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

namespace {
// A palette of greys is written as a one-channel JPEG.
bool IsGreyPalette(const CxImage& image)
{
    if (!image.IsIndexed()) return false;
    for (QRgb c : image.Pixels().colorTable())
        if (qRed(c) != qGreen(c) || qRed(c) != qBlue(c)) return false;
    return true;
}

void FillRow(const CxImage& image, int y, bool grey, uint8_t* row)
{
    const QImage& px = image.Pixels();
    const uint8_t* src = px.constScanLine(y);
    if (grey) {
        for (int x = 0; x < px.width(); ++x)
            row[x] = uint8_t(qRed(px.color(src[x])));
    } else if (image.IsIndexed()) {
        auto* out = reinterpret_cast<QRgb*>(row);
        for (int x = 0; x < px.width(); ++x)
            out[x] = px.color(src[x]);
    } else {
        std::memcpy(row, src, size_t(px.width()) * 4);
    }
}
} // namespace

bool EncodeJpeg(const CxImage& image, QByteArray& out)
{
    jpeg_compress_struct cinfo;
    CJpegError error;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    const bool grey = IsGreyPalette(image);
    QByteArray row(image.GetWidth() * 4, '\0');
    InitError(error);
    cinfo.err = &error.mgr;
    jpeg_create_compress(&cinfo);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        image.SetError(QStringLiteral("JPEG: %1").arg(QString::fromLocal8Bit(error.message)));
        return false;
    }
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = JDIMENSION(image.GetWidth());
    cinfo.image_height = JDIMENSION(image.GetHeight());
    cinfo.input_components = grey ? 1 : 4;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(image.JpegQuality(), 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        FillRow(image, int(cinfo.next_scanline), grey, reinterpret_cast<uint8_t*>(row.data()));
        JSAMPROW p = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(length));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return true;
}
