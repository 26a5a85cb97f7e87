// The Modify dialog: the save question on leaving and on Previous/Next, Reset and Save, the pages'
// commands, the dormant pages, and the gallery shots of its three pages.
#include "editor/adjusttoolpage.h"
#include "editor/editedcopy.h"
#include "editor/effecttoolpage.h"
#include "editor/pendingedits.h"
#include "editordriver.h"
#include "editorfixture.h"
#include "skin/skinlibrary.h"
#include "support/buttontextfit.h"
#include "support/eventwait.h"
#include "support/gallerydir.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Compared whole with the texts CFakeUi recorded, so a change of the dialog's wording, even of its
// grammar, has to be made here too.
const QString kQuestion = QStringLiteral("Do you want to save the pic modify?");

// One row is one path through the dialog. SaveQuestion loads the answers, runs the steps, then
// compares the recorded texts, the dialog's visibility and its picture index, and last runs the
// row's own check.
struct QuestionCase
{
    // Becomes part of the test's name through the generator below the table. GoogleTest accepts
    // only ASCII letters, digits and underscores there, and two rows must not share a name.
    const char* name;
    int pictures;
    std::function<void(CEditorDriver&, CModifyDialog&)> steps;
    QList<int> answers;
    // All the texts shown during the steps, in order, notices as well as questions. An empty list
    // is a claim of its own: nothing may have been asked.
    QStringList expectedAsked;
    bool expectedOpen;
    int expectedIndex;
    // Gets the first picture even when the steps have moved the dialog on to the second, so a row
    // can look at what was left behind. It may be empty.
    std::function<void(CModifyDialog&, CSlideImageItem&)> check;
};

// Where the first text of a 640 x 480 picture is added: the grid's first column, its top row.
const QPoint kFirstTextPlace(40, 320);

// Reads the item's place at the moment of the call and drags it by its centre, so the canvas must
// hold at least one item. The rectangle is in the picture's pixels and the drag in the widget's,
// which agree at view scale 1. The driver splits (12, -8) into 12 / 4 = 3 moves.
void MoveFirstItem(CEditorDriver& drive, CModifyDialog& dialog)
{
    const QRect r = dialog.Canvas().Items().front()->Rect();
    drive.Drag(r.center(), r.center() + QPoint(12, -8));
}

