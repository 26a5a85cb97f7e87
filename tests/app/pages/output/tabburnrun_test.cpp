// The output page with the real modules: a project of two slideshows becomes two videos that
// ffprobe reads with the profile's size, rate and frame counts, and the output folder's other
// files stay. The page idle and in the middle of a run, as PNG files under <build>/gallery.
#include "app/apptestapp.h"
#include "support/loopbacklistener.h"

#include "model/log.h"
#include "tabburntestkit.h"

#include <sys/mount.h>

using namespace burntest;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "VCD PAL" profile from the shipped list, chosen by keys on the profile combo.
void ChooseProfile(CTabBurn& page, const QString& description)
{
    auto* combo = page.findChild<QComboBox*>(ControlObjectName(IDC_BURN_PROFILE));
    ASSERT_NE(combo, nullptr);
    const int wanted = combo->findText(description, Qt::MatchStartsWith);
    ASSERT_GE(wanted, 0) << description.toStdString();
    combo->setFocus();
    while (combo->currentIndex() < wanted)
        QTest::keyClick(combo, Qt::Key_Down);
}

} // namespace

TEST_F(BurnTest, RealRunMakesOneVideoPerSlideshow)
{
    SetUpProject("burn_real", QStringLiteral(TM_PROGRAM_DIR));
    SetDriveSpaceQuery(nullptr);
    AddSlideshow("first", 2, 1, 1);
    AddSlideshow("second", 3, 1, 1);
    const QString output = g_Project.m_defaultSetting.m_strOutputFolder;
    QDir().mkpath(output + "/mine");
    const QByteArray mine = "the user's own notes";
    {
        QFile file(output + "/notes.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mine);
    }
    CTabBurn page(nullptr, g_Project);
    page.show();
    page.ShowOutputFolder();
    page.FillAdvancedSettings();
    ChooseProfile(page, "Video CD for PAL");
    EXPECT_EQ(page.findChild<CReportList*>()->GetCellText(2, 1), "352x288");
    ASSERT_TRUE(page.CheckOutputDiskSpace());
    Click(Create(page));
    ASSERT_TRUE(page.IsMakingVideo());
    ASSERT_TRUE(WaitIdle(page, 180000));

    const CMakeVideoResult& result = page.LastResult();
    ASSERT_EQ(result.m_nResult, 0) << result.m_strMessage.toStdString();
    EXPECT_EQ(MessageTexts(), QStringList{"Make video files successful!"});
    EXPECT_EQ(m_opened, QStringList{output});
    ASSERT_EQ(result.m_slideshows.size(), 2u);
    const int pictures[] = {2, 3};
    for (size_t i = 0; i < 2; ++i) {
        const QString video = output + (i == 0 ? "/first.mpg" : "/second.mpg");
        SCOPED_TRACE(video.toStdString());
        const CProbeResult probe = ProbeMedia(video);
        ASSERT_TRUE(probe.m_bOk);
        const CProbeStream* stream = probe.Find("video");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->m_nWidth, 352);
        EXPECT_EQ(stream->m_nHeight, 288);
        EXPECT_EQ(stream->m_strFrameRate, "25/1");
        // Every picture lasts (still + transition) x 25 frames, the first (still + 1) x 25.
        EXPECT_EQ(stream->m_nFrames, pictures[i] * 50);
        EXPECT_EQ(stream->m_nFrames, result.m_slideshows[i].m_nFrames);
        EXPECT_NE(probe.Find("audio"), nullptr);
    }
    QStringList files = QDir(output).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(files, (QStringList{"first.mpg", "mine", "notes.txt", "second.mpg"}));
    EXPECT_EQ(ReadAll(output + "/notes.txt"), mine);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_main.m_busy.size() == 2; }, kEventWaitMs))
        << m_main.m_busy.size() << " busy messages";
    EXPECT_EQ(m_main.m_busy, (std::vector<intptr_t>{0, 1}));
}

