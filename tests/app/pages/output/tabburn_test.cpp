// The output page offscreen: the disk-space rule by mount, the time-left start, the progress slices,
// the settings list applied to the profile, cancel during music and during an encode, and how a
// run's end is reported (messages, the output folder, the power-off after the countdown).
#include "app/apptestapp.h"
#include "model/log.h"
#include "support/eventwait.h"
#include "tabburntestkit.h"

#include <sys/stat.h>

#include <QLineEdit>
#include <QStorageInfo>
#include <algorithm>
#include <thread>

using namespace burntest;

namespace {

struct DiskCase
{
    const char* name;
    bool sameDrive;
    int outputFreeMB;
    int tempFreeMB;
    float estimateMB;
    const char* refusal; // empty: passes
};

const DiskCase DiskCases[] = {
    {"SameDriveNeedsTwiceEqualPasses", true, 200, 200, 100, ""},
    {"SameDriveOneShort", true, 199, 199, 100,
     " No enough space, please change a driver, you need 200M disk space,\n and /out driver need 200M disk "
     "space!"},
    {"OtherDrivesEachOnceEqualPasses", false, 100, 100, 100, ""},
    {"OtherDrivesTwiceIsNotNeeded", false, 150, 150, 100, ""},
    {"OutputDriveShort", false, 99, 500, 100,
     " No enough space, please change a driver, you need 100M disk space"},
    {"TempDriveShort", false, 500, 99, 100,
     "/tmpdrive driver need more then 100M free space. Please free no use file and then try again!"},
};

class BurnDiskTest : public BurnTest, public ::testing::WithParamInterface<DiskCase>
{
};

TEST_P(BurnDiskTest, OutputAndTempDrivesAgainstTheEstimate)
{
    const DiskCase& c = GetParam();
    SetUpProject("burn_disk");
    const QString temp = g_Project.m_defaultSetting.m_strTempFolder;
    SetDriveSpaceQuery([&](const QString& path) {
        const bool onTemp = !c.sameDrive && path == temp;
        CDriveSpace drive;
        drive.m_bValid = true;
        drive.m_strRoot = onTemp ? "/tmpdrive" : "/out";
        drive.m_device = onTemp ? "sdb1" : "sda1";
        drive.m_nTotalBytes = std::int64_t(1000) << 20;
        drive.m_nFreeBytes = (std::int64_t(onTemp ? c.tempFreeMB : c.outputFreeMB) << 20) + 4095;
        return drive;
    });
    CTabBurn page(nullptr, g_Project);
    g_Project.m_fEstimatedSizeMB = c.estimateMB;
    const bool passed = page.CheckOutputDiskSpace();
    EXPECT_EQ(passed, QString(c.refusal).isEmpty());
    EXPECT_EQ(Create(page)->isEnabled(), passed);
    if (passed)
        EXPECT_TRUE(m_ui->Texts().isEmpty());
    else
        EXPECT_EQ(MessageTexts(), QStringList{c.refusal});
    // A failed check leaves Create disabled until a check passes again.
    g_Project.m_fEstimatedSizeMB = 1;
    EXPECT_TRUE(page.CheckOutputDiskSpace());
    EXPECT_TRUE(Create(page)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Table, BurnDiskTest, ::testing::ValuesIn(DiskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The real drives: a folder not made yet lies on its parent's mount, two folders of one file
// system are one drive, and a huge drive fits the bar.
TEST(OutputDrive, MountsOfRealPathsAndTheBarOfAHugeDrive)
{
    const QString dir = TestTempFolder("burn_mounts");
    const CDriveSpace here = DriveSpaceOf(dir);
    ASSERT_TRUE(here.m_bValid);
    const CDriveSpace later = DriveSpaceOf(dir + "/not/made/yet");
    EXPECT_TRUE(later.m_bValid);
    EXPECT_EQ(later.m_strRoot, here.m_strRoot);
    EXPECT_TRUE(later.IsSameDrive(here));
    EXPECT_EQ(here.m_strRoot, QStorageInfo(dir).rootPath());
    const CDriveSpace proc = DriveSpaceOf("/proc");
    if (proc.m_bValid && proc.m_device != here.m_device) {
        EXPECT_FALSE(proc.IsSameDrive(here));
    }

    CDriveSpace huge;
    huge.m_bValid = true;
    huge.m_nTotalBytes = std::int64_t(2'000'000) << 20;
    huge.m_nFreeBytes = std::int64_t(500'000) << 20;
    const CFreeSpaceBar bar = FreeSpaceBarOf(huge);
    EXPECT_LE(bar.m_nRange, 65535);
    EXPECT_GT(bar.m_nRange, 60000);
    EXPECT_NEAR(double(bar.m_nPosition) / bar.m_nRange, 0.75, 0.001);
    CDriveSpace small = huge;
    small.m_nTotalBytes = std::int64_t(4000) << 20;
    small.m_nFreeBytes = std::int64_t(1000) << 20;
    EXPECT_EQ(FreeSpaceBarOf(small).m_nRange, 4000);
    EXPECT_EQ(FreeSpaceBarOf(small).m_nPosition, 3000);
}

// 100 MB of estimate and 200 s of frames: the time left starts at 300 s; the run's start shows on
// the page and reaches the main dialog; the page's free-space text names the mount.
TEST_F(BurnTest, StartShowsTheRunAndTimeLeftStartsAtOneAndAHalfTimesTheFrames)
{
    SetUpProject("burn_start");
    AddSlideshow("long", 4, 49, 1); // 4 x 50 s at 25 fps
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    auto* list = Find<CReportList>(page, IDC_BURN_SETTINGS);
    list->SetCellText(4, 1, "25");
    Script({{}, true, {}});
    Click(Create(page));
    ASSERT_TRUE(page.IsMakingVideo());
    EXPECT_EQ(g_Project.GetTotalSeconds(), 200);
    auto* timeLeft = Find<CTimeLeftDisplay>(page, IDC_TIME_LEFT);
    ASSERT_NE(timeLeft, nullptr);
    EXPECT_EQ(timeLeft->TotalEstimate(), 300);
    EXPECT_EQ(Create(page)->text(), "Cancel");
    EXPECT_EQ(Status(page), "Making Video Files...");
    EXPECT_FALSE(Find<QPushButton>(page, IDC_BURN_BROWSE)->isEnabled());
    EXPECT_EQ(Find<QLabel>(page, IDC_BURN_FREE_SPACE)->text(), "/ 200000M free!");
    ASSERT_EQ(m_lastRequest.m_slideshows.size(), 1u);
    EXPECT_EQ(m_lastRequest.m_slideshows[0].m_strVideoFile,
              g_Project.m_defaultSetting.m_strOutputFolder + "/long.mpg");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_main.m_busy.empty(); }, kEventWaitMs));
    EXPECT_EQ(m_main.m_busy, std::vector<intptr_t>{0});
    page.CancelMakeVideo();
    EXPECT_TRUE(WaitCancelled(page));
}

// A page handed a document of its own shows that one: its output folder, its estimate against the
// drives and its profile's settings; g_Project is not read.
TEST_F(BurnTest, ShowsTheDocumentItIsHanded)
{
    SetUpProject("burn_own");
    CProjectDocument own;
    own.m_defaultSetting.SetFolders(m_dir + "/own");
    ASSERT_TRUE(own.m_outputProfiles.Load(g_Project.m_paths.m_strAppFolder));
    own.m_fEstimatedSizeMB = 1e9f; // more than any drive holds
    g_Project.m_fEstimatedSizeMB = 1;
    CTabBurn page(nullptr, own);
    page.OnPageShown();
    EXPECT_NE(own.m_defaultSetting.m_strOutputFolder, g_Project.m_defaultSetting.m_strOutputFolder);
    EXPECT_EQ(Find<QLineEdit>(page, IDC_BURN_OUTPUT_FOLDER)->text(), own.m_defaultSetting.m_strOutputFolder);
    EXPECT_FALSE(Create(page)->isEnabled()) << "the page's own estimate is refused";
    EXPECT_EQ(Find<CReportList>(page, IDC_BURN_SETTINGS)->RowCount(), CTabBurn::kSettingRows);
}

// The create button's text stays on one line inside its frame, alone and under a window whose
// style sheet styles push buttons (the main window's does; its font is the application's).
TEST_F(BurnTest, CreateButtonTextFitsOnOneLine)
{
    SetUpProject("burn_create_text");
    for (const char* sheet : {"", "QPushButton { padding: 2px 8px; }"}) {
        QWidget window;
        window.setStyleSheet(QString::fromLatin1(sheet));
        CTabBurn page(&window, g_Project);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
        QPushButton* button = Create(page);
        EXPECT_EQ(button->size(), QSize(100, 24)) << sheet;
        const QFontMetrics metrics(button->font());
        const QRect face = button->rect().adjusted(2, 2, -2, -2);
        const auto lines = [&](int flags) {
            return metrics.boundingRect(face, flags, button->text()).height();
        };
        EXPECT_EQ(lines(Qt::AlignCenter | Qt::TextWordWrap), lines(Qt::AlignCenter)) << sheet;
    }
}

// Two slideshows of 300 and 100 frames: the second starts at 49151 and moves 0.25 per unit; while
// both encode, the page shows the share of all frames done through its timer.
TEST_F(BurnTest, ProgressSlicesOfTheWholeRun)
{
    CProjectDocument doc;
    doc.AddSlideshow("a");
    doc.AddSlideshow("b");
    doc.m_slideshows[0]->m_nTotalFrames = 300;
    doc.m_slideshows[1]->m_nTotalFrames = 100;
    doc.m_nTotalFrames = 400;
    const std::vector<CVideoProgressBlock> blocks = CTabBurn::ProgressBlocksOf(doc);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].m_nBase, 0);
    EXPECT_FLOAT_EQ(blocks[0].m_fScale, 0.75f);
    EXPECT_EQ(blocks[1].m_nBase, 49151);
    EXPECT_EQ(blocks[1].m_nIndex, 1);
    EXPECT_FLOAT_EQ(blocks[1].m_fScale, 0.25f);
    // A block of another kind counts for nothing.
    std::vector<CVideoProgressBlock> otherKind = blocks;
    otherKind[1].m_nKind = 4;
    EXPECT_EQ(CTabBurn::WholeRunProgress({0, 40000}, otherKind), 0);
    // Both encoding at once: the share of all frames done; one after another the same as the slices.
    const struct
    {
        std::vector<int> values;
        int position;
    } wholeRun[] = {{{0, 0}, 0},
                    {{30000, 0}, 22500},
                    {{0, 40000}, 10000},
                    {{30000, 40000}, 32500},
                    {{65535, 40000}, 59151},
                    {{65535, 65535}, 65535},
                    {{-1, 70000}, 65535}};
    for (const auto& c : wholeRun)
        EXPECT_EQ(CTabBurn::WholeRunProgress(c.values, blocks), c.position)
            << c.values[0] << ", " << c.values[1];

