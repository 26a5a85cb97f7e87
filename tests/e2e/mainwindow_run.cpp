// The whole program run in this process as a user drives it, on a private X server: the same
// entry function main() calls, real widgets, real modules, questions and file dialogs answered by
// a script. Screenshots of the steps go to <build>/gallery.
#include "app/mainwindow/maindialog.h"
#include "app/pages/effects/tabeffect.h"
#include "app/pages/output/shellopen.h"
#include "app/pages/output/tabburn.h"
#include "app/pages/photos/importphotosdialog.h"
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/tabphotos.h"
#include "app/pages/structure/tabstructure.h"
#include "app/slideapp.h"
#include "app/uiwait.h"
#include "editor/editordriver.h"
#include "editor/modifydialog.h"
#include "model/projectdocument.h"
#include "programrun.h"
#include "resourceids.h"
#include "support/fakeui.h"
#include "support/gallerydir.h"
#include "support/mediaprobe.h"
#include "support/picturefile.h"
#include "widgets/foldertree.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kGallery = GalleryDir();
// How long a step may take on a loaded machine.
constexpr int kStepMs = kEventWaitMs;

// Drives the main window step by step; every step waits for what it started to show.
class CUserSession
{
public:
    // Keeps references only, so the dialog, the scripted answers and the sandbox must outlive the
    // session.
    CUserSession(CMainDialog& dialog, CFakeUi& ui, const CProgramSandbox& sandbox)
        : m_dialog(dialog), m_ui(ui), m_sandbox(sandbox)
    {
    }

    // Controls are found by their resource id in decimal as object name. Passing a page as `in`
    // limits the search to that page; without it the whole main window is searched. The result is
    // null when nothing matches.
    QWidget* Control(int id, QWidget* in = nullptr) const
    {
        return (in ? in : static_cast<QWidget*>(&m_dialog))->findChild<QWidget*>(QString::number(id));
    }
    void Click(int id, QWidget* in = nullptr)
    {
        QWidget* control = Control(id, in);
        ASSERT_NE(control, nullptr) << id;
        // A disabled control would swallow the click, and the failure would show up only in a
        // later wait. It is reported here with the id instead.
        ASSERT_TRUE(control->isEnabled()) << id;
        QTest::mouseClick(control, Qt::LeftButton);
        QTest::qWait(20);
    }
    void ChooseMenu(int popup, int id)
    {
        // Popup 0 is the project menu; any other number opens the help menu.
        Click(popup == 0 ? IDC_MAIN_PROJECT : IDC_MAIN_HELP);
        QMenu* menu = m_dialog.OpenPopup();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kEventWaitMs));
        // Items are recognised by the command id in their data, not by their text. The click goes
        // to the middle of the item's rectangle, so the menu must already be exposed and laid out.
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() != id) continue;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            QTest::qWait(30);
            return;
        }
        FAIL() << "no menu item " << id;
    }
    void SwitchToPage(int page)
    {
        QWidget* bar = Control(IDC_PAGE_BAR);
        // The bar is taken as four equal cells and clicked in the middle of one. With a width of
        // 400 and page 2, a cell is 100 wide and the click falls at x = 250.
        const int cell = bar->width() / 4;
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(cell * page + cell / 2, bar->height() / 2));
        // The result of the wait is not needed: the comparison after it fails on a timeout and
        // also prints the page that is showing.
        WaitUntil([&] { return m_dialog.ShownPage() == page; }, kStepMs);
        ASSERT_EQ(m_dialog.ShownPage(), page);
    }
    // The main window as the screen shows it.
    void Shot(const QString& name)
    {
        QTest::qWait(100);
        QDir().mkpath(kGallery);
        m_dialog.grab().save(kGallery + QStringLiteral("/run-") + name + QStringLiteral(".png"));
    }

    CMainDialog& m_dialog;
    CFakeUi& m_ui;
    const CProgramSandbox& m_sandbox;
};

