// Loading and saving by format id.
#include "imagekit/codecs.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstring>

const CImageCodec ImageCodecTable[IMAGE_FORMAT_COUNT] = {
    {IMAGE_FORMAT_UNKNOWN, "unknown", nullptr, nullptr},
    {IMAGE_FORMAT_BMP, "BMP", DecodeBmp, EncodeBmp},
    {IMAGE_FORMAT_GIF, "GIF", DecodeGif, EncodeGif},
    {IMAGE_FORMAT_JPEG, "JPEG", DecodeJpeg, EncodeJpeg},
    {IMAGE_FORMAT_PNG, "PNG", DecodePng, EncodePng},
    {IMAGE_FORMAT_ICO, "ICO", DecodeIco, EncodeIco},
    {IMAGE_FORMAT_TIFF, "TIFF", DecodeTiff, EncodeTiff},
    {IMAGE_FORMAT_TGA, "TGA", DecodeTga, EncodeTga},
    {IMAGE_FORMAT_PCX, "PCX", DecodePcx, EncodePcx},
    {IMAGE_FORMAT_WBMP, "WBMP", DecodeWbmp, EncodeWbmp},
    {IMAGE_FORMAT_WMF, "WMF/EMF", DecodeWmf, nullptr},
    {IMAGE_FORMAT_JP2, "JP2", DecodeJp2, EncodeJp2},
    {IMAGE_FORMAT_JPC, "JPC", DecodeJpc, EncodeJpc},
    {IMAGE_FORMAT_PGX, "PGX", DecodePgx, EncodePgx},
    {IMAGE_FORMAT_PNM, "PNM", DecodePnm, EncodePnm},
    {IMAGE_FORMAT_RAS, "Sun raster", DecodeRas, EncodeRas},
};

namespace {
// Picture files are read whole; anything beyond this is not a picture the program can show.
constexpr qint64 kMaxFileBytes = 1LL << 30;

bool ReadWholeFile(const QString& path, QByteArray& bytes, QString& error)
{
    QFile file(path);
    QString reason;
    if (!OpenRegularFile(file, &reason)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, reason);
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        error = QStringLiteral("%1 is too large to be a picture").arg(path);
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The first kHeadBytes of the file; whole is set when that is the entire file.
constexpr qint64 kHeadBytes = 256 * 1024;

bool ReadFileHead(const QString& path, QByteArray& bytes, QString& error, bool& whole)
{
    QFile file(path);
    QString reason;
    if (!OpenRegularFile(file, &reason)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, reason);
        return false;
    }
    // Sized to the file, so a small picture costs no large buffer.
    const qint64 size = file.size();
    bytes.resize(qsizetype(std::min(size > 0 ? size : kHeadBytes, kHeadBytes)));
    const qint64 got = file.read(bytes.data(), bytes.size());
    if (got < 0 || file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    bytes.resize(qsizetype(got));
    whole = file.atEnd();
    return true;
}

bool StartsWith(const unsigned char* data, size_t size, const char* magic, size_t n, size_t at = 0)
{
    return size >= at + n && std::memcmp(data + at, magic, n) == 0;
}

// Resolves the format to decode with: the given id, or the detected one for UNKNOWN.
const CImageCodec* CodecFor(int format, const QByteArray& bytes, QString& error)
{
    if (format == IMAGE_FORMAT_UNKNOWN)
        format = DetectImageFormat(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    if (format <= IMAGE_FORMAT_UNKNOWN || format >= IMAGE_FORMAT_COUNT) {
        error = QStringLiteral("the file is not a picture of a known format");
        return nullptr;
    }
    return &ImageCodecTable[format];
}

bool DecodeWith(const QByteArray& bytes, int format, const CDecodeOptions& options, CxImage& out,
                CImageInfo& info)
{
    QString error;
    const CImageCodec* codec = CodecFor(format, bytes, error);
    if (!codec) {
        out.SetError(error);
        return false;
    }
    info.format = codec->format;
    if (!codec->decode) return Fail(out, codec->name, "pictures of this format cannot be read");
    if (bytes.isEmpty()) return Fail(out, codec->name, "the file is empty");
    if (!codec->decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), options,
                       out, info)) {
        if (out.GetLastError().isEmpty()) Fail(out, codec->name, "the file is corrupt");
        return false;
    }
    out.SetType(codec->format);
    out.SetNumFrames(info.frames);
    return true;
}
} // namespace

