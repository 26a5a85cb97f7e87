// Slide loading speed: a 12- and a 24-megapixel JPEG decoded to the fit size of a 720 x 480 slide by
// the kit's reduced load, by QImageReader with a scaled size (then a smooth scale to the exact size),
// and by a full decode then a smooth scale. Then the same camera-sized pictures with a camera's Exif
// block (orientation 1, and 6: turned a quarter) against the plain file: the slide load as the render
// does it (header, then the reduced load at the size the header gives) and the header look alone.
// Fastest of several interleaved runs, in wall time and in processor time of all threads.
//
//   imagekit_bench                          the benchmark (TM_BENCH_EXIF_ONLY=1: the Exif part only;
//                                           TM_BENCH_RUNS=N: fastest of N runs instead of 9)
//   imagekit_bench <picture> [format] [max] decodes one picture (format id, 0 = by contents; max as
//                                           WxH or N) and prints width, height, depth and the centre
//                                           pixel, or the kit's error (exit 1)
#include "common/headless.h"
#include "imagekit/ximage.h"
#include "support/exifsegment.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <libexif/exif-data.h>
#include <vector>

namespace {
// TM_BENCH_RUNS asks for more runs on a busy machine.
int Runs()
{
    static const int runs = std::max(1, qEnvironmentVariableIntValue("TM_BENCH_RUNS"));
    return qEnvironmentVariableIsSet("TM_BENCH_RUNS") ? runs : 9;
}

struct CTimes
{
    double wall = 1e300; // ms
    double cpu = 1e300;  // ms of processor time over all threads: steadier than wall time on a busy machine
};

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The methods run in turn, so a busy machine slows them alike; the fastest run of each counts.
std::vector<CTimes> FastestMs(const std::vector<std::function<bool()>>& methods)
{
    std::vector<CTimes> best(methods.size());
    for (int i = 0; i < Runs(); ++i)
        for (size_t m = 0; m < methods.size(); ++m) {
            const double cpuStart = CpuMs();
            const auto start = std::chrono::steady_clock::now();
            if (!methods[m]()) {
                std::fprintf(stderr, "a run failed\n");
                std::exit(1);
            }
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            best[m].wall = std::min(best[m].wall, took.count());
            best[m].cpu = std::min(best[m].cpu, CpuMs() - cpuStart);
        }
    return best;
}

// Something like a photograph for the encoder: smooth light with fine texture of the given strength.
// Strong texture makes files of camera size (about 3.9 MB for 12 MP), whose entropy decoding no DCT
// scale shortens; weak texture makes small files.
QString MakeJpeg(int w, int h, int texture)
{
    QImage px(w, h, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(px.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(random.bounded(uint32_t(texture)));
            row[x] = qRgb(std::min(255, x * 200 / w + n), std::min(255, y * 200 / h + n),
                          std::min(255, 120 + (x + y) % 64 + n));
        }
    }
    CxImage image;
    image.CreateFromQImage(px);
    const QString path =
        QDir::temp().filePath(QStringLiteral("imagekit_bench_%1x%2_t%3.jpg").arg(w).arg(h).arg(texture));
    if (!image.Save(path, IMAGE_FORMAT_JPEG)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(image.GetLastError()));
        std::exit(1);
    }
    return path;
}

void Bench(int w, int h, int texture)
{
    const QString path = MakeJpeg(w, h, texture);
    const qint64 bytes = QFileInfo(path).size();
    const QSize target = QSize(w, h).scaled(720, 480, Qt::KeepAspectRatio);
    const std::vector<CTimes> ms = FastestMs({
        [&] {
            CxImage image;
            return image.LoadWithMaxSize(path, IMAGE_FORMAT_JPEG, target, ImageFit::Exact) &&
                   image.GetWidth() == target.width();
        },
        [&] {
            QImageReader r(path);
            r.setScaledSize(target);
            QImage img = r.read();
            if (!img.isNull() && img.size() != target)
                img = img.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return img.size() == target;
        },
        [&] {
            CxImage image;
            return image.Load(path, IMAGE_FORMAT_JPEG) && image.Resample(target.width(), target.height(), 0);
        },
    });
    const CTimes kit = ms[0], reader = ms[1], full = ms[2];
    std::printf("%d x %d (%.0f MP, %.1f MB) -> %d x %d\n", w, h, w * double(h) / 1e6, double(bytes) / 1e6,
                target.width(), target.height());
    std::printf("  wall: kit %.1f ms, QImageReader %.1f ms, full decode + scale %.1f ms; %.2fx faster than "
                "full, %.2fx QImageReader's time\n",
                kit.wall, reader.wall, full.wall, full.wall / kit.wall, kit.wall / reader.wall);
    std::printf("  cpu:  kit %.1f ms, QImageReader %.1f ms, full decode + scale %.1f ms; %.2fx less than "
                "full, %.2fx QImageReader's\n",
                kit.cpu, reader.cpu, full.cpu, full.cpu / kit.cpu, kit.cpu / reader.cpu);
    if (!qEnvironmentVariableIsSet("TM_BENCH_KEEP")) QFile::remove(path);
}