// Runs `act` on the next modal dialog of class T once it shows.
template <class T> void OnNextModal(std::function<void(T&)> act)
{
    // Arm this before the click that opens the dialog, because that click may not return until the
    // dialog is closed. `act` is captured by copy, since it runs after this function has returned.
    WhenItShows<T>(qApp, ActiveModal<T>, [act](T* dialog) {
        ASSERT_NE(dialog, nullptr) << "no " << T::staticMetaObject.className();
        QTest::qWait(100);
        act(*dialog);
    });
}

// Clicks the item with the command id in the next popup menu that shows.
void OnNextPopup(int id)
{
    // Like the modal handler, this has to be armed before the click that opens the menu.
    WhenItShows<QMenu>(
        qApp, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
        [id](QMenu* menu) {
            ASSERT_NE(menu, nullptr) << "no menu for " << id;
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() != id) continue;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
            // Closed before the failure is reported, because FAIL leaves the lambda and an open
            // menu would go on taking the input.
            menu->close();
            FAIL() << "no item " << id;
        });
}

// Everything of the project a save and an open must keep, as text.
QStringList ProjectSummary()
{
    // Built from the global project, so a summary taken before a reload can be compared line by
    // line with one taken after it.
    QStringList lines;
    for (int s = 0; s < g_Project.GetSlideshowCount(); ++s) {
        const CSlideshow& show = *g_Project.GetSlideshow(s);
        lines << QStringLiteral("slideshow %1").arg(show.m_strName);
        for (int i = 0; i < show.GetImageCount(); ++i) {
            const CSlideImageItem& p = *show.GetImage(i);
            const CSlideEffect& e = p.m_setting.m_effect;
            QString edits;
            // Edits are listed in order by kind, and a text edit has its text after a colon. A
            // kind 3 followed by a text edit of kind 5 would read "3 5:HELLO WORLD".
            for (const auto& record : p.m_editRecords) {
                edits += QString::number(record->m_nKind);
                if (auto* text = dynamic_cast<const CTextEditRecord*>(record.get()))
                    edits += ":" + text->m_strText;
                edits += " ";
            }
            // Of the temporary file, the .bmp ending and the pixel size go in but not the path,
            // which need not be the same after reopening. A file that cannot be read gives 0x0, so
            // a lost copy shows up as a difference.
            lines << QStringLiteral(
                         "  %1 still %2 transition %3/%4s effect %5 edits [%6] edited copy %7 shown %8x%9")
                         .arg(p.m_strFileName)
                         .arg(e.m_nStillTime)
                         .arg(e.Transition().GetType())
                         .arg(e.m_nTransitionTime)
                         .arg(e.m_nSingleEffect)
                         .arg(edits.trimmed())
                         .arg(p.m_strTempFile.endsWith(QLatin1String(".bmp")))
                         .arg(QImage(p.m_strTempFile).width())
                         .arg(QImage(p.m_strTempFile).height());
        }
        for (int m = 0; m < show.GetAudioCount(); ++m)
            lines << QStringLiteral("  music %1 %2s")
                         .arg(show.GetAudio(m)->m_strFileName)
                         .arg(show.GetAudio(m)->m_nDuration);
    }
    return lines;
}

// The luma plane of a decoded frame as a grey picture, for the gallery.
void SaveLuma(const QByteArray& i420, int width, int height, const QString& name)
{
    // In I420 the luma plane comes first, one byte per pixel, with the colour planes behind it. A
    // buffer shorter than that plane, such as an empty one, is skipped.
    if (i420.size() < width * height) return;
    // The image uses the buffer in place. The row length is given as `width` because QImage
    // otherwise expects rows padded to four bytes, which would shear the picture at other widths.
    QImage image(reinterpret_cast<const uchar*>(i420.constData()), width, height, width,
                 QImage::Format_Grayscale8);
    image.copy().save(kGallery + QStringLiteral("/run-") + name + QStringLiteral(".png"));
}

