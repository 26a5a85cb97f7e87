// Slide loading speed: a 12- and a 24-megapixel JPEG decoded to the fit size of a 720 x 480 slide by
// the kit's reduced load, by QImageReader with a scaled size (then a smooth scale to the exact size),
// and by a full decode then a smooth scale. Fastest of several interleaved runs, in wall time and in
// processor time of all threads.
//
//   imagekit_bench                          the benchmark
//   imagekit_bench <picture> [format] [max] decodes one picture (format id, 0 = by contents; max as
//                                           WxH or N) and prints width, height, depth and the centre
//                                           pixel, or the kit's error (exit 1)
#include "common/headless.h"
#include "imagekit/ximage.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {
constexpr int kRuns = 9;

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
    for (int i = 0; i < kRuns; ++i)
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
    for (int texture : {24, 4}) {
        Bench(4000, 3000, texture);
        Bench(6000, 4000, texture);
    }
    return 0;
}
