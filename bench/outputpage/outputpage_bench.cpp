// How responsive the UI thread stays while the output page makes videos with the real modules:
// a 5 ms timer on the UI thread records its worst gap over a whole run through the page.
// With ROUNDS, then the same project by turns without the page (the headless run) and through it:
// wall and CPU time of each, and their ratios.
// Usage: outputpage_bench [slideshows] [pictures per slideshow] [profile description prefix] [rounds]
#include "app/pages/output/shellopen.h"
#include "app/pages/output/tabburn.h"
#include "common/headless.h"
#include "messages/messagewindow.h"
#include "model/projectdocument.h"
#include "platform/terminationsignals.h"
#include "platform/uiservices.h"
#include "render/makevideorun.h"
#include "resourceids.h"
#include "widgets/bitmapresource.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

class CQuietUi : public IUiServices
{
public:
    int MessageBox(const QString& text, const QString&, int, int) override
    {
        std::printf("message: %s\n", qPrintable(text));
        return kIdOk;
    }
    QStringList GetOpenFileNames(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetFolder(const QString&, const QString&) override { return {}; }
};

// Stands in for the main dialog: a run's end (UM_MAKE_VIDEO_BUSY, ended) ends the loop.
class CRunEndWindow : public CMessageWindow<CRunEndWindow, QObject>
{
public:
    explicit CRunEndWindow(QEventLoop& loop) : m_loop(loop) {}
    static std::span<const CMessageEntry<CRunEndWindow>> MessageTable()
    {
        static constexpr CMessageEntry<CRunEndWindow> table[] = {
            MessageRow<UM_MAKE_VIDEO_BUSY, &CRunEndWindow::OnBusy>(),
        };
        return table;
    }

private:
    void OnBusy(bool ended)
    {
        if (ended) m_loop.quit();
    }
    QEventLoop& m_loop;
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    ChooseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int slideshows = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    const int pictures = argc > 2 ? std::max(1, atoi(argv[2])) : 6;
    const QString profile = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("DVD video for NTSC");
    const int rounds = argc > 4 ? std::max(0, atoi(argv[4])) : 0;
    SetResourceFolder(QStringLiteral(TM_SOURCE_DIR "/res"));
    SetUiServices(std::make_shared<CQuietUi>());
    SetOpenFolderHook([](const QString&) { return true; });

    QTemporaryDir dir;
    g_Project.SetAppDirectory(QStringLiteral(TM_PROGRAM_DIR), dir.path() + "/writable");
    g_Project.m_paths.m_strWorkingFolder = dir.path() + "/work";
    g_Project.m_defaultSetting.SetFolders(dir.path() + "/work");
    QDir().mkpath(g_Project.m_defaultSetting.m_strTempFolder);
    g_Project.m_outputProfiles.Load(QStringLiteral(TM_PROGRAM_DIR));
    g_Project.m_defaultSetting.m_effect.m_nStillTime = 2;
    g_Project.m_defaultSetting.m_effect.m_nTransitionTime = 1;
    for (int s = 0; s < slideshows; ++s) {
        g_Project.AddSlideshow(QStringLiteral("show%1").arg(s));
        for (int p = 0; p < pictures; ++p) {
            // A slideshow takes each file once: copies of the two samples.
            const QString copy = dir.path() + QStringLiteral("/pic%1_%2.jpg").arg(s).arg(p);
            QFile::copy(QStringLiteral(TM_PROGRAM_DIR "/menu_pic/%1.jpg").arg(p % 2), copy);
            g_Project.m_slideshows.back()->AddImage(copy, g_Project.m_defaultSetting);
        }
    }
    g_Project.EstimateOutputSize();

    CTabBurn page(nullptr, g_Project);
    page.show();
    page.ShowOutputFolder();
    page.FillAdvancedSettings();
    auto* combo = page.findChild<QComboBox*>(ControlObjectName(IDC_BURN_PROFILE));
    const int wanted = combo->findText(profile, Qt::MatchStartsWith);
    if (wanted >= 0) {
        combo->setCurrentIndex(wanted);
        emit combo->activated(wanted);
    }
    std::printf("profile: %s; %d slideshows of %d pictures, %d frames\n", qPrintable(combo->currentText()),
                slideshows, pictures, g_Project.GetTotalFrames());

    // The page's first paint (fonts found and loaded) is start-up, not the run: done before measuring.
    QElapsedTimer firstPaint;
    firstPaint.start();
    page.grab();
    QCoreApplication::processEvents();
    std::printf("first paint of the page: %.2f ms\n", firstPaint.nsecsElapsed() / 1e6);