    SetUpProject("burn_progress");
    AddSlideshow("a", 1, 11, 1); // 300 frames at 25 fps
    AddSlideshow("b", 1, 3, 1);  // 100
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    Find<CReportList>(page, IDC_BURN_SETTINGS)->SetCellText(4, 1, "25");
    // The second slideshow reports before the first: the bar shows what both have done.
    Script({{{1, 40000}, {0, 30000}}, true, {}});
    Click(Create(page));
    ASSERT_EQ(g_Project.GetTotalFrames(), 400);
    auto* bar = Find<QProgressBar>(page, IDC_BURN_PROGRESS);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 32500; }, kEventWaitMs)) << bar->value();
    page.CancelMakeVideo();
    EXPECT_TRUE(WaitCancelled(page));
}

// The settings list goes to the profile with the audio bit rate fifth and the codec sixth, and the
// frame-rate text sets the project's index: "29.97" 0, "25" 1, anything else keeps it.
TEST_F(BurnTest, AdvancedSettingsReachTheProfileAndTheFrameRate)
{
    SetUpProject("burn_settings");
    AddSlideshow("s", 2, 3, 2);
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    auto* list = Find<CReportList>(page, IDC_BURN_SETTINGS);
    ASSERT_EQ(list->RowCount(), 10);
    EXPECT_TRUE(list->IsRowBold(0));
    EXPECT_TRUE(list->IsRowBold(5));
    EXPECT_EQ(list->GetCellText(5, 0), "Audio");
    EXPECT_EQ(list->GetCellText(7, 0), "  Audio Bitrate");
    EXPECT_EQ(list->GetCellKind(6, 1), CReportList::kComboCell);
    EXPECT_EQ(list->GetComboEntries(6, 1), (QStringList{"mp2", "ac3"}));
    EXPECT_EQ(list->GetCellKind(5, 1), CReportList::kTextCell);

    const struct
    {
        QString rate;
        int startIndex, index;
    } rates[] = {{"25", 0, 1}, {"29.97", 1, 0}, {"30", 1, 1}};
    for (const auto& r : rates) {
        g_Project.m_defaultSetting.m_nFrameRateIndex = r.startIndex;
        const int changed = m_main.m_nProjectChanged;
        list->SetCellText(1, 1, "mpeg1video");
        list->SetCellText(4, 1, r.rate);
        list->SetCellText(6, 1, "ac3");
        list->SetCellText(7, 1, "192");
        list->SetCellText(9, 1, "1");
        page.ApplyAdvancedSettings();
        const COutputProfile& profile = *g_Project.m_outputProfiles.GetCurrentProfile();
        EXPECT_EQ(profile.GetValueText(kProfileVideoCodec), "mpeg1video");
        EXPECT_EQ(profile.GetValueText(kProfileAudioCodec), "ac3");
        EXPECT_EQ(profile.GetValueText(kProfileAudioBitRate), "192");
        EXPECT_EQ(profile.GetValueText(kProfileChannel), "1");
        EXPECT_EQ(g_Project.m_defaultSetting.m_nFrameRateIndex, r.index) << r.rate.toStdString();
        EXPECT_EQ(g_Project.m_slideshows[0]->m_images[1]->m_setting.m_nFrameRateIndex, r.index);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_main.m_nProjectChanged == changed + 1; }, kEventWaitMs))
            << "project changed " << m_main.m_nProjectChanged - changed << " times";
    }
}

