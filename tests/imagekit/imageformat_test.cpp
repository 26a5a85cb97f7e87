// The kit's format table and every list derived from it: extensions, the file dialogs' rows and
// filters, detection by signature.
#include "imagekit/imageformat.h"
#include "imagekit/ximage.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Path separators do not stop the search for the dot, so a dotted folder with a plain file name
// yields part of the path, as in "b/file". The case of the letters is kept, and a path with no dot
// or with nothing after it gives an empty text.
TEST(GetFileExtension, TakesTheTextAfterTheLastDot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\pics\\beach.JPG", "JPG"},
        {"/home/u/beach.jpeg", "jpeg"},
        {"noextension", ""},
        {"D:\\a.b\\file", "b\\file"},
        {"/a.b/file", "b/file"},
        {"trailing.", ""},
        {".hidden", "hidden"},
        {"", ""},
        {"two.dots.png", "png"},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(GetFileExtension(path), extension) << path;
}

// Plain numbers pin the value of each format id, so renumbering the formats fails here. Zero means
// that no format was found. The match is exact: "JPG" and "bmp " with a trailing space both give
// 0, so a caller has to lower the case first.
TEST(ImageFormatFromExtension, MapsExactLowerCaseExtensions)
{
    const std::pair<const char*, int> cases[] = {
        {"bmp", 1},  {"jpg", 3},  {"jpeg", 3}, {"gif", 2},  {"png", 4},  {"ico", 5},  {"tiff", 6},
        {"tif", 6},  {"tga", 7},  {"pcx", 8},  {"wbmp", 9}, {"wmf", 10}, {"emf", 10}, {"jp2", 11},
        {"j2k", 11}, {"jpc", 12}, {"j2c", 12}, {"pgx", 13}, {"ras", 15}, {"pnm", 14}, {"pgm", 14},
        {"ppm", 14}, {"JPG", 0},  {"Png", 0},  {"", 0},     {"jpe", 0},  {"bmp ", 0}, {"pbm", 0},
    };
    for (const auto& [extension, format] : cases)
        EXPECT_EQ(ImageFormatFromExtension(extension), format) << extension;
}

TEST(BuildImageFileFilter, OffersTheRowsOfItsDirection)
{
    // The order of the rows and the spacing are part of the expectation, since a file dialog takes
    // this text as it is.
    EXPECT_EQ(BuildImageFileFilter(true),
              "Supported files (*.bmp *.gif *.jpg *.jpeg *.png *.ico *.tif *.tiff *.wmf *.emf);;"
              "BMP files (*.bmp);;GIF files (*.gif);;JPG files (*.jpg *.jpeg);;PNG files (*.png);;"
              "TIF files (*.tif *.tiff);;ICON files (*.ico);;WMF EMF files (*.wmf *.emf)");
    // Saving drops the metafile row and leaves seven of the eight rows, which are joined by six
    // separators.
    const QString save = BuildImageFileFilter(false);
    EXPECT_FALSE(save.contains("WMF EMF files"));
    EXPECT_TRUE(save.endsWith("ICON files (*.ico)"));
    EXPECT_EQ(save.count(";;"), 6);
}

TEST(ImageFormatTable, EveryExtensionNamesItsOwnFormat)
{
    // Collects the extensions across all formats, so that a claim by two formats shows up
    // whichever of them comes first.
    QSet<QString> seen;
    for (int format = 1; format < IMAGE_FORMAT_COUNT; ++format) {
        const QStringList extensions = ImageFormatExtensions(format);
        ASSERT_FALSE(extensions.isEmpty()) << ImageFormatName(format);
        // The first extension of the list is the one the format uses for new names, so the order
        // inside a row matters.
        EXPECT_EQ(ImageFormatExtension(format), extensions.first());
        for (const QString& extension : extensions) {
            EXPECT_EQ(extension, extension.toLower());
            EXPECT_FALSE(seen.contains(extension)) << "two formats claim ." << extension.toStdString();
            seen.insert(extension);
            EXPECT_EQ(ImageFormatFromExtension(extension), format) << extension.toStdString();
        }
    }
    // Ids on either side of the valid range must give empty lists and false, so callers may pass
    // an unchecked id to these four functions.
    for (int outside : {int(IMAGE_FORMAT_UNKNOWN), int(IMAGE_FORMAT_COUNT), -1}) {
        EXPECT_TRUE(ImageFormatExtensions(outside).isEmpty()) << outside;
        EXPECT_TRUE(ImageFormatExtension(outside).isEmpty()) << outside;
        EXPECT_FALSE(ImageFormatOpens(outside)) << outside;
        EXPECT_FALSE(ImageFormatSaves(outside)) << outside;
    }
    // The files the program names itself.
    EXPECT_EQ(ImageFormatExtension(IMAGE_FORMAT_BMP), "bmp");
    EXPECT_EQ(ImageFormatExtension(IMAGE_FORMAT_PNG), "png");
}

