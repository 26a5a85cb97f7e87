// Loading and saving by format id, and the format table every list of picture formats comes from.
#include "imagekit/codecs.h"
#include "platform/regularfile.h"
#include "platform/replacefile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace {
// The length test comes before the compare, so a short or empty buffer is refused without being
// read. The magic's length is passed in because several signatures contain zero bytes, at which
// strlen would stop.
bool StartsWith(const unsigned char* data, size_t size, const char* magic, size_t n, size_t at = 0)
{
    return size >= at + n && std::memcmp(data + at, magic, n) == 0;
}

bool IsBmp(const uint8_t* d, size_t n)
{
    return StartsWith(d, n, "BM", 2);
}
bool IsGif(const uint8_t* d, size_t n)
{
    return StartsWith(d, n, "GIF8", 4);
}
bool IsJpeg(const uint8_t* d, size_t n)
{
    return StartsWith(d, n, "\xFF\xD8\xFF", 3);
}
bool IsPng(const uint8_t* d, size_t n)
{
    return StartsWith(d, n, "\x89PNG\r\n\x1A\n", 8);
}
bool IsIco(const uint8_t* d, size_t n)
{
    return StartsWith(d, n, "\0\0\1\0", 4);
}
bool IsTiff(const uint8_t* d, size_t n)
{
    // The two byte orders of TIFF: the number 42 ('*') is stored low byte first after II and high
    // byte first after MM.
    return StartsWith(d, n, "II*\0", 4) || StartsWith(d, n, "MM\0*", 4);
}
bool IsPcx(const uint8_t* d, size_t n)
{
    // Three loosely tested bytes are thin evidence, so the table puts this check in the last
    // signature pass.
    return n >= 4 && d[0] == 0x0A && d[1] <= 5 && d[2] == 1;
}
bool IsEmf(const uint8_t* d, size_t n)
{
    // The mark sits at offset 40, so at least 44 bytes must be present for a match.
    return StartsWith(d, n, " EMF", 4, 40);
}
bool IsWmf(const uint8_t* d, size_t n)
{
    // Both metafile kinds share one table row. ImageMimeType calls IsEmf again to tell them apart.
    return StartsWith(d, n, "\xD7\xCD\xC6\x9A", 4) || IsEmf(d, n);
}
bool IsJp2(const uint8_t* d, size_t n)
{
    return StartsWith(d, n, "\0\0\0\x0CjP  ", 8);
}
bool IsJpc(const uint8_t* d, size_t n)
{
    return StartsWith(d, n, "\xFF\x4F\xFF\x51", 4);
}
bool IsPgx(const uint8_t* d, size_t n)
{
    // "PG" alone would match plain text, so a blank or tab must follow; n > 2 guards the read of
    // that third byte.
    return StartsWith(d, n, "PG", 2) && n > 2 && (d[2] == ' ' || d[2] == '\t');
}
bool IsPnm(const uint8_t* d, size_t n)
{
    // Accepts P1 to P6 followed by white space. The byte is unsigned, which keeps the argument of
    // isspace in its valid range.
    return n >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' && std::isspace(d[2]);
}
bool IsRas(const uint8_t* d, size_t n)
{
    return StartsWith(d, n, "\x59\xA6\x6A\x95", 4);
}
// Passes run from 0 to 2. A table row with a higher pass number would never be tried, so raise
// this along with the table.
constexpr int kSignaturePasses = 3;
} // namespace

