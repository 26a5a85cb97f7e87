// A whole slideshow made with the keyboard alone: the program run in this process on a private X
// server (xcb), driven by key events only, sent where the keyboard sends them (the focus widget,
// the open menu). No mouse event is made. Questions and file dialogs are answered by a script;
// the window manager's part (giving a window the focus) is played by activating the window.
#include "app/mainwindow/maindialog.h"
#include "app/pages/effects/effectthumbnaillist.h"
#include "app/pages/effects/imageline.h"
#include "app/pages/effects/tabeffect.h"
#include "app/pages/output/shellopen.h"
#include "app/pages/output/tabburn.h"
#include "app/pages/photos/importphotosdialog.h"
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/tabphotos.h"
#include "app/pages/structure/tabstructure.h"
#include "app/slideapp.h"
#include "app/uiwait.h"
#include "model/projectdocument.h"
#include "model/transitiontypes.h"
#include "programrun.h"
#include "resourceids.h"
#include "support/fakeui.h"
#include "support/gallerydir.h"
#include "support/mediaprobe.h"
#include "support/picturefile.h"
#include "widgets/foldertree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kStepMs = kEventWaitMs;
constexpr int kPictureTime = 7; // the display time typed for the second picture

// Keys as the keyboard sends them: to the open menu, else to the focus widget of the active window.
class CKeyboard
{
public:
    explicit CKeyboard(CMainDialog& dialog) : m_dialog(dialog) {}

    // An open menu comes first because it takes the keys while the focus widget stays what it was.
    // The active window is the last resort, when nothing in it has the focus; the result is null
    // if no window is active.
    static QWidget* Target()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        if (QWidget* focus = QApplication::focusWidget()) return focus;
        return QApplication::activeWindow();
    }
    // The target is looked up again for each press, since the key before may have moved the focus
    // or opened a menu. The short wait runs the event loop so that what the key started can take
    // effect.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = Target();
        ASSERT_NE(target, nullptr) << "no window has the keyboard";
        QTest::keyClick(target, key, modifiers);
        QTest::qWait(20);
    }
    static void Type(const QString& text)
    {
        // The target is looked up once, so the whole text goes to this widget even if a character
        // moves the focus.
        QWidget* target = Target();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }
    // What a window manager does for the window the user turns to.
    static void Activate(QWidget* window)
    {
        window->activateWindow();
        window->raise();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kStepMs)) << "the window never became active";
    }
    // Tab (or Shift+Tab) until the control has the focus.
    static void TabTo(QWidget* control, bool backwards = false)
    {
        // A fatal assertion leaves just this function, not its caller. Callers that depend on the
        // focus notice a failure through their own assertions or through HasFatalFailure in the
        // test.
        ASSERT_NE(control, nullptr);
        // No key is pressed when the control already has the focus. The limit of 80 turns a
        // control outside the tab order into a failure instead of an endless loop.
        for (int guard = 0; guard < 80 && !control->hasFocus(); ++guard)
            Press(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_TRUE(control->hasFocus()) << "Tab never reached " << control->objectName().toStdString()
                                         << "; the focus is on " << FocusName();
    }
    // Ctrl+Tab until the page shows.
    void SwitchToPage(int page)
    {
        // The page is checked before each press, so a page already showing costs none, and four
        // presses are the limit.
        for (int guard = 0; guard < 4 && m_dialog.ShownPage() != page; ++guard)
            Press(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(m_dialog.ShownPage(), page);
    }
    static std::string FocusName()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString()
                     : "nothing";
    }
    void Shot(const QString& name)
    {
        // Lets pending layout and painting finish before the window is grabbed.
        QTest::qWait(100);
        m_dialog.grab().save(GalleryDir() + QStringLiteral("/keys-") + name + QStringLiteral(".png"));
    }

    CMainDialog& m_dialog;
};

// Controls carry their resource id in decimal as object name, so id 1001 is looked up as "1001".
// The result is null when there is no such child.
QWidget* Control(QWidget* in, int id)
{
    return in->findChild<QWidget*>(QString::number(id));
}