// The rows cover the ways out of a picture: Escape and Next or Previous ask when something is
// unsaved, while the Cancel button drops the change without asking. The rows for Save and Reset
// fix what counts as unsaved.
const QuestionCase kQuestionCases[] = {
    {"EscapeAfterFlipCancel",
     2,
     [](CEditorDriver& d, CModifyDialog& dialog) {
         d.Flip();
         QTest::keyClick(&dialog, Qt::Key_Escape);
     },
     {kIdCancel},
     {kQuestion},
     true,
     0,
     [](CModifyDialog&, CSlideImageItem& picture) {
         // After the answer Cancel the flip is still only pending: it sits in the global list and
         // the picture is marked as modified, but m_bEdited stays 0 because nothing was saved.
         ASSERT_EQ(g_PendingEditList.GetCount(), 1);
         EXPECT_EQ(g_PendingEditList.GetAt(0)->m_nKind, kEditFlipHorizontally);
         EXPECT_TRUE(picture.m_bModifiedInEditor);
         EXPECT_EQ(picture.m_bEdited, 0);
     }},
    {"EscapeAfterFlipYes",
     2,
     [](CEditorDriver& d, CModifyDialog& dialog) {
         d.Flip();
         QTest::keyClick(&dialog, Qt::Key_Escape);
     },
     {kIdYes},
     {kQuestion},
     false,
     0,
     [](CModifyDialog&, CSlideImageItem& picture) {
         EXPECT_EQ(picture.m_bEdited, 1);
         // Yes moves the flip from the pending list into the picture's own records, which is where
         // a later opening finds it.
         ASSERT_EQ(picture.m_editRecords.GetCount(), 1);
         EXPECT_EQ(picture.m_editRecords.GetAt(0)->m_nKind, kEditFlipHorizontally);
         EXPECT_TRUE(QFile::exists(picture.m_strTempFile));
         EXPECT_EQ(g_Project.m_bModified, 1);
     }},
    {"CancelButtonAfterFlip",
     2,
     [](CEditorDriver& d, CModifyDialog&) {
         d.Flip();
         d.ClickDialogButton(IDC_MODIFY_CANCEL);
     },
     {},
     {},
     false,
     0,
     [](CModifyDialog& dialog, CSlideImageItem& picture) {
         EXPECT_EQ(dialog.result(), QDialog::Rejected);
         // A picture without a saved edit has its source as its temp file. Equal paths therefore
         // show that leaving by Cancel made the picture point at no copy.
         EXPECT_EQ(picture.m_strTempFile, picture.m_strOriginalFile);
         EXPECT_EQ(picture.m_bEdited, 0);
         EXPECT_FALSE(dialog.Canvas().GetEditingMode());
     }},
    // A move after a Save is a change of its own: Next asks, and Yes keeps the moved text.
    {"NextAfterMoveFollowingSaveYes",
     2,
     [](CEditorDriver& d, CModifyDialog& dialog) {
         d.AddText();
         d.ClickDialogButton(IDC_MODIFY_SAVE);
         MoveFirstItem(d, dialog);
         // A fatal assertion in a lambda leaves only that lambda. The test body goes on to its
         // comparisons, so a failure here is usually followed by others that stem from it.
         ASSERT_TRUE(dialog.Picture()->m_bModifiedInEditor);
         d.ClickDialogButton(IDC_MODIFY_NEXT);
     },
     {kIdYes},
     {kQuestion},
     true,
     1,
     [](CModifyDialog& dialog, CSlideImageItem& first) {
         // The second picture has no records, so the canvas must come up empty. An item seen here
         // would be the first picture's text carried over.
         EXPECT_NE(dialog.Picture(), &first);
         EXPECT_TRUE(dialog.Canvas().Items().empty());
         EXPECT_TRUE(dialog.Canvas().GetEditingMode());
         EXPECT_FALSE(first.m_bModifiedInEditor);
         // The text was saved twice, before and after the move, yet there is one record: a Save
         // replaces the stored edits and does not append to them.
         ASSERT_EQ(first.m_editRecords.GetCount(), 1);
         // The cast also checks the record's kind. With the first place at (40, 320) and the move
         // of (12, -8), the stored position must be (52, 312).
         const auto* text = dynamic_cast<const CTextEditRecord*>(first.m_editRecords.GetAt(0));
         ASSERT_TRUE(text);
         // Added at the grid's first place, moved by (12, -8).
         EXPECT_EQ(QPoint(text->x, text->y), QPoint(kFirstTextPlace.x() + 12, kFirstTextPlace.y() - 8));
     }},
    {"PreviousAfterMoveFollowingSaveCancel",
     2,
     [](CEditorDriver& d, CModifyDialog& dialog) {
         d.AddText();
         d.ClickDialogButton(IDC_MODIFY_SAVE);
         MoveFirstItem(d, dialog);
         d.ClickDialogButton(IDC_MODIFY_PREVIOUS);
     },
     {kIdCancel},
     {kQuestion},
     true,
     0,
     [](CModifyDialog& dialog, CSlideImageItem& first) {
         EXPECT_EQ(dialog.Picture(), &first);
         // The move stays unsaved after Cancel, so the mark must survive; if it were cleared, the
         // next attempt to leave would lose the move without a question.
         EXPECT_TRUE(first.m_bModifiedInEditor);
     }},
    {"NextAfterFlipNo",
     2,
     [](CEditorDriver& d, CModifyDialog&) {
         d.Flip();
         d.ClickDialogButton(IDC_MODIFY_NEXT);
     },
     {kIdNo},
     {kQuestion},
     true,
     1,
     [](CModifyDialog&, CSlideImageItem& first) {
         // No also clears the mark, though nothing is stored: the change is given up, and a mark
         // left behind would claim an unsaved change on a picture no longer shown.
         EXPECT_FALSE(first.m_bModifiedInEditor);
         EXPECT_EQ(first.m_bEdited, 0);
     }},
    // Reset takes effect with Save: until then the stored edits and the copy are the last Save's.
    {"ResetAfterSaveThenEscapeNo",
     2,
     [](CEditorDriver& d, CModifyDialog& dialog) {
         d.AddText();
         d.ClickDialogButton(IDC_MODIFY_SAVE);
         ASSERT_EQ(dialog.Picture()->m_editRecords.GetCount(), 1);
         d.ClickDialogButton(IDC_MODIFY_RESET);
         // Reset empties the canvas at once but leaves the stored record alone. The two
         // expectations together tell a reset of the view from a reset of the picture.
         EXPECT_EQ(dialog.Picture()->m_editRecords.GetCount(), 1);
         EXPECT_TRUE(dialog.Canvas().Items().empty());
         QTest::keyClick(&dialog, Qt::Key_Escape);
     },
     {kIdNo},
     {kQuestion},
     false,
     0,
     [](CModifyDialog&, CSlideImageItem& picture) {
         EXPECT_EQ(picture.m_editRecords.GetCount(), 1);
         // After No the picture still points at the copy from the Save before the Reset, in step
         // with the one record it keeps.
         EXPECT_NE(picture.m_strTempFile, picture.m_strOriginalFile);
     }},
    {"ResetAfterSaveThenSave",
     2,
     [](CEditorDriver& d, CModifyDialog&) {
         d.AddText();
         // A flip is held in the pending list and a text as a canvas item. With one of each, a
         // Reset that clears just one of the two leaves a record behind after the second Save.
         d.Flip();
         d.ClickDialogButton(IDC_MODIFY_SAVE);
         d.ClickDialogButton(IDC_MODIFY_RESET);
         d.ClickDialogButton(IDC_MODIFY_SAVE);
     },
     {},
     {},
     true,
     0,
     [](CModifyDialog&, CSlideImageItem& picture) {
         EXPECT_TRUE(picture.m_editRecords.IsEmpty());
         EXPECT_FALSE(picture.m_bModifiedInEditor);
     }},
    {"NextOnTheOnlyPicture",
     1,
     [](CEditorDriver& d, CModifyDialog&) { d.ClickDialogButton(IDC_MODIFY_NEXT); },
     {},
     {QStringLiteral("This is the last Picture!")},
     true,
     0,
     {}},
    {"PreviousOnTheFirstPicture",
     2,
     [](CEditorDriver& d, CModifyDialog&) { d.ClickDialogButton(IDC_MODIFY_PREVIOUS); },
     {},
     {QStringLiteral("This is the first Picture!")},
     true,
     0,
     {}},
    {"SaveWithoutChange",
     1,
     [](CEditorDriver& d, CModifyDialog&) {
         // Building the slideshow may already have marked the project. Cleared here, the mark seen
         // in the check can come only from the Save.
         g_Project.m_bModified = 0;
         d.ClickDialogButton(IDC_MODIFY_SAVE);
     },
     {},
     {},
     true,
     0,
     [](CModifyDialog& dialog, CSlideImageItem& picture) {
         // Saving with no edits leaves the picture unedited, but it still ends the editing mode
         // and marks the project as modified.
         EXPECT_EQ(picture.m_bEdited, 0);
         EXPECT_FALSE(dialog.Canvas().GetEditingMode());
         EXPECT_EQ(g_Project.m_bModified, 1);
     }},
};

