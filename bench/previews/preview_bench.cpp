// Preview speed as the user sees it, measured where the area paints each frame.
//   transition preview at 224x168: start-to-first-frame after a confirmed stop, the rate frames are
//   shown at (late frames per second), and how long a stop takes;
//   slideshow preview of a folder of pictures: the longest gap between shown frames.
// Usage: preview_bench [--rounds 20] [--pictures DIR] [--still 1] [--transition 1]
#include "model/projectdocument.h"
#include "model/recordingmusic.h"
#include "model/transitionfactory.h"
#include "platform/crtrand.h"
#include "preview/previewargs.h"
#include "preview/previewcontrol.h"
#include "preview/slideshowpreviewstatic.h"
#include "preview/transitionpreviewstatic.h"
#include "render/rendercontext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times (ms on one clock) at which the area painted a frame it had not painted before.
class CPaintClock : public QObject
{
public:
    CPaintClock(CPreviewArea& area, QElapsedTimer& clock) : m_area(area), m_clock(clock)
    {
        area.installEventFilter(this);
    }
    void Reset()
    {
        m_times.clear();
        m_nLastTaken = m_area.FramesTaken();
    }
    const std::vector<double>& Times() const { return m_times; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_area.IsShowingPreview() &&
            m_area.FramesTaken() != m_nLastTaken) {
            m_nLastTaken = m_area.FramesTaken();
            m_times.push_back(double(m_clock.nsecsElapsed()) / 1e6);
        }
        return false;
    }

private:
    CPreviewArea& m_area;
    QElapsedTimer& m_clock;
    std::vector<double> m_times;
    int m_nLastTaken = 0;
};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

struct CIntervalFigures
{
    double m_dMax = 0;
    int m_nLate = 0;   // shown more than half an interval after the previous frame's slot
    int m_nStalls = 0; // a gap of more than two intervals: one frame or more missing
    double m_dSeconds = 0;
};

CIntervalFigures Intervals(const std::vector<double>& times, int interval)
{
    CIntervalFigures f;
    for (size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        f.m_dMax = std::max(f.m_dMax, gap);
        if (gap > interval * 1.5) ++f.m_nLate;
        if (gap > interval * 2.0) ++f.m_nStalls;
    }
    if (times.size() > 1) f.m_dSeconds = (times.back() - times.front()) / 1000.0;
    return f;
}

void BenchTransition(int rounds, int frameRateIndex)
{
    QElapsedTimer clock;
    clock.start();
    CTransitionPreviewStatic area{g_Project};
    area.show();
    CPaintClock paints(area, clock);
    const QString folder = g_Project.m_paths.m_strAppFolder + "/menu_pic/";
    std::vector<std::unique_ptr<CTransitionParam>> transitions;
    for (int t = 0; t < 18; ++t)
        transitions.push_back(CreateTransitionParam(t));
    CTransitionPreviewArgs args;
    args.m_nFrameRateIndex = frameRateIndex;
    args.m_strFirstPicture = folder + "0.jpg";
    args.m_strSecondPicture = folder + "1.jpg";
    args.m_nTransitionTime = 2;
    args.m_nStillTime = 3;
    args.m_nSingleEffect = 21;
    args.m_pArea = &area;
    const int interval = 1000 / PreviewFps(frameRateIndex);

    std::vector<double> firstFrame, stops;
    int late = 0, stalls = 0, shown = 0;
    double maxGap = 0, seconds = 0;
    for (int round = 0; round < rounds; ++round) {
        args.m_pTransition = transitions[size_t(round % 18)].get();
        args.m_nSingleEffect = 21;
        // A running preview, stopped: the stop's time.
        StartTransitionPreview(&args);
        QTest::qWait(300);
        const double stopStart = double(clock.nsecsElapsed()) / 1e6;
        // The stop returns at once; it is confirmed when the thread's end has arrived.
        StopPreview();
        if (!QTest::qWaitFor([] { return !IsPreviewStopping(); }, 5000))
            std::printf("  stop not confirmed in 5 s\n");
        stops.push_back(double(clock.nsecsElapsed()) / 1e6 - stopStart);
        // Then a start: the time to its first shown frame, and 2 s of frames at the rate.
        paints.Reset();
        const double start = double(clock.nsecsElapsed()) / 1e6;
        StartTransitionPreview(&args);
        if (!QTest::qWaitFor([&] { return !paints.Times().empty(); }, 2000))
            std::printf("  no frame in 2 s\n");
        if (!paints.Times().empty()) firstFrame.push_back(paints.Times().front() - start);
        QTest::qWait(2000);
        const CIntervalFigures f = Intervals(paints.Times(), interval);
        late += f.m_nLate;
        stalls += f.m_nStalls;
        maxGap = std::max(maxGap, f.m_dMax);
        seconds += f.m_dSeconds;
        shown += int(paints.Times().size());
    }
    StopPreview();
    std::printf(
        "transition preview 224x168, %d ms frames, %d rounds (transition types 0..17, random effect)\n",
        interval, rounds);
    std::printf("  start to first frame after a confirmed stop: median %.1f ms, max %.1f ms\n",
                Percentile(firstFrame, 0.5), Percentile(firstFrame, 1.0));
    std::printf("  frames shown: %.1f per second; late (gap > 1.5 intervals): %.2f per second; "
                "gaps > 2 intervals: %d; longest gap %.1f ms\n",
                seconds > 0 ? shown / seconds : 0.0, seconds > 0 ? late / seconds : 0.0, stalls, maxGap);
    std::printf("  stop of a running preview: median %.1f ms, max %.1f ms (limit %d ms)\n",
                Percentile(stops, 0.5), Percentile(stops, 1.0), interval + 20);
}