// clang-format off
const CImageCodec ImageCodecTable[IMAGE_FORMAT_COUNT] = {
    // format            name          decoder     encoder     extensions     signature pass  MIME type                  opens  saves
    {IMAGE_FORMAT_UNKNOWN, "unknown",  nullptr,    nullptr,    "",            nullptr, 0, nullptr,                    false, false},
    {IMAGE_FORMAT_BMP,   "BMP",        DecodeBmp,  EncodeBmp,  "bmp",         IsBmp,   0, "image/bmp",                true,  true},
    {IMAGE_FORMAT_GIF,   "GIF",        DecodeGif,  EncodeGif,  "gif",         IsGif,   0, "image/gif",                true,  true},
    {IMAGE_FORMAT_JPEG,  "JPEG",       DecodeJpeg, EncodeJpeg, "jpg;jpeg",    IsJpeg,  0, "image/jpeg",               true,  true},
    {IMAGE_FORMAT_PNG,   "PNG",        DecodePng,  EncodePng,  "png",         IsPng,   0, "image/png",                true,  true},
    {IMAGE_FORMAT_ICO,   "ICO",        DecodeIco,  EncodeIco,  "ico",         IsIco,   0, "image/vnd.microsoft.icon", true,  true},
    {IMAGE_FORMAT_TIFF,  "TIFF",       DecodeTiff, EncodeTiff, "tif;tiff",    IsTiff,  0, "image/tiff",               true,  true},
    {IMAGE_FORMAT_TGA,   "TGA",        DecodeTga,  EncodeTga,  "tga",         nullptr, 0, "image/x-tga",              false, false},
    {IMAGE_FORMAT_PCX,   "PCX",        DecodePcx,  EncodePcx,  "pcx",         IsPcx,   2, "image/vnd.zbrush.pcx",     false, false},
    {IMAGE_FORMAT_WBMP,  "WBMP",       DecodeWbmp, EncodeWbmp, "wbmp",        nullptr, 0, "image/vnd.wap.wbmp",       false, false},
    {IMAGE_FORMAT_WMF,   "WMF/EMF",    DecodeWmf,  nullptr,    "wmf;emf",     IsWmf,   1, "image/wmf",                true,  false},
    {IMAGE_FORMAT_JP2,   "JP2",        DecodeJp2,  EncodeJp2,  "jp2;j2k",     IsJp2,   0, "image/jp2",                false, false},
    {IMAGE_FORMAT_JPC,   "JPC",        DecodeJpc,  EncodeJpc,  "jpc;j2c",     IsJpc,   0, "image/x-jp2-codestream",   false, false},
    {IMAGE_FORMAT_PGX,   "PGX",        DecodePgx,  EncodePgx,  "pgx",         IsPgx,   0, nullptr,                    false, false},
    {IMAGE_FORMAT_PNM,   "PNM",        DecodePnm,  EncodePnm,  "pnm;pgm;ppm", IsPnm,   0, "image/x-portable-anymap",  false, false},
    {IMAGE_FORMAT_RAS,   "Sun raster", DecodeRas,  EncodeRas,  "ras",         IsRas,   0, "image/x-sun-raster",       false, false},
};
// clang-format on