// What the lookup by extension promises must hold for the file: each extension's format reads a
// picture written in that format, except the metafiles, which the kit refuses by name.
TEST(ImageFormatTable, EveryExtensionDecodesThroughTheKit)
{
    // A flat picture is enough because the decoded size is all that is compared. Some formats lose
    // colours or precision, so their pixels could differ.
    QImage pixels(8, 6, QImage::Format_RGB32);
    pixels.fill(qRgb(200, 40, 90));
    CxImage source;
    ASSERT_TRUE(source.CreateFromQImage(pixels));
    for (int format = 1; format < IMAGE_FORMAT_COUNT; ++format) {
        for (const QString& extension : ImageFormatExtensions(format)) {
            const int byExtension = ImageFormatFromExtension(extension);
            QByteArray bytes;
            CxImage back;
            // Metafiles are the exception in both directions: encoding fails, and a buffer that
            // starts with the mark of a placeable metafile is refused with a message that names
            // the kind.
            if (format == IMAGE_FORMAT_WMF) {
                EXPECT_FALSE(source.Encode(bytes, format));
                EXPECT_FALSE(
                    back.Decode(QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(40, '\0'), byExtension));
                EXPECT_TRUE(back.GetLastError().contains("metafiles")) << back.GetLastError().toStdString();
                continue;
            }
            // The picture is encoded with the format of the outer loop but decoded with the format
            // found by extension, so a wrong lookup fails to decode or gives another size.
            ASSERT_TRUE(source.Encode(bytes, format)) << ImageFormatName(format);
            EXPECT_TRUE(back.Decode(bytes, byExtension))
                << extension.toStdString() << ": " << back.GetLastError().toStdString();
            EXPECT_EQ(QSize(back.GetWidth(), back.GetHeight()), QSize(8, 6)) << extension.toStdString();
        }
    }
}

TEST(ImageFileTypeTable, HoldsTheDialogRowsInTheirOrder)
{
    struct Row
    {
        const char* description;
        const char* patterns;
        bool open;
        bool save;
    };
    // The array takes its length from the kit's table. A row added there leaves an empty one here,
    // whose null description fails the comparison, and a row removed there stops the build because
    // of the surplus initialiser.
    const Row rows[kImageFileTypeCount] = {
        {"Supported files", "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.wmf;*.emf", true, true},
        {"BMP files", "*.bmp", true, true},
        {"GIF files", "*.gif", true, true},
        {"JPG files", "*.jpg;*.jpeg", true, true},
        {"PNG files", "*.png", true, true},
        {"TIF files", "*.tif;*.tiff", true, true},
        {"ICON files", "*.ico", true, true},
        {"WMF EMF files", "*.wmf;*.emf", true, false},
    };
    for (int i = 0; i < kImageFileTypeCount; ++i) {
        const CImageFileType& type = ImageFileTypeTable[i];
        EXPECT_STREQ(type.m_pszDescription, rows[i].description);
        EXPECT_EQ(ImageFileTypePatterns(type).join(';'), rows[i].patterns) << rows[i].description;
        EXPECT_EQ(ImageFileTypeOffered(type, true), rows[i].open) << rows[i].description;
        EXPECT_EQ(ImageFileTypeOffered(type, false), rows[i].save) << rows[i].description;
    }
}

// The dialogs offer the formats the program opens, each in a row of its own, and nothing else.
TEST(ImageFileTypeTable, RowsAgreeWithTheFormatTable)
{
    // Gathers the extensions of the opened formats in the order of their ids. The combined first
    // row is compared with this list at the end, position by position.
    QStringList opened;
    for (int format = 1; format < IMAGE_FORMAT_COUNT; ++format) {
        if (ImageFormatOpens(format)) opened << ImageFormatExtensions(format);
        // A format that the program opens has exactly one row of its own, and one that it does not
        // open has none.
        int ownRows = 0;
        for (const CImageFileType& type : ImageFileTypeTable)
            ownRows += type.m_nFormat == format;
        EXPECT_EQ(ownRows, ImageFormatOpens(format) ? 1 : 0) << ImageFormatName(format);
        // Saving implies opening, so that the program can read back what it wrote.
        if (ImageFormatSaves(format)) {
            EXPECT_TRUE(ImageFormatOpens(format)) << ImageFormatName(format);
        }
    }
    for (const CImageFileType& type : ImageFileTypeTable) {
        for (const QString& pattern : ImageFileTypePatterns(type)) {
            ASSERT_TRUE(pattern.startsWith("*.")) << pattern.toStdString();
            // The pattern without its leading "*." must be an extension that the lookup knows.
            const int format = ImageFormatFromExtension(pattern.mid(2));
            EXPECT_NE(format, IMAGE_FORMAT_UNKNOWN) << pattern.toStdString();
            EXPECT_TRUE(ImageFormatOpens(format)) << pattern.toStdString();
            // The combined row belongs to no single format, so its patterns are not tied to one.
            if (type.m_nFormat != IMAGE_FORMAT_UNKNOWN) {
                EXPECT_EQ(format, type.m_nFormat) << pattern.toStdString();
            }
        }
        // A row is offered for saving when its format can be saved. The combined row is offered in
        // either case.
        EXPECT_EQ(ImageFileTypeOffered(type, false),
                  type.m_nFormat == IMAGE_FORMAT_UNKNOWN || ImageFormatSaves(type.m_nFormat))
            << type.m_pszDescription;
    }
    const QStringList supported = ImageFileTypePatterns(ImageFileTypeTable[0]);
    ASSERT_EQ(ImageFileTypeTable[0].m_nFormat, IMAGE_FORMAT_UNKNOWN);
    ASSERT_EQ(supported.size(), opened.size());
    for (int i = 0; i < opened.size(); ++i)
        EXPECT_EQ(supported[i], "*." + opened[i]);
}