// Presses Down in the open menu until the command is the active one, then Enter.
void ChooseInNextMenu(int id)
{
    // This only arms the answer and returns. Call it before the key that opens the menu, because
    // the menu is handled from the event loop afterwards.
    WhenItShows<QMenu>(
        qApp, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
        [id](QMenu* menu) {
            ASSERT_NE(menu, nullptr) << "no menu for " << id;
            // The active item is tested before Down is pressed, so an item that is already active
            // is not stepped over. Ten presses bound the search.
            for (int guard = 0; guard < 10; ++guard) {
                if (menu->activeAction() && menu->activeAction()->data().toInt() == id) break;
                QTest::keyClick(menu, Qt::Key_Down);
            }
            // Looked up again after the loop, because the tenth press may have landed on the item
            // without being tested.
            const bool found = menu->activeAction() && menu->activeAction()->data().toInt() == id;
            // The key goes out before the assertion, which would leave the lambda: a missing item
            // must still close the menu with Escape, or it would stay open and take the keys that
            // follow.
            QTest::keyClick(menu, found ? Qt::Key_Return : Qt::Key_Escape);
            ASSERT_TRUE(found) << "no item " << id;
        });
}

// Makes the project's one slideshow, with three pictures, that the later steps work on. The
// dialog's handler is armed first; Space on the import button then opens the dialog, and the
// handler walks the tree, ticks the folder and presses OK.
void ImportAFolder(CKeyboard& keys, const QString& pictures)
{
    CTabPhotos& photos = keys.m_dialog.PhotosPage();
    // The red part follows the letter: a gives 40, b gives 80 and c gives 120, so the three
    // pictures can be told apart.
    for (const char* name : {"a", "b", "c"})
        WriteColourPicture(pictures + "/trip/" + name + ".jpg", QColor(40 * (name[0] - 'a' + 1), 120, 200),
                           320, 240);
    // Written by the handler through a reference and tested right after the key press that opens
    // the dialog, so the handler has to be through by then. It stays false if an assertion leaves
    // the handler early.
    bool ticked = false;
    WhenItShows<CImportPhotosDialog>(
        qApp, ActiveModal<CImportPhotosDialog>, [&](CImportPhotosDialog* dialog) {
            ASSERT_NE(dialog, nullptr) << "no import dialog";
            // The folder tree over the test's own folders, in the place of the desktop's.
            CShellFolderTree* tree = dialog->FolderTree();
            tree->SetDesktopEntries(
                {ShellFolderItem{"pictures", pictures, QFileInfo(pictures).canonicalFilePath(), true}});
            tree->FillFromDesktop();
            tree->expandAll();
            CKeyboard::Activate(dialog);
            CKeyboard::TabTo(tree);
            QTreeWidgetItem* trip = tree->FindItemByPath(pictures + "/trip");
            ASSERT_NE(trip, nullptr);
            CKeyboard::Press(Qt::Key_Home);
            // Down is pressed only when Right has not reached the folder, so the walk does not run
            // past it. The limit of 20 rounds ends a walk that misses it.
            for (int guard = 0; guard < 20 && tree->currentItem() != trip; ++guard) {
                CKeyboard::Press(Qt::Key_Right); // opens a folder with subfolders, else steps into it
                if (tree->currentItem() != trip) CKeyboard::Press(Qt::Key_Down);
            }
            ASSERT_EQ(tree->currentItem(), trip) << "the arrows never reached the folder";
            CKeyboard::Press(Qt::Key_Space);
            // The state is read before Return, while the dialog and its tree items still exist.
            ticked = CShellFolderTree::CheckStateOf(trip) == kFolderStateChecked;
            CKeyboard::Press(Qt::Key_Return); // the dialog's default button, OK
        });
    CKeyboard::TabTo(Control(&photos, IDC_PHOTOS_IMPORT));
    CKeyboard::Press(Qt::Key_Space);
    ASSERT_TRUE(ticked) << "Space did not tick the folder";
    // The slideshow count alone would not show that the import has ended, so the page is asked as
    // well. The picture count below relies on both.
    ASSERT_TRUE(
        WaitUntil([&] { return g_Project.GetSlideshowCount() == 1 && !photos.IsImporting(); }, kStepMs));
    ASSERT_EQ(g_Project.GetSlideshow(0)->GetImageCount(), 3);
    // The import dialog had taken the activation, and the next keys need the main window active
    // again.
    CKeyboard::Activate(&keys.m_dialog);
    ASSERT_TRUE(WaitUntil([&] { return !photos.ThumbnailList().IsBusy(); }, kStepMs));
    keys.Shot(QStringLiteral("1-imported"));
}