// Pixels inside the picture of a decoded frame that stand out from its flat colour: the picture is
// the box of pixels near the luma at the frame's centre, taken a few pixels in from its edges.
int MarksInsidePicture(const QByteArray& i420, int width, int height)
{
    // Returns -1 when the buffer holds no full luma plane, to tell it apart from a picture with 0
    // marks.
    if (i420.size() < width * height) return -1;
    // The cast to uchar keeps bright pixels positive: where char is signed, a luma of 200 would
    // otherwise read as -56.
    auto luma = [&](int x, int y) { return int(uchar(i420[y * width + x])); };
    const int flat = luma(width / 2, height / 2);
    // The box starts inside out, so the first matching pixel sets its four sides. The centre pixel
    // matches itself, so a frame with any pixels gives a box that is not empty.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::abs(luma(x, y) - flat) < 8) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    int marks = 0;
    // Four pixels are left out on each side, where the border blends into the background. A box
    // less than 9 pixels wide or high has nothing left to count.
    for (int y = top + 4; y <= bottom - 4; ++y)
        for (int x = left + 4; x <= right - 4; ++x)
            marks += std::abs(luma(x, y) - flat) > 30;
    return marks;
}

// Carries results from one step to the next and out to the test, which reads them after the
// program has ended. It has to outlive the run, because the folder hook and the script write to it
// by reference.
struct CRunRecord
{
    // Set at the end of the last step, so it stays false when an earlier step stops the script.
    bool m_bScriptDone = false;
    QString m_strSavedProject;
    QStringList m_savedSummary;
    QStringList m_openedFolders;
};