// Marks that other formats' files may carry by chance lose to a mark at the start of the file.
TEST(ImageFormats, DetectionTriesTheLooseMarksLast)
{
    // Pads the bytes with zeros to 48 and then puts " EMF" at offset 40, where an enhanced
    // metafile header has its signature. The start of the buffer keeps the mark of the other
    // format, so both are present at once.
    const auto withEmfMark = [](QByteArray bytes) {
        bytes.resize(48, '\0');
        bytes.replace(40, 4, " EMF");
        return bytes;
    };
    struct Case
    {
        const char* what;
        QByteArray bytes;
        ImageFormat format;
    };
    // Together the rows fix the order of the tests. The PNM and ICO marks win over the EMF mark,
    // the EMF mark wins over the PCX one, and PCX is found when it stands alone. The explicit
    // lengths are needed for literals with zero bytes, as the text would otherwise end at the
    // first zero.
    const Case cases[] = {
        {"EMF", withEmfMark(QByteArray("\1\0\0\0", 4)), IMAGE_FORMAT_WMF},
        {"placeable WMF", QByteArray("\xD7\xCD\xC6\x9A\0\0", 6), IMAGE_FORMAT_WMF},
        {"PNM with an EMF mark", withEmfMark("P6\n8 6\n255\n"), IMAGE_FORMAT_PNM},
        {"ICO with an EMF mark", withEmfMark(QByteArray("\0\0\1\0\1\0", 6)), IMAGE_FORMAT_ICO},
        {"PCX with an EMF mark", withEmfMark(QByteArray("\x0A\5\1\x08", 4)), IMAGE_FORMAT_WMF},
        {"PCX", QByteArray("\x0A\5\1\x08", 4), IMAGE_FORMAT_PCX},
        {"PGX", QByteArray("PG ML + 8 8 6\n"), IMAGE_FORMAT_PGX},
        {"short", QByteArray("B"), IMAGE_FORMAT_UNKNOWN},
    };
    for (const Case& c : cases) {
        const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.constData());
        EXPECT_EQ(DetectImageFormat(data, size_t(c.bytes.size())), c.format) << c.what;
    }
    // A null pointer with size 0 is valid input and gives no format.
    EXPECT_EQ(DetectImageFormat(nullptr, 0), IMAGE_FORMAT_UNKNOWN);
}

// The MIME type comes from the format's row; the metafile and PNM kinds are told by their bytes.
TEST(ImageFormats, MimeTypeByFormat)
{
    const QByteArray emf = [] {
        QByteArray b(48, '\0');
        b.replace(40, 4, " EMF");
        return b;
    }();
    struct Case
    {
        ImageFormat format;
        QByteArray bytes;
        const char* mimeType; // null: none
    };
    // One format id can have several types. For metafiles the bytes decide between image/wmf and
    // image/emf, and for PNM the digit after the P decides. A lone "P" has no digit and gets the
    // general type. Rows with empty bytes show that the format is enough there.
    const Case cases[] = {
        {IMAGE_FORMAT_UNKNOWN, "", nullptr},
        {IMAGE_FORMAT_BMP, "BM", "image/bmp"},
        {IMAGE_FORMAT_ICO, "", "image/vnd.microsoft.icon"},
        {IMAGE_FORMAT_WMF, "\xD7\xCD\xC6\x9A", "image/wmf"},
        {IMAGE_FORMAT_WMF, emf, "image/emf"},
        {IMAGE_FORMAT_PGX, "PG ", nullptr},
        {IMAGE_FORMAT_PNM, "P1\n", "image/x-portable-bitmap"},
        {IMAGE_FORMAT_PNM, "P5\n", "image/x-portable-graymap"},
        {IMAGE_FORMAT_PNM, "P6\n", "image/x-portable-pixmap"},
        {IMAGE_FORMAT_PNM, "P", "image/x-portable-anymap"},
        {IMAGE_FORMAT_RAS, "", "image/x-sun-raster"},
    };
    for (const Case& c : cases) {
        const char* got = ImageMimeType(c.format, reinterpret_cast<const unsigned char*>(c.bytes.constData()),
                                        size_t(c.bytes.size()));
        // The comparison treats two null pointers as equal, so the rows without a type need no
        // special case.
        EXPECT_STREQ(got, c.mimeType) << ImageFormatName(c.format);
    }
}

} // namespace