// The second picture: its display time typed on the storyboard, the circle applied to it alone.
void SetTimeAndTransition(CKeyboard& keys)
{
    keys.SwitchToPage(CMainDialog::kEffectsPage);
    CTabEffect& effects = keys.m_dialog.EffectsPage();
    CImageLine& storyboard = effects.ImageLine();
    // The storyboard must show this slideshow before keys go to it, or Home and Right would act on
    // other contents.
    ASSERT_TRUE(WaitUntil([&] { return storyboard.Slideshow() == g_Project.GetSlideshow(0); }, kStepMs));
    CKeyboard::TabTo(&storyboard);
    CKeyboard::Press(Qt::Key_Home);
    CKeyboard::Press(Qt::Key_Right);
    // Home selects index 0 and Right moves to index 1, so exactly the second picture is selected
    // for both changes below.
    ASSERT_EQ(storyboard.SelectedIndices(), std::vector<int>{1});
    CKeyboard::Press(Qt::Key_F2);
    ASSERT_NE(storyboard.InPlaceEdit(), nullptr) << "F2 opened no time field";
    // The cursor goes behind the old time and three Backspaces clear up to three characters;
    // further ones do nothing in an empty field. Without this the 7 would be added to the old
    // digits.
    CKeyboard::Press(Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        CKeyboard::Press(Qt::Key_Backspace);
    CKeyboard::Type(QString::number(kPictureTime));
    CKeyboard::Press(Qt::Key_Return);
    // Checked in the model and not in the field, so it shows that Return really committed the
    // typed time.
    ASSERT_EQ(g_Project.GetSlideshow(0)->GetImage(1)->m_setting.m_effect.m_nStillTime, kPictureTime);
    ASSERT_TRUE(storyboard.hasFocus()) << "the focus is on " << CKeyboard::FocusName();
    keys.Shot(QStringLiteral("2-time-set"));

    CEffectThumbnailList& list = effects.EffectList();
    CKeyboard::TabTo(&list, true);
    CKeyboard::Press(Qt::Key_Home);
    // An entry's number is one more than its transition type, hence 1 + TRANSITION_CIRCLE. The
    // walk starts at the first entry and gives up after 30 steps.
    for (int guard = 0; guard < 30 && list.SelectedEffect() != 1 + TRANSITION_CIRCLE; ++guard)
        CKeyboard::Press(Qt::Key_Right);
    ASSERT_EQ(list.SelectedEffect(), 1 + TRANSITION_CIRCLE);
    const CSlideshow& show = *g_Project.GetSlideshow(0);
    // The neighbours' transitions may have been drawn at random, a circle among them: they must
    // stay whatever they were.
    const int firstBefore = show.GetImage(0)->m_setting.m_effect.Transition().GetType();
    const int lastBefore = show.GetImage(2)->m_setting.m_effect.Transition().GetType();
    // Armed before Return, which opens the menu on the list.
    ChooseInNextMenu(ID_EFFECT_TRANSITION_SELECTED);
    CKeyboard::Press(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil(
        [&] { return show.GetImage(1)->m_setting.m_effect.Transition().GetType() == TRANSITION_CIRCLE; },
        kStepMs))
        << "Enter on the list did not apply the transition";
    EXPECT_EQ(show.GetImage(0)->m_setting.m_effect.Transition().GetType(), firstBefore);
    EXPECT_EQ(show.GetImage(2)->m_setting.m_effect.Transition().GetType(), lastBefore);
    // The focus stays where the command was given, so the next arrow moves in the list.
    QTest::qWait(100);
    EXPECT_TRUE(list.hasFocus()) << "the focus is on " << CKeyboard::FocusName();
    keys.Shot(QStringLiteral("3-transition-applied"));
}

// The file dialog's answer is put in place before Space is pressed on the add button, since the
// command asks for the file while it runs.
void AddASong(CKeyboard& keys, CFakeUi& ui, const QString& music)
{
    keys.SwitchToPage(CMainDialog::kStructurePage);
    QDir().mkpath(QFileInfo(music).absolutePath());
    ASSERT_TRUE(WriteToneWav(music, 20.0));
    ui.m_openAnswer = {music};
    const CSlideshow& show = *g_Project.GetSlideshow(0);
    // Music already in the slideshow does not upset the check: one more is expected, and the new
    // one is then at index `before`, the end of the list.
    const int before = show.GetAudioCount();
    CKeyboard::TabTo(Control(&keys.m_dialog.StructurePage(), IDC_MUSIC_ADD));
    CKeyboard::Press(Qt::Key_Space);
    ASSERT_TRUE(WaitUntil([&] { return show.GetAudioCount() == before + 1; }, kStepMs))
        << ui.Texts().join(" | ").toStdString();
    EXPECT_EQ(QFileInfo(show.GetAudio(before)->m_strFileName).fileName(), QStringLiteral("tone.wav"));
    CKeyboard::Activate(&keys.m_dialog);
    keys.Shot(QStringLiteral("4-song-added"));
}

void PickAProfileAndCreate(CKeyboard& keys, CFakeUi& ui)
{
    keys.SwitchToPage(CMainDialog::kOutputPage);
    CTabBurn& burn = keys.m_dialog.OutputPage();
    auto* profile = qobject_cast<QComboBox*>(Control(&burn, IDC_BURN_PROFILE));
    ASSERT_NE(profile, nullptr);
    // With a single profile neither arrow could change the choice, and the check below would fail
    // for the wrong reason.
    ASSERT_GT(profile->count(), 1);
    CKeyboard::TabTo(profile);
    const int before = g_Project.m_outputProfiles.GetCurrentGroup()->GetCurrentProfileIndex();
    // Down unless the last profile is current. With 3 profiles and index 2, 2 + 1 < 3 is false, so
    // Up is pressed and the choice changes in either case.
    CKeyboard::Press(before + 1 < profile->count() ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(g_Project.m_outputProfiles.GetCurrentGroup()->GetCurrentProfileIndex(), before);
    EXPECT_EQ(g_Project.m_outputProfiles.GetCurrentGroup()->GetCurrentProfileIndex(),
              profile->currentIndex());
    // Forgets the earlier questions, so the success message looked for below must come from this
    // run.
    ui.m_asked.clear();
    CKeyboard::TabTo(Control(&burn, IDC_BURN_CREATE));
    CKeyboard::Press(Qt::Key_Space);
    // The start is awaited before the end. Otherwise a run that has not begun yet would pass for
    // one that is finished.
    ASSERT_TRUE(WaitUntil([&] { return burn.IsMakingVideo(); }, kStepMs))
        << "the run did not start: " << ui.Texts().join(" | ").toStdString();
    keys.Shot(QStringLiteral("5-making"));
    // Up to ten minutes, as encoding takes far longer than a normal step.
    ASSERT_TRUE(WaitUntil([&] { return !burn.IsMakingVideo(); }, 600000));
    QTest::qWait(200);
    EXPECT_TRUE(ui.Texts().contains(QStringLiteral("Make video files successful!")))
        << ui.Texts().join(" | ").toStdString();
    CKeyboard::Activate(&keys.m_dialog);
    keys.Shot(QStringLiteral("6-made"));
}

// The video has the frames of the times set: the model's count at the picked profile's rate, and
// the typed time's seconds more than the picture's old time gave.
void CheckTheVideo(const CTabBurn& burn)
{
    CSlideshow& show = *g_Project.GetSlideshow(0);
    const CMakeVideoResult& result = burn.LastResult();
    ASSERT_EQ(result.m_nResult, 0);
    const CProbeResult probe = ProbeMedia(show.m_strVideoFile);
    ASSERT_TRUE(probe.m_bOk) << show.m_strVideoFile.toStdString();
    const CProbeStream* video = probe.Find("video");
    ASSERT_NE(video, nullptr);
    EXPECT_NE(probe.Find("audio"), nullptr);
    // Taken while the typed time is in force, before the old time is put back for comparison. The
    // encoded video must have exactly this many frames.
    const int frames = show.RecalcFrames();
    EXPECT_EQ(video->m_nFrames, frames);
    const int index = 1;
    // Every picture came in with the same time: the first one still has it.
    const int old = show.GetImage(0)->m_setting.m_effect.m_nStillTime;
    // The call takes an array of picture indices and its length, here the address of one int and
    // 1. The old time is set just long enough to count its frames; the typed time and its frame
    // count are then restored.
    show.SetImageEffectTime(&index, 1, old);
    const int framesAtTheOldTime = show.RecalcFrames();
    show.SetImageEffectTime(&index, 1, kPictureTime);
    show.RecalcFrames();
    // The rate comes as a fraction: "30000/1001" gives about 29.97, "25/1" gives 25.
    const QStringList rate = video->m_strFrameRate.split('/');
    ASSERT_EQ(rate.size(), 2) << video->m_strFrameRate.toStdString();
    const double fps = rate[0].toDouble() / rate[1].toDouble();
    // If the old time were 5 s at 25 frames a second, the typed 7 s would add (7 - 5) * 25 = 50
    // frames. The tolerance of one frame covers rates such as 29.97, where the product is not
    // whole.
    EXPECT_NEAR(frames - framesAtTheOldTime, (kPictureTime - old) * fps, 1.0) << fps << " frames a second";
}

// RunSlideApp blocks until the program ends, so the script is handed in through m_onCreated and
// runs inside the program's event loop. The checks after the call see what the script left in
// `done`.
TEST(KeyboardRun, AWholeSlideshowWithTheKeyboardAlone)
{
    CXvfbDisplay display;
    if (!display.IsRunning()) GTEST_SKIP() << "needs Xvfb";
    CProgramSandbox sandbox(QStringLiteral("keyboard_run"));
    ASSERT_TRUE(sandbox.IsCopied());
    sandbox.UseEnvironment(display.Display());

    auto ui = std::make_shared<CFakeUi>(kIdCancel);
    SetOpenFolderHook([](const QString&) { return true; });
    bool done = false;
    CStartOptions options;
    options.m_strProgramFolder = sandbox.ProgramFolder();
    options.m_pUi = ui;
    options.m_onCreated = [&](CMainDialog& dialog) {
        // The zero timer puts the script off until the event loop runs, after this callback has
        // returned. With the dialog as context, the script is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, &dialog, [&] {
            CKeyboard keys(dialog);
            // The steps sit in a lambda called on the spot, so a failed assertion or a return
            // leaves just the steps, and the closing line after them still runs.
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
                EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
                CKeyboard::Activate(&dialog);
                ImportAFolder(keys, sandbox.Root() + QStringLiteral("/pictures"));
                // An assertion that fails inside a step returns from that step alone, so the
                // script has to ask after each one whether to go on.
                if (testing::Test::HasFatalFailure()) return;
                SetTimeAndTransition(keys);
                if (testing::Test::HasFatalFailure()) return;
                AddASong(keys, *ui, sandbox.Root() + QStringLiteral("/music/tone.wav"));
                if (testing::Test::HasFatalFailure()) return;
                PickAProfileAndCreate(keys, *ui);
                if (testing::Test::HasFatalFailure()) return;
                CheckTheVideo(dialog.OutputPage());
                if (testing::Test::HasFatalFailure()) return;
                // Escape closes the window; its question is answered No.
                ui->m_asked.clear();
                ui->m_answers = {kIdNo};
                CKeyboard::Press(Qt::Key_Escape);
                // True only if Escape raised this one question and no other, which is why the list
                // of questions was emptied first.
                done = ui->Texts() == QStringList{"Do you want to save this project?"};
            }();
            // After a failed step the window is still open; closing it here lets RunSlideApp
            // return instead of blocking the test.
            if (dialog.isVisible()) dialog.done(IDCANCEL);
        });
    };
    // QApplication keeps referring to the argument array, which must be writable and outlive it,
    // hence static storage and not a string literal.
    static char name[] = "keyboard_run";
    static char* argv[] = {name, nullptr};
    EXPECT_EQ(RunSlideApp(1, argv, options), 0);
    SetOpenFolderHook({});
    EXPECT_TRUE(done) << "the script did not reach Escape, or Escape asked nothing";
}

} // namespace
