// One look at a picture file: the type from its contents whatever its name, the header read from
// as much of the file as it takes, the status from the open handle, and many files looked at on
// worker threads at once.
#include "imagekit/imageprobe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
const QString kFixtures = QStringLiteral(TM_SOURCE_DIR "/tests/fixtures/imagekit/");

QByteArray Fixture(const QString& name)
{
    QFile f(kFixtures + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// A JPEG whose frame header sits behind `padding` bytes of APP15 segments.
QByteArray JpegWithPaddedHeader(int padding)
{
    const QByteArray jpeg = Fixture("jpegpng/blocks.jpg");
    QByteArray out = jpeg.left(2);
    for (; padding > 0; padding -= 65533) {
        const int body = std::min(padding, 65533);
        out += char(0xFF);
        out += char(0xEF);
        out += char((body + 2) >> 8);
        out += char((body + 2) & 0xFF);
        out += QByteArray(body, 'x');
    }
    return out + jpeg.mid(2);
}

struct ProbeCase
{
    const char* name; // the file's name, which never decides its type
    QByteArray bytes;
    ImageFormat format;
    const char* mimeType;
    bool readable;
};

class ProbeTest : public testing::Test
{
protected:
    QString Write(const ProbeCase& c)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.bytes) == c.bytes.size());
        return path;
    }

    std::vector<ProbeCase> Cases()
    {
        const QByteArray png = Fixture("jpegpng/rgb.png");
        return {
            {"photo.png", Fixture("jpegpng/blocks.jpg"), IMAGE_FORMAT_JPEG, "image/jpeg", true},
            {"notes.jpg", "these are not the pixels you are looking for\n", IMAGE_FORMAT_UNKNOWN, nullptr,
             false},
            {"empty.jpg", QByteArray(), IMAGE_FORMAT_UNKNOWN, nullptr, false},
            {"cut.png", png.left(20), IMAGE_FORMAT_PNG, "image/png", false},
            {"picture.gif", Fixture("raster/pal8.bmp"), IMAGE_FORMAT_BMP, "image/bmp", true},
            {"anim.jpg", Fixture("gif/frames.gif"), IMAGE_FORMAT_GIF, "image/gif", true},
            {"grey.ppm", Fixture("raster/p5.pgm"), IMAGE_FORMAT_PNM, "image/x-portable-graymap", true},
            {"mono.pgm", Fixture("raster/p4.pbm"), IMAGE_FORMAT_PNM, "image/x-portable-bitmap", true},
            {"colour.pbm", Fixture("raster/p6.ppm"), IMAGE_FORMAT_PNM, "image/x-portable-pixmap", true},
            // Headers past the first and the second look, and one cut short far in.
            {"exif100k.jpg", JpegWithPaddedHeader(100 * 1024), IMAGE_FORMAT_JPEG, "image/jpeg", true},
            {"exif300k.jpg", JpegWithPaddedHeader(300 * 1024), IMAGE_FORMAT_JPEG, "image/jpeg", true},
            {"cut300k.jpg", JpegWithPaddedHeader(300 * 1024).left(300 * 1024), IMAGE_FORMAT_JPEG,
             "image/jpeg", false},
        };
    }

    QTemporaryDir m_dir;
};

TEST_F(ProbeTest, TypeComesFromTheContentsAndTheHeaderDecides)
{
    for (const ProbeCase& c : Cases()) {
        const QString path = Write(c);
        CImageFileProbe probe;
        QString error;
        ASSERT_TRUE(ProbeImageFile(path, probe, &error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(probe.format, c.format) << c.name;
        EXPECT_STREQ(probe.mimeType, c.mimeType) << c.name;
        EXPECT_EQ(probe.readable, c.readable) << c.name;
        EXPECT_EQ(IsReadableImageFile(path), c.readable) << c.name;
        EXPECT_EQ(probe.readable, error.isEmpty()) << c.name << ": " << error.toStdString();
        const QFileInfo info(path);
        EXPECT_EQ(probe.status.size, info.size()) << c.name;
        EXPECT_EQ(probe.status.modified, info.lastModified().toSecsSinceEpoch()) << c.name;
        const QDateTime born = info.birthTime();
        EXPECT_EQ(probe.status.created, born.isValid() ? born.toSecsSinceEpoch() : probe.status.modified)
            << c.name;
    }
}

// A FIFO named like a picture is refused at once, without waiting for a writer; so are a folder,
// a device and a missing file.
TEST_F(ProbeTest, OnlyRegularFilesAreOpened)
{
    const QString fifo = m_dir.filePath("pipe.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        QString path;
        const char* reason;
    } cases[] = {
        {fifo, "not a regular file"},
        {m_dir.path(), "not a regular file"},
        {QStringLiteral("/dev/zero"), "not a regular file"},
        {m_dir.filePath("missing.jpg"), "No such file or directory"},
        {QString(), "no file name"},
    };
    for (const auto& c : cases) {
        CImageFileProbe probe;
        QString error;
        EXPECT_FALSE(ProbeImageFile(c.path, probe, &error)) << c.path.toStdString();
        EXPECT_TRUE(error.endsWith(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_FALSE(probe.readable);
        EXPECT_FALSE(IsReadableImageFile(c.path));
    }
}

// Many files over several runs of the workers, taken in an order of their own: each look is the
// one ProbeImageFile gives; a batch dropped half-taken stops its workers.
TEST_F(ProbeTest, ABatchGivesEachFileItsOwnLook)
{
    QStringList files;
    for (const ProbeCase& c : Cases())
        files.append(Write(c));
    files.append(m_dir.filePath("missing.jpg"));
    QStringList paths;
    for (int i = 0; i < 500; ++i)
        paths.append(files[i % files.size()]);
    std::vector<qsizetype> order(size_t(paths.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype((i * 7919) % order.size()); // 7919 is prime to 500: every index once
    CImageProbeBatch batch(paths);
    ASSERT_EQ(batch.Count(), paths.size());
    for (qsizetype i : order) {
        CImageFileProbe expected;
        ProbeImageFile(paths[i], expected);
        const CImageFileProbe got = batch.Take(i);
        EXPECT_EQ(got.readable, expected.readable) << i;
        EXPECT_EQ(got.format, expected.format) << i;
        EXPECT_EQ(got.mimeType, expected.mimeType) << i;
        EXPECT_EQ(got.status.size, expected.status.size) << i;
        EXPECT_EQ(batch.Path(i), paths[i]);
    }
    CImageProbeBatch dropped(paths);
    EXPECT_EQ(dropped.Take(1).format, IMAGE_FORMAT_UNKNOWN);
    CImageProbeBatch few(files);
    EXPECT_TRUE(few.Take(0).readable);
}
} // namespace
