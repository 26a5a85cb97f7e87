// Loading and saving by format id.
#include "imagekit/codecs.h"
#include "platform/regularfile.h"

#include <QSaveFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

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

// A picture file open for reading, with its status and the bytes read from its start so far. One
// open serves the header look, the type and, where needed, the rest of the file.
class CPictureFile
{
public:
    CPictureFile() = default;
    CPictureFile(const CPictureFile&) = delete;
    CPictureFile& operator=(const CPictureFile&) = delete;
    ~CPictureFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }

    bool Open(const QString& path, QString& error)
    {
        QString reason;
        m_path = path;
        m_fd = OpenRegularFileDescriptor(path, &m_status, &reason);
        if (m_fd < 0) error = QStringLiteral("cannot open %1: %2").arg(path, reason);
        return m_fd >= 0;
    }

    // Reads on until the first `limit` bytes are in or the file ends.
    bool ReadTo(qint64 limit, QString& error)
    {
        while (!m_whole && m_bytes.size() < limit) {
            // Sized to the file, so a small picture costs one read and no large buffer.
            const qint64 have = m_bytes.size();
            const qint64 want = m_status.size > have ? std::min<qint64>(m_status.size, limit)
                                                     : std::min(have + kChunkBytes, limit);
            m_bytes.resize(qsizetype(want));
            ssize_t got;
            do
                got = ::read(m_fd, m_bytes.data() + have, size_t(want - have));
            while (got < 0 && errno == EINTR);
            m_bytes.resize(qsizetype(have + std::max<ssize_t>(got, 0)));
            if (got < 0) {
                error = QStringLiteral("cannot read %1: %2")
                            .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
            m_whole = got == 0 || (m_status.size > 0 && m_bytes.size() >= m_status.size);
        }
        return true;
    }

    bool ReadAll(QString& error)
    {
        if (m_status.size > kMaxFileBytes || !ReadTo(kMaxFileBytes + 1, error)) {
            if (m_status.size > kMaxFileBytes) error = TooLarge();
            return false;
        }
        if (!m_whole) error = TooLarge();
        return m_whole;
    }

    bool IsWhole() const { return m_whole; }
    const QByteArray& Bytes() const { return m_bytes; }
    QByteArray TakeBytes() { return std::move(m_bytes); }
    const CRegularFileStatus& Status() const { return m_status; }

private:
    static constexpr qint64 kChunkBytes = 64 * 1024; // steps for files that report no size

    QString TooLarge() const { return QStringLiteral("%1 is too large to be a picture").arg(m_path); }

    QString m_path;
    int m_fd = -1;
    CRegularFileStatus m_status;
    QByteArray m_bytes;
    bool m_whole = false;
};

bool ReadWholeFile(const QString& path, QByteArray& bytes, QString& error)
{
    CPictureFile file;
    if (!file.Open(path, error) || !file.ReadAll(error)) return false;
    bytes = file.TakeBytes();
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
    if (!options.infoOnly && !options.keepStoredOrientation && !TurnUpright(out, info.orientation)) {
        out.Destroy();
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

const char* ImageMimeType(ImageFormat format, const unsigned char* data, size_t size)
{
    static const char* const types[IMAGE_FORMAT_COUNT] = {
        nullptr,
        "image/bmp",
        "image/gif",
        "image/jpeg",
        "image/png",
        "image/vnd.microsoft.icon",
        "image/tiff",
        "image/x-tga",
        "image/vnd.zbrush.pcx",
        "image/vnd.wap.wbmp",
        "image/wmf",
        "image/jp2",
        "image/x-jp2-codestream",
        nullptr /* PGX has no registered type */,
        "image/x-portable-anymap",
        "image/x-sun-raster",
    };
    if (int(format) <= IMAGE_FORMAT_UNKNOWN || int(format) >= IMAGE_FORMAT_COUNT) return nullptr;
    if (format == IMAGE_FORMAT_WMF && StartsWith(data, size, " EMF", 4, 40)) return "image/emf";
    if (format == IMAGE_FORMAT_PNM && data && size >= 2) {
        switch (data[1]) {
        case '1':
        case '4':
            return "image/x-portable-bitmap";
        case '2':
        case '5':
            return "image/x-portable-graymap";
        case '3':
        case '6':
            return "image/x-portable-pixmap";
        }
    }
    return types[format];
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
    // A turned picture is turned once it is small.
    options.keepStoredOrientation = true;
    if (!DecodeWith(bytes, format, options, out, info)) {
        m_strError = out.GetLastError();
        return false;
    }
    if (out.IsIndexed())
        out.CreateFromQImage(out.ToDrawableImage().convertToFormat(
            out.GetTransIndex() >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    const QSize target = FitImageSize(QSize(info.width, info.height), maxSize, fit);
    const QSize stored = OrientationSwapsAxes(info.orientation) ? target.transposed() : target;
    if (!out.Resample(stored.width(), stored.height(), 0) || !TurnUpright(out, info.orientation)) {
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

namespace {
// Most headers sit in the first kilobytes (a JPEG's behind its EXIF block); the head grows in these
// steps before the whole file is read.
constexpr qint64 kHeadSteps[] = {64 * 1024, 256 * 1024};

// ReadInfo on an open file. GIF and TIFF count frames and pages over the whole file; any other
// failure on a head is retried on a longer one, then on the whole file.
bool ReadInfoFrom(CPictureFile& file, int format, CImageInfo& info, QString& message)
{
    CxImage out;
    CDecodeOptions options;
    options.infoOnly = true;
    bool ok = true;
    for (qint64 head : kHeadSteps) {
        ok = file.ReadTo(head, message);
        if (!ok || file.IsWhole()) break;
        const QByteArray& bytes = file.Bytes();
        const int detected =
            format
                ? format
                : DetectImageFormat(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        if (detected == IMAGE_FORMAT_GIF || detected == IMAGE_FORMAT_TIFF) break;
        info = CImageInfo();
        if (DecodeWith(bytes, format, options, out, info)) {
            message.clear();
            return info.width > 0 && info.height > 0;
        }
    }
    info = CImageInfo();
    ok = ok && (file.IsWhole() || file.ReadAll(message));
    ok = ok && DecodeWith(file.Bytes(), format, options, out, info);
    if (!ok && message.isEmpty()) message = out.GetLastError();
    return ok && info.width > 0 && info.height > 0;
}
} // namespace

bool CxImage::ReadInfo(const QString& path, int format, CImageInfo& info, QString* error)
{
    info = CImageInfo();
    CPictureFile file;
    QString message;
    const bool ok = file.Open(path, message) && ReadInfoFrom(file, format, info, message);
    if (error) *error = message;
    return ok;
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

bool ProbeImageFile(const QString& path, CImageFileProbe& probe, QString* error)
{
    probe = CImageFileProbe();
    CPictureFile file;
    QString message;
    const bool opened = file.Open(path, message);
    if (opened) {
        probe.opened = true;
        probe.status = file.Status();
        CImageInfo info;
        probe.readable = ReadInfoFrom(file, IMAGE_FORMAT_UNKNOWN, info, message);
        const auto* data = reinterpret_cast<const unsigned char*>(file.Bytes().constData());
        probe.format = DetectImageFormat(data, size_t(file.Bytes().size()));
        probe.mimeType = ImageMimeType(probe.format, data, size_t(file.Bytes().size()));
    }
    if (error) *error = message;
    return opened;
}

bool IsReadableImageFile(const QString& path)
{
    CImageFileProbe probe;
    return ProbeImageFile(path, probe) && probe.readable;
}