const CImageFileType ImageFileTypeTable[kImageFileTypeCount] = {
    {"Supported files", IMAGE_FORMAT_UNKNOWN}, {"BMP files", IMAGE_FORMAT_BMP},
    {"GIF files", IMAGE_FORMAT_GIF},           {"JPG files", IMAGE_FORMAT_JPEG},
    {"PNG files", IMAGE_FORMAT_PNG},           {"TIF files", IMAGE_FORMAT_TIFF},
    {"ICON files", IMAGE_FORMAT_ICO},          {"WMF EMF files", IMAGE_FORMAT_WMF},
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
    // The destructor closes the descriptor, so a copy would close the same one twice.
    CPictureFile(const CPictureFile&) = delete;
    CPictureFile& operator=(const CPictureFile&) = delete;
    ~CPictureFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }

    // error names the path; reason, when given, is the bare reason.
    bool Open(const QString& path, QString& error, QString* reason = nullptr)
    {
        QString why;
        // Stored before the open because the later messages of ReadTo and TooLarge name the path
        // too. Open is meant to be called once per object, as m_fd is simply overwritten.
        m_path = path;
        m_fd = OpenRegularFileDescriptor(path, &m_status, &why);
        if (m_fd < 0) error = QStringLiteral("cannot open %1: %2").arg(path, why);
        if (reason) *reason = why;
        return m_fd >= 0;
    }

    // Reads on until the first `limit` bytes are in or the file ends.
    bool ReadTo(qint64 limit, QString& error)
    {
        // The limit counts from the start of the file, not from the current position. Calls with
        // growing limits therefore carry on where the last one stopped, and once the file is whole
        // a call does nothing.
        while (!m_whole && m_bytes.size() < limit) {
            // Sized to the file, so a small picture costs one read and no large buffer.
            const qint64 have = m_bytes.size();
            // With a reported size of 10,000 and a limit of 65,536 this asks for 10,000 bytes. A
            // file reporting size 0 goes up in 64 KiB chunks instead. Either way want is larger
            // than have, so a read that returns 0 really means the end of the file.
            const qint64 want = m_status.size > have ? std::min<qint64>(m_status.size, limit)
                                                     : std::min(have + kChunkBytes, limit);
            m_bytes.resize(qsizetype(want));
            ssize_t got;
            do
                got = ::read(m_fd, m_bytes.data() + have, size_t(want - have));
            while (got < 0 && errno == EINTR);
            // A read may deliver less than asked for, or fail, so the buffer is cut back to the
            // bytes that really arrived. The loop then asks for the rest.
            m_bytes.resize(qsizetype(have + std::max<ssize_t>(got, 0)));
            if (got < 0) {
                error = QStringLiteral("cannot read %1: %2")
                            .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
            // Reaching the reported size counts as the end, which saves a further read just to see
            // 0. Files that report no size are whole only after such an empty read.
            m_whole = got == 0 || (m_status.size > 0 && m_bytes.size() >= m_status.size);
        }
        return true;
    }

    // Asks for one byte more than is allowed: a file of exactly kMaxFileBytes still reaches its
    // end and passes, while a longer one stops at the limit without being whole. A reported size
    // over the limit is refused before anything is read.
    bool ReadAll(QString& error)
    {
        if (m_status.size > kMaxFileBytes || !ReadTo(kMaxFileBytes + 1, error)) {
            // ReadTo has already set its own message if it was the one that failed, so the size
            // message is written just for the other case.
            if (m_status.size > kMaxFileBytes) error = TooLarge();
            return false;
        }
        if (!m_whole) error = TooLarge();
        return m_whole;
    }

    bool IsWhole() const { return m_whole; }
    // The reference shows the live buffer, which a later ReadTo resizes. Fetch data pointers again
    // after each read.
    const QByteArray& Bytes() const { return m_bytes; }
    // Moves the buffer out, so this object's bytes are not to be used afterwards.
    QByteArray TakeBytes() { return std::move(m_bytes); }
    const CRegularFileStatus& Status() const { return m_status; }

private:
    static constexpr qint64 kChunkBytes = 64 * 1024; // steps for files that report no size

    QString TooLarge() const { return QStringLiteral("%1 is too large to be a picture").arg(m_path); }

    QString m_path;
    int m_fd = -1;
    CRegularFileStatus m_status;
    QByteArray m_bytes;
    // Set by ReadTo alone. While it is false, m_bytes is just the head of the file, and a decoder
    // may fail on it for want of data.
    bool m_whole = false;
};

// The caller's bytes are replaced only on success; on failure they stay as they were and error
// tells why.
bool ReadWholeFile(const QString& path, QByteArray& bytes, QString& error)
{
    CPictureFile file;
    if (!file.Open(path, error) || !file.ReadAll(error)) return false;
    bytes = file.TakeBytes();
    return true;
}

// Resolves the format to decode with: the given id, or the detected one for UNKNOWN.
const CImageCodec* CodecFor(int format, const QByteArray& bytes, QString& error)
{
    if (format == IMAGE_FORMAT_UNKNOWN)
        format = DetectImageFormat(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    // Catches a failed detection as well as an id from the caller that lies outside the table.
    if (format <= IMAGE_FORMAT_UNKNOWN || format >= IMAGE_FORMAT_COUNT) {
        error = QStringLiteral("the file is not a picture of a known format");
        return nullptr;
    }
    // The id is the index, so the table's rows must stay in the order of the format enum.
    return &ImageCodecTable[format];
}

// The one route to a decoder, shared by full loads, reduced loads, frame loads and header reads.
// It picks the codec, decodes, turns the picture upright unless told not to, then stamps type and
// frame count. On failure the reason is left in out, where callers fetch it with GetLastError.
bool DecodeWith(const QByteArray& bytes, int format, const CDecodeOptions& options, CxImage& out,
                CImageInfo& info)
{
    QString error;
    const CImageCodec* codec = CodecFor(format, bytes, error);
    if (!codec) {
        out.SetError(error);
        return false;
    }
    // Filled in before decoding, so callers learn the detected format even when the decoder then
    // fails. LoadAllFrames uses it to decode later frames without detecting again.
    info.format = codec->format;
    if (!codec->decode) return Fail(out, codec->name, "pictures of this format cannot be read");
    if (bytes.isEmpty()) return Fail(out, codec->name, "the file is empty");
    if (!codec->decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), options,
                       out, info)) {
        // A decoder's own message is more exact, so the general one is used only when it left
        // none.
        if (out.GetLastError().isEmpty()) Fail(out, codec->name, "the file is corrupt");
        return false;
    }
    // Header reads skip the turn, and LoadWithMaxSize sets keepStoredOrientation because it turns
    // the picture itself after scaling.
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