const char* ImageFormatName(int format)
{
    return format > 0 && format < IMAGE_FORMAT_COUNT ? ImageCodecTable[format].name : "unknown";
}

ImageFormat DetectImageFormat(const unsigned char* data, size_t size)
{
    if (!data) return IMAGE_FORMAT_UNKNOWN;
    if (StartsWith(data, size, "BM", 2)) return IMAGE_FORMAT_BMP;
    if (StartsWith(data, size, "GIF8", 4)) return IMAGE_FORMAT_GIF;
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return IMAGE_FORMAT_JPEG;
    if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return IMAGE_FORMAT_PNG;
    if (StartsWith(data, size, "\0\0\1\0", 4)) return IMAGE_FORMAT_ICO;
    if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4)) return IMAGE_FORMAT_TIFF;
    if (StartsWith(data, size, "\0\0\0\x0CjP  ", 8)) return IMAGE_FORMAT_JP2;
    if (StartsWith(data, size, "\xFF\x4F\xFF\x51", 4)) return IMAGE_FORMAT_JPC;
    if (StartsWith(data, size, "PG", 2) && size > 2 && (data[2] == ' ' || data[2] == '\t'))
        return IMAGE_FORMAT_PGX;
    if (size >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' && std::isspace(data[2]))
        return IMAGE_FORMAT_PNM;
    if (StartsWith(data, size, "\x59\xA6\x6A\x95", 4)) return IMAGE_FORMAT_RAS;
    if (StartsWith(data, size, "\xD7\xCD\xC6\x9A", 4) || StartsWith(data, size, " EMF", 4, 40))
        return IMAGE_FORMAT_WMF;
    if (size >= 4 && data[0] == 0x0A && data[1] <= 5 && data[2] == 1) return IMAGE_FORMAT_PCX;
    return IMAGE_FORMAT_UNKNOWN;
}

QSize FitImageSize(QSize source, QSize maxSize, ImageFit fit)
{
    if (fit == ImageFit::Exact) return maxSize;
    if (source.width() <= maxSize.width() && source.height() <= maxSize.height()) return source;
    const double s =
        std::min(double(maxSize.width()) / source.width(), double(maxSize.height()) / source.height());
    // The small bias keeps an exact fit (4000 * 0.18 = 720) from losing a pixel to rounding.
    const int w = std::max(1, int(std::trunc(source.width() * s + 1e-9)));
    const int h = std::max(1, int(std::trunc(source.height() * s + 1e-9)));
    return QSize(w, h);
}

bool CxImage::Decode(const QByteArray& bytes, int format)
{
    CxImage out;
    CImageInfo info;
    CDecodeOptions options;
    options.frame = m_nFrame;
    const bool ok = DecodeWith(bytes, format, options, out, info);
    const int frame = m_nFrame, quality = m_nJpegQuality;
    *this = ok ? std::move(out) : CxImage();
    m_nFrame = frame;
    m_nJpegQuality = quality;
    if (!ok) m_strError = out.GetLastError();
    return ok;
}

bool CxImage::Load(const QString& path, int format)
{
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(path, bytes, error)) {
        Destroy();
        m_strError = error;
        return false;
    }
    return Decode(bytes, format);
}