// Cancel while the music is converted and while a slideshow is encoded: the cancel returns at once
// with the button disabled (a second click, or a second cancel, does nothing), and the worker's end
// finishes it: the button, the labels, one "STOPED!", and busy 0 then done.
TEST_F(BurnTest, CancelDuringMusicAndDuringAnEncode)
{
    SetUpProject("burn_cancel");
    AddSlideshow("s", 2, 3, 2);
    for (const bool encoding : {false, true}) {
        SCOPED_TRACE(encoding ? "encode" : "music");
        m_ui->m_asked.clear();
        m_main.m_busy.clear();
        CTabBurn page(nullptr, g_Project);
        page.FillAdvancedSettings();
        CJobScript script{{}, true, {}, 300};
        if (encoding) script.m_progress = {{0, 30000}};
        Script(script);
        Click(Create(page));
        ASSERT_TRUE(page.IsMakingVideo());
        auto* bar = Find<QProgressBar>(page, IDC_BURN_PROGRESS);
        if (encoding)
            EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 30000; }, kEventWaitMs)) << bar->value();
        else
            EXPECT_EQ(bar->value(), 0);
        Click(Create(page));
        EXPECT_TRUE(page.IsCancelling());
        EXPECT_FALSE(Create(page)->isEnabled());
        page.OnPageShown(); // its space check passes, but the run is still stopping
        EXPECT_FALSE(Create(page)->isEnabled());
        Click(Create(page));
        page.CancelMakeVideo();
        ASSERT_TRUE(WaitCancelled(page));
        EXPECT_EQ(page.LastResult().m_nResult, 2);
        EXPECT_EQ(Create(page)->text(), "Create Video Files");
        EXPECT_TRUE(Create(page)->isEnabled());
        EXPECT_EQ(Status(page), "Ready to Sate");
        EXPECT_EQ(bar->value(), 0);
        EXPECT_TRUE(Find<QPushButton>(page, IDC_BURN_BROWSE)->isEnabled());
        EXPECT_FALSE(page.findChild<CTimeLeftDisplay*>()->IsRunning());
        EXPECT_EQ(MessageTexts(), QStringList{"STOPED!"});
        EXPECT_TRUE(m_opened.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_main.m_busy.size() >= 3; }, kEventWaitMs))
            << m_main.m_busy.size() << " busy messages";
        EXPECT_EQ(m_main.m_busy, (std::vector<intptr_t>{0, 1, 1}));
    }
}