// Files at the videos' names (the user's own film, a link to a user's file) are named in one
// question before the run: No makes nothing and leaves them byte for byte; Yes replaces them with
// the videos (a link itself, never the file it names).
TEST_F(BurnTest, RealRunAsksOnceBeforeReplacingFilesAtTheVideosNames)
{
    SetUpProject("burn_replace", QStringLiteral(TM_PROGRAM_DIR));
    SetDriveSpaceQuery(nullptr);
    AddSlideshow("first", 2, 1, 1);
    AddSlideshow("second", 2, 1, 1);
    AddSlideshow("third", 2, 1, 1);
    const QString output = g_Project.m_defaultSetting.m_strOutputFolder;
    QDir().mkpath(output);
    const QString users = m_dir + "/users.txt";
    for (const QString& path : {output + "/first.mpg", users}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own film");
    }
    ASSERT_TRUE(QFile::link(users, output + "/third.mpg"));
    CTabBurn page(nullptr, g_Project);
    page.show();
    page.ShowOutputFolder();
    page.FillAdvancedSettings();
    ChooseProfile(page, "Video CD for PAL");
    const QString question =
        QStringLiteral("These files will be replaced:\n%1/first.mpg\n%1/third.mpg").arg(output);

    m_ui->m_answers = {kIdNo};
    Click(Create(page));
    EXPECT_FALSE(page.IsMakingVideo());
    ASSERT_EQ(MessageTexts(), QStringList{question});
    EXPECT_EQ(m_ui->m_asked[0].m_strCaption, "Query");
    EXPECT_EQ(m_ui->m_asked[0].m_nButtons, kMbYesNo);
    EXPECT_EQ(m_ui->m_asked[0].m_nIcon, kMbIconQuestion);
    EXPECT_EQ(QDir(output).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"first.mpg", "third.mpg"}));
    EXPECT_EQ(ReadAll(output + "/first.mpg"), "the user's own film");
    EXPECT_EQ(QFileInfo(output + "/third.mpg").symLinkTarget(), users);
    EXPECT_TRUE(m_opened.isEmpty());

    m_ui->m_asked.clear();
    m_ui->m_answers = {kIdYes};
    Click(Create(page));
    ASSERT_TRUE(page.IsMakingVideo());
    ASSERT_TRUE(WaitIdle(page, 180000));
    ASSERT_EQ(page.LastResult().m_nResult, 0) << page.LastResult().m_strMessage.toStdString();
    EXPECT_EQ(MessageTexts(), (QStringList{question, "Make video files successful!"}));
    for (const char* name : {"/first.mpg", "/second.mpg", "/third.mpg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QFileInfo(output + name).isSymLink());
        const CProbeResult probe = ProbeMedia(output + name);
        ASSERT_TRUE(probe.m_bOk);
        ASSERT_NE(probe.Find("video"), nullptr);
        EXPECT_EQ(probe.Find("video")->m_nFrames, 100);
    }
    EXPECT_EQ(ReadAll(users), "the user's own film");
}