// Leaves two slideshows for the later steps: the first with three pictures, a turn, a text, one
// transition, a 4-second display time and a song, the second with two plain pictures. The video
// checks rely on this difference between their first pictures.
void BuildTheProject(CUserSession& user)
{
    CFakeUi& ui = user.m_ui;
    CTabPhotos& photos = user.m_dialog.PhotosPage();
    const QString pictures = user.m_sandbox.Root() + QStringLiteral("/pictures");
    // A slideshow from three picture files chosen in the file dialog.
    ui.m_openAnswer = {WriteColourPicture(pictures + "/files/blue.jpg", QColor(30, 60, 200), 320, 240),
                       WriteColourPicture(pictures + "/files/orange.jpg", QColor(240, 150, 30), 320, 180),
                       WriteColourPicture(pictures + "/files/green.jpg", QColor(40, 170, 60), 320, 240)};
    // The three files are already set as the file dialog's answer, since the command asks for them
    // while the click is being handled.
    user.Click(IDC_PHOTOS_ADD_SLIDESHOW, &photos);
    ASSERT_TRUE(WaitUntil([] { return g_Project.GetSlideshowCount() == 1; }, kStepMs));
    ASSERT_EQ(g_Project.GetSlideshow(0)->GetImageCount(), 3);
    user.Shot(QStringLiteral("1-slideshow-from-files"));

    // A folder imported as a second slideshow, ticked in the import dialog.
    WriteColourPicture(pictures + "/trip/a.jpg", QColor(200, 200, 200), 320, 240);
    WriteColourPicture(pictures + "/trip/b.jpg", QColor(120, 40, 140), 320, 240);
    // Armed before the import button is clicked. The path is captured by copy because the handler
    // runs later, from the event loop.
    OnNextModal<CImportPhotosDialog>([pictures](CImportPhotosDialog& dialog) {
        CShellFolderTree* tree = dialog.FolderTree();
        tree->SetDesktopEntries(
            {ShellFolderItem{"pictures", pictures, QFileInfo(pictures).canonicalFilePath(), true}});
        tree->FillFromDesktop();
        tree->expandAll();
        tree->expandItem(tree->FindItemByPath(pictures));
        QTreeWidgetItem* trip = tree->FindItemByPath(pictures + "/trip");
        ASSERT_NE(trip, nullptr);
        // The folder's row must be scrolled into view first, or the rectangle of its icon could
        // lie outside the viewport that gets the click.
        tree->scrollToItem(trip);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->StateIconRect(trip).center());
        QTest::mouseClick(dialog.findChild<QWidget*>(QString::number(IDOK)), Qt::LeftButton);
    });
    user.Click(IDC_PHOTOS_IMPORT, &photos);
    // A second slideshow may be there before the import has ended, so both are awaited before its
    // pictures are counted.
    ASSERT_TRUE(
        WaitUntil([&] { return g_Project.GetSlideshowCount() == 2 && !photos.IsImporting(); }, kEventWaitMs));
    EXPECT_EQ(g_Project.GetSlideshow(1)->GetImageCount(), 2);

    // Back on the first slideshow: its second picture turned right, its first given a text.
    g_Project.m_nCurSlideshow = 0;
    // The current slideshow was changed directly in the model, so the page has to be told to load
    // its pictures.
    photos.RefreshPictures();
    CPhotoThumbnailList& list = photos.ThumbnailList();
    // The picture commands wait for the thumbnails, as the user does.
    ASSERT_TRUE(WaitUntil([&] { return list.count() == 3 && !list.IsBusy(); }, kStepMs));
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. Item 1 is the second picture.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
    user.Click(IDC_PHOTOS_ROTATE_RIGHT, &photos);
    ASSERT_TRUE(WaitUntil([&] { return !list.IsBusy(); }, kStepMs));
    EXPECT_EQ(g_Project.GetSlideshow(0)->GetImage(1)->m_editRecords.GetCount(), 1) << "the picture is turned";
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
    // The editor is driven from this handler while the click on the edit button below is still
    // waiting for it.
    OnNextModal<CModifyDialog>([](CModifyDialog& dialog) {
        CEditorDriver drive(dialog);
        drive.AddText();
        drive.TypeText(QStringLiteral("HELLO WORLD"));
        drive.ClickDialogButton(IDC_MODIFY_SAVE);
        QTest::qWait(100);
        // Ends the dialog after Save was clicked. The check of m_bHasEditedCopy below expects the
        // saved text to outlast this reject.
        dialog.reject();
    });
    user.Click(IDC_PHOTOS_EDIT_PICTURE, &photos);
    // The main window is itself a modal dialog, so its being the active one again means that the
    // editor has gone.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeModalWidget() == &user.m_dialog; }, kStepMs));
    const CSlideImageItem& edited = *g_Project.GetSlideshow(0)->GetImage(0);
    ASSERT_TRUE(edited.m_bHasEditedCopy);
    user.Shot(QStringLiteral("2-photos-turned-and-edited"));

    // Effects page: one transition and one display time for every picture of the slideshow.
    user.SwitchToPage(CMainDialog::kEffectsPage);
    CTabEffect& effects = user.m_dialog.EffectsPage();
    auto* effectList = static_cast<QListWidget*>(user.Control(IDC_EFFECT_LIST, &effects));
    ASSERT_NE(effectList, nullptr);
    // An entry's row is one more than its transition type, as a row for something else comes
    // first.
    QTest::mouseClick(effectList->viewport(), Qt::LeftButton, {},
                      effectList->visualItemRect(effectList->item(1 + TRANSITION_CIRCLE)).center());
    OnNextPopup(ID_EFFECT_TRANSITION_ALL);
    user.Click(IDC_EFFECT_APPLY_TRANSITION, &effects);
    auto* time = static_cast<QComboBox*>(user.Control(IDC_EFFECT_PICTURE_TIME, &effects));
    ASSERT_NE(time, nullptr);
    time->setFocus();
    // Steps towards 4 through a list in rising order: a 2 is moved Down and a 6 is moved Up. Text
    // that is not a number counts as 0 and moves Down. The limit of 30 ends the loop if 4 is not
    // on offer.
    for (int guard = 0; guard < 30 && time->currentText() != QLatin1String("4"); ++guard)
        QTest::keyClick(time, time->currentText().toInt() < 4 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(time->currentText(), QStringLiteral("4"));
    OnNextPopup(ID_EFFECT_PICTURE_TIME_ALL);
    user.Click(IDC_EFFECT_APPLY_PICTURE_TIME, &effects);
    QTest::qWait(100);
    // Read from the model, to show that both commands reached the three pictures and not just the
    // selected one.
    for (int i = 0; i < 3; ++i) {
        const CSlideEffect& e = g_Project.GetSlideshow(0)->GetImage(i)->m_setting.m_effect;
        EXPECT_EQ(e.Transition().GetType(), TRANSITION_CIRCLE) << i;
        EXPECT_EQ(e.m_nStillTime, 4) << i;
    }
    user.Shot(QStringLiteral("3-effects-applied"));

    // Structure page: a music file.
    user.SwitchToPage(CMainDialog::kStructurePage);
    const QString music = user.m_sandbox.Root() + QStringLiteral("/music/tone.wav");
    QDir().mkpath(QFileInfo(music).absolutePath());
    ASSERT_TRUE(WriteToneWav(music, 20.0));
    ui.m_openAnswer = {music};
    // One more than the present number is awaited, so music already in the slideshow does not
    // matter.
    const int before = g_Project.GetSlideshow(0)->GetAudioCount();
    user.Click(IDC_MUSIC_ADD, &user.m_dialog.StructurePage());
    ASSERT_TRUE(WaitUntil([&] { return g_Project.GetSlideshow(0)->GetAudioCount() == before + 1; }, kStepMs))
        << before << " " << ui.Texts().join(" | ").toStdString() << " "
        << ProjectSummary().join("\n").toStdString();
    user.Shot(QStringLiteral("4-music-added"));
}

