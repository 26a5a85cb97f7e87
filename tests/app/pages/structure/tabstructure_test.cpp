// The structure and music page: layout, the buttons' enabling around a slideshow preview and the
// music preview, the music list's commands through the page, the tree's selection, the 16:9
// relayout, and the gallery of the page.
#include "app/apptestapp.h"
#include "app/pages/structure/musictracklist.h"
#include "app/pages/structure/tabstructure.h"
#include "app/shared/projecttree.h"
#include "imagekit/ximage.h"
#include "messages/windowroles.h"
#include "model/audiofileinfo.h"
#include "model/log.h"
#include "model/musicpreview.h"
#include "model/projectdocument.h"
#include "model/recordingmusic.h"
#include "model/testtmp.h"
#include "platform/uiservices.h"
#include "preview/previewcontrol.h"
#include "preview/slideshowpreviewstatic.h"
#include "resourceids.h"
#include "skin/skinlibrary.h"
#include "support/buttontextfit.h"

#include "support/eventwait.h"
#include "support/fakeui.h"
#include "support/hostilefiles.h"
#include "support/picturefile.h"
#include "widgets/dialogunits.h"
#include "widgets/reportlistkit.h"
#include "widgets/skinbutton.h"

#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kMusicButtonIds[6] = {IDC_MUSIC_ADD,  IDC_MUSIC_DELETE, IDC_MUSIC_UP,
                                    IDC_MUSIC_DOWN, IDC_MUSIC_PLAY,   IDC_MUSIC_STOP};
constexpr int kPreviewButtonIds[2] = {IDC_PREVIEW_SLIDESHOW, IDC_STOP_PREVIEW};

CMusicRecord g_music;

// Stands in for the main dialog: stops the music at the end of a slideshow preview.
class CStopAudioWindow : public CMessageWindow<CStopAudioWindow, QObject>
{
public:
    static std::span<const CMessageEntry<CStopAudioWindow>> MessageTable()
    {
        static constexpr CMessageEntry<CStopAudioWindow> table[] = {
            {UM_STOP_AUDIO_PREVIEW, &CStopAudioWindow::OnStopAudio},
        };
        return table;
    }

private:
    void OnStopAudio(intptr_t, intptr_t) { g_Project.StopMusicPreview(); }
};