// A run whose output folder cannot be made (a file holds its name): a failure, reported as one;
// the file stays and no video is made.
TEST_F(BurnTest, RealRunIntoAnUnwritableFolderFails)
{
    SetUpProject("burn_unwritable", QStringLiteral(TM_PROGRAM_DIR));
    AddSlideshow("first", 1, 1, 1);
    const QString output = m_dir + "/blocked";
    {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    g_Project.m_defaultSetting.m_strOutputFolder = output;
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    ChooseProfile(page, "Video CD for PAL");
    Click(Create(page));
    ASSERT_TRUE(WaitIdle(page, 60000));
    EXPECT_EQ(page.LastResult().m_nResult, 1);
    ASSERT_FALSE(m_ui->Texts().isEmpty());
    EXPECT_EQ(m_ui->Texts()[0], "Make video files failed!");
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(ReadAll(output), "not a folder");
    EXPECT_FALSE(QFile::exists(m_dir + "/blocked/first.mpg"));
}

// A project whose output or temp folder reads as an address: the run fails and says which name
// it refused; nothing reaches the address and no folder of that name is made.
TEST_F(BurnTest, RealRunWithAFolderNamedLikeAnAddressFails)
{
    CLoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    SetUpProject("burn_scheme", QStringLiteral(TM_PROGRAM_DIR));
    AddSlideshow("first", 1, 1, 1);
    const QString output = g_Project.m_defaultSetting.m_strOutputFolder;
    const QString temp = g_Project.m_defaultSetting.m_strTempFolder;
    const QString here = m_dir + "/current";
    ASSERT_TRUE(QDir().mkpath(here));
    const QString before = QDir::currentPath();
    QDir::setCurrent(here);
    for (const QString& name : {listener.Url("udp"), listener.Url("tcp", "/out")}) {
        for (bool asOutput : {true, false}) {
            SCOPED_TRACE(name.toStdString() + (asOutput ? " as the output folder" : " as the temp folder"));
            g_Project.m_defaultSetting.m_strOutputFolder = asOutput ? name : output;
            g_Project.m_defaultSetting.m_strTempFolder = asOutput ? temp : name;
            m_ui->m_asked.clear();
            CTabBurn page(nullptr, g_Project);
            page.ShowOutputFolder();
            page.FillAdvancedSettings();
            ChooseProfile(page, "Video CD for PAL");
            Click(Create(page));
            ASSERT_TRUE(WaitIdle(page, 60000));
            EXPECT_EQ(page.LastResult().m_nResult, 1);
            ASSERT_FALSE(m_ui->Texts().isEmpty());
            EXPECT_EQ(m_ui->Texts()[0], "Make video files failed!");
            EXPECT_TRUE(m_ui->Texts().join('\n').contains(name)) << m_ui->Texts().join(" | ").toStdString();
            EXPECT_TRUE(m_opened.isEmpty());
            EXPECT_FALSE(listener.Reached(0));
        }
    }
    QDir::setCurrent(before);
    EXPECT_FALSE(listener.Reached(200)) << "a connection or datagram reached 127.0.0.1:" << listener.Port();
    EXPECT_TRUE(QDir(here).isEmpty()) << QDir(here).entryList().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(output + "/first.mpg"));
}