class SaveQuestion : public CEditorProjectTest, public ::testing::WithParamInterface<QuestionCase>
{
};

// Runs one row on a fresh slideshow and a fresh dialog. The picture belongs to g_Project, which
// keeps it until TearDown, so the pointer stays good after the dialog has closed.
TEST_P(SaveQuestion, AnswersDecideWhatIsKept)
{
    const QuestionCase& c = GetParam();
    CSlideImageItem* first = MakeSlideshow(c.pictures)->GetImage(0);
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(first, 0);
    dialog.show();
    ASSERT_TRUE(dialog.Canvas().GetEditingMode());
    // The answers have to be in place before the steps, because the question comes up and is
    // answered inside the simulated click or key press.
    m_ui->m_answers.assign(c.answers.begin(), c.answers.end());
    CEditorDriver drive(dialog);
    c.steps(drive, dialog);
    EXPECT_EQ(m_ui->Texts(), c.expectedAsked);
    EXPECT_EQ(dialog.isVisible(), c.expectedOpen);
    EXPECT_EQ(dialog.PictureIndex(), c.expectedIndex);
    // Calling an empty std::function throws, and the rows that expect only a notice have no check.
    if (c.check) c.check(dialog, *first);
}

INSTANTIATE_TEST_SUITE_P(Paths, SaveQuestion, ::testing::ValuesIn(kQuestionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A change after a Save, on the AddText page or with Remove: the picture is modified, so Escape asks
// and Save stores the change in the records and in the edited copy.
struct ChangeCase
{
    const char* name;
    std::function<void(CEditorDriver&, CFakeUi&)> change;
    std::function<void(const CSlideImageItem&)> check;
};

// Null unless the picture has exactly one record and that record is a text. Rows therefore assert
// the result before they read through it.
const CTextEditRecord* OnlyText(const CSlideImageItem& picture)
{
    if (picture.m_editRecords.GetCount() != 1) return nullptr;
    return dynamic_cast<const CTextEditRecord*>(picture.m_editRecords.GetAt(0));
}

// Each row starts from one saved and selected text, "Hello", and must alter it visibly: the test
// also requires the new copy's bytes to differ from the old one's.
const ChangeCase kChangeCases[] = {
    {"Remove", [](CEditorDriver& d, CFakeUi&) { d.ClickDialogButton(IDC_MODIFY_REMOVE); },
     [](const CSlideImageItem& picture) { EXPECT_TRUE(picture.m_editRecords.IsEmpty()); }},
    {"Text", [](CEditorDriver& d, CFakeUi&) { d.TypeText(QStringLiteral("Roma")); },
     [](const CSlideImageItem& picture) {
         ASSERT_TRUE(OnlyText(picture));
         EXPECT_EQ(OnlyText(picture)->m_strText, QStringLiteral("Roma"));
     }},
    {"Font",
     [](CEditorDriver& d, CFakeUi& ui) {
         ChooseFont(d, ui, MakeFontChoice(QStringLiteral("DejaVu Serif"), -24, 700));
     },
     [](const CSlideImageItem& picture) {
         ASSERT_TRUE(OnlyText(picture));
         EXPECT_EQ(OnlyText(picture)->m_logFont.lfFaceName, QStringLiteral("DejaVu Serif"));
         EXPECT_EQ(OnlyText(picture)->m_logFont.lfWeight, 700);
     }},
    {"Colour", [](CEditorDriver& d, CFakeUi& ui) { ChooseColour(d, ui, 0x000000FFu); },
     [](const CSlideImageItem& picture) {
         ASSERT_TRUE(OnlyText(picture));
         EXPECT_EQ(OnlyText(picture)->m_crFontColor, 0x000000FFu);
     }},
};

class ChangeAfterSave : public CEditorProjectTest, public ::testing::WithParamInterface<ChangeCase>
{
};

// Saves a text, changes it, and checks three things in turn: Escape now asks, a second Save stores
// the change in a new file, and after that Escape closes without a question.
TEST_P(ChangeAfterSave, IsAskedAboutAndSaved)
{
    CSlideImageItem* picture = MakeSlideshow(1)->GetImage(0);
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(picture, 0);
    dialog.show();
    CEditorDriver drive(dialog);
    drive.AddText();
    drive.TypeText(QStringLiteral("Hello"));
    drive.ClickDialogButton(IDC_MODIFY_SAVE);
    ASSERT_TRUE(OnlyText(*picture));
    // The rows act on the selected item. If the Save dropped the selection, the change would have
    // nothing to work on and the later failures would point at the wrong place.
    ASSERT_EQ(dialog.Canvas().Selection().size(), 1u);
    // QFile keeps the name it was given, so this object goes on naming the first copy after the
    // second Save has put another path into the picture.
    QFile copy(picture->m_strTempFile);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray saved = copy.readAll();
    copy.close();

    GetParam().change(drive, *m_ui);
    EXPECT_TRUE(picture->m_bModifiedInEditor);
    // Empties the record so that the comparison below sees only what Escape asks. The answer
    // Cancel keeps the dialog open, which the second Save needs.
    m_ui->m_asked.clear();
    m_ui->m_answers = {kIdCancel};
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(m_ui->Texts(), QStringList{kQuestion});
    ASSERT_TRUE(dialog.isVisible());

    drive.ClickDialogButton(IDC_MODIFY_SAVE);
    GetParam().check(*picture);
    // A new copy; the one saved before stays as it was.
    QFile changed(picture->m_strTempFile);
    // The first copy must keep both its name and its bytes. Writing the change into the same file
    // would fail here and again at the last comparison with the saved bytes.
    EXPECT_NE(changed.fileName(), copy.fileName());
    ASSERT_TRUE(changed.open(QIODevice::ReadOnly));
    EXPECT_NE(changed.readAll(), saved) << "the edited copy shows the change";
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), saved);
    // With the change stored, Escape has nothing to ask about. No new answer is set, because no
    // question is expected.
    m_ui->m_asked.clear();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(m_ui->Texts().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeAfterSave, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Gives the tests without parameters a name of their own and serves as the base of the skinned
// fixture further down.
class ModifyDialog : public CEditorProjectTest
{
};

// Reset, then the Cancel button: the copy and the records stay as the last Save stored them, and
// the picture opens again with its saved edits.
TEST_F(ModifyDialog, ResetThenCancelKeepsTheLastSave)
{
    CSlideImageItem* picture = MakeSlideshow(1)->GetImage(0);
    QByteArray saved;
    {
        // The inner block destroys the first dialog before the picture is opened again, so the
        // second one has to rebuild its state from what the picture stores.
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        CEditorDriver drive(dialog);
        drive.Flip();
        drive.AddText();
        drive.ClickDialogButton(IDC_MODIFY_SAVE);
        QFile copy(picture->m_strTempFile);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // Read before the Reset, as the reference for the bytes found in the copy after the dialog
        // has gone.
        saved = copy.readAll();
        drive.ClickDialogButton(IDC_MODIFY_RESET);
        EXPECT_TRUE(dialog.Canvas().Items().empty());
        EXPECT_EQ(g_PendingEditList.GetCount(), 0);
        drive.ClickDialogButton(IDC_MODIFY_CANCEL);
        EXPECT_FALSE(dialog.isVisible());
    }
    const QString copyPath = picture->m_strTempFile;
    EXPECT_TRUE(IsEditedCopy(copyPath, g_Project.m_paths.m_strWorkingFolder, picture->m_strOriginalFile));
    // The flip and the text are both stored, in that order, although they are held in different
    // places while the editor is open.
    ASSERT_EQ(picture->m_editRecords.GetCount(), 2);
    EXPECT_EQ(picture->m_editRecords.GetAt(0)->m_nKind, kEditFlipHorizontally);
    EXPECT_EQ(picture->m_editRecords.GetAt(1)->m_nKind, kEditText);
    QFile copy(copyPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), saved);

    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(picture, 0);
    dialog.show();
    // Opening splits the two stored records again: the text becomes a canvas item and the flip
    // goes to the pending list, so each holds one. Loading them must not count as a change.
    EXPECT_EQ(dialog.Canvas().Items().size(), 1u);
    ASSERT_EQ(g_PendingEditList.GetCount(), 1);
    EXPECT_EQ(g_PendingEditList.GetAt(0)->m_nKind, kEditFlipHorizontally);
    EXPECT_FALSE(picture->m_bModifiedInEditor);
    dialog.OnCancelButton();
}

// A dialog handed a document of its own walks that one's current slideshow and marks that one
// modified; g_Project, which holds the picture's slideshow here, is neither read nor changed.
TEST_F(ModifyDialog, WorksOnTheDocumentItIsHanded)
{
    // Two pictures on purpose: a dialog that walked g_Project would find a second one and move to
    // index 1. The document of its own is empty, so Next must stop with the notice.
    CSlideImageItem* first = MakeSlideshow(2)->GetImage(0);
    CProjectDocument own;
    CModifyDialog dialog(nullptr, own);
    dialog.SetPicture(first, 0);
    dialog.OnNextPic();
    EXPECT_EQ(dialog.PictureIndex(), 0);
    EXPECT_EQ(m_ui->Texts(), QStringList{"This is the last Picture!"}) << "the own document has no slideshow";
    // Cleared so that a Save which marks the wrong document shows up as a 1 in g_Project.
    g_Project.m_bModified = 0;
    dialog.OnSave();
    EXPECT_EQ(own.m_bModified, 1);
    EXPECT_EQ(g_Project.m_bModified, 0);
}

TEST_F(ModifyDialog, OpensOnTransformWithTheSpecifiedLayout)
{
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(MakeSlideshow(1)->GetImage(0), 0);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify"));
    // Sizes and places are written in dialog units and go through the same conversion as the
    // expected values, so the numbers here are layout units and not pixels.
    EXPECT_EQ(dialog.size(), DialogUnitsToPixels(QSize(581, 313)));
    EXPECT_EQ(dialog.Tabs()->GetPageCount(), 3);
    EXPECT_EQ(dialog.Tabs()->GetActivePage(), 0);
    QString title;
    const char* titles[] = {"Transform", "AddText", "AddImage"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(dialog.Tabs()->GetPageTitle(i, title));
        EXPECT_EQ(title, QString::fromLatin1(titles[i]));
    }
    EXPECT_EQ(dialog.Tabs()->geometry(), DialogUnitsToPixels(QRect(463, 51, 113, 193)));
    auto* save =
        dialog.findChild<QPushButton*>(ControlObjectName(IDC_MODIFY_SAVE), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->geometry(), DialogUnitsToPixels(QRect(463, 253, 50, 14)));
    // 1200 x 900 fits as 640 x 480 at (30, 20) on the black field.
    EXPECT_EQ(dialog.Canvas().geometry(), QRect(30, 20, 640, 480));
    // These two pages exist as objects although they are not among the three tabs. They must stay
    // hidden, or they would lie over the dialog.
    EXPECT_FALSE(dialog.AdjustPage()->isVisible());
    EXPECT_FALSE(dialog.EffectPage()->isVisible());
}

// Keys go where the focus is. The dialog opens with the focus on its own first control, so Enter
// and Escape end it; inside a page they do nothing.
TEST_F(ModifyDialog, EnterAndEscapeAtTheFocusEndTheDialogButNotInsideAPage)
{
    CSlideImageItem* picture = MakeSlideshow(1)->GetImage(0);
    // Six runs, three keys outside and inside a page. Each needs a new dialog, because a key that
    // works ends it.
    for (const bool inPage : {false, true}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            CModifyDialog dialog(nullptr, g_Project);
            dialog.SetPicture(picture, 0);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            // Keyboard focus belongs to the active window, so the test waits for activation before
            // it looks at where the focus lies.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kEventWaitMs));
            QWidget* focus = dialog.focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_FALSE(dialog.Tabs()->isAncestorOf(focus)) << focus->metaObject()->className();
            if (inPage) {
                // The page has to be the active one before its edit field can take the focus,
                // since a hidden widget does not receive it.
                dialog.Tabs()->ActivatePage(1);
                focus = dialog.AddTextPage()->findChild<QPlainTextEdit*>(ControlObjectName(IDC_ADDTEXT_EDIT));
                ASSERT_NE(focus, nullptr);
                focus->setFocus();
            }
            QTest::keyClick(focus, key);
            EXPECT_EQ(dialog.isVisible(), inPage) << key << (inPage ? " in the page" : "");
            // QDialog::Rejected is 0, the same as the result of a dialog that has not ended. Only
            // the visibility check above tells an ignored Escape from one that closed the dialog.
            EXPECT_EQ(dialog.result(), inPage                  ? 0
                                       : key == Qt::Key_Escape ? QDialog::Rejected
                                                               : QDialog::Accepted);
        }
    }
}