    QElapsedTimer clock;
    qint64 last = 0, worst = 0, worstAt = 0, ticks = 0;
    std::vector<qint64> gaps;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 gap = now - last;
        last = now;
        if (gap > worst) {
            worst = gap;
            worstAt = now;
        }
        gaps.push_back(gap);
        ++ticks;
    });
    // The same measure on a plain thread that only sleeps: what the machine's load alone costs.
    std::atomic<bool> running{true};
    std::atomic<qint64> plainWorst{0};
    std::thread plain([&] {
        auto previous = std::chrono::steady_clock::now();
        while (running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = std::chrono::steady_clock::now();
            const qint64 gap = std::chrono::duration_cast<std::chrono::nanoseconds>(now - previous).count();
            previous = now;
            if (gap > plainWorst) plainWorst = gap;
        }
    });
    QEventLoop loop;
    CRunEndWindow runEnd(loop);
    RegisterWindow(kMainDialogWindow, &runEnd);
    // SIGTERM or Ctrl+C stops the run as its Cancel does; the temporary folder then goes.
    bool signalled = false;
    std::atomic<CMakeVideoRun*> headless{nullptr};
    CTerminationSignals termination([&](int) {
        signalled = true;
        if (CMakeVideoRun* run = headless.load()) run->RequestStop();
        page.CancelMakeVideo();
    });
    clock.start();
    probe.start();
    qint64 clickNs = 0;
    QTimer::singleShot(0, [&] {
        QElapsedTimer click;
        click.start();
        page.findChild<QPushButton*>(ControlObjectName(IDC_BURN_CREATE))->click();
        clickNs = click.nsecsElapsed();
    });
    loop.exec();
    probe.stop();
    running = false;
    plain.join();
    if (signalled) {
        std::printf("stopped by a signal: result %d\n", page.LastResult().m_nResult);
        return 1;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("the click (checks, request, start) took %.2f ms on the UI thread\n", clickNs / 1e6);
    std::sort(gaps.begin(), gaps.end());
    const double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100] / 1e6;
    std::printf("result %d in %.2f s; UI timer (5 ms): %lld ticks, worst gap %.2f ms ending at %.2f s, 99th "
                "percentile %.2f ms\n",
                page.LastResult().m_nResult, seconds, ticks, worst / 1e6, worstAt / 1e9, p99);
    std::printf("control: a plain thread sleeping 5 ms meanwhile, worst gap %.2f ms\n", plainWorst / 1e6);
    if (page.LastResult().m_nResult != 0) return 1;
    // The same project without the page, and the page again, by turns: wall and CPU time of each.
    std::vector<double> pageWall, pageCpu, headlessWall, headlessCpu;
    for (int round = 0; round < rounds; ++round) {
        double cpu = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        CMakeVideoRun run(MakeVideoRequestOf(g_Project, g_Project.m_defaultSetting.m_strOutputFolder));
        // On a thread of its own, so that a signal reaches the loop meanwhile and stops it.
        headless = &run;
        int result = -1;
        std::thread worker([&] {
            result = run.Run().m_nResult;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        headless = nullptr;
        if (signalled) std::printf("stopped by a signal: result %d\n", result);
        if (result != 0) return 1;
        headlessWall.push_back(wall.nsecsElapsed() / 1e9);
        headlessCpu.push_back(CpuSeconds() - cpu);
        cpu = CpuSeconds();
        wall.start();
        QTimer::singleShot(
            0, [&] { page.findChild<QPushButton*>(ControlObjectName(IDC_BURN_CREATE))->click(); });
        loop.exec();
        if (signalled) std::printf("stopped by a signal: result %d\n", page.LastResult().m_nResult);
        if (page.LastResult().m_nResult != 0) return 1;
        pageWall.push_back(wall.nsecsElapsed() / 1e9);
        pageCpu.push_back(CpuSeconds() - cpu);
        std::printf("round %d: page %.2f s wall, %.2f s CPU; headless %.2f s wall, %.2f s CPU\n", round + 1,
                    pageWall.back(), pageCpu.back(), headlessWall.back(), headlessCpu.back());
    }
    if (rounds > 0) {
        std::printf(
            "medians: page %.2f s wall, %.2f s CPU; headless %.2f s wall, %.2f s CPU; page / headless "
            "%.3f wall, %.3f CPU\n",
            Median(pageWall), Median(pageCpu), Median(headlessWall), Median(headlessCpu),
            Median(pageWall) / Median(headlessWall), Median(pageCpu) / Median(headlessCpu));
    }
    return 0;
}