// g_Project with its files in a scratch folder and, as its program folder, the stand-in audio
// module that gives a music file the length its name says (".len<seconds>"); the page on a plain
// host window.
class TabStructureTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureAppTestApp(); }
    void SetUp() override
    {
        // A preview an earlier test left running would defer this test's first start.
        StopPreview();
        EXPECT_TRUE(
            QTest::qWaitFor([] { return PreviewThreadCount() == 0 && !IsPreviewStopping(); }, kEventWaitMs));
        g_Project.RemoveAllSlideshows();
        g_Project.SetAppDirectory(QStringLiteral(TM_BINARY_DIR "/test-modules/fakesonrel"),
                                  m_dir.path() + "/writable");
        g_Project.m_paths.m_strWorkingFolder = m_dir.path() + "/work";
        QDir().mkpath(g_Project.m_paths.m_strWorkingFolder + "/temp");
        g_Project.m_defaultSetting.SetFolders(g_Project.m_paths.m_strWorkingFolder);
        g_Project.m_preferences.m_nAspectRatio = 0;
        g_Project.SetMusicBackendFactory([] { return std::make_unique<CRecordingMusicBackend>(g_music); });
        g_music = {};
        SetUiServices(m_ui);
        RegisterWindow(kMainDialogWindow, &m_main);
        m_host.resize(CTabStructure::kPageWidth, CTabStructure::kPageHeight);
    }
    void TearDown() override
    {
        StopSlideshowPreview(g_Project);
        // The stop returns at once; the next test starts once the thread's end has arrived.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return PreviewThreadCount() == 0 && !IsPreviewStopping(); }, kEventWaitMs));
        delete m_page;
        g_Project.RemoveAllSlideshows();
        g_Project.m_preferences.m_nAspectRatio = 0;
        RegisterWindow(kMainDialogWindow, nullptr);
        SetUiServices(nullptr);
    }

    // The page as the main dialog shows it after New: tree and music list filled, slideshow 0's still.
    CTabStructure& ShowPage()
    {
        m_page = new CTabStructure(&m_host, g_Project);
        m_page->RefreshAfterLoad(true);
        m_host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_host, kEventWaitMs));
        return *m_page;
    }

    QString Picture(const QString& name, QRgb colour, int w = 64, int h = 48) const
    {
        return WriteColourPicture(m_dir.path() + "/pics/" + name + ".png", QColor::fromRgb(colour), w, h);
    }
    // A slideshow of pictures of the colours, each on screen for its one-second transition only.
    CSlideshow* AddSlideshow(const QString& name, std::initializer_list<QRgb> colours)
    {
        EXPECT_EQ(g_Project.AddSlideshow(name), 0);
        CSlideshow* show = g_Project.GetSlideshow(g_Project.GetSlideshowCount() - 1);
        int n = 0;
        for (QRgb colour : colours) {
            EXPECT_EQ(
                show->AddImage(Picture(name + QString::number(n++), colour), g_Project.m_defaultSetting), 0);
            show->m_images.back()->m_setting.m_effect.m_nStillTime = 0;
            show->m_images.back()->m_setting.m_effect.m_nTransitionTime = 1;
        }
        return show;
    }
    QString MusicFile(const QString& name) const
    {
        const QString path = m_dir.path() + "/music/" + name;
        QDir().mkpath(m_dir.path() + "/music");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // A music file of the given length in slideshow 0, as a loaded project holds it.
    void AddMusic(const QString& name, int seconds)
    {
        const QString path = MusicFile(name);
        CSlideshow* first = g_Project.GetSlideshow(0);
        first->m_audioFiles.push_back(std::make_unique<CAudioFileInfo>(path, name, path + ".mp2", seconds));
        first->RecalcAudioStartTimes();
    }

    template <class T = QWidget> T* Child(int id) const
    {
        T* child = m_page->findChild<T*>(ControlObjectName(id), Qt::FindDirectChildrenOnly);
        EXPECT_NE(child, nullptr) << "control " << id;
        return child;
    }
    void Click(int id) { QTest::mouseClick(Child<QAbstractButton>(id), Qt::LeftButton); }
    void ClickRow(int row) { ClickCell(m_page->MusicTrackList(), row); }
    void ClickNode(QTreeWidgetItem* node)
    {
        CProjectStructureTree& tree = m_page->ProjectTree();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    }
    // Enabled states of the six music buttons and of the preview pair, as "111111" and "11".
    QString MusicButtons() const { return Enabled(kMusicButtonIds); }
    QString PreviewButtons() const { return Enabled(kPreviewButtonIds); }
    QStringList Column(int column) const { return ::Column(m_page->MusicTrackList(), column); }

    QTemporaryDir m_dir = MakeTestDir();
    std::shared_ptr<CFakeUi> m_ui = std::make_shared<CFakeUi>();
    CStopAudioWindow m_main;
    QWidget m_host;
    CTabStructure* m_page = nullptr;

private:
    template <size_t N> QString Enabled(const int (&ids)[N]) const
    {
        QString states;
        for (int id : ids)
            states += Child(id)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }
};

bool Near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QRgb StillAt(const CSlideshowPreviewStatic& area, int x, int y)
{
    return area.StillView().pixel(x, y);
}

} // namespace

