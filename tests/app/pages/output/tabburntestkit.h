#pragma once

// The output page's test world: one QApplication, g_Project over a scratch program folder (or the
// real one for real runs), recorded messages, power-off and folder opening, a main window that
// records what the page posts, and a scripted job in place of the make-video run.
#include "app/pages/output/makevideojob.h"
#include "app/pages/output/outputdrive.h"
#include "app/pages/output/shellopen.h"
#include "app/pages/output/tabburn.h"
#include "messages/messagewindow.h"
#include "messages/windowroles.h"
#include "model/projectdocument.h"
#include "platform/poweroff.h"
#include "resourceids.h"
#include "support/eventwait.h"
#include "support/mediaprobe.h"
#include "support/picturefile.h"
#include "widgets/recordingui.h"
#include "widgets/reportlist.h"
#include "widgets/timeleft.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace burntest {

// The main dialog's side: the wParams of the messages the page posts.
class CBurnMainWindow : public CMessageWindow<CBurnMainWindow, QObject>
{
public:
    static std::span<const CMessageEntry<CBurnMainWindow>> MessageTable()
    {
        static constexpr CMessageEntry<CBurnMainWindow> table[] = {
            {UM_MAKE_VIDEO_BUSY, &CBurnMainWindow::OnBusy},
            {UM_PROJECT_CHANGED, &CBurnMainWindow::OnProjectChanged},
        };
        return table;
    }
    std::vector<intptr_t> m_busy;
    int m_nProjectChanged = 0;
    std::function<void(intptr_t)> m_onBusy; // told each busy message as it arrives

private:
    void OnBusy(intptr_t wParam, intptr_t)
    {
        m_busy.push_back(wParam);
        if (m_onBusy) m_onBusy(wParam);
    }
    void OnProjectChanged(intptr_t, intptr_t) { ++m_nProjectChanged; }
};

// Never powers anything off: records the calls.
class CRecordingPowerOff : public IPowerOff
{
public:
    bool CanPowerOff(QString*) override { return true; }
    bool PowerOff(QString* reason) override
    {
        ++m_nCalls;
        if (m_bRefuse && reason) *reason = QStringLiteral("Interactive authentication required.");
        return !m_bRefuse;
    }
    int m_nCalls = 0;
    bool m_bRefuse = false;
};

// What a scripted job does: progress values (slideshow, value) in order, then optionally waits
// for a stop, then ends with the result (2 when it was stopped).
struct CJobScript
{
    std::vector<std::pair<int, int>> m_progress;
    bool m_bWaitForStop = false;
    CMakeVideoResult m_result;
    int m_nStopMs = 0; // how long the job takes to end once stopped (a frame in hand)
};

class CScriptedJob : public IMakeVideoJob
{
public:
    CScriptedJob(CJobScript script, CMakeVideoRequest request, int* seen, std::atomic<pid_t>* thread)
        : m_script(std::move(script)), m_request(std::move(request)), m_pSeen(seen), m_pThread(thread)
    {
    }
    void SetProgress(CMakeVideoRun::ProgressFn progress) override { m_progress = std::move(progress); }
    CMakeVideoResult Run() override
    {
        ++*m_pSeen;
        m_pThread->store(::gettid());
        for (const auto& [slideshow, value] : m_script.m_progress)
            m_progress(slideshow, value);
        if (!m_script.m_bWaitForStop) return m_script.m_result;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_stopped.wait_for(lock, std::chrono::seconds(20), [this] { return m_bStop; });
        CMakeVideoResult result = m_script.m_result;
        if (m_bStop) result.m_nResult = 2;
        lock.unlock();
        if (m_bStop) std::this_thread::sleep_for(std::chrono::milliseconds(m_script.m_nStopMs));
        return result;
    }
    void RequestStop() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_stopped.notify_all();
    }

private:
    CJobScript m_script;
    CMakeVideoRequest m_request;
    int* m_pSeen;
    std::atomic<pid_t>* m_pThread;
    CMakeVideoRun::ProgressFn m_progress;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_bStop = false;
};

// A profile group of one profile with two values per setting (the first current).
inline void WriteTwoValueProfile(const QString& appFolder)
{
    const QString folder = appFolder + "/profile/avoutput";
    QDir().mkpath(folder + "/video");
    auto write = [](const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    };
    write(folder + "/profile_group.xml",
          "<av_output_profile_group count=\"1\"><group id=\"0\" desc=\"Video\" folder=\"video\"/>"
          "</av_output_profile_group>");
    auto param = [](const char* name, const QString& a, const QString& b) {
        return QString("<%1 value=\"%2\" list_index=\"0\" value_list_count=\"2\"><value_list value=\"%2\"/>"
                       "<value_list value=\"%3\"/></%1>")
            .arg(QLatin1String(name), a, b);
    };
    write(folder + "/video/two.xml",
          "<output_profile><format format=\"dvd\" ext=\"mpg\" desc_s=\"t\" desc_l=\"Two values\" "
          "list_index=\"0\"/><parameters><video>" +
              param("codec", "mpeg2video", "mpeg1video") + param("size", "720x480", "352x240") +
              param("bitrate", "6000", "1150") + param("framerate", "29.97", "25") + "</video><audio>" +
              param("codec", "mp2", "ac3") + param("bitrate", "224", "192") +
              param("samplerate", "48000", "44100") + param("channel", "2", "1") + "</audio></parameters>" +
              "</output_profile>");
}