TEST_F(ModifyDialog, AddImagePageShowsThreePngFilesPerCategory)
{
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(MakeSlideshow(1)->GetImage(0), 0);
    dialog.show();
    CAddImagePage* page = dialog.AddImagePage();
    ASSERT_EQ(page->Categories()->count(), 5);
    EXPECT_EQ(page->Categories()->currentText(), QStringLiteral("Animal"));
    EXPECT_EQ(page->List()->count(), 3);
    // Labelled by file name, whole within its cell; the item keeps the path it adds.
    const QListWidgetItem* bird = page->List()->item(0);
    EXPECT_EQ(bird->text(), QStringLiteral("bird.png"));
    EXPECT_TRUE(
        bird->data(Qt::UserRole).toString().endsWith(QStringLiteral("/decorate_pics/Animal/bird.png")));
    EXPECT_LE(page->List()->fontMetrics().horizontalAdvance(bird->text()),
              page->List()->visualItemRect(bird).width());

    // Only names whose text after the first '.' is exactly "png" qualify.
    const QString folder = m_dir.path() + QStringLiteral("/deco");
    QDir().mkpath(folder);
    QImage png(8, 8, QImage::Format_ARGB32);
    png.fill(Qt::red);
    // Only y.png qualifies: x.PNG fails on its capitals, and z.b.png on the text after its first
    // dot, which is "b.png".
    for (const char* name : {"x.PNG", "y.png", "z.b.png"})
        png.save(folder + "/" + name, "PNG");
    // A table filled by one call and read by the next: the folder scan puts the paths in, and the
    // thumbnails are built from it. It must have the full table size.
    QString table[kDecorationTableSize];
    page->CollectDecorationFiles(folder, table);
    EXPECT_EQ(page->FoundFiles(), QStringList{folder + QStringLiteral("/y.png")});
    page->FillThumbnails(table);
    // One entry and not four: filling the list replaces the three thumbnails that were there.
    EXPECT_EQ(page->List()->count(), 1);

    // A category with nothing in it (no folder) keeps the earlier entries of the run.
    QTest::keyClick(page->Categories(), Qt::Key_Down);
    EXPECT_EQ(page->Categories()->currentText(), QStringLiteral("Dress"));
    EXPECT_EQ(page->List()->count(), 3);
    EXPECT_TRUE(page->List()->item(0)->data(Qt::UserRole).toString().contains(QStringLiteral("/Dress/")));

    // "Add Pics" without a selection adds nothing, but counts.
    page->List()->clearSelection();
    // Clicks the button directly, since the driver's way of adding a decoration would first select
    // one.
    QTest::mouseClick(page->findChild<QPushButton*>(ControlObjectName(IDC_ADDIMAGE_ADD)), Qt::LeftButton);
    EXPECT_TRUE(dialog.Canvas().Items().empty());
    // The counter goes up with the click and not with an item, so it cannot be used as the number
    // of decorations on the canvas.
    EXPECT_EQ(dialog.Canvas().GetDecorationCount(), 1);
}

