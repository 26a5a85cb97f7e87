// The photos page's folder import at size: one folder of COUNT pictures of 12 megapixels imported as
// one slideshow through the page, as the import dialog's OK does. Prints the time until the
// slideshow's node and all its placeholders are shown, the time until every thumbnail is in, and
// the worst gap of a 5 ms timer on the UI thread over the whole run (and within the adding alone).
//
//   QT_QPA_PLATFORM=offscreen photospage_bench [COUNT=500] [DISTINCT=8] [PROGRAM_DIR]
//   (PB_GAPS=1 prints every gap over 30 ms with the time it ended)
//
// DISTINCT pictures of 4000 x 3000 are drawn into a temporary folder and hard-linked under COUNT
// names; PROGRAM_DIR (the build's program folder by default) gives the default music and modules.
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/tabphotos.h"
#include "app/shared/projecttree.h"
#include "common/headless.h"
#include "imagekit/ximage.h"
#include "model/projectdocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A busy 4000 x 3000 scene (gradients and noise), so the decoder has real work.
bool DrawPicture(const QString& path, int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    uint32_t state = 12345u + uint32_t(seed) * 7919u;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 27);
            row[x] = qRgb((x / 16 + seed * 40 + noise) & 255, (y / 12 + noise) & 255,
                          ((x + y) / 24 + seed * 90) & 255);
        }
    }
    CxImage kit;
    return kit.CreateFromQImage(image) && kit.Save(path, IMAGE_FORMAT_JPEG);
}

QStringList MakeFolder(const QStringList& sources, const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
        const QString& source = sources[i % sources.size()];
        if (link(QFile::encodeName(source).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::copy(source, path);
        paths << path;
    }
    return paths;
}

// The worst gap between ticks of a 5 ms timer on the UI thread, from Start on.
class CGapMeter
{
public:
    CGapMeter()
    {
        m_ticker.setInterval(5);
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        m_clock.start();
        m_last = 0;
        m_lastCpu = ThreadCpuMs();
        m_ticker.start();
    }
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const double cpu = ThreadCpuMs();
        m_worst = std::max(m_worst, now - m_last);
        // The UI thread's own time within the gap: what it spent working, not waiting for a core.
        m_worstCpu = std::max(m_worstCpu, cpu - m_lastCpu);
        m_long += now - m_last > 30'000'000;
        if (now - m_last > 30'000'000 && qEnvironmentVariableIsSet("PB_GAPS"))
            std::printf("  gap %.1f ms (UI thread CPU %.1f ms) ending at %.1f ms\n", (now - m_last) / 1e6,
                        cpu - m_lastCpu, now / 1e6);
        m_last = now;
        m_lastCpu = cpu;
    }
    double WorstMs() const { return m_worst / 1e6; }
    double WorstCpuMs() const { return m_worstCpu; }
    int LongGaps() const { return m_long; }

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_worst = 0;
    double m_lastCpu = 0, m_worstCpu = 0;
    int m_long = 0;
};

// The import returns at once; its end arrives through the event loop.
void WaitImported(CTabPhotos& page)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!page.IsImporting()) loop.quit();
    });
    poll.start();
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitThumbnails(CTabPhotos& page)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!page.ThumbnailList().IsBusy()) loop.quit();
    });
    poll.start();
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    return !page.ThumbnailList().IsBusy();
}

// With PB_GAPS set, names every event that keeps the UI thread over 20 ms.
class CTimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!m_bTrace) return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const int type = event->type();
        const bool result = QApplication::notify(receiver, event);
        if (timer.nsecsElapsed() > 20'000'000)
            std::printf("  event %d to %s took %.1f ms\n", type, receiver->metaObject()->className(),
                        timer.nsecsElapsed() / 1e6);
        return result;
    }
    bool m_bTrace = qEnvironmentVariableIsSet("PB_GAPS");
};

} // namespace

int main(int argc, char** argv)
{
    ChooseOffscreenWithoutDisplay();
    CTimedApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int distinct = argc > 2 ? std::max(1, atoi(argv[2])) : 8;
    const QString programDir = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(TM_PROGRAM_DIR);
    QTemporaryDir scratch;
    QElapsedTimer clock;
    clock.start();
    QStringList sources;
    for (int i = 0; i < distinct; ++i) {
        const QString path = scratch.path() + QStringLiteral("/src%1.jpg").arg(i);
        if (!DrawPicture(path, i)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 2;
        }
        sources << path;
    }
    MakeFolder(sources, scratch.path() + "/warm", 60);
    MakeFolder(sources, scratch.path() + "/Holiday", count);
    std::printf("%d distinct pictures of 4000x3000 (%lld KB each) drawn and linked %d times in %.1f s\n",
                distinct, QFileInfo(sources[0]).size() / 1024, count, clock.nsecsElapsed() / 1e9);

    CProjectDocument doc;
    doc.SetAppDirectory(programDir, scratch.path());
    doc.m_defaultSetting.SetFolders(doc.m_paths.m_strWorkingFolder);
    doc.CreateOwnFolder(doc.m_paths.m_strWorkingFolder);
    doc.CreateOwnFolder(doc.m_defaultSetting.m_strTempFolder);
    QWidget host;
    host.resize(860, 440);
    CTabPhotos page(&host, doc);
    host.show();
    // Fonts, style (a first scroll bar paints slowly), decode threads and the audio module warmed up
    // as in a running program.
    page.ImportFolderImages({scratch.path() + "/warm"});
    WaitImported(page);
    WaitThumbnails(page);

    CGapMeter gaps;
    gaps.Start();
    const double cpu0 = ThreadCpuMs();
    clock.restart();
    page.ImportFolderImages({scratch.path() + "/Holiday"});
    WaitImported(page);
    page.repaint();
    const double shownMs = clock.nsecsElapsed() / 1e6;
    const double importGap = gaps.WorstMs();
    const double importGapCpu = gaps.WorstCpuMs();
    const int importLong = gaps.LongGaps();
    const bool done = WaitThumbnails(page);
    const double thumbnailsMs = clock.nsecsElapsed() / 1e6;
    const double cpuMs = ThreadCpuMs() - cpu0;

    const int index = doc.GetSlideshowCount() - 1;
    CSlideshow* slideshow = doc.GetSlideshow(index);
    int made = 0;
    for (int i = 0; slideshow && i < slideshow->GetImageCount(); ++i)
        made += slideshow->GetImage(i)->HasThumbnail();
    QTreeWidgetItem* node = page.ProjectTree().SlideshowNode(index);
    std::printf("import of one folder of %d pictures (%d decode threads)\n", count,
                page.ThumbnailList().WorkerThreads());
    std::printf("  slideshow \"%s\" with %d pictures, tree node %s, %d placeholders shown in %8.1f ms\n",
                slideshow ? qPrintable(slideshow->GetName()) : "-",
                slideshow ? slideshow->GetImageCount() : 0, node ? "shown" : "missing",
                page.ThumbnailList().count(), shownMs);
    std::printf("  all thumbnails in %s             %8.1f ms (%d made)\n", done ? "    " : "(NOT)",
                thumbnailsMs, made);
    std::printf(
        "  worst UI gap while adding         %8.1f ms (%d gaps over 30 ms; most UI CPU in a gap %.1f ms)\n",
        importGap, importLong, importGapCpu);
    std::printf(
        "  worst UI gap over the whole run   %8.1f ms (%d gaps over 30 ms; most UI CPU in a gap %.1f ms)\n",
        gaps.WorstMs(), gaps.LongGaps(), gaps.WorstCpuMs());
    std::printf("  UI thread CPU                     %8.1f ms\n", cpuMs);
    return 0;
}