// Saves the project, empties it and opens the saved file, then compares the summaries. The summary
// is recorded between saving and emptying; taken later, it would describe the empty project.
void SaveNewAndOpen(CUserSession& user, CRunRecord& record)
{
    CFakeUi& ui = user.m_ui;
    const QString chosen = user.m_sandbox.Root() + QStringLiteral("/projects/holiday");
    QDir().mkpath(QFileInfo(chosen).absolutePath());
    // The name is given without an extension, so that the check below shows the program adding
    // ".prg" by itself.
    ui.m_strSaveAnswer = chosen;
    user.ChooseMenu(0, ID_PROJECT_SAVE_AS);
    record.m_strSavedProject = chosen + QStringLiteral(".prg");
    ASSERT_TRUE(QFileInfo(record.m_strSavedProject).isFile()) << "\".prg\" is appended";
    EXPECT_FALSE(g_Project.m_bModified);
    record.m_savedSummary = ProjectSummary();

    user.ChooseMenu(0, ID_PROJECT_NEW);
    ASSERT_EQ(g_Project.GetSlideshowCount(), 0);
    user.Shot(QStringLiteral("5-new"));
    // The emptied project counts as changed: Open asks to save it first; No.
    ui.m_asked.clear();
    // The answer to the save question and the file to open are both set before the click, since
    // the command asks for them one after the other while it runs.
    ui.m_answers = {kIdNo};
    ui.m_openAnswer = {record.m_strSavedProject};
    user.Click(IDC_MAIN_OPEN);
    // value(0) gives an empty string when nothing was asked, so the comparison fails cleanly where
    // an index would be out of range.
    EXPECT_EQ(ui.Texts().value(0), QStringLiteral("Do you want save this project?"));
    EXPECT_EQ(g_Project.m_paths.m_strProjectFile, record.m_strSavedProject);
    EXPECT_EQ(ProjectSummary(), record.m_savedSummary);
    user.Shot(QStringLiteral("6-reopened"));
}