void BenchSlideshow(const QString& pictures, int still, int transition)
{
    const QStringList names = QDir(pictures).entryList({"*.jpg", "*.jpeg", "*.png"}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::printf("no pictures in %s\n", qPrintable(pictures));
        return;
    }
    g_Project.AddSlideshow(QStringLiteral("bench"));
    CSlideshow* slideshow = g_Project.GetSlideshow(0);
    for (int i = 0; i < names.size(); ++i) {
        slideshow->AddImage(QDir(pictures).filePath(names[i]), g_Project.m_defaultSetting);
        CSlideEffect& effect = slideshow->m_images.back()->m_setting.m_effect;
        effect.m_nStillTime = still;
        effect.m_nTransitionTime = transition;
        effect.m_nSingleEffect = i % 20;
        effect.SetTransition(CreateTransitionParam(i % 18));
    }
    QElapsedTimer clock;
    clock.start();
    CSlideshowPreviewStatic area{g_Project};
    area.show();
    area.InitPreviewArgs();
    area.ShowSlideshowStill(0);
    CPaintClock paints(area, clock);
    paints.Reset();
    area.StartSlideshowPreview();
    if (!QTest::qWaitFor([] { return !IsPreviewRunning(); }, 600000))
        std::printf("  still running after 10 min\n");
    const int interval = 1000 / PreviewFps(area.PreviewArgs()->m_nFrameRateIndex);
    const CIntervalFigures f = Intervals(paints.Times(), interval);
    std::vector<double> gaps;
    for (size_t i = 1; i < paints.Times().size(); ++i)
        gaps.push_back(paints.Times()[i] - paints.Times()[i - 1]);
    std::printf("slideshow preview of %lld pictures (%s), %d s still + %d s transition, %d ms frames\n",
                (long long)names.size(), qPrintable(pictures), still, transition, interval);
    std::printf("  frames shown: %zu in %.1f s (%.1f per second); late (gap > 1.5 intervals): %d; "
                "gaps > 2 intervals (a stall of more than one frame): %d\n",
                paints.Times().size(), f.m_dSeconds,
                f.m_dSeconds > 0 ? paints.Times().size() / f.m_dSeconds : 0.0, f.m_nLate, f.m_nStalls);
    std::printf("  gaps: median %.1f ms, 99th percentile %.1f ms, longest %.1f ms\n", Percentile(gaps, 0.5),
                Percentile(gaps, 0.99), f.m_dMax);
    // Picture i >= 1 starts at frame i x N; shown frames are counted from 1 (dropped ones shift the
    // count a little, so a window of three frames either side).
    const int fps = interval == 40 ? 25 : 30, perPicture = fps * (still + transition);
    double atChange = 0;
    // The last gap is the closing still (the first picture decoded again), not a change.
    for (size_t i = 0; i + 1 < gaps.size(); ++i) {
        const int frame = int(i) + 1, offset = frame % perPicture;
        if (offset <= 3 || offset >= perPicture - 3) atChange = std::max(atChange, gaps[i]);
    }
    std::printf("  longest gap within 3 frames of a picture change: %.1f ms\n", atChange);
    std::printf("  stalls (shown frame number: gap ms):");
    for (size_t i = 0; i < gaps.size(); ++i)
        if (gaps[i] > 2.0 * interval) std::printf(" %zu: %.0f", i + 1, gaps[i]);
    std::printf("\n");
    g_Project.RemoveAllSlideshows();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int rounds = 20, still = 1, transition = 1;
    QString pictures;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--rounds")
            rounds = args[++i].toInt();
        else if (args[i] == "--pictures")
            pictures = args[++i];
        else if (args[i] == "--still")
            still = args[++i].toInt();
        else if (args[i] == "--transition")
            transition = args[++i].toInt();
    }
    SeedRand(1);
    // Music that plays nowhere: the benchmark measures the frames.
    CMusicRecord music;
    g_Project.SetMusicBackendFactory([&music] { return std::make_unique<CRecordingMusicBackend>(music); });
    g_Project.SetAppDirectory(QStringLiteral(TM_PROGRAM_DIR), QDir::tempPath() + "/preview_bench");
    g_Project.m_paths.m_strWorkingFolder = QDir::tempPath() + "/preview_bench/work";
    QDir().mkpath(g_Project.m_paths.m_strWorkingFolder + "/temp");
    BenchTransition(rounds, 0);
    BenchTransition(rounds, 1);
    if (!pictures.isEmpty()) BenchSlideshow(pictures, still, transition);
    g_Project.StopMusicPreview(); // before the record goes
    g_Project.SetMusicBackendFactory({});
    return 0;
}