TEST_F(TabStructureTest, ControlsStandWhereTheLayoutPutsThem)
{
    CTabStructure& page = ShowPage();
    EXPECT_EQ(page.size(), QSize(850, 428));
    EXPECT_EQ(page.objectName(), ControlObjectName(IDD_TAB_STRUCTURE));
    EXPECT_EQ(SkinObjectOf(&page), QStringLiteral("back"));
    struct Row
    {
        int id;
        QRect rect;
        const char* text;
        const char* tip;
    };
    const Row rows[] = {
        {IDC_STRUCTURE_TREE, {8, 57, 202, 361}, nullptr, nullptr},
        {IDC_SLIDESHOW_PREVIEW_AREA, {422, 17, 224, 168}, nullptr, nullptr},
        {IDC_STRUCTURE_PREVIEW_FRAME, {419, 7, 230, 182}, nullptr, nullptr},
        {IDC_PREVIEW_SLIDESHOW, {680, 15, 100, 24}, "Preview Slideshow", "Play slideshow preview"},
        {IDC_STOP_PREVIEW, {680, 45, 100, 24}, "Stop Preview", "Stop slideshow preview"},
        {IDC_MUSIC_ADD, {230, 220, 80, 24}, "Add", "Add music file"},
        {IDC_MUSIC_DELETE, {313, 220, 80, 24}, "Del", "Add music file"},
        {IDC_MUSIC_UP, {396, 220, 80, 24}, "Up", "Add music file"},
        {IDC_MUSIC_DOWN, {479, 220, 80, 24}, "Down", "Add music file"},
        {IDC_MUSIC_PLAY, {562, 220, 80, 24}, "Play Music", "Add music file"},
        {IDC_MUSIC_STOP, {645, 220, 80, 24}, "Stop Music Play", "Add music file"},
        {IDC_MUSIC_LIST, {230, 260, 600, 160}, nullptr, nullptr},
        {IDC_STRUCTURE_ADD_SLIDESHOW, {22, 17, 25, 25}, "", "Add Slideshow"},
        {IDC_STRUCTURE_DELETE_SLIDESHOW, {72, 17, 25, 25}, "", "Delete Slideshow"},
        {IDC_STRUCTURE_MOVE_UP_SLIDESHOW, {122, 17, 25, 25}, "", "Move Up Slideshow"},
        {IDC_STRUCTURE_MOVE_DOWN_SLIDESHOW, {172, 17, 25, 25}, "", "Move Down Slideshow"},
    };
    for (const Row& row : rows) {
        QWidget* control = Child(row.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), row.rect) << row.id;
        if (auto* button = qobject_cast<CSkinButton*>(control)) {
            EXPECT_EQ(button->text(), QString::fromLatin1(row.text)) << row.id;
            EXPECT_EQ(button->TipText(), QString::fromLatin1(row.tip)) << row.id;
        }
    }
    // The slideshow buttons: image buttons, hidden and disabled; this page has no use for them.
    for (int id : {IDC_STRUCTURE_ADD_SLIDESHOW, IDC_STRUCTURE_DELETE_SLIDESHOW,
                   IDC_STRUCTURE_MOVE_UP_SLIDESHOW, IDC_STRUCTURE_MOVE_DOWN_SLIDESHOW}) {
        auto* button = Child<CSkinButton>(id);
        EXPECT_FALSE(button->isVisible() || button->isEnabled()) << id;
        EXPECT_TRUE(button->HasStateBitmap(CSkinButton::kHover) &&
                    button->HasStateBitmap(CSkinButton::kNormal) &&
                    button->HasStateBitmap(CSkinButton::kPressed) && button->HasOwnCursor())
            << id;
    }
    EXPECT_EQ(MusicButtons(), "111111");
    EXPECT_EQ(PreviewButtons(), "11");
    EXPECT_FALSE(page.ProjectTree().IsPopupMenuEnabled());
    EXPECT_EQ(page.MusicTrackList().columnCount(), 4);
    ASSERT_NE(page.SlideshowPreview().PreviewArgs(), nullptr);
    EXPECT_EQ(page.SlideshowPreview().PreviewArgs()->m_pArea, &page.SlideshowPreview());
    // Shown, the page gives the tree the focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.ProjectTree().hasFocus(); }, kEventWaitMs))
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}

// While a slideshow preview plays, the six music buttons are disabled; they come back within a
// poll of its end, or at once on Stop Preview.
TEST_F(TabStructureTest, APreviewDisablesTheMusicButtonsUntilItEnds)
{
    AddSlideshow("show", {0xffff0000, 0xff00ff00});
    AddMusic("song.mp3", 60);
    ShowPage();

    Click(IDC_PREVIEW_SLIDESHOW);
    ASSERT_TRUE(IsPreviewRunning());
    EXPECT_EQ(MusicButtons(), "000000");
    EXPECT_EQ(PreviewButtons(), "11");
    EXPECT_TRUE(g_Project.IsMusicPreviewPlaying()) << "with the project's music";
    EXPECT_EQ(g_music.m_played.size(), 1u);
    // A disabled button takes no click: the music keeps playing.
    Click(IDC_MUSIC_STOP);
    EXPECT_TRUE(g_Project.IsMusicPreviewPlaying());
    // A pause of a second and two one-second pictures: it ends by itself.
    ASSERT_TRUE(QTest::qWaitFor([] { return !IsPreviewRunning(); }, kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return MusicButtons() == "111111"; }, kEventWaitMs))
        << "the music buttons after the preview's end: " << MusicButtons().toStdString();
    EXPECT_FALSE(m_page->PreviewPollTimer().isActive());
    EXPECT_FALSE(g_Project.IsMusicPreviewPlaying());

    Click(IDC_PREVIEW_SLIDESHOW);
    ASSERT_TRUE(IsPreviewRunning());
    EXPECT_EQ(MusicButtons(), "000000");
    Click(IDC_STOP_PREVIEW);
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_FALSE(g_Project.IsMusicPreviewPlaying());
    EXPECT_EQ(MusicButtons(), "111111");
    EXPECT_EQ(PreviewButtons(), "11");
}