// Runs the output step on the reopened project, then checks each video file against the profile,
// the run's own result and the picture content.
void MakeTheVideos(CUserSession& user, CRunRecord& record)
{
    user.SwitchToPage(CMainDialog::kOutputPage);
    CTabBurn& burn = user.m_dialog.OutputPage();
    // Earlier questions are forgotten, so the success message found below belongs to this run.
    user.m_ui.m_asked.clear();
    user.Click(IDC_BURN_CREATE, &burn);
    // The start must be seen first, or the wait for the end below would be met at once by a run
    // that has not begun.
    ASSERT_TRUE(WaitUntil([&] { return burn.IsMakingVideo(); }, kStepMs)) << "the run did not start";
    EXPECT_FALSE(user.Control(IDC_MAIN_PROJECT)->isEnabled()) << "the commands wait during the run";
    user.Shot(QStringLiteral("7-making-videos"));
    // Allows ten minutes, because both slideshows are encoded in this one run.
    ASSERT_TRUE(WaitUntil([&] { return !burn.IsMakingVideo(); }, 600000));
    QTest::qWait(200);
    EXPECT_TRUE(user.m_ui.Texts().contains(QStringLiteral("Make video files successful!")))
        << user.m_ui.Texts().join(" | ").toStdString();
    EXPECT_TRUE(user.Control(IDC_MAIN_PROJECT)->isEnabled());
    user.Shot(QStringLiteral("8-videos-made"));

    const CMakeVideoResult& result = burn.LastResult();
    ASSERT_EQ(result.m_nResult, 0);
    // One result for each slideshow; the loop below uses the same index for both lists and depends
    // on this.
    ASSERT_EQ(int(result.m_slideshows.size()), g_Project.GetSlideshowCount());
    const COutputProfile* profile = g_Project.m_outputProfiles.GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    for (int s = 0; s < g_Project.GetSlideshowCount(); ++s) {
        const QString video = g_Project.GetSlideshow(s)->m_strVideoFile;
        const CProbeResult probe = ProbeMedia(video);
        ASSERT_TRUE(probe.m_bOk) << video.toStdString();
        const CProbeStream* v = probe.Find("video");
        ASSERT_NE(v, nullptr);
        // The profile keeps the size as text, so the probed size is put in the same form, for
        // example "720x480".
        EXPECT_EQ(QStringLiteral("%1x%2").arg(v->m_nWidth).arg(v->m_nHeight),
                  profile->GetValueText(kProfileVideoSize))
            << s;
        // The profile's "29.97" stands for the exact fraction 30000/1001 in the file. Any other
        // rate is expected as a fraction over 1, so "25" becomes "25/1".
        EXPECT_EQ(v->m_strFrameRate,
                  profile->GetValueText(kProfileVideoFrameRate) == QLatin1String("29.97")
                      ? QStringLiteral("30000/1001")
                      : profile->GetValueText(kProfileVideoFrameRate) + QStringLiteral("/1"))
            << s;
        EXPECT_EQ(v->m_nFrames, result.m_slideshows[s].m_nFrames) << s;
        EXPECT_NE(probe.Find("audio"), nullptr) << s;
    }
    // The text burnt into the first picture shows in its still frames; the plain first picture of
    // the other slideshow has none.
    const CProbeResult firstProbe = ProbeMedia(g_Project.GetSlideshow(0)->m_strVideoFile);
    const CProbeStream* v = firstProbe.Find("video");
    ASSERT_NE(v, nullptr);
    // 30 * (1 + 4 / 2.0) = 90, which is 3 seconds into the video at 30 frames a second. The 4 is
    // the display time set on the first slideshow, so a change there has to be followed here.
    const int frame = int(30 * (1 + 4 / 2.0));
    const QByteArray withText =
        DecodeVideoFrameI420(g_Project.GetSlideshow(0)->m_strVideoFile, frame, v->m_nWidth, v->m_nHeight);
    // Decoded at the same frame number and with the first video's size, which holds because both
    // videos were checked against one profile.
    const QByteArray plain =
        DecodeVideoFrameI420(g_Project.GetSlideshow(1)->m_strVideoFile, frame, v->m_nWidth, v->m_nHeight);
    SaveLuma(withText, v->m_nWidth, v->m_nHeight, QStringLiteral("9-frame-with-text"));
    SaveLuma(plain, v->m_nWidth, v->m_nHeight, QStringLiteral("9-frame-plain"));
    // The new text's box holds one line, so the canvas shows "HELLO" only, and so does the copy.
    EXPECT_GT(MarksInsidePicture(withText, v->m_nWidth, v->m_nHeight), 20) << "the text shows";
    // The gap between the two limits, more than 20 and fewer than 5, leaves room for a few stray
    // pixels from compression in the plain picture.
    EXPECT_LT(MarksInsidePicture(plain, v->m_nWidth, v->m_nHeight), 5);
    // The list is filled by the hook that the test installs before the program starts.
    EXPECT_FALSE(record.m_openedFolders.isEmpty()) << "the output folder is shown";
}