QString GetFileExtension(const QString& path)
{
    // Takes what follows the last dot, without the dot and with its case unchanged: "a.tar.gz"
    // gives "gz".
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QStringList ImageFormatExtensions(int format)
{
    // Returning early matters for the unknown row: splitting its empty string would give a list
    // holding one empty extension, not an empty list.
    if (format <= IMAGE_FORMAT_UNKNOWN || format >= IMAGE_FORMAT_COUNT) return {};
    return QString::fromLatin1(ImageCodecTable[format].extensions).split(QLatin1Char(';'));
}

QString ImageFormatExtension(int format)
{
    const QStringList extensions = ImageFormatExtensions(format);
    // The first entry of the table's list is the preferred one, so JPEG gives "jpg" and TIFF gives
    // "tif". Reordering a list changes this result.
    return extensions.isEmpty() ? QString() : extensions.first();
}

int ImageFormatFromExtension(const QString& extension)
{
    // Walks the lists in place: the folder import asks once per file.
    for (const CImageCodec& codec : ImageCodecTable) {
        // For "jpg;jpeg" the first step compares 3 characters and moves on by 4, past the
        // semicolon. The second compares 4 and lands on the terminating zero, which ends the loop.
        // The unknown row's empty list is passed over at once, so an empty extension matches
        // nothing.
        for (const char* at = codec.extensions; *at;) {
            const char* end = std::strchr(at, ';');
            const size_t length = end ? size_t(end - at) : std::strlen(at);
            // The compare is case-sensitive and expects no dot: "jpg" matches, "JPG" and ".jpg" do
            // not.
            if (extension == QLatin1String(at, qsizetype(length))) return codec.format;
            at += length + (end ? 1 : 0);
        }
    }
    return IMAGE_FORMAT_UNKNOWN;
}

bool ImageFormatOpens(int format)
{
    // The flag is separate from having a decoder. TGA, for one, has a decoder but is not marked as
    // opening, and Load still accepts its id.
    return format > IMAGE_FORMAT_UNKNOWN && format < IMAGE_FORMAT_COUNT && ImageCodecTable[format].opens;
}

bool ImageFormatSaves(int format)
{
    return format > IMAGE_FORMAT_UNKNOWN && format < IMAGE_FORMAT_COUNT && ImageCodecTable[format].saves;
}

QStringList ImageFileTypePatterns(const CImageFileType& type)
{
    QStringList patterns;
    for (const CImageCodec& codec : ImageCodecTable) {
        // A type with the unknown format is the collecting row and takes in the patterns of all
        // formats that open. Other types match their own codec, so the WMF row gives "*.wmf" and
        // "*.emf".
        const bool inRow =
            type.m_nFormat == IMAGE_FORMAT_UNKNOWN ? codec.opens : codec.format == type.m_nFormat;
        if (!inRow) continue;
        for (const QString& extension : ImageFormatExtensions(codec.format))
            patterns << QStringLiteral("*.") + extension;
    }
    return patterns;
}

bool ImageFileTypeOffered(const CImageFileType& type, bool forOpen)
{
    if (type.m_nFormat != IMAGE_FORMAT_UNKNOWN)
        return forOpen ? ImageFormatOpens(type.m_nFormat) : ImageFormatSaves(type.m_nFormat);
    // The collecting row has no flag of its own; it is offered as soon as one format supports the
    // direction asked for.
    return std::any_of(std::begin(ImageCodecTable), std::end(ImageCodecTable),
                       [&](const CImageCodec& codec) { return forOpen ? codec.opens : codec.saves; });
}

// Builds the filter string in Qt's file dialog syntax, with rows such as "BMP files (*.bmp)"
// joined by ";;". When saving, the WMF row drops out because that format has no saves flag.
QString BuildImageFileFilter(bool forOpen)
{
    QStringList rows;
    for (const CImageFileType& type : ImageFileTypeTable) {
        if (ImageFileTypeOffered(type, forOpen))
            rows << QStringLiteral("%1 (%2)").arg(QLatin1String(type.m_pszDescription),
                                                  ImageFileTypePatterns(type).join(QLatin1Char(' ')));
    }
    return rows.join(QStringLiteral(";;"));
}

ImageFormat DetectImageFormat(const unsigned char* data, size_t size)
{
    if (!data) return IMAGE_FORMAT_UNKNOWN;
    // Lower passes go first over the whole table, so a loose signature is tried only after the
    // stricter ones have said no: metafiles in pass 1, PCX in pass 2. Within a pass the table
    // order decides. TGA and WBMP have no signature and are never detected; they need an explicit
    // id.
    for (int pass = 0; pass < kSignaturePasses; ++pass) {
        for (const CImageCodec& codec : ImageCodecTable) {
            if (codec.signature && codec.signaturePass == pass && codec.signature(data, size))
                return codec.format;
        }
    }
    return IMAGE_FORMAT_UNKNOWN;
}

const char* ImageMimeType(ImageFormat format, const unsigned char* data, size_t size)
{
    // Null is a normal answer here: for ids outside the table, and also for PGX, whose row has no
    // MIME type.
    if (int(format) <= IMAGE_FORMAT_UNKNOWN || int(format) >= IMAGE_FORMAT_COUNT) return nullptr;
    if (format == IMAGE_FORMAT_WMF && IsEmf(data, size)) return "image/emf";
    if (format == IMAGE_FORMAT_PNM && data && size >= 2) {
        // The digit after 'P' gives the kind, in a text and a binary variant each: 1 and 4 bitmap,
        // 2 and 5 grey, 3 and 6 colour. Other digits, or too little data, fall through to the
        // table's general type.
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
    return ImageCodecTable[format].mimeType;
}

QSize FitImageSize(QSize source, QSize maxSize, ImageFit fit)
{
    // Exact ignores the proportions of the source and may enlarge it. The other fits never
    // enlarge.
    if (fit == ImageFit::Exact) return maxSize;
    if (source.width() <= maxSize.width() && source.height() <= maxSize.height()) return source;
    // The tighter side sets the scale for both. 4000 x 3000 into 720 x 720 gives min(0.18, 0.24) =
    // 0.18, hence 720 x 540.
    const double s =
        std::min(double(maxSize.width()) / source.width(), double(maxSize.height()) / source.height());
    // The small bias keeps an exact fit (4000 * 0.18 = 720) from losing a pixel to rounding.
    const int w = std::max(1, int(std::trunc(source.width() * s + 1e-9)));
    // A very flat picture keeps at least one row: 10000 x 2 into 100 x 100 has scale 0.01, and the
    // height of 0.02 truncates to 0 and is raised to 1.
    const int h = std::max(1, int(std::trunc(source.height() * s + 1e-9)));
    return QSize(w, h);
}

// Decodes into a separate image and then replaces this one as a whole, so a failure leaves an
// empty picture and not a half-decoded one.
bool CxImage::Decode(const QByteArray& bytes, int format)
{
    CxImage out;
    CImageInfo info;
    CDecodeOptions options;
    options.frame = m_nFrame;
    const bool ok = DecodeWith(bytes, format, options, out, info);
    // Frame number and JPEG quality are the caller's settings, not part of the picture. They are
    // saved here because the assignment below overwrites every field.
    const int frame = m_nFrame, quality = m_nJpegQuality;
    *this = ok ? std::move(out) : CxImage();
    m_nFrame = frame;
    m_nJpegQuality = quality;
    // out was not moved from in the failing case, so its message can still be read. It must be
    // copied after the assignment, which would otherwise wipe it.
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

// Loads a picture reduced to fit maxSize. The decoder gets the size as a hint, and Resample then
// brings its result to the exact target, whatever size it delivered. The old picture is dropped
// first, so it is gone after a failure too. sourceInfo is written only on success.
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
    // Palette pictures become 32-bit here, with alpha if they have a transparent index. Resample
    // cannot be relied on for this, as it returns early when the size already fits.
    if (out.IsIndexed())
        out.CreateFromQImage(out.ToDrawableImage().convertToFormat(
            out.GetTransIndex() >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    const QSize target = FitImageSize(QSize(info.width, info.height), maxSize, fit);
    // info holds the upright size, but the pixels still lie as stored. An upright 3000 x 4000
    // source limited to 600 x 800 is therefore scaled to 800 x 600 when the axes swap, and
    // TurnUpright then makes it 600 x 800.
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

// Frames arrive in one of two ways: the decoder fills the list through allFrames, or it leaves the
// list empty and the frames are decoded one by one from the same bytes. Either way they are
// numbered at the end.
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
            // Decode reads the frame number from the object itself, so it has to be set first.
            frames.emplace_back().SetFrame(i);
            if (!frames.back().Decode(bytes, info.format)) {
                // A later frame that fails ends the list without failing the load. If 5 are
                // announced and index 3 fails, frames 0 to 2 remain, and each is told below that
                // there are 3.
                frames.pop_back();
                break;
            }
        }
    }
    // A decoder may have added frames before it failed; the caller gets a complete result or an
    // empty list.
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
        // A file that fits in the head is decoded once, after the loop. A read error also leaves
        // here and skips that decode.
        if (!ok || file.IsWhole()) break;
        const QByteArray& bytes = file.Bytes();
        const int detected =
            format
                ? format
                : DetectImageFormat(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        if (detected == IMAGE_FORMAT_GIF || detected == IMAGE_FORMAT_TIFF) break;
        // A failed try on a shorter head may have left values behind, so every attempt starts from
        // a fresh info.
        info = CImageInfo();
        if (DecodeWith(bytes, format, options, out, info)) {
            message.clear();
            return info.width > 0 && info.height > 0;
        }
    }
    info = CImageInfo();
    ok = ok && (file.IsWhole() || file.ReadAll(message));
    ok = ok && DecodeWith(file.Bytes(), format, options, out, info);
    // A read error already in message takes precedence over what the decoder left in out.
    if (!ok && message.isEmpty()) message = out.GetLastError();
    // A decode that succeeds but yields no size counts as a failure and leaves message empty.
    // ProbeImageFile has its own text for that case.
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
    // Cleared so that the test after encoding can tell whether the encoder left its own reason. An
    // older message would otherwise be taken for it.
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
    // The picture is encoded completely in memory before the disk is touched, so a failed encoding
    // leaves an existing file as it was.
    if (!Encode(bytes, format)) return false;
    // A new file renamed into place: a link at the name is replaced, never written through.
    QString reason;
    if (WriteReplacingFile(path, bytes, true, &reason)) return true;
    m_strError = QStringLiteral("cannot write %1: %2").arg(path, reason);
    return false;
}

// The return value says whether the file could be opened; whether it holds a picture is in
// probe.readable. error names the path of a failed open, while probe.reason then holds the bare
// reason.
bool ProbeImageFile(const QString& path, CImageFileProbe& probe, QString* error)
{
    probe = CImageFileProbe();
    CPictureFile file;
    QString message;
    const bool opened = file.Open(path, message, &probe.reason);
    if (opened) {
        probe.opened = true;
        probe.status = file.Status();
        CImageInfo info;
        probe.readable = ReadInfoFrom(file, IMAGE_FORMAT_UNKNOWN, info, message);
        if (!probe.readable)
            probe.reason = probe.status.size == 0 ? QStringLiteral("the file is empty")
                           : message.isEmpty()    ? QStringLiteral("no picture the program can read")
                                                  : message;
        // Taken after ReadInfoFrom, whose reads may move the buffer. Format and MIME type come
        // from the bytes it already read, so they are filled in even for a picture that cannot be
        // decoded.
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