// Play Music plays the selected file and disables the preview pair until one of the other music
// buttons is pressed (a poll of the timer leaves it disabled).
TEST_F(TabStructureTest, PlayMusicDisablesThePreviewPairUntilAnotherMusicButton)
{
    AddSlideshow("show", {0xffff0000});
    for (int i = 0; i < 5; ++i)
        AddMusic(QStringLiteral("song%1.mp3").arg(i), 30);
    ShowPage();
    m_ui->m_openAnswer = {};

    // Without a selection nothing plays and the pair stays.
    Click(IDC_MUSIC_PLAY);
    EXPECT_TRUE(g_music.m_played.empty());
    EXPECT_EQ(PreviewButtons(), "11");

    for (int button : {IDC_MUSIC_ADD, IDC_MUSIC_DELETE, IDC_MUSIC_UP, IDC_MUSIC_DOWN, IDC_MUSIC_STOP}) {
        ClickRow(1);
        const QString selected = g_Project.GetSlideshow(0)->GetAudio(1)->m_strOriginalPath;
        g_music = {};
        Click(IDC_MUSIC_PLAY);
        EXPECT_EQ(g_music.m_played, std::vector<QString>{selected}) << button;
        EXPECT_TRUE(g_Project.IsMusicPreviewPlaying()) << button;
        EXPECT_EQ(PreviewButtons(), "00") << button;
        EXPECT_EQ(MusicButtons(), "111111") << button;
        if (button == IDC_MUSIC_ADD) {
            // The poll's first tick finds no preview.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !m_page->PreviewPollTimer().isActive(); }, kEventWaitMs))
                << "no preview: the poll stops";
            EXPECT_EQ(PreviewButtons(), "00") << "and leaves the pair disabled";
        }
        Click(button);
        EXPECT_FALSE(g_Project.IsMusicPreviewPlaying()) << button;
        EXPECT_EQ(PreviewButtons(), "11") << button;
    }
}

// Enter on a row of the music list plays it, as Play Music does; the arrows move the row.
TEST_F(TabStructureTest, EnterOnTheMusicListPlaysTheRow)
{
    AddSlideshow("show", {0xffff0000});
    for (int i = 0; i < 3; ++i)
        AddMusic(QStringLiteral("song%1.mp3").arg(i), 30);
    ShowPage();
    CMusicTrackList& list = m_page->MusicTrackList();
    list.setFocus();
    list.SelectRow(0);
    g_music = {};
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(g_music.m_played,
              std::vector<QString>{g_Project.GetSlideshow(0)->GetAudio(0)->m_strOriginalPath});
    QTest::keyClick(&list, Qt::Key_End);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.GetSelectedRow(), 1);
    SaveToGallery(m_page, QStringLiteral("tabstructure_music_keys"));
    g_music = {};
    QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(g_music.m_played,
              std::vector<QString>{g_Project.GetSlideshow(0)->GetAudio(1)->m_strOriginalPath});
    EXPECT_EQ(PreviewButtons(), "00");
    // With a modifier Enter is not the list's.
    g_music = {};
    QTest::keyClick(&list, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(g_music.m_played.empty());
    Click(IDC_MUSIC_STOP);
}