TEST_F(ModifyDialog, AddTextPageFontAndTextGoToTheSelectedItem)
{
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(MakeSlideshow(1)->GetImage(0), 0);
    dialog.show();
    CEditorDriver drive(dialog);
    drive.AddText();
    ASSERT_EQ(dialog.Canvas().Items().size(), 1u);
    EXPECT_EQ(dialog.AddTextPage()->GetText(), QStringLiteral("Insert text here!"));
    drive.TypeText(QStringLiteral("Beach"));
    // The cast is unchecked and relies on the one item having come from the Add button of the text
    // page. The canvas owns the item, so the pointer must not be used after the Delete at the end.
    auto* text = static_cast<CCanvasTextItem*>(dialog.Canvas().Items().front().get());
    EXPECT_EQ(text->GetText(), QStringLiteral("Beach"));

    ChooseFont(drive, *m_ui, MakeFontChoice(QStringLiteral("Courier New"), -24, 700));
    ASSERT_TRUE(m_ui->m_lastFontAsked);
    // What the font dialog was opened with is the text's font before the change, Arial at 16, and
    // not the answer that was set for it.
    EXPECT_EQ(m_ui->m_lastFontAsked->face, QStringLiteral("Arial"));
    EXPECT_EQ(m_ui->m_lastFontAsked->height, 16);
    EXPECT_EQ(text->LogFont().lfFaceName, QStringLiteral("Courier New"));
    // The sign is kept on the way into the item. In a LOGFONT a negative height means the
    // character height and a positive one the cell height, so losing it would change the size.
    EXPECT_EQ(text->LogFont().lfHeight, -24);
    EXPECT_EQ(text->LogFont().lfWeight, 700);

    // A cancelled colour dialog changes nothing.
    m_ui->m_colorAnswer.reset();
    drive.ClickPageButton(1, IDC_TEXT_COLOR_BUTTON);
    EXPECT_EQ(text->GetColor(), 0u);
    drive.ClickPageButton(1, IDC_ADDTEXT_DELETE);
    EXPECT_TRUE(dialog.Canvas().Items().empty());
}