// The main window's cancel (at closing): it returns at once; when the worker's end has arrived the
// page is idle with its button restored, the main window has heard of the end once, and nothing is shown.
TEST_F(BurnTest, MainWindowCancelReturnsWhenTheWorkerHasEnded)
{
    SetUpProject("burn_close");
    AddSlideshow("s", 2, 3, 2);
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    Script({{{0, 1000}}, true, {}, 300});
    Click(Create(page));
    ASSERT_TRUE(page.IsMakingVideo());
    page.CancelMakeVideo();
    EXPECT_TRUE(page.IsCancelling());
    ASSERT_TRUE(WaitCancelled(page));
    EXPECT_EQ(std::count(m_main.m_busy.begin(), m_main.m_busy.end(), 1), 1);
    EXPECT_EQ(page.LastResult().m_nResult, 2);
    EXPECT_EQ(Create(page)->text(), "Create Video Files");
    EXPECT_TRUE(Create(page)->isEnabled());
    EXPECT_EQ(Status(page), "Ready to Sate");
    EXPECT_TRUE(m_ui->Texts().isEmpty());
    page.CancelMakeVideo(); // idle: nothing to wait for
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_main.m_busy.size() == 2; }, kEventWaitMs))
        << m_main.m_busy.size() << " busy messages";
    EXPECT_EQ(m_main.m_busy, (std::vector<intptr_t>{0, 1}));
}