// Plenty of space on one drive for every path.
inline CDriveSpace RoomyDrive(const QString&)
{
    CDriveSpace drive;
    drive.m_bValid = true;
    drive.m_strRoot = "/";
    drive.m_device = "roomy";
    drive.m_nTotalBytes = std::int64_t(500000) << 20;
    drive.m_nFreeBytes = std::int64_t(200000) << 20;
    return drive;
}

class BurnTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    // The project over appFolder (profiles read from it); working folders under the test's own.
    void SetUpProject(const QString& name, const QString& appFolder = {})
    {
        m_dir = TestTempFolder(name);
        QString app = appFolder;
        if (app.isEmpty()) {
            app = m_dir + "/app";
            WriteTwoValueProfile(app);
        }
        g_Project.RemoveAllSlideshows();
        g_Project.SetAppDirectory(app, m_dir + "/writable");
        g_Project.m_paths.m_strWorkingFolder = m_dir + "/work";
        g_Project.m_paths.m_strProjectFile = m_dir + "/project.prg";
        g_Project.m_defaultSetting.SetFolders(m_dir + "/work");
        QDir().mkpath(g_Project.m_defaultSetting.m_strTempFolder);
        g_Project.m_outputProfiles = COutputProfileCatalog();
        ASSERT_TRUE(g_Project.m_outputProfiles.Load(app));
    }
    void SetUp() override
    {
        m_ui = std::make_shared<CFakeUi>();
        SetUiServices(m_ui);
        m_power = std::make_shared<CRecordingPowerOff>();
        SetPowerOffService(m_power);
        SetOpenFolderHook([this](const QString& folder) {
            m_opened.append(folder);
            return true;
        });
        SetDriveSpaceQuery(&RoomyDrive);
        RegisterWindow(kMainDialogWindow, &m_main);
    }
    void TearDown() override
    {
        RegisterWindow(kMainDialogWindow, nullptr);
        SetMakeVideoJobFactory(nullptr);
        SetDriveSpaceQuery(nullptr);
        SetOpenFolderHook(nullptr);
        SetPowerOffService(nullptr);
        SetUiServices(nullptr);
        g_Project.RemoveAllSlideshows();
    }

    // Jobs of the page follow this script.
    void Script(CJobScript script)
    {
        SetMakeVideoJobFactory([this, script](CMakeVideoRequest request) {
            m_lastRequest = request;
            m_workerThread.store(0);
            return std::make_unique<CScriptedJob>(script, std::move(request), &m_nJobs, &m_workerThread);
        });
    }
    // Waits, without running events (so nothing the worker posted is delivered), until the thread
    // that ran the last job has exited: its result is then stored and its end posted.
    bool WaitWorkerThreadGone(int ms = kEventWaitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            const pid_t thread = m_workerThread.load();
            if (thread != 0 && !QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(thread)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // A w x h picture file of one colour.
    QString Picture(const QString& name, QRgb colour, int w = 96, int h = 64)
    {
        return WriteColourPicture(m_dir + "/" + name + ".png", QColor::fromRgb(colour), w, h);
    }
    // A slideshow of `pictures` pictures, each still `still` s with a transition of `transition` s.
    void AddSlideshow(const QString& name, int pictures, int still, int transition)
    {
        ASSERT_EQ(g_Project.AddSlideshow(name), 0);
        CSlideshow* slideshow = g_Project.m_slideshows.back().get();
        g_Project.m_defaultSetting.m_effect.m_nStillTime = still;
        g_Project.m_defaultSetting.m_effect.m_nTransitionTime = transition;
        g_Project.m_defaultSetting.m_effect.m_nSingleEffect = 20;
        for (int i = 0; i < pictures; ++i)
            ASSERT_EQ(slideshow->AddImage(Picture(name + QString::number(i), qRgb(40 * i, 90, 200)),
                                          g_Project.m_defaultSetting),
                      0);
        g_Project.EstimateOutputSize();
    }

    template <class T> T* Find(CTabBurn& page, int id)
    {
        T* control = page.findChild<T*>(ControlObjectName(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    QPushButton* Create(CTabBurn& page) { return Find<QPushButton>(page, IDC_BURN_CREATE); }
    QString Status(CTabBurn& page) { return Find<QLabel>(page, IDC_BURN_STATUS)->text(); }
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    bool WaitIdle(CTabBurn& page, int ms = kEventWaitMs)
    {
        return QTest::qWaitFor([&] { return !page.IsMakingVideo(); }, ms);
    }
    // A cancel returns at once; the run is over when the worker's end has arrived and finished it.
    bool WaitCancelled(CTabBurn& page, int ms = kEventWaitMs)
    {
        return QTest::qWaitFor([&] { return !page.IsMakingVideo() && !page.IsCancelling(); }, ms);
    }
    QStringList MessageTexts() const { return m_ui->Texts(); }

    QString m_dir;
    std::shared_ptr<CFakeUi> m_ui;
    std::shared_ptr<CRecordingPowerOff> m_power;
    QStringList m_opened;
    CBurnMainWindow m_main;
    CMakeVideoRequest m_lastRequest;
    int m_nJobs = 0;
    std::atomic<pid_t> m_workerThread{0};
};

} // namespace burntest