TEST_F(ModifyDialog, DormantPagesChangeThePicture)
{
    CSlideImageItem* picture = MakeSlideshow(1)->GetImage(0);
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(picture, 0);
    dialog.show();
    CAdjustToolPage* adjust = dialog.AdjustPage();
    // Called by hand so that the sliders have their starting values; the changes below are
    // measured from the brightness of 40.
    adjust->OnInitDialog();
    QSlider* brightness = adjust->Slider(IDC_ADJUST_BRIGHTNESS);
    EXPECT_EQ(brightness->value(), 40);
    // A copy of the pixel's value, taken before any slider moves, for the comparison after the
    // picture has been changed.
    const RGBQUAD before = dialog.Canvas().FullPicture().GetPixelColor(10, 10);
    brightness->setValue(42); // two steps: nothing yet
    EXPECT_EQ(dialog.Canvas().m_nBrightness, 0);
    brightness->setValue(45);
    // Five steps from 40 are enough to take effect, and the canvas receives the slider's position,
    // 45, not the distance of 5.
    EXPECT_EQ(dialog.Canvas().m_nBrightness, 45);
    EXPECT_GT(dialog.Canvas().FullPicture().GetPixelColor(10, 10).rgbGreen, before.rgbGreen);
    EXPECT_TRUE(picture->m_bModifiedInEditor);
    adjust->Slider(IDC_ADJUST_SHARPEN)->setValue(25);
    // The sharpen slider ends up in m_nSoften: one member holds the result, so look there when
    // following that slider.
    EXPECT_EQ(dialog.Canvas().m_nSoften, 1);

    QComboBox* time = dialog.EffectPage()->Combo(IDC_EFFECTTOOL_DISPLAY_TIME);
    ASSERT_EQ(time->count(), 200);
    EXPECT_EQ(time->itemText(4), QStringLiteral("5 Sec"));
    EXPECT_EQ(dialog.EffectPage()->Combo(IDC_EFFECTTOOL_TRANSFORM_TIME)->count(), 10);
}

// "Previous Pic" and the pages' buttons show whole, under the default and a larger desktop font.
TEST_F(ModifyDialog, EveryButtonFitsItsText)
{
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(MakeSlideshow(1)->GetImage(0), 0);
    dialog.show();
    CEditorDriver drive(dialog);
    for (int tab = 0; tab < 3; ++tab) {
        drive.ShowTab(tab);
        // Comparing with an empty list makes a failure print the names of the buttons that are
        // cut. Each tab is shown in turn so that its own buttons are looked at.
        EXPECT_EQ(ButtonsWithCutText(&dialog), std::vector<std::string>{}) << "tab " << tab;
    }
    // The three page titles side by side, without scroll arrows.
    const QTabBar* bar = dialog.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 3);
    int titles = 0;
    for (int i = 0; i < bar->count(); ++i)
        titles += bar->tabRect(i).width();
    // If the tabs together were wider than the bar, Qt would add scroll arrows and hide part of a
    // title.
    EXPECT_LE(titles, bar->width());
}

// Shown at any scale, the canvas keeps its own pixels and takes a click where an item is drawn.
TEST_F(ModifyDialog, CanvasShownScaledTakesClicksWhereItsItemsAreDrawn)
{
    for (const double scale : {1.0, 0.8, 0.6}) {
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(MakeSlideshow(1)->GetImage(0), 0);
        dialog.show();
        CEditorDriver drive(dialog);
        drive.AddDecoration(0);
        CPictureEditCanvas& canvas = dialog.Canvas();
        canvas.SetViewScale(scale);
        // At 0.8 the widget is 512 x 384 and at 0.6 it is 384 x 288, while the logical size stays
        // 640 x 480 throughout.
        EXPECT_EQ(canvas.size(), QSize(int(std::lround(640 * scale)), int(std::lround(480 * scale))))
            << scale;
        EXPECT_EQ(canvas.GetLogicalRect().size(), QSize(640, 480)) << scale;
        // Empties the selection first, so that the count of 1 after the click can come only from
        // hitting the item.
        canvas.ClearSelection();
        const QRect item = canvas.Items().back()->Rect();
        // The item's rectangle is in the picture's pixels, so its centre is scaled to reach the
        // widget's. At 0.6 the miss below, at height 400, lands on widget row 240.
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, (QPointF(item.center()) * scale).toPoint());
        EXPECT_EQ(canvas.Selection().size(), 1u) << "scale " << scale;
        // Below the item (in the picture's pixels) is no item, wherever the scaled widget puts it.
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, (QPointF(item.center().x(), 400) * scale).toPoint());
        EXPECT_EQ(canvas.Selection().size(), 0u) << "scale " << scale;
    }
}