// Up on the second of three files shows it first, with the start times and durations recounted by
// the slideshow and the index column numbered afresh. Down moves it back, renumbered again.
TEST_F(TabStructureTest, UpAndDownMoveAMusicFileWithRecountedStartTimes)
{
    AddSlideshow("show", {0xffff0000});
    AddMusic("song0.mp3", 60);
    AddMusic("song1.mp3", 90);
    AddMusic("song2.mp3", 30);
    ShowPage();
    ASSERT_EQ(Column(2), (QStringList{"00:00:00", "00:01:00", "00:02:30"}));

    ClickRow(1);
    Click(IDC_MUSIC_UP);
    EXPECT_EQ(Column(0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(Column(1), (QStringList{"song1.mp3", "song0.mp3", "song2.mp3"}));
    EXPECT_EQ(Column(2), (QStringList{"00:00:00", "00:01:30", "00:02:30"}));
    EXPECT_EQ(Column(3), (QStringList{"00:01:30", "00:01:00", "00:00:30"}));
    const CSlideshow* first = g_Project.GetSlideshow(0);
    EXPECT_EQ(first->GetAudio(0)->m_strFileName, "song1.mp3");
    EXPECT_EQ(first->GetAudio(1)->m_nStartTime, 90);
    EXPECT_EQ(m_page->MusicTrackList().GetSelectedRow(), 0) << "the moved file stays selected";

    // At the top nothing moves; Down takes it back.
    Click(IDC_MUSIC_UP);
    EXPECT_EQ(Column(1), (QStringList{"song1.mp3", "song0.mp3", "song2.mp3"}));
    Click(IDC_MUSIC_DOWN);
    EXPECT_EQ(Column(0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(Column(1), (QStringList{"song0.mp3", "song1.mp3", "song2.mp3"}));
    EXPECT_EQ(Column(2), (QStringList{"00:00:00", "00:01:00", "00:02:30"}));
    EXPECT_EQ(first->GetAudio(1)->m_strFileName, "song1.mp3");

    // Down from the top row to the bottom, one step at a time: the numbers stay 0, 1, 2.
    ClickRow(0);
    Click(IDC_MUSIC_DOWN);
    Click(IDC_MUSIC_DOWN);
    EXPECT_EQ(Column(0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(Column(1), (QStringList{"song1.mp3", "song2.mp3", "song0.mp3"}));
    EXPECT_EQ(Column(2), (QStringList{"00:00:00", "00:01:30", "00:02:00"}));
}

// Add opens the multi-selection music dialog through the UI services under the page's wait
// cursor; the music files it gives are measured by the audio module and listed (one it cannot
// measure is refused with a message). A cancelled dialog changes nothing, and without slideshows
// no dialog opens.
TEST_F(TabStructureTest, AddTakesMusicFromTheFileDialog)
{
    ShowPage();
    Click(IDC_MUSIC_ADD);
    EXPECT_TRUE(m_ui->OpenFilters().isEmpty()) << "no slideshow";

    AddSlideshow("show", {0xffff0000});
    AddMusic("song0.mp3", 60);
    m_page->MusicTrackList().FillAudioTrackList();
    const QString song = MusicFile("theme.len95.mp3");
    m_ui->m_openAnswer = {};
    Click(IDC_MUSIC_ADD);
    EXPECT_EQ(m_ui->OpenFilters(), QStringList{"All Support Files (*.mp3 *.mp2 *.wav)"});
    EXPECT_TRUE(m_ui->LastFileDialog().m_bMultiple);
    EXPECT_EQ(Column(1), QStringList{"song0.mp3"}) << "cancelled";
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetAudioCount(), 1);

    Qt::CursorShape during = Qt::ArrowCursor;
    m_ui->m_whileOpen = [&] { during = m_page->cursor().shape(); };
    const QString unreadable = MusicFile("noise.mp3");
    m_ui->m_openAnswer = {song, m_dir.path() + "/music/notes.txt", unreadable};
    Click(IDC_MUSIC_ADD);
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(m_page->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Column(0), (QStringList{"0", "1"}));
    EXPECT_EQ(Column(1), (QStringList{"song0.mp3", "theme.len95.mp3"}));
    EXPECT_EQ(Column(2), (QStringList{"00:00:00", "00:01:00"}));
    EXPECT_EQ(Column(3), (QStringList{"00:01:00", "00:01:35"}));
    // Refused files, of another type too, are named in one box.
    EXPECT_EQ(m_ui->Texts(),
              QStringList{"file:'" + m_dir.path() +
                          "/music/notes.txt' is not a legal mp3 file, so it will not be added!\n"
                          "file:'" +
                          unreadable + "' is not a legal mp3 file, so it will not be added!"});
}

// Files that are no usable music are named in one box, a line each, and logged with their
// reasons; nothing blocks.
TEST_F(TabStructureTest, UnusableMusicIsNamedInOneMessageAndLogged)
{
    ShowPage();
    AddSlideshow("show", {0xffff0000});
    const std::vector<CHostileFile> hostile = MakeHostileFiles(m_dir.path() + "/hostile", "mp3");
    m_ui->m_openAnswer = {MusicFile("song.len30.mp3")};
    for (const CHostileFile& file : hostile)
        m_ui->m_openAnswer << file.m_strPath;
    const QString log = m_dir.path() + "/log.txt";
    SetLogFile(log);
    {
        const CHangGuard guard({hostile[0].m_strPath});
        Click(IDC_MUSIC_ADD);
    }
    SetLogFile(QString());
    EXPECT_EQ(Column(1), QStringList{"song.len30.mp3"});
    ASSERT_EQ(m_ui->Texts().size(), 1);
    const QStringList lines = m_ui->Texts()[0].split('\n');
    ASSERT_EQ(lines.size(), int(hostile.size())) << m_ui->Texts()[0].toStdString();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(file.readAll());
    for (size_t i = 0; i < hostile.size(); ++i) {
        const QString& path = hostile[i].m_strPath;
        EXPECT_EQ(lines[int(i)], "file:'" + path + "' is not a legal mp3 file, so it will not be added!");
        EXPECT_TRUE(logged.contains("Skipped music " + path + ": ")) << hostile[i].m_pName;
    }
    EXPECT_TRUE(logged.contains("Skipped music " + hostile[0].m_strPath + ": not a regular file"));
    EXPECT_TRUE(logged.contains("Skipped music /dev/zero: not an mp3, mp2, wav or wma file"));
}

// Del removes the selected file, refuses the last one, and does nothing without a selection.
// The rows below the removed one show their new numbers and recounted start times at once.
TEST_F(TabStructureTest, DelRemovesTheSelectedFileButNotTheLast)
{
    AddSlideshow("show", {0xffff0000});
    AddMusic("song0.mp3", 60);
    AddMusic("song1.mp3", 90);
    AddMusic("song2.mp3", 30);
    ShowPage();
    Click(IDC_MUSIC_DELETE);
    EXPECT_EQ(Column(1), (QStringList{"song0.mp3", "song1.mp3", "song2.mp3"})) << "nothing selected";
    ClickRow(0);
    Click(IDC_MUSIC_DELETE);
    EXPECT_EQ(Column(0), (QStringList{"0", "1"}));
    EXPECT_EQ(Column(1), (QStringList{"song1.mp3", "song2.mp3"}));
    EXPECT_EQ(Column(2), (QStringList{"00:00:00", "00:01:30"}));
    EXPECT_EQ(Column(3), (QStringList{"00:01:30", "00:00:30"}));
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetAudio(0)->m_strFileName, "song1.mp3");
    ClickRow(1);
    Click(IDC_MUSIC_DELETE);
    EXPECT_EQ(Column(0), QStringList{"0"});
    EXPECT_EQ(Column(2), QStringList{"00:00:00"});
    ClickRow(0);
    Click(IDC_MUSIC_DELETE);
    EXPECT_EQ(m_ui->Texts(), QStringList{"This is last audio, you can not delete it!"});
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetAudioCount(), 1);
}

// A slideshow chosen in the tree shows its first picture; the music list stays slideshow 0's.
// Selections the project no longer has, and the cleared selection of a rebuild, change nothing.
TEST_F(TabStructureTest, TheTreeSelectsTheSlideshowThePreviewShows)
{
    AddSlideshow("red", {0xffff0000});
    AddMusic("song0.mp3", 60);
    AddSlideshow("green", {0xff00ff00, 0xff0000ff});
    AddSlideshow("blue", {0xff0000ff});
    CTabStructure& page = ShowPage();
    CSlideshowPreviewStatic& area = page.SlideshowPreview();
    ASSERT_TRUE(Near(StillAt(area, 112, 84), 0xff0000));

    ClickNode(page.ProjectTree().SlideshowNode(1));
    EXPECT_EQ(area.CurrentIndex(), 1);
    EXPECT_TRUE(Near(StillAt(area, 112, 84), 0x00ff00));
    EXPECT_EQ(Column(1), QStringList{"song0.mp3"});
    // The root counts as slideshow 0.
    ClickNode(page.ProjectTree().RootNode());
    EXPECT_EQ(area.CurrentIndex(), 0);

    // The tree still shows a slideshow the project has dropped: its node shows nothing new.
    ASSERT_EQ(g_Project.RemoveSlideshow(2), 0);
    ClickNode(page.ProjectTree().SlideshowNode(2));
    EXPECT_EQ(area.CurrentIndex(), 0);
    EXPECT_TRUE(Near(StillAt(area, 112, 84), 0xff0000));

    // A rebuild (cover change, page switch) clears the selection: a running preview goes on.
    ClickNode(page.ProjectTree().SlideshowNode(1));
    Click(IDC_PREVIEW_SLIDESHOW);
    ASSERT_TRUE(IsPreviewRunning());
    page.ProjectTree().RebuildProjectTree();
    EXPECT_TRUE(IsPreviewRunning());
    EXPECT_EQ(area.CurrentIndex(), 1);
}

// Stop Preview, a second Preview Slideshow or a second Stop while the slideshow preview's music is
// still loading (a real player takes a while on a machine without a sound device): the load of a
// player that a click dropped never arrives, the last preview's music plays once; never a preview
// inside a preview, never a player freed under its own load.
struct CWhileMusicLoads
{
    const char* m_pszName;
    const char* m_pszClicks; // 'p' Preview Slideshow, 's' Stop Preview, 'w' a short wait
    int m_nRounds;
    bool m_bMusicPlaysAfter; // the load arrives and the music plays
};

class TabStructureWhileMusicLoads : public TabStructureTest,
                                    public testing::WithParamInterface<CWhileMusicLoads>
{
};

TEST_P(TabStructureWhileMusicLoads, ClicksDuringTheLoadAreSafe)
{
    const CWhileMusicLoads& c = GetParam();
    AddSlideshow("show", {0xffff0000, 0xff00ff00, 0xff0000ff});
    AddMusic("song.mp3", 60);
    ShowPage();
    g_music.m_bSlowOpen = true;
    for (int round = 0; round < c.m_nRounds; ++round) {
        SCOPED_TRACE(round);
        const int opens = g_music.m_nOpens;
        Click(IDC_PREVIEW_SLIDESHOW);
        ASSERT_EQ(g_music.m_nOpens, opens + 1);
        EXPECT_TRUE(g_Project.IsMusicPreviewPlaying());
        EXPECT_TRUE(g_music.m_played.empty()) << "the music is still loading";
        for (const char* click = c.m_pszClicks; *click; ++click) {
            if (*click == 'w')
                QTest::qWait(20);
            else
                Click(*click == 'p' ? IDC_PREVIEW_SLIDESHOW : IDC_STOP_PREVIEW);
            EXPECT_LE(PreviewThreadCount(), 1);
            EXPECT_LE(g_music.m_nLivePlayers, 1);
        }
        // A second Preview restarts the preview: its music opens once the old thread's end is in.
        ASSERT_TRUE(QTest::qWaitFor([] { return !IsPreviewStopping(); }, kEventWaitMs));
        EXPECT_EQ(IsPreviewRunning(), c.m_bMusicPlaysAfter);
        EXPECT_EQ(g_music.m_nLivePlayers, c.m_bMusicPlaysAfter ? 1 : 0);
        EXPECT_LE(g_music.m_nOpens, opens + 2);
        EXPECT_EQ(g_music.FinishLoad(), c.m_bMusicPlaysAfter);
        EXPECT_EQ(g_music.m_played.size(), c.m_bMusicPlaysAfter ? 1u : 0u);
        Click(IDC_STOP_PREVIEW);
        EXPECT_FALSE(g_Project.IsMusicPreviewPlaying());
        EXPECT_EQ(g_music.m_nLivePlayers, 0);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return PreviewThreadCount() == 0 && !IsPreviewStopping(); }, kEventWaitMs));
        EXPECT_EQ(MusicButtons(), "111111");
        g_music.m_played.clear();
    }
    EXPECT_EQ(PeakPreviewThreadCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Clicks, TabStructureWhileMusicLoads,
                         testing::Values(CWhileMusicLoads{"Stop", "s", 1, false},
                                         CWhileMusicLoads{"StopTwice", "ss", 1, false},
                                         CWhileMusicLoads{"PreviewAgain", "p", 1, true},
                                         CWhileMusicLoads{"PreviewAgainThenStop", "pws", 1, false},
                                         CWhileMusicLoads{"StopThenPreviewRounds", "wswp", 8, true}),
                         [](const testing::TestParamInfo<CWhileMusicLoads>& info) {
                             return std::string(info.param.m_pszName);
                         });

// With 16:9 the preview area moves to 224 x 126 at y 38 inside its smaller frame, and the request
// and the still take the new height; a running preview stops and the music buttons come back.
// A setting outside 0 and 1 leaves both where they are.
TEST_F(TabStructureTest, RelayoutForAspectMovesThePreviewArea)
{
    AddSlideshow("show", {0xffff0000, 0xff00ff00});
    AddMusic("song0.mp3", 60);
    CTabStructure& page = ShowPage();
    CSlideshowPreviewStatic& area = page.SlideshowPreview();
    auto* frame = Child<QGroupBox>(IDC_STRUCTURE_PREVIEW_FRAME);
    Click(IDC_PREVIEW_SLIDESHOW);
    ASSERT_TRUE(IsPreviewRunning());

    g_Project.m_preferences.m_nAspectRatio = 1;
    page.RelayoutForAspect();
    EXPECT_EQ(area.geometry(), QRect(422, 38, 224, 126));
    EXPECT_EQ(frame->geometry(), QRect(419, 28, 230, 140));
    EXPECT_EQ(area.PreviewArgs()->m_nHeight, 126);
    EXPECT_EQ(area.ClipRect(), QRectF(0, 0, 224, 126));
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return MusicButtons() == "111111"; }, kEventWaitMs))
        << "the music buttons: " << MusicButtons().toStdString();

    g_Project.m_preferences.m_nAspectRatio = 2;
    page.RelayoutForAspect();
    EXPECT_EQ(area.geometry(), QRect(422, 38, 224, 126));
    EXPECT_EQ(frame->geometry(), QRect(419, 28, 230, 140));

    g_Project.m_preferences.m_nAspectRatio = 0;
    page.RelayoutForAspect();
    EXPECT_EQ(area.geometry(), QRect(422, 17, 224, 168));
    EXPECT_EQ(frame->geometry(), QRect(419, 7, 230, 182));
    EXPECT_EQ(area.PreviewArgs()->m_nHeight, 168);
}

