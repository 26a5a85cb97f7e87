// The photo list and the storyboard at size: a slideshow of many large pictures filled into the
// photo thumbnail list (placeholders, every thumbnail, the worst stall of the UI thread, memory),
// then a storyboard of many pictures scrolled and repainted cell by cell.
//
//   QT_QPA_PLATFORM=offscreen views_bench PICTURE_DIR [LIST_COUNT=500] [STORYBOARD_COUNT=1000]
//
// The pictures of the folder (*.jpg, name order) are linked under fresh names as often as needed.
#include "app/pages/effects/effectcovers.h"
#include "app/pages/effects/imageline.h"
#include "app/pages/photos/photothumbnaillist.h"
#include "common/linkedpictures.h"
#include "model/projectdocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Reads one figure of this process from Linux's status text. The key includes its colon: for
// "VmRSS:" and the line "VmRSS:   20480 kB", the text after the key is trimmed and cut at the
// first space, which gives 20480. The result is -1 when the file does not open or no line starts
// with the key.
long StatusKb(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').front().toLong();
    return -1;
}

CSlideshow* FillSlideshow(CProjectDocument& doc, const QString& name, const QStringList& paths)
{
    doc.AddSlideshow(name);
    CSlideshow* slideshow = doc.m_slideshows.back().get();
    for (const QString& path : paths)
        slideshow->AddImage(path, doc.m_defaultSetting);
    return slideshow;
}

void BenchList(CProjectDocument& doc, CSlideshow* slideshow, CSlideshow* warmUp)
{
    QWidget page;
    page.resize(640, 400);
    // The list is declared after page and so destroyed before it; the other way round, page would
    // delete a child that lives on the stack. VB_THREADS sets the thread argument, which is 0
    // without it.
    CPhotoThumbnailList list(&page, doc, getenv("VB_THREADS") ? atoi(getenv("VB_THREADS")) : 0);
    list.setGeometry(10, 10, 620, 380);
    list.Init();
    page.show();
    // A running program has its fonts, style and threads warmed up before the user opens a big
    // slideshow: one small fill first.
    list.Fill(warmUp);
    while (list.IsBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    QEventLoop loop;
    qint64 last = 0, worstGap = 0;
    int longGaps = 0;
    QTimer ticker;
    ticker.setInterval(5);
    ticker.setTimerType(Qt::PreciseTimer);
    // The ticks run on the UI thread, so whatever holds that thread up delays the next one, and
    // the distance between two ticks shows the stall. The normal distance is about 5 ms; if a
    // handler blocks for 40 ms, the next tick finds a gap of at least 40 ms and counts it as over
    // 30 ms (30000000 ns).
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worstGap = std::max(worstGap, now - last);
        if (now - last > 30000000) ++longGaps;
        if (now - last > 30000000 && getenv("VB_GAPS"))
            std::printf("  gap %.1f ms at %.1f ms\n", (now - last) / 1e6, now / 1e6);
        last = now;
        if (!list.IsBusy()) loop.quit();
    });
    clock.start();
    const double cpu0 = ThreadCpuMs();
    list.Fill(slideshow);
    // repaint() draws at once instead of queueing, so the placeholder time includes the painting
    // itself.
    list.repaint();
    const double placeholdersMs = clock.nsecsElapsed() / 1e6;
    const double fillCpuMs = ThreadCpuMs() - cpu0;
    // Gaps are counted from here, so the fill and the first paint, already timed above, are not
    // taken for a stall.
    last = clock.nsecsElapsed();
    ticker.start();
    // Ends on the first tick that finds the list idle, so the total can run past the last
    // thumbnail by about one tick. Ticks are delivered only once exec() runs, so the quit can not
    // come too early and get lost.
    loop.exec();
    const double thumbnailsMs = clock.nsecsElapsed() / 1e6;
    const double runCpuMs = ThreadCpuMs() - cpu0;
    ticker.stop();
    int made = 0;
    for (int i = 0; i < slideshow->GetImageCount(); ++i)
        made += slideshow->GetImage(i)->HasThumbnail();
    std::printf("photo list: %d pictures, %d decode threads\n", slideshow->GetImageCount(),
                list.WorkerThreads());
    std::printf("  placeholders shown      %8.1f ms (%d items; UI thread CPU %.1f ms)\n", placeholdersMs,
                list.count(), fillCpuMs);
    std::printf("  all thumbnails          %8.1f ms (%d made; UI thread CPU %.1f ms in all)\n", thumbnailsMs,
                made, runCpuMs);
    std::printf("  worst UI gap (5 ms tick)%8.1f ms (%d gaps over 30 ms)\n", worstGap / 1e6, longGaps);
    std::printf("  memory: peak %ld MB, now %ld MB\n", StatusKb("VmHWM:") / 1024, StatusKb("VmRSS:") / 1024);
}