// Shown scaled, the canvas paints every pixel of its widget: the rounded widget may be a pixel larger
// than the scaled picture (a portrait picture at 0.62: 224 pixels for 223.2), and its last column
// then showed what lay there before.
TEST_F(ModifyDialog, CanvasShownScaledPaintsItsLastColumnAndRow)
{
    CSlideImageItem* picture = MakeSlideshow(1)->GetImage(0);
    ASSERT_EQ(picture->RotateLeft(g_Project.m_paths.m_strWorkingFolder, g_Project.m_workingCopies), 0);
    picture->AppendEditRecord(std::make_unique<CEditRecord>(), kEditRotateLeft90);
    for (const double scale : {0.62, 0.8}) {
        CModifyDialog dialog(nullptr, g_Project);
        dialog.SetPicture(picture, 0);
        dialog.show();
        CPictureEditCanvas& canvas = dialog.Canvas();
        // The turned picture is 900 x 1200 and is fitted by its height: 900 * 480 / 1200 = 360. At
        // 0.62 that gives the fractional width this test needs.
        ASSERT_EQ(canvas.GetShownWidth(), 360);
        canvas.SetViewScale(scale);
        QPixmap shot(canvas.size());
        // White stands for whatever lay there before. A pixel the canvas fails to paint stays
        // white and stands out against the picture.
        shot.fill(Qt::white);
        canvas.render(&shot);
        const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
        // Sum of the three channel differences, from 0 to 765. Neighbours in the smooth gradient
        // stay far below 60, while a picture colour near (200, 210, 80) is 55 + 45 + 175 = 275
        // away from white.
        auto gap = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b));
        };
        const int w = image.width(), h = image.height();
        // Compares the last column with the one two pixels further in, which is surely inside the
        // picture. Every seventh row is enough, because an unpainted column is missing along its
        // whole length.
        for (int y = 0; y < h; y += 7)
            ASSERT_LT(gap(image.pixel(w - 1, y), image.pixel(w - 3, y)), 60)
                << "scale " << scale << " row " << y;
        for (int x = 0; x < w; x += 7)
            ASSERT_LT(gap(image.pixel(x, h - 1), image.pixel(x, h - 3)), 60)
                << "scale " << scale << " column " << x;
    }
}