bool CxImage::LoadWithMaxSize(const QString& path, int format, QSize maxSize, ImageFit fit,
                              CImageInfo* sourceInfo)
{
    QByteArray bytes;
    QString error;
    Destroy();
    if (maxSize.width() <= 0 || maxSize.height() <= 0) {
        m_strError = QStringLiteral("the requested size is empty");
        return false;
    }
    if (!ReadWholeFile(path, bytes, error)) {
        m_strError = error;
        return false;
    }
    CxImage out;
    CImageInfo info;
    CDecodeOptions options;
    options.maxSize = maxSize;
    options.fit = fit;
    if (!DecodeWith(bytes, format, options, out, info)) {
        m_strError = out.GetLastError();
        return false;
    }
    if (out.IsIndexed())
        out.CreateFromQImage(out.ToDrawableImage().convertToFormat(
            out.GetTransIndex() >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    const QSize target = FitImageSize(QSize(info.width, info.height), maxSize, fit);
    if (!out.Resample(target.width(), target.height(), 0)) {
        m_strError = out.GetLastError();
        return false;
    }
    const int frame = m_nFrame, quality = m_nJpegQuality;
    *this = std::move(out);
    m_nFrame = frame;
    m_nJpegQuality = quality;
    if (sourceInfo) *sourceInfo = info;
    return true;
}

bool CxImage::LoadAllFrames(const QString& path, int format, std::vector<CxImage>& frames, QString* error)
{
    frames.clear();
    QByteArray bytes;
    QString message;
    CxImage first;
    CImageInfo info;
    CDecodeOptions options;
    options.frame = 0;
    options.allFrames = &frames;
    bool ok = ReadWholeFile(path, bytes, message);
    if (ok && !DecodeWith(bytes, format, options, first, info)) {
        message = first.GetLastError();
        ok = false;
    }
    if (ok && frames.empty()) { // formats whose frames stand alone
        frames.push_back(std::move(first));
        for (int i = 1; i < info.frames; ++i) {
            frames.emplace_back().SetFrame(i);
            if (!frames.back().Decode(bytes, info.format)) {
                frames.pop_back();
                break;
            }
        }
    }
    if (!ok) frames.clear();
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].SetType(info.format);
        frames[i].SetNumFrames(int(frames.size()));
        frames[i].SetFrame(int(i));
    }
    if (error) *error = message;
    return ok;
}

bool CxImage::ReadInfo(const QString& path, int format, CImageInfo& info, QString* error)
{
    QByteArray bytes;
    QString message;
    CxImage out;
    CDecodeOptions options;
    options.infoOnly = true;
    info = CImageInfo();
    // Most headers sit at the start: the file's head is tried first. GIF and TIFF count frames
    // and pages over the whole file; any other failure on the head is retried on the whole file.
    bool whole = false;
    bool ok = ReadFileHead(path, bytes, message, whole);
    if (ok && !whole) {
        const int detected =
            format
                ? format
                : DetectImageFormat(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        const bool headWorks = detected != IMAGE_FORMAT_GIF && detected != IMAGE_FORMAT_TIFF;
        if (headWorks && DecodeWith(bytes, format, options, out, info)) {
            if (error) error->clear();
            return info.width > 0 && info.height > 0;
        }
        info = CImageInfo();
        ok = ReadWholeFile(path, bytes, message);
    }
    ok = ok && DecodeWith(bytes, format, options, out, info);
    if (!ok && message.isEmpty()) message = out.GetLastError();
    if (error) *error = message;
    return ok && info.width > 0 && info.height > 0;
}

bool CxImage::Encode(QByteArray& bytes, int format) const
{
    bytes.clear();
    if (!IsValid()) {
        m_strError = QStringLiteral("there is no picture to save");
        return false;
    }
    if (format <= IMAGE_FORMAT_UNKNOWN || format >= IMAGE_FORMAT_COUNT) {
        m_strError = QStringLiteral("unknown picture format %1").arg(format);
        return false;
    }
    const CImageCodec& codec = ImageCodecTable[format];
    if (!codec.encode) {
        m_strError = QStringLiteral("%1 pictures cannot be written").arg(QLatin1String(codec.name));
        return false;
    }
    m_strError.clear();
    if (!codec.encode(*this, bytes)) {
        if (m_strError.isEmpty())
            m_strError = QStringLiteral("%1: the picture cannot be written").arg(QLatin1String(codec.name));
        return false;
    }
    return true;
}

bool CxImage::Save(const QString& path, int format) const
{
    QByteArray bytes;
    if (!Encode(bytes, format)) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_strError = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool IsReadableImageFile(const QString& path)
{
    CImageInfo info;
    return CxImage::ReadInfo(path, IMAGE_FORMAT_UNKNOWN, info);
}