struct EndCase
{
    const char* name;
    int result;
    bool unreadable;
    bool shutdown;
    int countdownAnswer;
    bool refusePowerOff;
    std::vector<const char*> messages;
    int powerOffs;
    bool opened;
};

const char* const kCountdown =
    "10s later will shutdown the computer!\nIf you do not want to shut down press cancel.";
const char* const kUnreadable =
    "These pictures could not be read; their slides show only the background:\n/pics/cut.jpg";

const EndCase EndCases[] = {
    {"Success", 0, false, false, kIdOk, false, {"Make video files successful!"}, 0, true},
    {"Failure", 1, false, false, kIdOk, false, {"Make video files failed!"}, 0, false},
    {"EncoderErrorIsAFailure", -7, false, false, kIdOk, false, {"Make video files failed!"}, 0, false},
    {"UnreadablePicturesAfterTheSuccess",
     0,
     true,
     false,
     kIdOk,
     false,
     {"Make video files successful!", kUnreadable},
     0,
     true},
    {"FailureWithUnreadablePictures",
     1,
     true,
     false,
     kIdOk,
     false,
     {"Make video files failed!", kUnreadable},
     0,
     false},
    {"ShutdownAfterTheCountdown", 0, false, true, kIdOk, false, {kCountdown}, 1, true},
    {"ShutdownCancelled", 0, false, true, kIdCancel, false, {kCountdown}, 0, true},
    {"ShutdownRefused",
     0,
     false,
     true,
     kIdOk,
     true,
     {kCountdown, "Interactive authentication required."},
     1,
     true},
    // Nothing powers off after a failure, so the user is there to be told.
    {"FailedRunDoesNotPowerOff", 1, false, true, kIdOk, false, {"Make video files failed!"}, 0, false},
};