// A disk that fills during the second slideshow: a failure, reported as one; the first video and
// the folder's other file stay, the second leaves nothing behind, the project keeps its slideshows.
// Runs that cannot start say why after the failure: the folder and the system's reason; the log
// names it too and claims no folder it did not make. (Music that cannot be read stops the run
// before it starts: MusicThatCannotBeReadIsNamedAndNoRunStarts.)
TEST_F(BurnTest, RealRunFailureSaysWhy)
{
    const struct
    {
        const char* name;
        const char* output;   // under the test folder; "blocked" is a file
        const char* expected; // the second message starts with it, %1 the test folder
    } cases[] = {
        {"output_below_a_file", "blocked/videos", "Can not create the folder %1/blocked/videos: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpProject(QString("burn_why_%1").arg(c.name), QStringLiteral(TM_PROGRAM_DIR));
        AddSlideshow("first", 1, 1, 1);
        {
            QFile file(m_dir + "/blocked");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a folder");
        }
        g_Project.m_defaultSetting.m_strOutputFolder = m_dir + "/" + c.output;
        const QString log = m_dir + "/log.txt";
        SetLogFile(log);
        m_ui->m_asked.clear();
        CTabBurn page(nullptr, g_Project);
        page.FillAdvancedSettings();
        ChooseProfile(page, "Video CD for PAL");
        Click(Create(page));
        const bool idle = WaitIdle(page, 60000);
        SetLogFile(QString());
        ASSERT_TRUE(idle);
        EXPECT_NE(page.LastResult().m_nResult, 0);
        ASSERT_EQ(m_ui->Texts().size(), 2) << m_ui->Texts().join(" | ").toStdString();
        EXPECT_EQ(m_ui->Texts()[0], "Make video files failed!");
        const QString reason = QString::fromLatin1(c.expected).arg(m_dir);
        EXPECT_TRUE(m_ui->Texts()[1].startsWith(reason)) << m_ui->Texts()[1].toStdString();
        const QString logged = QString::fromUtf8(ReadAll(log));
        EXPECT_TRUE(logged.contains(m_ui->Texts()[1])) << logged.toStdString();
        EXPECT_FALSE(logged.contains("Another make-video run")) << logged.toStdString();
        EXPECT_FALSE(logged.contains("Created output directory")) << logged.toStdString();
        EXPECT_TRUE(m_opened.isEmpty());
        EXPECT_EQ(ReadAll(m_dir + "/blocked"), "not a folder");
    }
}

TEST_F(BurnTest, RealRunOntoAFullDiskFails)
{
    SetUpProject("burn_fulldisk", QStringLiteral(TM_PROGRAM_DIR));
    SetDriveSpaceQuery(nullptr);
    AddSlideshow("first", 1, 1, 1);
    AddSlideshow("second", 8, 1, 1);
    const QString output = m_dir + "/small";
    QDir().mkpath(output);
    if (::mount("tmpfs", QFile::encodeName(output).constData(), "tmpfs", 0, "size=16m") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    {
        QFile file(output + "/notes.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    g_Project.m_defaultSetting.m_strOutputFolder = output;
    CTabBurn page(nullptr, g_Project);
    page.ShowOutputFolder();
    page.FillAdvancedSettings();
    ChooseProfile(page, "Video CD for PAL");
    Click(Create(page));
    // The disk fills once the first video is complete.
    const bool firstMade = QTest::qWaitFor([&] { return QFile::exists(output + "/first.mpg"); }, 60000);
    {
        QFile filler(output + "/filler");
        EXPECT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const bool idle = WaitIdle(page, 120000);
    const QStringList files = QDir(output).entryList(QDir::Files, QDir::Name);
    const CProbeResult first = ProbeMedia(output + "/first.mpg");
    ::umount(QFile::encodeName(output).constData());
    ASSERT_TRUE(firstMade);
    ASSERT_TRUE(idle);
    const CMakeVideoResult& result = page.LastResult();
    EXPECT_NE(result.m_nResult, 0);
    EXPECT_NE(result.m_nResult, 2);
    EXPECT_EQ(result.m_nFailedSlideshow, 1);
    ASSERT_FALSE(m_ui->Texts().isEmpty());
    EXPECT_EQ(m_ui->Texts()[0], "Make video files failed!");
    EXPECT_EQ(files, (QStringList{"filler", "first.mpg", "notes.txt"}));
    EXPECT_TRUE(first.m_bOk);
    EXPECT_EQ(g_Project.GetSlideshowCount(), 2);
    EXPECT_TRUE(m_opened.isEmpty());
}

// Cancel during a real encode stops it at once and alone, whatever the disk says meanwhile (it
// filled since Create; showing the page again runs its check, which refuses) and however far the
// project is over the size warning: the click asks nothing, "STOPED!" is the one box, once the run
// has stopped, and the project is as it was.
TEST_F(BurnTest, RealRunCancelStopsAtOnceAndChangesNothing)
{
    const struct
    {
        const char* name;
        int still;      // each picture's still time, s
        bool diskFills; // the drives report no free space once the run encodes
        bool pageShown; // ... and the page is shown again, checking the space
        const char* profile;
    } cases[] = {
        {"disk_fills", 300, true, false, "Video CD for PAL"},
        {"disk_fills_page_shown", 300, true, true, "Video CD for PAL"},
        {"over_the_size_warning", 2600, false, false, "DVD video for PAL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpProject(QString("burn_cancel_%1").arg(c.name), QStringLiteral(TM_PROGRAM_DIR));
        bool full = false;
        SetDriveSpaceQuery([&full](const QString& path) {
            CDriveSpace drive = RoomyDrive(path);
            if (full) drive.m_nFreeBytes = 0;
            return drive;
        });
        AddSlideshow("long", 2, c.still, 1);
        m_ui->m_asked.clear();
        CTabBurn page(nullptr, g_Project);
        page.show();
        page.ShowOutputFolder();
        page.FillAdvancedSettings();
        ChooseProfile(page, c.profile);
        Click(Create(page));
        ASSERT_TRUE(page.IsMakingVideo()) << MessageTexts().join(" | ").toStdString();
        if (!c.diskFills) {
            ASSERT_GT(g_Project.GetEstimatedSizeMB(), 4000.0f);
            EXPECT_TRUE(MessageTexts().value(0).startsWith("Length Is over 4000M!"));
        }
        auto* bar = Find<QProgressBar>(page, IDC_BURN_PROGRESS);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 60000)) << "no frame was encoded";
        full = c.diskFills;
        if (c.pageShown) {
            m_ui->m_asked.clear();
            page.OnPageShown();
            ASSERT_EQ(MessageTexts().size(), 1);
            EXPECT_TRUE(MessageTexts()[0].startsWith(" No enough space")) << MessageTexts()[0].toStdString();
            EXPECT_TRUE(SaveToGallery(&page, "outputpage_running_disk_full"));
        }
        EXPECT_TRUE(Create(page)->isEnabled()) << "Cancel is never held by the disk";

        m_ui->m_asked.clear();
        g_Project.m_bModified = 0;
        const float estimate = g_Project.GetEstimatedSizeMB();
        const int changed = m_main.m_nProjectChanged;
        QElapsedTimer clock;
        qint64 stoppedMs = -1;
        int progressAtStop = -1;
        bool finished = false;
        // The main window hears of the end as the page goes idle, and once more when the cancel is finished.
        m_main.m_onBusy = [&](intptr_t ended) {
            if (!ended) return;
            if (stoppedMs < 0) {
                stoppedMs = clock.elapsed();
                progressAtStop = bar->value();
            } else {
                finished = true;
            }
        };
        clock.start();
        Click(Create(page));
        EXPECT_TRUE(page.IsCancelling());
        EXPECT_FALSE(Create(page)->isEnabled()) << "disabled while the run stops";
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kEventWaitMs))
            << "the run went on; shown: " << MessageTexts().join(" | ").toStdString();
        EXPECT_GE(stoppedMs, 0);
        // Minutes of video were asked for: a run that stopped did so long before its last frame.
        // How fast it stops is recorded, not asserted, so a loaded machine cannot fail it.
        EXPECT_LT(progressAtStop, bar->maximum() / 2) << "progress at the end: the run went on";
        RecordProperty(QString("stop_ms_%1").arg(c.name).toStdString(), int(stoppedMs));
        EXPECT_EQ(page.LastResult().m_nResult, kRunStopped);
        EXPECT_EQ(MessageTexts(), QStringList{"STOPED!"});
        EXPECT_FALSE(g_Project.m_bModified);
        EXPECT_EQ(g_Project.GetEstimatedSizeMB(), estimate);
        EXPECT_EQ(m_main.m_nProjectChanged, changed);
        EXPECT_EQ(Create(page)->text(), "Create Video Files");
        EXPECT_TRUE(Create(page)->isEnabled());
        EXPECT_EQ(Status(page), "Ready to Sate");
        if (c.pageShown) {
            EXPECT_TRUE(SaveToGallery(&page, "outputpage_cancelled_disk_full"));
        }
        m_main.m_onBusy = nullptr;
    }
}

TEST_F(BurnTest, GalleryOfThePage)
{
    SetUpProject("burn_gallery", QStringLiteral(TM_PROGRAM_DIR));
    SetDriveSpaceQuery(nullptr);
    AddSlideshow("gallery", 2, 3, 2);
    CTabBurn page(nullptr, g_Project);
    page.show();
    page.ShowOutputFolder();
    page.CheckOutputDiskSpace();
    page.FillAdvancedSettings();
    ASSERT_TRUE(SaveToGallery(&page, "outputpage_idle"));
    Script({{{0, 15000}}, true, {}});
    Click(Create(page));
    auto* bar = page.findChild<QProgressBar*>(ControlObjectName(IDC_BURN_PROGRESS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == 15000; }, kEventWaitMs)) << bar->value();
    QTest::qWait(250); // the time left's first digits
    ASSERT_TRUE(SaveToGallery(&page, "outputpage_running"));
    page.CancelMakeVideo();
    EXPECT_TRUE(WaitCancelled(page));
}