// On any screen the editor opens within the available area, every control inside it.
TEST_F(ModifyDialog, OpensWithinTheScreenWithEveryControlInside)
{
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(MakeSlideshow(1)->GetImage(0), 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    const QRect available = dialog.screen()->availableGeometry();
    EXPECT_LE(dialog.width(), available.width());
    EXPECT_LE(dialog.height(), available.height());
    for (const QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden children, such as the two pages without a tab, may have any geometry and are left
        // out.
        if (!control->isVisible()) continue;
        EXPECT_TRUE(dialog.rect().contains(control->geometry())) << control->objectName().toStdString();
    }
    // Shrinking to fit has a floor: below half size the picture would be too small to work on.
    EXPECT_GE(dialog.Canvas().ViewScale(), 0.5);
    EXPECT_TRUE(dialog.grab().toImage().save(GalleryDir() + "/modifydialog_on_screen.png"));
}

// The editor as the program opens it: every dialog under the skin's default object, over the
// photos page's own skin.
class SkinnedModifyDialog : public ModifyDialog
{
protected:
    // The base comes first, since it creates the application and the project. The skin file must
    // be loaded before the default dialog skin and the page's skin are chosen by name from it.
    void SetUp() override
    {
        ModifyDialog::SetUp();
        SkinInitialise();
        ASSERT_TRUE(SkinLoadFile(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"))));
        SkinSetDefaultDialogSkin(QStringLiteral("Dialog"));
        m_page = std::make_unique<QWidget>();
        SkinSetWindowSkin(m_page.get(), QStringLiteral("childdialog1"));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the skinned page goes while the skin still exists, then the
        // skin, then the project.
        m_page.reset();
        SkinShutdown();
        ModifyDialog::TearDown();
    }
    // Parent of the dialogs in the skinned tests. Those dialogs are locals of the test body and
    // are gone before this is released, so neither side deletes the other twice.
    std::unique_ptr<QWidget> m_page;
};

// The skin's padding and colours neither cut the buttons' texts nor tint the black field.
TEST_F(SkinnedModifyDialog, EveryButtonFitsItsTextOnABlackField)
{
    CModifyDialog dialog(m_page.get(), g_Project);
    dialog.SetPicture(MakeSlideshow(1)->GetImage(0), 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    // Without this check the test would also pass on a plain dialog, where the skin has no chance
    // to cut a text or tint the field.
    ASSERT_FALSE(dialog.styleSheet().isEmpty()) << "the dialog was not skinned";
    CEditorDriver drive(dialog);
    for (int tab = 0; tab < 3; ++tab) {
        drive.ShowTab(tab);
        EXPECT_EQ(ButtonsWithCutText(&dialog), std::vector<std::string>{}) << "tab " << tab;
    }
    // The picture (640 wide) leaves the field's left and right strips.
    const QImage shown = dialog.grab().toImage();
    // On a dense screen the grabbed image has more pixels than the dialog has units. At a ratio of
    // 2 the point (24, 40) is read at (48, 80).
    const qreal ratio = shown.devicePixelRatio();
    // The picture covers columns 30 to 669, so 24 and 675 lie just outside it, on the strips to
    // its left and right.
    for (const QPoint at : {QPoint(24, 40), QPoint(24, 480), QPoint(675, 250)})
        EXPECT_EQ(shown.pixelColor((QPointF(at) * ratio).toPoint()).name(), QStringLiteral("#000000"))
            << at.x() << "," << at.y();
}

TEST_F(SkinnedModifyDialog, Gallery)
{
    CModifyDialog dialog(m_page.get(), g_Project);
    dialog.SetPicture(MakeSlideshow(1)->GetImage(0), 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    CEditorDriver drive(dialog);
    drive.AddDecoration(0);
    // In tab order, because the loop uses the tab's index to pick the file name.
    const char* names[] = {"modifydialog_skinned_transform", "modifydialog_skinned_addtext",
                           "modifydialog_skinned_addimage"};
    for (int tab = 0; tab < 3; ++tab) {
        drive.ShowTab(tab);
        EXPECT_TRUE(dialog.grab().toImage().save(GalleryDir() + "/" + names[tab] + ".png"));
    }
}

// The dialog on each of its pages, with a crop frame, a selected text and decorations.
TEST_F(ModifyDialog, Gallery)
{
    const QString gallery = GalleryDir();
    QDir().mkpath(gallery);
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(MakeSlideshow(1)->GetImage(0), 0);
    dialog.show();
    // As it opens: the focus on its first own control.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kEventWaitMs));
    EXPECT_TRUE(dialog.grab().toImage().save(gallery + "/modifydialog_opened.png"));
    CEditorDriver drive(dialog);
    drive.AddDecoration(0);
    drive.AddDecoration(1);
    drive.AddDecoration(2);
    // The text is added after the decorations, so it is the last item, and the click further down
    // finds it through back().
    drive.AddText();
    drive.TypeText(QStringLiteral("Summer 2026"));
    // The frame is shown and dragged but the crop is not carried out, so the shots show the frame
    // over the whole picture.
    drive.ClickPageButton(0, IDC_TRANSFORM_CROP_FRAME);
    drive.Drag(QPoint(2, 2), QPoint(90, 60));
    // The text selected again with a click.
    const QPoint text = dialog.Canvas().Items().back()->Rect().center();
    QTest::mouseClick(&dialog.Canvas(), Qt::LeftButton, {},
                      (QPointF(text) * dialog.Canvas().ViewScale()).toPoint());
    ASSERT_EQ(dialog.Canvas().Selection().size(), 1u);
    const char* names[] = {"modifydialog_transform", "modifydialog_addtext", "modifydialog_addimage"};
    for (int tab = 0; tab < 3; ++tab) {
        drive.ShowTab(tab);
        // Lets pending repaints run before the grab, so the shot shows the tab just chosen.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.grab().toImage().save(gallery + "/" + names[tab] + ".png"));
    }
}

// Next to a picture whose file is gone: the message, and the editor stays on the picture it shows, so
// a Save writes that one's copy and leaves the unread picture alone.
TEST_F(ModifyDialog, NextToAnUnreadablePictureStaysOnTheShownOne)
{
    CSlideshow* show = MakeSlideshow(2);
    CSlideImageItem* first = show->GetImage(0);
    CSlideImageItem* second = show->GetImage(1);
    // Only the file goes; the picture stays in the slideshow, so Next has somewhere to go and
    // fails while loading.
    ASSERT_TRUE(QFile::remove(second->m_strOriginalFile));
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(first, 0);
    dialog.show();
    CEditorDriver drive(dialog);
    drive.AddText();
    drive.ClickDialogButton(IDC_MODIFY_SAVE);
    m_ui->m_asked.clear();
    drive.ClickDialogButton(IDC_MODIFY_NEXT);
    // Exactly one text: the failure to load. The Save just before means that there is no question
    // about changes in front of it.
    ASSERT_EQ(m_ui->Texts().size(), 1);
    EXPECT_TRUE(m_ui->Texts()[0].startsWith(QStringLiteral("Can not load file")))
        << m_ui->Texts()[0].toStdString();
    EXPECT_EQ(dialog.Picture(), first);
    EXPECT_EQ(dialog.PictureIndex(), 0);
    EXPECT_EQ(dialog.Canvas().Items().size(), 1u) << "the shown picture with its saved text";
    drive.Flip();
    drive.ClickDialogButton(IDC_MODIFY_SAVE);
    // A temp path equal to the source shows that no copy was made for the second picture, although
    // the editor had tried to open it.
    EXPECT_EQ(second->m_strTempFile, second->m_strOriginalFile);
    EXPECT_TRUE(second->m_editRecords.IsEmpty());
    // The text from the first Save and the flip from the second: after the failed move the editor
    // still saves into the picture it shows.
    EXPECT_EQ(first->m_editRecords.GetCount(), 2);
    dialog.OnCancelButton();
}

// A picture turned on the photos page opens turned; a typed text shows whole in its grown box; Reset
// then shows the source as it is until a Save.
TEST_F(ModifyDialog, GalleryTurnedPictureTypedTextAndReset)
{
    const QString gallery = GalleryDir();
    QDir().mkpath(gallery);
    CSlideImageItem* picture = MakeSlideshow(1)->GetImage(0);
    ASSERT_EQ(picture->RotateRight(g_Project.m_paths.m_strWorkingFolder, g_Project.m_workingCopies), 0);
    // The turn is recorded by the test itself next to the turned working copy, because the editor
    // rebuilds its state from the records.
    picture->AppendEditRecord(std::make_unique<CEditRecord>(), kEditRotateRight90);
    CModifyDialog dialog(nullptr, g_Project);
    dialog.SetPicture(picture, 0);
    dialog.show();
    CEditorDriver drive(dialog);
    // Turned to 900 x 1200 and fitted to a height of 480, the picture is 360 wide. After the Reset
    // the source's 1200 x 900 gives 640 again.
    ASSERT_EQ(dialog.Canvas().GetShownWidth(), 360);
    drive.AddText();
    drive.TypeText(QStringLiteral("Ciao Roma 2026"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().toImage().save(gallery + "/modifydialog_turned_typed.png"));
    drive.ClickDialogButton(IDC_MODIFY_SAVE);
    drive.ClickDialogButton(IDC_MODIFY_RESET);
    EXPECT_EQ(dialog.Canvas().GetShownWidth(), 640);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().toImage().save(gallery + "/modifydialog_reset_unsaved.png"));
    m_ui->m_answers = {kIdNo};
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(m_ui->Texts(), QStringList{kQuestion});
    // The turn and the text are both still stored: the Reset was never saved, and No gave it up.
    ASSERT_EQ(picture->m_editRecords.GetCount(), 2);
}

} // namespace