class BurnEndTest : public BurnTest, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(BurnEndTest, ResultMessagesFolderAndPowerOff)
{
    const EndCase& c = GetParam();
    SetUpProject("burn_end");
    AddSlideshow("s", 2, 3, 2);
    QFile::remove(g_Project.m_paths.m_strProjectFile);
    m_ui->m_answers = {c.countdownAnswer};
    m_power->m_bRefuse = c.refusePowerOff;
    CJobScript script;
    script.m_result.m_nResult = c.result;
    if (c.unreadable) script.m_result.m_unreadablePictures = QStringList{"/pics/cut.jpg"};
    Script(script);
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    Find<QCheckBox>(page, IDC_BURN_SHUTDOWN)->setChecked(c.shutdown);
    Click(Create(page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_main.m_busy.size() == 2; }, kEventWaitMs))
        << "the run did not end";
    QStringList expected;
    for (const char* text : c.messages)
        expected.append(text);
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_EQ(m_power->m_nCalls, c.powerOffs);
    if (c.shutdown && c.result == 0)
        EXPECT_EQ(m_ui->m_countdowns, std::vector<int>{10});
    else
        EXPECT_TRUE(m_ui->m_countdowns.empty());
    // The project is saved before the power-off is asked for.
    EXPECT_EQ(QFile::exists(g_Project.m_paths.m_strProjectFile), c.powerOffs > 0);
    EXPECT_EQ(m_opened, c.opened ? QStringList{g_Project.m_defaultSetting.m_strOutputFolder} : QStringList{});
    EXPECT_EQ(Create(page)->text(), "Create Video Files");
    EXPECT_EQ(Status(page), "Main progress:");
    EXPECT_FALSE(page.IsMakingVideo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_main.m_busy.size() == 2; }, kEventWaitMs))
        << m_main.m_busy.size() << " busy messages";
    EXPECT_EQ(m_main.m_busy, (std::vector<intptr_t>{0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Table, BurnEndTest, ::testing::ValuesIn(EndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Powering off would lose a project that cannot be saved: the machine stays on and the user is told
// why, with the project still modified.
TEST_F(BurnTest, NoPowerOffWhenTheProjectCannotBeSaved)
{
    SetUpProject("burn_unsaved_power_off");
    AddSlideshow("s", 2, 3, 2);
    // A file where the project's folder should be: no save can succeed, root or not.
    QFile blocker(m_dir + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    g_Project.m_paths.m_strProjectFile = m_dir + "/blocker/project.prg";
    g_Project.m_bModified = 1;
    m_ui->m_answers = {kIdOk};
    Script({});
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    Find<QCheckBox>(page, IDC_BURN_SHUTDOWN)->setChecked(true);
    Click(Create(page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_main.m_busy.size() == 2; }, kEventWaitMs))
        << "the run did not end";
    EXPECT_EQ(m_power->m_nCalls, 0);
    ASSERT_EQ(MessageTexts().size(), 2) << MessageTexts().join(" | ").toStdString();
    EXPECT_EQ(MessageTexts()[0], kCountdown);
    EXPECT_TRUE(MessageTexts()[1].startsWith("Cannot save the project to '" +
                                             g_Project.m_paths.m_strProjectFile + "'!\n"))
        << MessageTexts()[1].toStdString();
    EXPECT_TRUE(g_Project.m_bModified);
}

// A cancel that comes when the run has ended, before the page has heard of it, stopped nothing: the
// page says the run's own result, not "STOPED!", and finishes when the worker's end arrives.
TEST_F(BurnTest, ACancelAfterTheRunHasEndedSaysTheRunsResult)
{
    SetUpProject("burn_late_cancel");
    AddSlideshow("s", 2, 3, 2);
    Script({});
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    Click(Create(page));
    ASSERT_TRUE(page.IsMakingVideo());
    ASSERT_TRUE(WaitWorkerThreadGone()) << "the worker did not end";
    Click(Create(page));
    EXPECT_TRUE(MessageTexts().isEmpty()) << "the cancel's click finished the run";
    EXPECT_FALSE(Create(page)->isEnabled()) << "disabled until the worker's end arrives";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsMakingVideo() && !page.IsCancelling(); }, kEventWaitMs));
    EXPECT_EQ(MessageTexts(), QStringList{"Make video files successful!"});
    EXPECT_EQ(page.LastResult().m_nResult, kRunSucceeded);
    EXPECT_EQ(m_opened, QStringList{g_Project.m_defaultSetting.m_strOutputFolder});
    EXPECT_EQ(Create(page)->text(), "Create Video Files");
    EXPECT_TRUE(Create(page)->isEnabled());
}

// No slideshow: a click starts nothing.
TEST_F(BurnTest, NoSlideshowNoRun)
{
    SetUpProject("burn_empty");
    Script({});
    CTabBurn page(nullptr, g_Project);
    Click(Create(page));
    EXPECT_FALSE(page.IsMakingVideo());
    EXPECT_EQ(m_nJobs, 0);
    EXPECT_EQ(Create(page)->text(), "Create Video Files");
}

// Music that cannot be read is named before the run, each file with why, and no run starts: it
// would fail on it after the user waited for the pictures.
TEST_F(BurnTest, MusicThatCannotBeReadIsNamedAndNoRunStarts)
{
    SetUpProject("burn_music_unreadable", QStringLiteral(TM_PROGRAM_DIR));
    AddSlideshow("s", 1, 1, 1);
    const QString gone = m_dir + "/gone.mp3", pipe = m_dir + "/pipe.mp3";
    for (const QString& song : {gone, pipe}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TM_PROGRAM_DIR "/menu_pic/default.mp3"), song));
        ASSERT_EQ(g_Project.GetSlideshow(0)->AddAudioFile(song, g_Project.m_paths.m_strWorkingFolder), 0);
        ASSERT_TRUE(QFile::remove(song));
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString log = m_dir + "/log.txt";
    SetLogFile(log);
    Script({});
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    Click(Create(page));
    SetLogFile(QString());
    const QString expected = "These music files can not be read, so no video is made:\n" + gone +
                             ": No such file or directory\n" + pipe + ": not a regular file";
    EXPECT_EQ(MessageTexts().join(" | ").toStdString(), expected.toStdString());
    EXPECT_EQ(m_nJobs, 0);
    EXPECT_FALSE(page.IsMakingVideo());
    EXPECT_EQ(Create(page)->text(), "Create Video Files");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(logged.contains(gone + ": No such file or directory")) << logged.toStdString();
    EXPECT_TRUE(logged.contains(pipe + ": not a regular file")) << logged.toStdString();
}