// Enter and Escape on the page end nothing, not even the dialog that hosts it.
// Tab reads the page from the top: the tree, the two preview buttons, the six music buttons, then
// the music list below them; each skinned button shows its mark while it holds the focus.
TEST_F(TabStructureTest, TabReadsThePageFromTheTop)
{
    AddSlideshow("show", {0xffff0000});
    AddMusic("song0.mp3", 60);
    ShowPage();
    m_host.activateWindow();
    if (!QTest::qWaitForWindowActive(&m_host, kEventWaitMs))
        GTEST_SKIP() << "no active window on this platform";
    std::vector<QWidget*> order{&m_page->ProjectTree()};
    for (int id : kPreviewButtonIds)
        order.push_back(Child(id));
    for (int id : kMusicButtonIds)
        order.push_back(Child(id));
    order.push_back(&m_page->MusicTrackList());
    for (QWidget* control : order)
        ASSERT_TRUE(control && control->isEnabled())
            << qPrintable(control ? control->objectName() : "missing");

    order.front()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.front()->hasFocus(); }, kEventWaitMs));
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return order[i]->hasFocus(); }, kEventWaitMs))
            << "waited for " << qPrintable(order[i]->objectName()) << " after "
            << qPrintable(order[i - 1]->objectName()) << "; the focus is on "
            << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : "nothing");
        if (auto* button = qobject_cast<CSkinButton*>(order[i])) {
            const QImage shown = button->grab().toImage();
            EXPECT_EQ(shown.pixel(0, shown.height() / 2), CSkinButton::kFocusMarkColor)
                << qPrintable(button->objectName());
        }
    }
}