void BenchStoryboard(CProjectDocument& doc, CSlideshow* slideshow)
{
    QImage thumbnail(80, 60, QImage::Format_RGB32);
    // The thumbnails are set by hand, so no decoding enters the times. The hue moves 7 degrees per
    // picture and wraps: picture 51 gets 357, picture 52 gets 364 % 360 = 4. copy() gives each
    // picture its own pixels, apart from the buffer that is filled again on the next turn.
    for (int i = 0; i < slideshow->GetImageCount(); ++i) {
        thumbnail.fill(QColor::fromHsv(i * 7 % 360, 180, 220));
        slideshow->GetImage(i)->m_thumbnail = thumbnail.copy();
    }
    QWidget page;
    page.resize(640, 140);
    CImageLine line(&page, doc);
    page.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    line.LoadSlideshow(slideshow);
    const double loadMs = clock.nsecsElapsed() / 1e6;
    line.repaint();
    double total = 0, worst = 0;
    int steps = 0;
    // One step is the scroll and a synchronous repaint, timed together. The slider stops at the
    // ends of its range, yet a step that no longer moves it still repaints and counts in the mean.
    auto step = [&](QAbstractSlider::SliderAction action) {
        QElapsedTimer one;
        one.start();
        line.ScrollBar()->triggerAction(action);
        line.repaint();
        const double ms = one.nsecsElapsed() / 1e6;
        total += ms;
        worst = std::max(worst, ms);
        ++steps;
    };
    for (int i = 0; i < 300; ++i)
        step(QAbstractSlider::SliderSingleStepAdd);
    for (int i = 0; i < 100; ++i)
        step(QAbstractSlider::SliderPageStepSub);
    line.SelectAll();
    for (int i = 0; i < 100; ++i)
        step(QAbstractSlider::SliderPageStepAdd);
    std::printf("storyboard: %d pictures, %d cells\n", slideshow->GetImageCount(), line.CellCount());
    std::printf("  load                    %8.1f ms\n", loadMs);
    std::printf("  scroll + repaint        %8.3f ms mean, %.3f ms worst over %d steps\n", total / steps,
                worst, steps);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: views_bench PICTURE_DIR [LIST_COUNT] [STORYBOARD_COUNT]\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    QStringList sources;
    for (const QString& name : source.entryList({"*.jpg", "*.JPG"}, QDir::Files, QDir::Name))
        sources << source.filePath(name);
    if (sources.isEmpty()) {
        std::fprintf(stderr, "no pictures in %s\n", argv[1]);
        return 2;
    }
    // atoi gives 0 for text that is no number, and max raises that and negative counts to 1, so
    // neither slideshow is asked to be empty.
    const int listCount = argc > 2 ? std::max(1, atoi(argv[2])) : 500;
    const int boardCount = argc > 3 ? std::max(1, atoi(argv[3])) : 1000;
    // Declared before doc, so the folder is removed only after the document that works in it is
    // gone.
    QTemporaryDir scratch;
    CProjectDocument doc;
    doc.SetAppDirectory(scratch.path(), scratch.path());
    doc.m_defaultSetting.SetFolders(doc.m_paths.m_strWorkingFolder);
    LoadEffectCoverBitmaps(doc.m_effectSet);
    // One set of links serves both slideshows: with 500 and 1000, 1000 names are asked for, of
    // which the list takes the first 500 and the storyboard all.
    const QStringList paths =
        LinkPictures(sources, scratch.path() + "/pics", std::max(listCount, boardCount));
    QElapsedTimer clock;
    clock.start();
    CSlideshow* listShow = FillSlideshow(doc, "list", paths.mid(0, listCount));
    std::printf("(%d pictures added to the slideshow in %.0f ms; %ld MB before the list)\n", listCount,
                clock.nsecsElapsed() / 1e6, StatusKb("VmRSS:") / 1024);
    CSlideshow* warmUp = FillSlideshow(doc, "warm", paths.mid(0, 2));
    BenchList(doc, listShow, warmUp);
    CSlideshow* boardShow = FillSlideshow(doc, "board", paths.mid(0, boardCount));
    BenchStoryboard(doc, boardShow);
    return 0;
}