// With no profile that could be read the page says so, and Create says why no video can be made
// instead of starting a run that fails.
TEST_F(BurnTest, NoUsableProfileIsShownAndCreateIsRefused)
{
    SetUpProject("burn_no_profile");
    AddSlideshow("s", 1, 1, 1);
    const QString app = m_dir + "/noprofiles";
    QDir().mkpath(app + "/profile/avoutput/g");
    {
        QFile group(app + "/profile/avoutput/profile_group.xml");
        ASSERT_TRUE(group.open(QIODevice::WriteOnly));
        group.write("<av_output_profile_group count=\"1\"><group id=\"0\" desc=\"d\" folder=\"g\"/>"
                    "</av_output_profile_group>");
        QFile broken(app + "/profile/avoutput/g/p.xml");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<output_profile><format ext=\"mpg\"/></output_profile>");
    }
    g_Project.m_outputProfiles = COutputProfileCatalog();
    EXPECT_FALSE(g_Project.m_outputProfiles.Load(app));
    Script({});
    CTabBurn page(nullptr, g_Project);
    page.OnPageShown();
    auto* combo = page.findChild<QComboBox*>(ControlObjectName(IDC_BURN_PROFILE));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->placeholderText(), "No output profile could be read");
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    EXPECT_TRUE(SaveToGallery(&page, "outputpage_no_profile"));
    m_ui->m_asked.clear();
    Click(Create(page));
    const QString expected =
        "No output profile could be read, so no video can be made:\n" + app +
        "/profile/avoutput/g/p.xml: it has no parameters element\n" + app +
        "/profile/avoutput/profile_group.xml: the group \"d\" has no profile that can be read";
    EXPECT_EQ(MessageTexts().join(" | ").toStdString(), expected.toStdString());
    EXPECT_EQ(m_nJobs, 0);
    EXPECT_FALSE(page.IsMakingVideo());
}