// An Exif block as a camera writes one: the entries libexif counts as mandatory, the orientation
// and a thumbnail of 160 x 120 in the second directory.
QByteArray CameraExifBlock(int orientation, const QByteArray& thumbnail)
{
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    exif_data_set_data_type(data, EXIF_DATA_TYPE_COMPRESSED);
    exif_data_fix(data);
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry) {
        entry = exif_entry_new();
        exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
        exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
        exif_entry_unref(entry);
    }
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(orientation));
    data->data = static_cast<unsigned char*>(std::malloc(size_t(thumbnail.size())));
    std::memcpy(data->data, thumbnail.constData(), size_t(thumbnail.size()));
    data->size = unsigned(thumbnail.size());
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    exif_data_save_data(data, &bytes, &length);
    QByteArray block(reinterpret_cast<const char*>(bytes), int(length));
    std::free(bytes);
    exif_data_unref(data);
    return block;
}

QString WriteWithExif(const QString& plain, int orientation)
{
    QFile in(plain);
    if (!in.open(QIODevice::ReadOnly)) std::exit(1);
    CxImage small;
    small.Load(plain, IMAGE_FORMAT_JPEG);
    small.Resample(160, 120, 0);
    QByteArray thumbnail;
    small.Encode(thumbnail, IMAGE_FORMAT_JPEG);
    const QByteArray block = CameraExifBlock(orientation, thumbnail);
    const QString path =
        QString(plain).replace(QStringLiteral(".jpg"), QStringLiteral("_o%1.jpg").arg(orientation));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(JpegWithApp1(in.readAll(), block)) < 0) std::exit(1);
    return path;
}

// The slide load of the render: the header gives the size, the reduced load makes the fit of it.
bool LoadSlide(const QString& path)
{
    CImageInfo info;
    if (!CxImage::ReadInfo(path, IMAGE_FORMAT_UNKNOWN, info)) return false;
    const QSize target = QSize(info.width, info.height).scaled(720, 480, Qt::KeepAspectRatio);
    CxImage image;
    return image.LoadWithMaxSize(path, IMAGE_FORMAT_UNKNOWN, target, ImageFit::Exact) &&
           image.GetWidth() == target.width();
}

void BenchExif(int w, int h, int texture)
{
    const QString plain = MakeJpeg(w, h, texture);
    const QString upright = WriteWithExif(plain, 1), turned = WriteWithExif(plain, 6);
    const QStringList paths{plain, upright, turned};
    std::vector<std::function<bool()>> methods;
    for (const QString& path : paths)
        methods.push_back([path] { return LoadSlide(path); });
    for (const QString& path : paths)
        methods.push_back([path] {
            CImageInfo info;
            for (int i = 0; i < 100; ++i)
                if (!CxImage::ReadInfo(path, IMAGE_FORMAT_UNKNOWN, info)) return false;
            return true;
        });
    const std::vector<CTimes> ms = FastestMs(methods);
    std::printf("%d x %d with a camera Exif block of %lld bytes\n", w, h,
                QFileInfo(upright).size() - QFileInfo(plain).size() - 4);
    std::printf("  slide load, cpu: plain %.2f ms, orientation 1 %.2f ms (%+.1f %%), orientation 6 %.2f ms "
                "(%+.1f %%)\n",
                ms[0].cpu, ms[1].cpu, 100 * (ms[1].cpu / ms[0].cpu - 1), ms[2].cpu,
                100 * (ms[2].cpu / ms[0].cpu - 1));
    std::printf("  slide load, wall: plain %.2f ms, orientation 1 %.2f ms, orientation 6 %.2f ms\n",
                ms[0].wall, ms[1].wall, ms[2].wall);
    std::printf("  header look, cpu: plain %.1f us, orientation 1 %.1f us, orientation 6 %.1f us\n",
                ms[3].cpu * 10, ms[4].cpu * 10, ms[5].cpu * 10);
    if (!qEnvironmentVariableIsSet("TM_BENCH_KEEP"))
        for (const QString& path : paths)
            QFile::remove(path);
}

QSize ParseSize(const char* text)
{
    int w = 0, h = 0;
    if (std::sscanf(text, "%dx%d", &w, &h) == 2) return QSize(w, h);
    if (std::sscanf(text, "%d", &w) == 1) return QSize(w, w);
    return QSize();
}

int Inspect(int argc, char** argv)
{
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int format = argc > 2 ? std::atoi(argv[2]) : IMAGE_FORMAT_UNKNOWN;
    const QSize max = argc > 3 ? ParseSize(argv[3]) : QSize();
    CxImage image;
    CImageInfo info;
    const bool ok = max.isValid() ? image.LoadWithMaxSize(path, format, max, ImageFit::Inside, &info)
                                  : image.Load(path, format);
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(image.GetLastError()));
        return 1;
    }
    const int w = image.GetWidth(), h = image.GetHeight();
    const RGBQUAD c = image.GetPixelColor(w / 2, h - 1 - h / 2);
    std::printf("%s: %s, %d x %d, %d bpp, centre pixel R %d G %d B %d\n", argv[1],
                ImageFormatName(image.GetType()), w, h, image.GetBpp(), c.rgbRed, c.rgbGreen, c.rgbBlue);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    ChooseOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv); // QImageReader's plugins
    if (argc > 1) return Inspect(argc, argv);
    const bool exifOnly = qEnvironmentVariableIsSet("TM_BENCH_EXIF_ONLY");
    for (int texture : {24, 4}) {
        if (exifOnly) break;
        Bench(4000, 3000, texture);
        Bench(6000, 4000, texture);
    }
    BenchExif(4000, 3000, 24);
    BenchExif(6000, 4000, 24);
    return 0;
}