// The last step: it ends the program from inside, after which RunSlideApp returns to the test.
void CloseTheProgram(CUserSession& user, CRunRecord& record)
{
    // The opened project counts as modified: closing asks to save it; No ends the program.
    user.m_ui.m_asked.clear();
    user.m_ui.m_answers = {kIdNo};
    QTest::keyClick(&user.m_dialog, Qt::Key_Escape);
    // The whole list is compared, so an additional question fails the check too.
    EXPECT_EQ(user.m_ui.Texts(), QStringList{"Do you want to save this project?"});
    record.m_bScriptDone = true;
}

// RunSlideApp blocks until the main window closes, so the user's steps are handed in through
// m_onCreated and run from its event loop. They fill `record`, and the checks after the call read
// it together with the log and the preference file.
TEST(MainWindowRun, AUserBuildsSavesOpensAndMakesVideos)
{
    CXvfbDisplay display;
    if (!display.IsRunning()) GTEST_SKIP() << "needs Xvfb";
    CProgramSandbox sandbox(QStringLiteral("mainwindow_run"));
    ASSERT_TRUE(sandbox.IsCopied());
    sandbox.UseEnvironment(display.Display());

    auto ui = std::make_shared<CFakeUi>(kIdCancel);
    CRunRecord record;
    // Takes the folder in place of the desktop and reports success. It refers to the local record,
    // so it is removed again before the test ends.
    SetOpenFolderHook([&record](const QString& folder) {
        record.m_openedFolders << folder;
        return true;
    });
    CStartOptions options;
    options.m_strProgramFolder = sandbox.ProgramFolder();
    options.m_pUi = ui;
    options.m_onCreated = [&](CMainDialog& dialog) {
        // The zero timer delays the steps until the event loop is running and this callback has
        // returned.
        QTimer::singleShot(0, &dialog, [&] {
            CUserSession user(dialog, *ui, sandbox);
            // A lambda called on the spot: a failed assertion or a return leaves only the steps,
            // and the line that closes the window is still reached.
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
                user.Shot(QStringLiteral("0-start"));
                BuildTheProject(user);
                // A failed assertion inside a step does not stop this lambda, so each step is
                // followed by this test before the next one builds on its result.
                if (testing::Test::HasFatalFailure()) return;
                SaveNewAndOpen(user, record);
                if (testing::Test::HasFatalFailure()) return;
                MakeTheVideos(user, record);
                if (testing::Test::HasFatalFailure()) return;
                CloseTheProgram(user, record);
            }();
            // Whatever failed above, the run must end.
            if (dialog.isVisible()) dialog.done(IDCANCEL);
        });
    };
    // The arguments are static and writable because QApplication refers to them for as long as it
    // lives.
    static char name[] = "mainwindow_run";
    static char* argv[] = {name, nullptr};
    EXPECT_EQ(RunSlideApp(1, argv, options), 0);
    SetOpenFolderHook({});
    EXPECT_TRUE(record.m_bScriptDone);
    // Read after the program has ended, since the closing line expected last is written on the way
    // out.
    const QStringList log = sandbox.LogLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), QStringLiteral("Software start!"));
    EXPECT_EQ(log.last(), QStringLiteral("Quite software!"));
    EXPECT_TRUE(QFileInfo(sandbox.PreferenceFile()).isFile());
}

} // namespace