// Pictures the run could not show are named before it starts (a header that cannot be read, or a
// thumbnail that found the picture unreadable); the run's result still comes after it, and only
// pictures not named before are listed again.
struct UnreadableCase
{
    const char* name;
    qsizetype keepBytes; // the second picture cut to this many bytes; -1 whole
    bool thumbnailFirst; // its thumbnail is made before the run
    bool runFindsIt;     // the run reports it unreadable
    bool namedBefore;
    bool listedAfter;
};

const UnreadableCase UnreadableCases[] = {
    {"AllReadable", -1, false, false, false, false},
    {"HeaderCutShort", 20, false, true, true, false},
    {"DataCutFoundByItsThumbnail", 60, true, true, true, false},
    {"DataCutNoThumbnailYet", 60, false, true, false, true},
    {"ChangedAfterTheCheck", -1, false, true, false, true},
};

class BurnUnreadableTest : public BurnTest, public ::testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(BurnUnreadableTest, NamedBeforeTheRunAndTheResultAfterIt)
{
    const UnreadableCase& c = GetParam();
    SetUpProject("burn_unreadable");
    AddSlideshow("s", 3, 2, 1);
    CSlideImageItem* picture = g_Project.GetSlideshow(0)->GetImage(1);
    const QString path = picture->m_strTempFile;
    if (c.keepBytes >= 0) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), c.keepBytes);
        ASSERT_TRUE(file.resize(c.keepBytes));
    }
    if (c.thumbnailFirst) picture->MakeThumbnail(1, true);
    CJobScript script;
    if (c.runFindsIt) script.m_result.m_unreadablePictures = QStringList{path};
    Script(script);
    CTabBurn page(nullptr, g_Project);
    page.FillAdvancedSettings();
    Click(Create(page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_main.m_busy.size() == 2; }, kEventWaitMs))
        << "waited for the run's end; boxes: " << MessageTexts().join(" | ").toStdString();
    const QString list =
        QStringLiteral("These pictures could not be read; their slides show only the background:\n") + path;
    QStringList expected;
    if (c.namedBefore) expected << list;
    expected << QStringLiteral("Make video files successful!");
    if (c.listedAfter) expected << list;
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_EQ(m_nJobs, 1) << "the run goes on with what it has";
    EXPECT_EQ(CTabBurn::UnreadablePicturesOf(g_Project).contains(path), c.namedBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, BurnUnreadableTest, ::testing::ValuesIn(UnreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