TEST_F(TabStructureTest, EnterAndEscapeDoNothing)
{
    QDialog dialog;
    auto* page = new CTabStructure(&dialog, g_Project);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&page->ProjectTree(), key);
        QTest::keyClick(page, key);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
    EXPECT_EQ(dialog.result(), 0);
}

// The six music buttons and the preview pair in one face, the dialog's own: a caption too wide for
// one line breaks at a word rather than shrinking, and every caption shows whole.
TEST_F(TabStructureTest, ButtonsShareTheDialogFaceAndFitsItsText)
{
    ASSERT_TRUE(SkinLoadFile(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"))));
    CTabStructure& page = ShowPage();
    // Two lines fit the 24-pixel buttons unless the desktop font is larger: then the condensed face.
    const QFontMetrics metrics(DialogFont());
    const bool twoLinesFit = 2 * (metrics.ascent() + metrics.descent()) <= 24 + 2;
    for (const int id : {IDC_MUSIC_ADD, IDC_MUSIC_DELETE, IDC_MUSIC_UP, IDC_MUSIC_DOWN, IDC_MUSIC_PLAY,
                         IDC_MUSIC_STOP, IDC_PREVIEW_SLIDESHOW, IDC_STOP_PREVIEW}) {
        const auto* button = page.findChild<CSkinButton*>(ControlObjectName(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->font().family(), DialogFont().family()) << button->text().toStdString();
        EXPECT_EQ(button->font().pointSize(), DialogFont().pointSize()) << button->text().toStdString();
        if (twoLinesFit) {
            EXPECT_EQ(button->font(), DialogFont()) << button->text().toStdString();
        }
    }
    EXPECT_EQ(ButtonsWithCutText(&page), std::vector<std::string>{});
    SkinShutdown();
}

TEST_F(TabStructureTest, Gallery)
{
    ASSERT_TRUE(SkinLoadFile(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"))));
    const QString sample0 = QStringLiteral(TM_SOURCE_DIR "/dist/menu_pic/0.jpg");
    const QString sample1 = QStringLiteral(TM_SOURCE_DIR "/dist/menu_pic/1.jpg");
    for (const char* name : {"Holiday", "Garden"}) {
        ASSERT_EQ(g_Project.AddSlideshow(QString::fromLatin1(name)), 0);
        CSlideshow* show = g_Project.GetSlideshow(g_Project.GetSlideshowCount() - 1);
        for (const QString& path : {sample0, sample1})
            ASSERT_EQ(show->AddImage(path, g_Project.m_defaultSetting), 0);
    }
    AddMusic("Morning Theme.mp3", 95);
    AddMusic("Evening Walk.mp3", 212);
    AddMusic("Closing Credits.mp3", 48);
    CTabStructure& page = ShowPage();
    page.MusicTrackList().SelectRow(1);
    EXPECT_TRUE(SaveToGallery(&page, "structure_page"));

    Click(IDC_PREVIEW_SLIDESHOW);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.SlideshowPreview().FramesTaken() > 12; }, kEventWaitMs))
        << "frames shown: " << page.SlideshowPreview().FramesTaken();
    EXPECT_TRUE(SaveToGallery(&page, "structure_page_preview"));
    Click(IDC_STOP_PREVIEW);

    g_Project.m_preferences.m_nAspectRatio = 1;
    page.RelayoutForAspect();
    EXPECT_TRUE(SaveToGallery(&page, "structure_page_wide"));
    SkinShutdown();
}
