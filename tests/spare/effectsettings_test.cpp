// The effect-setting dialog and the slideshow timing page, driven through their controls.
#include "app/dialogtestkit.h"
#include "messages/messagewindow.h"
#include "messages/windowroles.h"
#include "model/audiofileinfo.h"
#include "model/imageeffects.h"
#include "model/projectdocument.h"
#include "model/recordingmusic.h"
#include "model/transitionparam.h"
#include "model/transitiontypes.h"
#include "preview/previewcontrol.h"
#include "preview/transitionpreviewstatic.h"
#include "resourceids.h"
#include "spare/effectsettingdialog.h"
#include "spare/slideshowtimingpage.h"
#include "support/eventwait.h"
#include "support/picturefile.h"
#include "widgets/recordingui.h"
#include "widgets/skinbutton.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Chooses a combo entry by keys, as a user does: Home, then Down to the entry.
void Choose(QWidget* window, int id, int index)
{
    auto* combo = Control<QComboBox>(window, id);
    // Home goes to entry 0 whatever was selected, so index presses of Down end on the wanted
    // entry. Keys make the combo report a choice by the user, which setting the index from code
    // does not. Each Down is a choice of its own, so handlers also run for the entries passed on
    // the way.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// Records the private messages a window gets.
class CRecordingWindow : public QWidget
{
public:
    // Message number and first parameter in order of arrival, so tests can compare the whole
    // sequence and notice a duplicate.
    std::vector<std::pair<int, intptr_t>> m_received;

protected:
    bool event(QEvent* e) override
    {
        // From gives null for other kinds of event, and those go on to QWidget as usual. A private
        // message ends here.
        if (const CUserMessageEvent* message = CUserMessageEvent::From(e)) {
            m_received.emplace_back(message->Message(), message->WParam());
            return true;
        }
        return QWidget::event(e);
    }
};

// Stands in for a project tree that the dialog and the page are given.
class CProjectStructureTree : public CRecordingWindow
{
    Q_OBJECT
};

// A project in a scratch program folder with the two sample pictures, a main window and its tree.
class EffectSettings : public ::testing::Test
{
protected:
    // Made once for the suite, as widgets need an application object before the fixture's own
    // windows are constructed.
    static void SetUpTestSuite() { EnsureAppTestApp(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_app = m_dir.path() + "/app";
        // The dialog's preview request names these two files, 0.jpg and 1.jpg, as its pictures.
        QDir().mkpath(m_app + "/menu_pic");
        for (int i = 0; i < 2; ++i) {
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(i == 0 ? QColor(200, 40, 40) : QColor(40, 40, 200));
            ASSERT_TRUE(picture.save(m_app + QStringLiteral("/menu_pic/%1.jpg").arg(i)));
        }
        m_doc.SetAppDirectory(m_app, m_app);
        m_doc.m_defaultSetting.SetFolders(m_doc.m_paths.m_strWorkingFolder);
        // Each backend the document asks for writes into m_music, so a test can read what was
        // played without any sound.
        m_doc.SetMusicBackendFactory([this] { return std::make_unique<CRecordingMusicBackend>(m_music); });
        // The main window becomes the parent and deletes the tree; m_tree is just a pointer to it.
        m_tree = new CProjectStructureTree;
        m_tree->setParent(&m_main);
        RegisterWindow(kMainDialogWindow, &m_main);
        SetUiServices(m_ui);
    }
    // Runs before the members are destroyed, also when a test stopped early at a failed assertion.
    // Previews are stopped while the document and windows still exist, and the window registration
    // is cleared so that it does not keep pointing to a destroyed m_main.
    void TearDown() override
    {
        StopPreview();
        m_doc.StopMusicPreview();
        RegisterWindow(kMainDialogWindow, nullptr);
        SetUiServices(nullptr);
    }
    CSlideshow& AddSlideshow(const QString& name)
    {
        // EXPECT is used because gtest's ASSERT macros can't return from a function that has a
        // result. The list holds pointers, so the returned reference stays good when more
        // slideshows are added.
        EXPECT_EQ(m_doc.AddSlideshow(name), 0);
        return *m_doc.m_slideshows.back();
    }
    QString MusicFile(const QString& name) const
    {
        const QString path = m_dir.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Playback goes to the recording backend, so these three bytes need not be real sound. The
        // file is closed on leaving the function, so its content is written before a caller uses
        // the path.
        file.write("ID3");
        return path;
    }
    void AddMusic(CSlideshow& show, const QString& name)
    {
        // Puts the record straight into the slideshow, without the page's Add button or a file
        // question. A page created afterwards has to pick it up from there.
        show.m_audioFiles.push_back(
            std::make_unique<CAudioFileInfo>(MusicFile(name), name, name + ".mp2", 30));
    }
    QString Picture(const QString& name) const
    {
        return WriteColourPicture(m_dir.path() + "/" + name, Qt::green, 64, 48);
    }

    QTemporaryDir m_dir;
    QString m_app;
    // Members are destroyed in reverse order, so its place before m_doc keeps it alive while the
    // document and its backend go away.
    CMusicRecord m_music; // outlives the document's preview
    CProjectDocument m_doc;
    CRecordingWindow m_main;
    CProjectStructureTree* m_tree = nullptr;
    std::shared_ptr<CFakeUi> m_ui = std::make_shared<CFakeUi>();
};

QStringList Entries(QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

TEST_F(EffectSettings, DialogOpensWithTheDefaultSettingAndItsPreviewRequest)
{
    // Set before the dialog is built, as it fills its combos from the default setting. The three
    // values differ, so a combo wired to the wrong field would show.
    m_doc.m_defaultSetting.m_effect.m_nStillTime = 5;
    m_doc.m_defaultSetting.m_effect.m_nSingleEffect = 3;
    m_doc.m_defaultSetting.m_effect.m_nTransitionTime = 4;
    m_doc.m_preferences.m_nAspectRatio = 1;
    CEffectSettingDialog dialog(nullptr, m_doc);
    EXPECT_EQ(dialog.windowTitle(), "Effect Setting");

    auto* duration = Control<QComboBox>(&dialog, IDC_EFFECT_SETTING_PICTURE_DURATION);
    ASSERT_EQ(duration->count(), 200);
    EXPECT_EQ(duration->itemText(0), "1 Sec");
    EXPECT_EQ(duration->itemText(199), "200 Sec");
    // Entry i of the time combos reads i + 1 seconds, so 5 seconds is entry 4. The effect value 3
    // is used as the entry number itself.
    EXPECT_EQ(duration->currentText(), "5 Sec");
    auto* effect = Control<QComboBox>(&dialog, IDC_EFFECT_SETTING_IMAGE_EFFECT);
    ASSERT_EQ(effect->count(), kImageEffectCount);
    EXPECT_EQ(effect->currentText(), ImageEffectNameTable[3]);
    auto* transitionTime = Control<QComboBox>(&dialog, IDC_EFFECT_SETTING_TRANSITION_DURATION);
    EXPECT_EQ(Entries(transitionTime).size(), 10);
    EXPECT_EQ(transitionTime->itemText(9), "10 Sec");
    EXPECT_EQ(transitionTime->currentText(), "4 Sec");
    auto* transition = Control<QComboBox>(&dialog, IDC_EFFECT_SETTING_TRANSITION);
    ASSERT_EQ(transition->count(), kTransitionTypeCount);
    EXPECT_EQ(transition->itemText(18), TransitionTypeTable[18].m_pszName);

    EXPECT_TRUE(Control<QWidget>(&dialog, IDC_EFFECT_SETTING_SAVE)->isVisibleTo(&dialog));
    EXPECT_TRUE(Control<QWidget>(&dialog, IDC_EFFECT_SETTING_CANCEL)->isVisibleTo(&dialog));
    // These two buttons exist but are hidden. The dialog is not on screen yet, so isVisibleTo asks
    // whether they would show along with it.
    EXPECT_FALSE(Control<QWidget>(&dialog, IDC_EFFECT_SETTING_START)->isVisibleTo(&dialog));
    EXPECT_FALSE(Control<QWidget>(&dialog, IDC_EFFECT_SETTING_END)->isVisibleTo(&dialog));

    const CTransitionPreviewArgs& request = dialog.PreviewRequest();
    EXPECT_EQ(request.m_nFrameRateIndex, 1);
    EXPECT_EQ(request.m_nAspectRatio, 1);
    EXPECT_EQ(request.m_strFirstPicture, m_app + "/menu_pic/0.jpg");
    EXPECT_EQ(request.m_strSecondPicture, m_app + "/menu_pic/1.jpg");
    // Before any choice the request carries no effect, although the combo already shows effect 3,
    // and no transition either. The two times do come from the default setting.
    EXPECT_EQ(request.m_nSingleEffect, kImageEffectNone);
    EXPECT_EQ(request.m_nStillTime, 5);
    EXPECT_EQ(request.m_pTransition, nullptr);
    EXPECT_EQ(request.m_nTransitionTime, 4);
    EXPECT_EQ(request.m_pArea.data(), Control<QWidget>(&dialog, IDC_EFFECT_SETTING_PREVIEW));
    EXPECT_EQ(request.m_clrBackground, 0xFF000000u);

    dialog.show();
    // Saving a picture does not create its folder, so the folder is made first.
    QDir().mkpath(kGalleryDir);
    EXPECT_TRUE(dialog.grab().save(kGalleryDir + "/effectsettingdialog.png"));
}

TEST_F(EffectSettings, PictureChoicesStopThePreviewAndTakeTheSelections)
{
    CEffectSettingDialog dialog(nullptr, m_doc);
    dialog.show();
    // Choosing a transition starts a preview, which gives the next choice something to stop.
    Choose(&dialog, IDC_EFFECT_SETTING_TRANSITION, 16);
    ASSERT_TRUE(IsPreviewRunning());
    Choose(&dialog, IDC_EFFECT_SETTING_IMAGE_EFFECT, 7);
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_EQ(dialog.PreviewRequest().m_nSingleEffect, 7);
    // An effect choice puts the entry number in the request and drops the transition, so the two
    // are not previewed together.
    EXPECT_EQ(dialog.PreviewRequest().m_pTransition, nullptr);
    Choose(&dialog, IDC_EFFECT_SETTING_PICTURE_DURATION, 9);
    // Entry 9 means 10 seconds. The effect chosen before must survive a change of duration.
    EXPECT_EQ(dialog.PreviewRequest().m_nStillTime, 10);
    EXPECT_EQ(dialog.PreviewRequest().m_nSingleEffect, 7);
}

TEST_F(EffectSettings, ChoosingAnyTransitionPreviewsADefaultClockUntilEnd)
{
    CEffectSettingDialog dialog(nullptr, m_doc);
    dialog.show();
    // The previews are not stopped between rounds, so the second and third choices arrive while
    // one is running.
    for (int choice : {TRANSITION_ZOOM, TRANSITION_ALPHA, TRANSITION_RANDOM}) {
        Choose(&dialog, IDC_EFFECT_SETTING_TRANSITION, choice);
        ASSERT_TRUE(IsPreviewRunning()) << choice;
        const CTransitionParam* shown = dialog.PreviewRequest().m_pTransition;
        ASSERT_NE(shown, nullptr);
        // The preview always shows the clock transition with the same pair of values; the entry
        // chosen in the combo does not reach the request.
        EXPECT_EQ(shown->GetType(), TRANSITION_CLOCK);
        EXPECT_EQ(shown->GetValues(), std::make_pair(2, 1));
    }
    auto* area = Control<CTransitionPreviewStatic>(&dialog, IDC_EFFECT_SETTING_PREVIEW);
    // Frames arrive over time, so this keeps handling events until more than three were taken or
    // the wait runs out.
    QTRY_VERIFY_WITH_TIMEOUT(area->FramesTaken() > 3, kEventWaitMs);
    EXPECT_TRUE(dialog.grab().save(kGalleryDir + "/effectsettingdialog_preview.png"));
    Click(&dialog, IDC_EFFECT_SETTING_END);
    EXPECT_FALSE(IsPreviewRunning());
    // After several choices in a row, a peak of one means that an old preview ended before the
    // next one began.
    EXPECT_LE(PeakPreviewThreadCount(), 1);
}

TEST_F(EffectSettings, SaveAppliesTheDefaultSettingAndTellsTheMainWindow)
{
    CSlideshow& show = AddSlideshow("one");
    ASSERT_EQ(show.AddImage(Picture("a.png"), m_doc.m_defaultSetting), 0);
    // Changed after the picture was added, so the picture still has the earlier setting and can
    // get the 6 only through Save.
    m_doc.m_defaultSetting.m_effect.m_nStillTime = 6;
    CEffectSettingDialog dialog(nullptr, m_doc);
    dialog.SetProjectTrees({m_tree});
    dialog.show();
    // Starts a preview for Save to stop. The duration choice that follows picks 1 second, to tell
    // the combo's value from the stored 6.
    Choose(&dialog, IDC_EFFECT_SETTING_TRANSITION, 2);
    Choose(&dialog, IDC_EFFECT_SETTING_PICTURE_DURATION, 0);
    Click(&dialog, IDC_EFFECT_SETTING_SAVE);
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The combos are not the setting: the default setting's own values go to every picture.
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nStillTime, 6);
    EXPECT_EQ(show.GetImage(0)->m_setting.m_effect.m_nStillTime, 6);
    EXPECT_GT(m_doc.GetTotalFrames(), 0);
    EXPECT_TRUE(QFileInfo::exists(m_doc.m_paths.m_strPreferenceFile));
    // The messages are queued for the windows, so events must be handled before looking at what
    // arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_main.m_received, (std::vector<std::pair<int, intptr_t>>{{UM_PROJECT_CHANGED, 0}}));
    // The tree gets its message because it was handed over with SetProjectTrees. Comparing whole
    // lists means that an extra or repeated message fails too.
    EXPECT_EQ(m_tree->m_received, (std::vector<std::pair<int, intptr_t>>{{UM_REFRESH_TREE_NODE, -1}}));
}

TEST_F(EffectSettings, CancelAndEscapeStopThePreviewAndChangeNothing)
{
    // Both ways out get a new dialog with a running preview, and have to stop it and end with
    // Rejected.
    for (bool escape : {false, true}) {
        CEffectSettingDialog dialog(nullptr, m_doc);
        dialog.show();
        Choose(&dialog, IDC_EFFECT_SETTING_TRANSITION, 5);
        ASSERT_TRUE(IsPreviewRunning());
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            Click(&dialog, IDC_EFFECT_SETTING_CANCEL);
        EXPECT_FALSE(IsPreviewRunning());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Lets any queued message arrive first; otherwise the empty list would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_main.m_received.empty());
    // The file must still be missing here, whereas Save writes it.
    EXPECT_FALSE(QFileInfo::exists(m_doc.m_paths.m_strPreferenceFile));
}

TEST_F(EffectSettings, TimingPagePlacesItsControls)
{
    CSlideshowTimingPage page(nullptr, m_doc);
    EXPECT_EQ(page.size(), QSize(365, 426));
    // Fixed positions relative to the page. The four small buttons are 32 wide and 39 apart, which
    // leaves 7 pixels between them.
    const std::pair<int, QRect> places[] = {
        {IDC_TIMING_PICTURE_DURATION, {10, 35, 240, 24}},
        {IDC_TIMING_DURATION, {10, 100, 300, 24}},
        {IDC_TIMING_ADD, {10, 151, 32, 32}},
        {IDC_TIMING_DELETE, {49, 151, 32, 32}},
        {IDC_TIMING_PLAY, {88, 151, 32, 32}},
        {IDC_TIMING_STOP, {127, 151, 32, 32}},
        {IDC_TIMING_MUSIC_LIST, {10, 195, 320, 140}},
        {IDC_TIMING_TRANSITION_EFFECT, {10, 345, 64, 25}},
    };
    for (const auto& [id, rect] : places)
        EXPECT_EQ(Control<QWidget>(&page, id)->geometry(), rect) << id;
    const std::pair<int, const char*> tips[] = {{IDC_TIMING_ADD, "Add"},
                                                {IDC_TIMING_DELETE, "Delete"},
                                                {IDC_TIMING_PLAY, "Play"},
                                                {IDC_TIMING_STOP, "Stop"},
                                                {IDC_TIMING_TRANSITION_EFFECT, "Setting Effect"}};
    for (const auto& [id, tip] : tips) {
        auto* button = Control<CSkinButton>(&page, id);
        EXPECT_EQ(button->TipText(), tip);
        EXPECT_TRUE(button->HasOwnCursor());
        // The effect button is checked for its tip and cursor but not for the three state pictures
        // that the others must have.
        if (id == IDC_TIMING_TRANSITION_EFFECT) continue;
        for (int state = 0; state < 3; ++state)
            EXPECT_TRUE(button->HasStateBitmap(state)) << id;
    }
    EXPECT_FALSE(Control<QWidget>(&page, IDC_TIMING_RESET)->isVisibleTo(&page));
}

TEST_F(EffectSettings, TimingPageWithoutSlideshowsDoesNothing)
{
    // With an answer ready, Add would have a file to take if it got as far as asking. The
    // slideshow count of 0 below shows that it neither added one nor made a slideshow to hold it.
    m_ui->m_openAnswer = {m_dir.path() + "/song.mp3"};
    CSlideshowTimingPage page(nullptr, m_doc);
    page.show();
    page.Refresh();
    // The duration combo stays empty here, while it has 99 entries once there is a current
    // slideshow.
    EXPECT_EQ(Control<QComboBox>(&page, IDC_TIMING_PICTURE_DURATION)->count(), 0);
    EXPECT_TRUE(page.DurationText().isEmpty());
    for (int id : {IDC_TIMING_ADD, IDC_TIMING_DELETE, IDC_TIMING_PLAY, IDC_TIMING_STOP, IDC_TIMING_UP,
                   IDC_TIMING_DOWN})
        Click(&page, id);
    EXPECT_EQ(m_doc.GetSlideshowCount(), 0);
    EXPECT_TRUE(m_music.m_played.empty());
    EXPECT_FALSE(m_doc.IsMusicPreviewPlaying());
    EXPECT_EQ(Control<QListWidget>(&page, IDC_TIMING_MUSIC_LIST)->count(), 0);
}

TEST_F(EffectSettings, TimingPageShowsTheDurationAndSetsThePictureDuration)
{
    CSlideshow& show = AddSlideshow("one");
    ASSERT_EQ(show.AddImage(Picture("a.png"), m_doc.m_defaultSetting), 0);
    ASSERT_EQ(show.AddImage(Picture("b.png"), m_doc.m_defaultSetting), 0);
    // The page works on the current slideshow, so it is selected before the page is built.
    m_doc.m_nCurSlideshow = 0;
    CSlideshowTimingPage page(nullptr, m_doc);
    page.SetProjectTrees({m_tree});
    page.show();
    auto* combo = Control<QComboBox>(&page, IDC_TIMING_PICTURE_DURATION);
    ASSERT_EQ(combo->count(), 99);
    EXPECT_EQ(combo->itemText(98), "99");
    // Entries run from 1 to 99, so the selected index is the stored time less one.
    EXPECT_EQ(combo->currentIndex(), m_doc.m_defaultSetting.m_effect.m_nStillTime - 1);

    Choose(&page, IDC_TIMING_PICTURE_DURATION, 98);
    EXPECT_EQ(m_doc.m_defaultSetting.m_effect.m_nStillTime, 99);
    // The choice goes to the default setting and also to pictures already in the slideshow; the
    // second picture is checked so that changing just the first would fail.
    EXPECT_EQ(show.GetImage(1)->m_setting.m_effect.m_nStillTime, 99);
    const int seconds = static_cast<int>(show.GetDurationSeconds());
    // The expected text has a fixed 0 for the hours, so the length must stay below an hour.
    // Minutes and seconds are not padded: 125 seconds would read 0:2:5.
    ASSERT_GE(seconds, 120);
    ASSERT_LT(seconds, 3600);
    const QString expected = QStringLiteral("0:%1:%2").arg(seconds / 60).arg(seconds % 60);
    EXPECT_EQ(page.DurationText(), expected);
    EXPECT_EQ(Control<QLineEdit>(&page, IDC_TIMING_DURATION)->text(), expected);
    QCoreApplication::processEvents();
    // Choosing entry 98 by keys passes many others, and each may send a refresh, so just the last
    // message is compared.
    EXPECT_EQ(m_tree->m_received.back(), std::make_pair(int(UM_REFRESH_TREE_NODE), intptr_t(-1)));
    QDir().mkpath(kGalleryDir);
    EXPECT_TRUE(page.grab().save(kGalleryDir + "/slideshowtimingpage.png"));
}

TEST_F(EffectSettings, TimingPageKeepsSlideshowZerosMusic)
{
    CSlideshow& first = AddSlideshow("one");
    // The second slideshow is there to show that the page keeps to the music of the first.
    AddSlideshow("two");
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        AddMusic(first, name);
    CSlideshowTimingPage page(nullptr, m_doc);
    page.show();
    auto* list = Control<QListWidget>(&page, IDC_TIMING_MUSIC_LIST);
    // Reads the texts from the list widget, so the checks are about what the page shows and not
    // about the slideshow's data.
    auto names = [&] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    EXPECT_EQ(names(), QStringList({"a.mp3", "b.mp3", "c.mp3"}));
    list->setCurrentRow(2);
    QDir().mkpath(kGalleryDir);
    EXPECT_TRUE(page.grab().save(kGalleryDir + "/slideshowtimingpage_music.png"));

    list->setCurrentRow(2);
    Click(&page, IDC_TIMING_UP);
    EXPECT_EQ(names(), QStringList({"a.mp3", "c.mp3", "b.mp3"}));
    // Nothing is selected anew between the clicks, so the selection must move along with the item.
    // That is how c.mp3 goes from row 2 to 1, then to 0, and back to 1 with Down.
    Click(&page, IDC_TIMING_UP);
    EXPECT_EQ(names(), QStringList({"c.mp3", "a.mp3", "b.mp3"}));
    Click(&page, IDC_TIMING_DOWN);
    EXPECT_EQ(names(), QStringList({"a.mp3", "c.mp3", "b.mp3"}));

    list->setCurrentRow(1);
    Click(&page, IDC_TIMING_PLAY);
    EXPECT_TRUE(m_doc.IsMusicPreviewPlaying());
    // The backend is given the full path, while the list shows just the name.
    EXPECT_EQ(m_music.m_played, std::vector<QString>({m_dir.path() + "/c.mp3"}));
    Click(&page, IDC_TIMING_STOP);
    EXPECT_FALSE(m_doc.IsMusicPreviewPlaying());
    // Playing again replaces the page's own copy; slideshow 0 keeps its record.
    list->setCurrentRow(0);
    Click(&page, IDC_TIMING_PLAY);
    // The record keeps adding up, so the second Play appears after the first.
    EXPECT_EQ(m_music.m_played, std::vector<QString>({m_dir.path() + "/c.mp3", m_dir.path() + "/a.mp3"}));
    EXPECT_EQ(first.GetAudioCount(), 3);
    EXPECT_EQ(first.GetAudio(0)->m_strFileName, "a.mp3");
    Click(&page, IDC_TIMING_STOP);

    list->setCurrentRow(1);
    Click(&page, IDC_TIMING_DELETE);
    EXPECT_EQ(names(), QStringList({"a.mp3", "b.mp3"}));
    // Row 1 was c.mp3. Delete must take it out of the slideshow as well as the list.
    EXPECT_EQ(first.GetAudioCount(), 2);

    // The file question is answered at once with a file that exists. The new entry goes to the end
    // of both the list and the slideshow.
    m_ui->m_openAnswer = {MusicFile("song.mp3")};
    Click(&page, IDC_TIMING_ADD);
    EXPECT_EQ(first.GetAudioCount(), 3);
    EXPECT_EQ(names().back(), "song.mp3");
}

TEST_F(EffectSettings, TimingPageOpensTheEffectSettingDialogWithoutParent)
{
    AddSlideshow("one");
    CSlideshowTimingPage page(nullptr, m_doc);
    page.show();
    // Proves that the dialog really opened; the checks in the timer would otherwise be skipped
    // without a failure.
    bool answered = false;
    QTimer timer;
    timer.setInterval(5);
    // The dialog is modal, so the click below does not return until it closes. The timer fires
    // inside the dialog's own event loop and answers it from there.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CEffectSettingDialog*>(QApplication::activeModalWidget());
        // Not open yet, so the timer tries again in 5 milliseconds.
        if (!dialog) return;
        // Stopped before the dialog is answered, so that it can't fire again while the dialog
        // closes.
        timer.stop();
        answered = true;
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        Click(dialog, IDC_EFFECT_SETTING_CANCEL);
        // If Cancel did not close the dialog, this does, as the test would otherwise wait forever.
        if (dialog->isVisible()) dialog->reject();
    });
    timer.start();
    Click(&page, IDC_TIMING_TRANSITION_EFFECT);
    // Still needed if no dialog appeared, since the handler then never stopped the timer.
    timer.stop();
    EXPECT_TRUE(answered);
}

} // namespace

#include "effectsettings_test.moc"
