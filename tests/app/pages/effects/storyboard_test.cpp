/*
 * Drives the storyboard widget with synthetic mouse, key, wheel and drag events, then checks its
 * cells, selection, scroll position and drawn pixels against the slideshow data behind it. A
 * shared fixture places the widget in a host window that counts the messages the storyboard sends,
 * and its helpers turn a cell number into a point to press. Tests usually make and load a
 * slideshow first, then act on it, then compare the cell texts with the pictures' own values.
 * Those points are relative to the first visible cell, so a cell has to be scrolled into view
 * before it is pressed. Tables of cases cover cell counts, time entry, drop targets, deletion and
 * keys.
 */
#include "app/pages/effects/effectcovers.h"
#include "app/pages/effects/imageline.h"
#include "app/pages/effects/numericinplaceedit.h"
#include "app/viewsfixture.h"
#include "model/imageeffects.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "resourceids.h"
#include "widgets/skinbutton.h"

#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QtMath>

namespace {

constexpr int kCell = StoryboardCellWidth;

// Holds the storyboard under test and the script helpers. The pixel offsets in the helpers repeat
// the cell layout, so a change of that layout has to be made here too, or the clicks land on
// another part of the cell.
class StoryboardTest : public CViewsTest
{
protected:
    // The effect covers are loaded into the document before the storyboard is built on it. The
    // host is made the active window because Qt gives keyboard focus only inside the active
    // window, and several tests check hasFocus().
    StoryboardTest()
    {
        LoadEffectCoverBitmaps(m_doc.m_effectSet);
        m_line = new CImageLine(&m_host, m_doc);
        m_line->move(10, 10);
        m_line->show();
        QApplication::setActiveWindow(&m_host);
    }
    // The menu runner is static, so it outlives the storyboard and the test. Runners set by the
    // tests capture local variables by reference, and clearing the runner here keeps a later test
    // from calling one whose variables are gone.
    ~StoryboardTest() override { CImageLine::SetMenuRunner({}); }
    // Makes a slideshow of n pictures and loads it into the storyboard. The counter gives a new
    // name on each call, show0, then show1. Tests that need a slideshow which is not on display
    // call MakeSlideshow themselves.
    CSlideshow& Show(int n)
    {
        CSlideshow& slideshow = MakeSlideshow(QStringLiteral("show%1").arg(m_nShows++), n);
        m_line->LoadSlideshow(&slideshow);
        return slideshow;
    }
    // Left edge of a cell in widget coordinates. With cell 2 first in view, cell 5 starts at 3 *
    // kCell. A cell left of the first visible one gives a negative x, which no click can reach.
    QPoint Origin(int cell) const { return QPoint((cell - m_line->FirstVisible()) * kCell, 0); }
    // The part of a cell right of the separator. A drop here means after this picture, and a right
    // press opens the picture's menu.
    QPoint PicturePart(int cell) const { return Origin(cell) + QPoint(100, 40); }
    // The part left of the separator. A drop here means before this picture, and a right press
    // opens the transition's menu.
    QPoint TransitionPart(int cell) const { return Origin(cell) + QPoint(20, 85); }
    // Near the middle of the display-time label, which covers x 54 to 133 and y 78 to 90 of the
    // cell. A click here opens the editor instead of selecting.
    QPoint PictureTimeLabel(int cell) const { return Origin(cell) + QPoint(94, 84); }
    // Near the middle of the transition-time label, which covers x 6 to 45 and y 56 to 68 of the
    // cell.
    QPoint TransitionTimeLabel(int cell) const { return Origin(cell) + QPoint(26, 62); }
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(m_line, Qt::LeftButton, modifiers, at);
    }
    // Presses on a selected picture and moves: the storyboard's own drag, played by the script.
    void DragFrom(int cell, const std::vector<QPoint>& path, std::function<void()> beforeDrop = {})
    {
        // The script has to exist before the mouse moves, because the move is what starts the drag
        // that it plays. The path holds the points visited in order, and beforeDrop lets a test
        // change the state while the drag is still under way.
        CScriptedDrag script(m_line, path, std::move(beforeDrop));
        QTest::mousePress(m_line, Qt::LeftButton, Qt::NoModifier, PicturePart(cell));
        // Twelve pixels exceed Qt's default start distance of ten, so the press turns into a drag
        // and not into a click. The cell must already be selected: from an unselected picture the
        // same movement selects a range.
        QTest::mouseMove(m_line, PicturePart(cell) + QPoint(12, 0));
        QTest::mouseRelease(m_line, Qt::LeftButton, Qt::NoModifier, PicturePart(cell) + QPoint(12, 0));
        // Proves that the drag really started and reached its drop. Without this check, a test
        // that expects an unchanged order would also pass when no drag took place.
        EXPECT_EQ(script.m_nDrops, 1);
    }

    CImageLine* m_line = nullptr;
    int m_nShows = 0;
};

// One picture count and the number of cells expected for it. A loaded slideshow gets two cells
// more than its pictures, counting at least five pictures: 0 and 3 both give 7, and 10 gives 12.
// With no slideshow there are 5 cells.
struct CCellCountCase
{
    int m_nPictures; // -1: no slideshow
    int m_nCells;
};

class StoryboardCellCounts : public StoryboardTest, public testing::WithParamInterface<CCellCountCase>
{
};

TEST_P(StoryboardCellCounts, ShowsFiveCellsAndTwoPlaceholdersPastTheLastPicture)
{
    const CCellCountCase c = GetParam();
    // For -1 nothing is loaded, so the storyboard is tested in the state its constructor leaves.
    // The loop below then expects no picture cell, as no index is less than -1.
    if (c.m_nPictures >= 0) Show(c.m_nPictures);
    EXPECT_EQ(m_line->VisibleCount(), 5);
    EXPECT_EQ(m_line->CellCount(), c.m_nCells);
    for (int i = 0; i < m_line->CellCount(); ++i)
        EXPECT_EQ(m_line->Cell(i).IsPicture(), i < c.m_nPictures) << i;
    // The bar's maximum counts all the cells, not just those that can come first in view. With 12
    // cells it is 12 * kCell, although the first visible cell stops at 7. The twenty page steps
    // below therefore run into that limit.
    EXPECT_EQ(m_line->ScrollBar()->maximum(), c.m_nCells * kCell);
    // However far the bar goes, the first visible cell stays within cells - visible.
    for (int i = 0; i < 20; ++i)
        m_line->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m_line->FirstVisible(), c.m_nCells - 5);
    EXPECT_LE(m_line->ScrollPosition(), c.m_nCells * kCell);
    for (int i = 0; i < 40; ++i)
        m_line->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(m_line->FirstVisible(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, StoryboardCellCounts,
                         testing::Values(CCellCountCase{-1, 5}, CCellCountCase{0, 7}, CCellCountCase{3, 7},
                                         CCellCountCase{10, 12}));

TEST_F(StoryboardTest, CellsShowTimesStartsAndPlaceholderTexts)
{
    CSlideshow& slideshow = Show(3);
    // Pictures of the fixture start with 3 seconds of display and 2 seconds of transition. Many
    // expectations further down rest on these two values.
    EXPECT_EQ(m_line->Cell(1).PictureTimeText(), "3");
    EXPECT_EQ(m_line->Cell(1).TransitionTimeText(), "2");
    EXPECT_EQ(m_line->Cell(1).StartText(), slideshow.GetImage(1)->GetStartTimeText());
    EXPECT_EQ(m_line->Cell(1).IndexText(), "1");
    // Three pictures give seven cells, so cell 4 is a placeholder. It shows fixed sample texts
    // with a seconds mark, unlike the bare numbers of a picture cell.
    EXPECT_EQ(m_line->Cell(4).PictureTimeText(), "60\"");
    EXPECT_EQ(m_line->Cell(4).TransitionTimeText(), "10\"");
    EXPECT_EQ(m_line->Cell(4).StartText(), "00:00:00");
    // The back buffer holds the visible cells: the selected fill shows in blue.
    Click(PicturePart(1));
    // The two sampled points lie at the same place in neighbouring cells, away from the labels and
    // the picture. Cell 1 is selected and filled blue, while cell 0 stays white.
    EXPECT_EQ(m_line->BackBuffer().pixel(kCell + 20, 5), qRgb(0, 0, 255));
    EXPECT_EQ(m_line->BackBuffer().pixel(20, 5), qRgb(255, 255, 255));
}

TEST_F(StoryboardTest, ClickCtrlAndShiftSelect)
{
    Show(8);
    Click(PicturePart(1));
    EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{1}));
    // Ctrl adds to the selection and also moves the current cell, yet the Shift click that follows
    // still counts from picture 1, the first one selected, and so gives 1 to 4.
    Click(PicturePart(3), Qt::ControlModifier);
    EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{1, 3}));
    // Shift selects from the first selected picture and drops the others.
    Click(PicturePart(4), Qt::ShiftModifier);
    EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{1, 2, 3, 4}));
    Click(PicturePart(0), Qt::ControlModifier);
    EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
    // A press on a selected picture released without moving clears the selection.
    Click(PicturePart(2));
    EXPECT_TRUE(m_line->SelectedIndices().empty());
    EXPECT_EQ(m_line->State(), StoryboardState::Idle);
    // A drag of the range selects what it passes over.
    QTest::mousePress(m_line, Qt::LeftButton, Qt::NoModifier, PicturePart(1));
    // The click before this cleared the selection, so the press landed on an unselected picture
    // and the movement selects a range. On a selected picture it would begin a move of the
    // pictures instead.
    QTest::mouseMove(m_line, PicturePart(3));
    QTest::mouseRelease(m_line, Qt::LeftButton, Qt::NoModifier, PicturePart(3));
    EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{1, 2, 3}));
    // Ctrl+A selects every picture, no placeholder.
    QTest::keyClick(m_line, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_line->SelectedIndices().size(), 8u);
    // A plain press on a placeholder clears it.
    m_line->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    m_line->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Eight pictures make ten cells, and with five visible the first visible cell can be at most
    // 5. Cell 9, a placeholder, is then the last one in view and can be clicked.
    ASSERT_EQ(m_line->FirstVisible(), 5);
    Click(PicturePart(9));
    EXPECT_TRUE(m_line->SelectedIndices().empty());
}

// One entry into a time field and the value that must result. Display times are held to 1 to 200
// and transition times to 0 to 10: 250 becomes 200, 12 becomes 10, and a display time of 0 becomes
// 1.
struct CTimeEditCase
{
    const char* m_pszName;
    bool m_bPictureTime;
    QString m_strTyped; // after clearing the field
    // True ends the entry with Escape, which must keep the old value and send no change message.
    // False ends it with Return.
    bool m_bEscape;
    int m_nExpected;
};

class StoryboardTimeEdit : public StoryboardTest, public testing::WithParamInterface<CTimeEditCase>
{
};

TEST_P(StoryboardTimeEdit, ClampsOrKeepsTheValue)
{
    const CTimeEditCase c = GetParam();
    CSlideshow& slideshow = Show(4);
    // Total length before the edit. It is compared only in the Escape cases, where a length that
    // moved would show that the typed value had reached the slideshow.
    const int before = slideshow.GetTotalFrames();
    Click(c.m_bPictureTime ? PictureTimeLabel(2) : TransitionTimeLabel(2));
    CNumericInPlaceEdit* edit = m_line->InPlaceEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(m_line->State(),
              c.m_bPictureTime ? StoryboardState::EditPictureTime : StoryboardState::EditTransitionTime);
    EXPECT_EQ(edit->text(), c.m_bPictureTime ? "3" : "2");
    // The editor covers its label and two pixels more on each side. The display-time label at 54,
    // 78 with size 80 by 13 gives an editor at 52, 76 with size 84 by 17, moved to cell 2.
    EXPECT_EQ(edit->geometry(), (c.m_bPictureTime ? QRect(54, 78, 80, 13) : QRect(6, 56, 40, 13))
                                    .translated(Origin(2))
                                    .adjusted(-2, -2, 2, 2));
    QTest::keyClick(edit, Qt::Key_End);
    // The old values have one digit, so a single Backspace leaves the field empty. The
    // PictureEmptyKeepsOld case then presses Return on an empty field and expects the old 3, not a
    // clamped 0.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // The letter and the sign must be dropped without spoiling the number. The typed 17 arrives as
    // 17x- and has to be stored as 17.
    QTest::keyClicks(edit, c.m_strTyped + "x-"); // no letters, no signs
    QTest::keyClick(edit, c.m_bEscape ? Qt::Key_Escape : Qt::Key_Return);
    // Lets whatever closing the editor has queued be handled first, since the checks below look
    // for the editor being gone and for the message count.
    QCoreApplication::processEvents();
    const CSlideEffect& effect = slideshow.GetImage(2)->m_setting.m_effect;
    EXPECT_EQ(c.m_bPictureTime ? effect.m_nStillTime : effect.m_nTransitionTime, c.m_nExpected);
    EXPECT_EQ(c.m_bPictureTime ? m_line->Cell(2).PictureTimeText() : m_line->Cell(2).TransitionTimeText(),
              QString::number(c.m_nExpected));
    EXPECT_EQ(m_line->InPlaceEdit(), nullptr);
    EXPECT_EQ(m_line->State(), StoryboardState::Idle);
    // Return reports a change once even when the stored number equals the old one: the
    // PictureEmptyKeepsOld case expects a message although the time stays 3.
    EXPECT_EQ(m_host.Count(UM_STORYBOARD_CHANGED), c.m_bEscape ? 0 : 1);
    // Later start times follow the new duration.
    EXPECT_EQ(m_line->Cell(3).StartText(), slideshow.GetImage(3)->GetStartTimeText());
    if (c.m_bEscape) {
        EXPECT_EQ(slideshow.GetTotalFrames(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, StoryboardTimeEdit,
                         testing::Values(CTimeEditCase{"PictureZero", true, "0", false, 1},
                                         CTimeEditCase{"PictureTooLong", true, "250", false, 200},
                                         CTimeEditCase{"PictureTyped", true, "17", false, 17},
                                         CTimeEditCase{"PictureEmptyKeepsOld", true, "", false, 3},
                                         CTimeEditCase{"PictureEscape", true, "9", true, 3},
                                         CTimeEditCase{"TransitionTooLong", false, "12", false, 10},
                                         CTimeEditCase{"TransitionZero", false, "0", false, 0},
                                         CTimeEditCase{"TransitionEscape", false, "5", true, 2}),
                         [](const testing::TestParamInfo<CTimeEditCase>& info) {
                             return std::string(info.param.m_pszName);
                         });

TEST_F(StoryboardTest, PressElsewhereCommitsTheOpenEdit)
{
    CSlideshow& slideshow = Show(4);
    Click(PictureTimeLabel(1));
    ASSERT_NE(m_line->InPlaceEdit(), nullptr);
    // The text opens selected and the arrows and End are swallowed: typing replaces it.
    QTest::keyClick(m_line->InPlaceEdit(), Qt::Key_End);
    // Were End to undo the selection, these digits would follow the old 3 and make 338. Expecting
    // 38 shows that the text was still selected when typing began.
    QTest::keyClicks(m_line->InPlaceEdit(), "38");
    // This one press has two effects, both checked below: it writes the open entry to picture 1,
    // and it selects picture 3 as it would with no editor open.
    Click(PicturePart(3));
    EXPECT_EQ(slideshow.GetImage(1)->m_setting.m_effect.m_nStillTime, 38);
    EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{3}));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_host.Count(UM_STORYBOARD_CHANGED), 1);
}

// One move of selected pictures onto a target cell. The fixture names its pictures by their first
// position, so the expected list shows directly where each one went.
struct CDropCase
{
    const char* m_pszName;
    // The first index is clicked plainly and is also the one the drag starts from. The others are
    // added with Ctrl.
    std::vector<int> m_selected;
    int m_nTarget;
    // True drops on the transition part and inserts before the target, false drops on the picture
    // part and inserts after it.
    bool m_bLeftPart;
    QStringList m_expected;
    // Positions after the move, not before it. When 0 and 1 go behind 3, the order becomes 2, 3,
    // 0, 1, 4, 5, and the same two pictures are then selected at 2 and 3.
    std::vector<int> m_selectedAfter;
};

class StoryboardDrop : public StoryboardTest, public testing::WithParamInterface<CDropCase>
{
};

TEST_P(StoryboardDrop, MovesTheSelectionBeforeOrAfterTheTarget)
{
    const CDropCase c = GetParam();
    CSlideshow& slideshow = Show(6);
    Click(PicturePart(c.m_selected.front()));
    for (size_t i = 1; i < c.m_selected.size(); ++i)
        Click(PicturePart(c.m_selected[i]), Qt::ControlModifier);
    const QPoint at = c.m_bLeftPart ? TransitionPart(c.m_nTarget) : PicturePart(c.m_nTarget);
    // The path goes over the picture part first and then to the final point. For a drop on the
    // left part the insertion mark thus has to change sides before the drop, and the side that
    // counts is the last one.
    DragFrom(c.m_selected.front(), {PicturePart(c.m_nTarget), at});
    EXPECT_EQ(Names(slideshow), c.m_expected);
    EXPECT_EQ(m_line->SelectedIndices(), c.m_selectedAfter);
    EXPECT_EQ(m_line->State(), StoryboardState::Idle);
    for (int i = 0; i < m_line->CellCount(); ++i)
        EXPECT_FALSE(m_line->Cell(i).HasDropMarker());
    // Cells follow the new order.
    EXPECT_EQ(m_line->Cell(1).StartText(), slideshow.GetImage(1)->GetStartTimeText());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, StoryboardDrop,
    testing::Values(CDropCase{"BeforeOnLeftPart", {3}, 1, true, {"0", "3", "1", "2", "4", "5"}, {1}},
                    CDropCase{"AfterOnRightPart", {3}, 1, false, {"0", "1", "3", "2", "4", "5"}, {2}},
                    CDropCase{"TwoAfter", {0, 1}, 3, false, {"2", "3", "0", "1", "4", "5"}, {2, 3}},
                    CDropCase{
                        "OnSelectedChangesNothing", {1, 2}, 2, true, {"0", "1", "2", "3", "4", "5"}, {1, 2}}),
    [](const testing::TestParamInfo<CDropCase>& info) { return std::string(info.param.m_pszName); });

TEST_F(StoryboardTest, DropAfterASlideshowSwitchMidDragChangesNothing)
{
    CSlideshow& first = Show(6);
    // Both slideshows have six pictures, so the dragged index 3 and target 1 are valid in the new
    // one too. Only noticing that the slideshow changed can keep the drop from reordering it.
    CSlideshow& second = MakeSlideshow("other", 6);
    Click(PicturePart(3));
    // The switch happens while the drag is under way, between its start in the first slideshow and
    // its drop.
    DragFrom(3, {TransitionPart(1)}, [&] { m_line->LoadSlideshow(&second); });
    EXPECT_EQ(Names(first), (QStringList{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(Names(second), (QStringList{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(m_line->Slideshow(), &second);
}

TEST_F(StoryboardTest, DropsFromOutsideTheProcessAreRefused)
{
    CSlideshow& slideshow = Show(6);
    Click(PicturePart(3));
    QMimeData foreign;
    // The record has the right format and names exactly the selected picture. It lacks only what
    // MakeDragData adds, and that alone must be enough to refuse it.
    foreign.setData(kImageLineClipFormat, EncodeIndexRecord({3}));
    EXPECT_FALSE(DropOn(m_line, TransitionPart(1), &foreign));
    QMimeData transition;
    // Effect records carry the transition type plus one, as in the accepted drop of the next test.
    transition.setData(kTransitionEffectClipFormat, EncodeEffectRecord(1 + TRANSITION_FLIP));
    EXPECT_FALSE(DropOn(m_line, PicturePart(1), &transition));
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "1", "2", "3", "4", "5"}));
    EXPECT_NE(slideshow.GetImage(1)->m_setting.m_effect.Transition().GetType(), TRANSITION_FLIP);
    // A forged selection of our own format with other indices than the selection is no drag of ours.
    std::unique_ptr<QMimeData> forged(MakeDragData(kImageLineClipFormat, EncodeIndexRecord({0, 4})));
    DropOn(m_line, TransitionPart(1), forged.get());
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "1", "2", "3", "4", "5"}));
}

TEST_F(StoryboardTest, TransitionDroppedOnAPictureShowsAtOnce)
{
    CSlideshow& slideshow = Show(3);
    std::unique_ptr<QMimeData> data(
        MakeDragData(kTransitionEffectClipFormat, EncodeEffectRecord(1 + TRANSITION_FLIP)));
    // The drop goes to picture 2 with nothing selected, so the transition applies to the cell
    // under the pointer and not to a selection.
    EXPECT_TRUE(DropOn(m_line, PicturePart(2), data.get()));
    EXPECT_EQ(slideshow.GetImage(2)->m_setting.m_effect.Transition().GetType(), TRANSITION_FLIP);
    // Picture 1 is the target of the bad record below. Its type is noted first, so that the check
    // does not depend on which transition new pictures start with.
    const int before = slideshow.GetImage(1)->m_setting.m_effect.Transition().GetType();
    // On a placeholder, or with an effect index outside the set, nothing happens.
    EXPECT_TRUE(DropOn(m_line, PicturePart(4), data.get()));
    std::unique_ptr<QMimeData> bad(MakeDragData(kTransitionEffectClipFormat, EncodeEffectRecord(99)));
    DropOn(m_line, PicturePart(1), bad.get());
    EXPECT_EQ(slideshow.GetImage(1)->m_setting.m_effect.Transition().GetType(), before);
    for (int i = 0; i < m_line->CellCount(); ++i)
        EXPECT_FALSE(m_line->Cell(i).HasTransitionHighlight());
}

struct CDeleteAllCase
{
    const char* m_pszName;
    bool m_bOtherSlideshow;
};

class StoryboardDeleteAll : public StoryboardTest, public testing::WithParamInterface<CDeleteAllCase>
{
};

TEST_P(StoryboardDeleteAll, RemovesTheSlideshowAndShowsTheCurrentOne)
{
    // The slideshow to keep is made first and is never loaded by the test. When the storyboard
    // shows it at the end, it must have loaded it by itself.
    CSlideshow* other = GetParam().m_bOtherSlideshow ? &MakeSlideshow("keep", 2) : nullptr;
    CSlideshow& doomed = MakeSlideshow("doomed", 3);
    m_line->LoadSlideshow(&doomed);
    QTest::keyClick(m_line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_line, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_doc.GetSlideshowCount(), other ? 1 : 0);
    EXPECT_EQ(m_line->Slideshow(), other);
    // The two pictures of the remaining slideshow give seven cells. With no slideshow left the
    // storyboard falls back to its five empty ones.
    EXPECT_EQ(m_line->CellCount(), other ? 7 : 5);
    // One message for the whole deletion, not one for each of the three pictures.
    EXPECT_EQ(m_host.Count(UM_STORYBOARD_CHANGED), 1);
    // Nothing more can be done through the gone slideshow.
    QTest::keyClick(m_line, Qt::Key_Delete);
    EXPECT_EQ(doomed.GetImageCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Projects, StoryboardDeleteAll,
                         testing::Values(CDeleteAllCase{"AnotherRemains", true},
                                         CDeleteAllCase{"LastOne", false}),
                         [](const testing::TestParamInfo<CDeleteAllCase>& info) {
                             return std::string(info.param.m_pszName);
                         });

TEST_F(StoryboardTest, DeletingPicturesRenumbersTheRest)
{
    CSlideshow& slideshow = Show(5);
    Click(PicturePart(1));
    Click(PicturePart(2), Qt::ControlModifier);
    QTest::keyClick(m_line, Qt::Key_Delete);
    EXPECT_EQ(Names(slideshow), (QStringList{"0", "3", "4"}));
    // Seven cells less two: still a full row, so no placeholders are added.
    ASSERT_EQ(m_line->CellCount(), 5);
    // Pictures 0, 3 and 4 fill cells 0 to 2, so the first placeholder is now cell 3.
    EXPECT_FALSE(m_line->Cell(3).IsPicture());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_line->Cell(i).IndexText(), QString::number(i));
        EXPECT_EQ(m_line->Cell(i).StartText(), slideshow.GetImage(i)->GetStartTimeText());
    }
    // 3 s and 2 s at 29.97: the video shows the next picture from frame 119, 3.97 s in.
    EXPECT_EQ(m_line->Cell(1).StartText(), "00:00:03");
    EXPECT_TRUE(m_line->SelectedIndices().empty());
}

TEST_F(StoryboardTest, SlideshowRemovedElsewhereIsNeverWrittenThrough)
{
    CSlideshow& slideshow = Show(4);
    Click(PicturePart(1));
    // Removes the slideshow from the document without telling the storyboard, which still has
    // picture 1 selected. Delete and the duration change then have a target they must leave alone.
    m_doc.RemoveSlideshow(0);
    QTest::keyClick(m_line, Qt::Key_Delete);
    m_line->ApplyPictureDuration(false, 9);
    EXPECT_EQ(slideshow.GetImageCount(), 4);
    EXPECT_EQ(slideshow.GetImage(0)->m_setting.m_effect.m_nStillTime, 3);
    EXPECT_TRUE(m_line->ToolTipTextAt(PicturePart(1)).isEmpty());
}

TEST_F(StoryboardTest, ApplyToAllOrSelectedPictures)
{
    CSlideshow& slideshow = Show(4);
    // The first argument true limits the change to the selected pictures, false reaches all of
    // them. The same holds for the transition and single-effect calls below.
    m_line->ApplyPictureDuration(true, 7); // nothing selected: nothing changes
    EXPECT_EQ(slideshow.GetImage(0)->m_setting.m_effect.m_nStillTime, 3);
    Click(PicturePart(1));
    Click(PicturePart(2), Qt::ControlModifier);
    m_line->ApplyPictureDuration(true, 7);
    m_line->ApplyTransitionDuration(false, 4);
    for (int i = 0; i < 4; ++i) {
        const CSlideEffect& e = slideshow.GetImage(i)->m_setting.m_effect;
        EXPECT_EQ(e.m_nStillTime, i == 1 || i == 2 ? 7 : 3) << i;
        EXPECT_EQ(e.m_nTransitionTime, 4);
        EXPECT_EQ(m_line->Cell(i).PictureTimeText(), QString::number(e.m_nStillTime));
        // A longer display time shifts the pictures after it, so the start texts are compared for
        // all four cells, including those whose own display time did not change.
        EXPECT_EQ(m_line->Cell(i).StartText(), slideshow.GetImage(i)->GetStartTimeText());
    }
    const std::unique_ptr<CTransitionParam> door = CreateTransitionParam(TRANSITION_DOOR);
    m_line->ApplyTransition(true, *door);
    EXPECT_EQ(slideshow.GetImage(2)->m_setting.m_effect.Transition().GetType(), TRANSITION_DOOR);
    EXPECT_NE(slideshow.GetImage(3)->m_setting.m_effect.Transition().GetType(), TRANSITION_DOOR);
    m_line->ApplySingleEffect(false, 0);
    // The 0 passed in is not stored as it is: picture 3 ends with 20.
    EXPECT_EQ(slideshow.GetImage(3)->m_setting.m_effect.m_nSingleEffect, 20);
}

// Pictures a folder import adds after the storyboard was loaded are part of "all": every one
// takes the applied transition and motion and gets its own cell; a selection made before stays.
TEST_F(StoryboardTest, ApplyToAllReachesPicturesAddedSinceTheLoad)
{
    CSlideshow& slideshow = Show(2);
    Click(PicturePart(1));
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(
            slideshow.AddImage(Picture(QStringLiteral("late/p%1.jpg").arg(i), 64, 48, QColor(Qt::green)),
                               m_doc.m_defaultSetting),
            0);
    const std::unique_ptr<CTransitionParam> door = CreateTransitionParam(TRANSITION_DOOR);
    m_line->ApplyTransition(false, *door);
    m_line->ApplySingleEffect(false, IMAGE_EFFECT_KIND_PAN_ZOOM);
    // The eight pictures went straight into the slideshow, so the storyboard has to notice them
    // when it applies the transition. Two loaded and eight added make ten pictures, and with the
    // two placeholders twelve cells.
    ASSERT_EQ(m_line->CellCount(), 12);
    for (int i = 0; i < slideshow.GetImageCount(); ++i) {
        const CSlideEffect& effect = slideshow.GetImage(i)->m_setting.m_effect;
        EXPECT_EQ(effect.Transition().GetType(), TRANSITION_DOOR) << i;
        EXPECT_LE(effect.m_nSingleEffect, 17) << i;
        EXPECT_TRUE(m_line->Cell(i).IsPicture()) << i;
    }
    EXPECT_EQ(m_line->SelectedIndices(), std::vector<int>{1});
    m_line->ApplyPictureDuration(true, 9);
    EXPECT_EQ(slideshow.GetImage(1)->m_setting.m_effect.m_nStillTime, 9);
    // Picture 1 goes from 3 to 9 seconds, which moves the start of picture 9. Its cell was made
    // after the load and has to follow all the same.
    EXPECT_EQ(m_line->Cell(9).StartText(), slideshow.GetImage(9)->GetStartTimeText());
}

TEST_F(StoryboardTest, RightPressOpensTheMenuOfThePart)
{
    CSlideshow& slideshow = Show(4);
    QString title;
    QStringList items;
    // The runner captures this by reference, so assigning another command later changes what the
    // next menu picks without setting a new runner.
    int chosen = ID_STORYBOARD_RANDOM_TRANSITION;
    // Stands in for the user: it records the title and entries, then returns the entry whose data
    // matches the chosen command. If no entry matches it returns null, which means that nothing
    // was picked.
    CImageLine::SetMenuRunner([&](QMenu& menu, QPoint) -> QAction* {
        title = menu.title();
        items.clear();
        QAction* pick = nullptr;
        for (QAction* action : menu.actions()) {
            items << action->text();
            if (action->data().toInt() == chosen) pick = action;
        }
        return pick;
    });
    QTest::mouseClick(m_line, Qt::RightButton, Qt::NoModifier, TransitionPart(2));
    EXPECT_EQ(title, "Image line effect");
    EXPECT_TRUE(items.contains("Edit transition duration"));
    // The right press selects its cell before the menu opens, so the chosen command has a picture
    // to work on.
    EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{2}));
    // The command has to store the transition that was drawn, not the random type itself. All four
    // pictures are checked, not only the selected one.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(slideshow.GetImage(i)->m_setting.m_effect.Transition().GetType(), TRANSITION_RANDOM);

    chosen = ID_STORYBOARD_EDIT_IMAGE_TIME;
    QTest::mouseClick(m_line, Qt::RightButton, Qt::NoModifier, PicturePart(3));
    EXPECT_EQ(title, "Image Line Image");
    EXPECT_TRUE(items.contains("Delete Image effect (No Pan/Zoom/Ratate)"));
    ASSERT_NE(m_line->InPlaceEdit(), nullptr);
    EXPECT_EQ(m_line->State(), StoryboardState::EditPictureTime);
    QTest::keyClick(m_line->InPlaceEdit(), Qt::Key_Escape);

    // On the separator and on placeholders no menu opens.
    title.clear();
    // An x of 50 lies between the transition label, which ends at 45, and the picture's label,
    // which starts at 54. The title was cleared before, so it stays empty only if the runner is
    // not called.
    QTest::mouseClick(m_line, Qt::RightButton, Qt::NoModifier, Origin(1) + QPoint(50, 40));
    QTest::mouseClick(m_line, Qt::RightButton, Qt::NoModifier, PicturePart(4));
    EXPECT_TRUE(title.isEmpty());
}

TEST_F(StoryboardTest, TooltipNamesTheIndexAndSingleEffect)
{
    CSlideshow& slideshow = Show(3);
    slideshow.GetImage(1)->m_setting.m_effect.m_nSingleEffect = 18;
    EXPECT_EQ(m_line->ToolTipTextAt(PicturePart(1)),
              QStringLiteral("Index:1   Single Effect: %1.").arg(ImageEffectNameTable[18]));
    // With three pictures, cell 3 is a placeholder and has no text.
    EXPECT_TRUE(m_line->ToolTipTextAt(PicturePart(3)).isEmpty());
    // Sent directly, so the test need not rest the pointer and wait for the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, PicturePart(1), m_line->mapToGlobal(PicturePart(1)));
    QCoreApplication::sendEvent(m_line, &help);
    EXPECT_EQ(QToolTip::text(), m_line->ToolTipTextAt(PicturePart(1)));
}

TEST_F(StoryboardTest, ThumbnailsReadyRedrawsOnlyItsSlideshow)
{
    CSlideshow& slideshow = Show(2);
    slideshow.GetImage(0)->m_thumbnail = QImage(80, 60, QImage::Format_RGB32);
    slideshow.GetImage(0)->m_thumbnail.fill(Qt::green);
    m_line->OnThumbnailsReady(slideshow.GetListIndex() + 1);
    // The thumbnail is already green here, but the ready signal named another slideshow, so the
    // back buffer must still show the old drawing. The point is the middle of an 80 by 60 picture
    // placed at 54, 17 in the cell.
    EXPECT_NE(m_line->BackBuffer().pixel(54 + 40, 17 + 30), qRgb(0, 255, 0));
    m_line->OnThumbnailsReady(slideshow.GetListIndex());
    EXPECT_EQ(m_line->BackBuffer().pixel(54 + 40, 17 + 30), qRgb(0, 255, 0));
}

TEST_F(StoryboardTest, TransitionPictureClickTellsTheParent)
{
    Show(2);
    // A click on the transition's small picture does two things: it sends the message to the host
    // and selects the cell.
    Click(Origin(1) + QPoint(20, 35));
    EXPECT_EQ(m_host.Count(UM_TRANSITION_ICON_CLICKED), 1);
    EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{1}));
}

// A selected cell is blue: its labels must stay readable on it.
TEST_F(StoryboardTest, SelectedCellsLabelsStandOutFromItsFill)
{
    Show(3);
    Click(PicturePart(1));
    ASSERT_EQ(m_line->SelectedIndices(), (std::vector<int>{1}));
    const QImage& buffer = m_line->BackBuffer();
    // Inside the start-time and display-time labels, frames excluded.
    for (const QRect label : {QRect(84 + 2, 1 + 2, 53 - 4, 13 - 4), QRect(54 + 2, 78 + 2, 80 - 4, 13 - 4)}) {
        int light = 0;
        // Moves the rectangle to cell 1, the selected one. The blue fill has no red or green, so a
        // pixel bright in both can only come from the text or its background.
        const QRect inCell = label.translated(kCell, 0);
        for (int y = inCell.top(); y <= inCell.bottom(); ++y)
            for (int x = inCell.left(); x <= inCell.right(); ++x)
                if (qRed(buffer.pixel(x, y)) > 160 && qGreen(buffer.pixel(x, y)) > 160) ++light;
        EXPECT_GT(light, 5) << "label at " << label.x() << "," << label.y();
    }
}

TEST_F(StoryboardTest, GalleryWithSelectionAndInsertionLine)
{
    CSlideshow& slideshow = Show(7);
    for (int i = 0; i < slideshow.GetImageCount(); ++i)
        slideshow.GetImage(i)->MakeThumbnail(1, true);
    m_line->OnThumbnailsReady(slideshow.GetListIndex());
    Click(PicturePart(1));
    Click(PicturePart(2), Qt::ControlModifier);
    std::unique_ptr<QMimeData> data(MakeDragData(kImageLineClipFormat, EncodeIndexRecord({1, 2})));
    // Enter and move are sent without a drop, which leaves the insertion mark standing for the
    // picture. The data carries the indices 1 and 2, the same as the selection.
    QDragEnterEvent enter(TransitionPart(4), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_line, &enter);
    QDragMoveEvent move(TransitionPart(4), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_line, &move);
    ASSERT_TRUE(m_line->Cell(4).HasDropMarker());
    QCoreApplication::processEvents();
    const QImage shot = m_host.grab(m_line->geometry().adjusted(-4, -4, 4, 4)).toImage();
    EXPECT_TRUE(shot.save(GalleryDir() + "/storyboard_selection_insertion.png"));
    // The left part was hovered, so the mark stands at the left edge of cell 4. Nothing is
    // scrolled, and cell 4 therefore starts at 4 * kCell in the back buffer.
    EXPECT_EQ(m_line->BackBuffer().pixel(4 * kCell + 1, 50), qRgb(0xFF, 0xD7, 0x00));
}

// One key press on the storyboard: Ctrl moves the current cell alone, Shift selects from the anchor.
struct CKey
{
    Qt::Key m_key;
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
};

// One key press with the state expected before and after it. The state before is checked as well,
// so a case whose preparation goes wrong is not mistaken for a fault of the key itself.
struct CStoryboardKeyCase
{
    const char* m_pszName;
    std::vector<CKey> m_before; // keys that make the state before
    int m_nCurrentBefore;
    std::vector<int> m_selectedBefore;
    CKey m_key;
    int m_nCurrentAfter;
    std::vector<int> m_selectedAfter;
    // Four whole cells fit, so the last picture, 9, is fully in view when cell 6 comes first.
    // Going from 3 to 4 scrolls by one because the fifth cell shows only in part.
    int m_nFirstVisibleAfter;
};

class StoryboardKeys : public StoryboardTest, public testing::WithParamInterface<CStoryboardKeyCase>
{
};

// Ten pictures: four whole cells show, the fifth in part.
TEST_P(StoryboardKeys, MoveTheCurrentCellAndTheSelection)
{
    const CStoryboardKeyCase& c = GetParam();
    Show(10);
    m_line->setFocus();
    // With no keys to replay the current cell is 0 and nothing is selected. That is why Left at
    // the first picture still changes something: it selects picture 0.
    for (const CKey& k : c.m_before)
        QTest::keyClick(m_line, k.m_key, k.m_modifiers);
    EXPECT_EQ(m_line->CurrentCell(), c.m_nCurrentBefore);
    EXPECT_EQ(m_line->SelectedIndices(), c.m_selectedBefore);
    QTest::keyClick(m_line, c.m_key.m_key, c.m_key.m_modifiers);
    EXPECT_EQ(m_line->CurrentCell(), c.m_nCurrentAfter);
    EXPECT_EQ(m_line->SelectedIndices(), c.m_selectedAfter);
    EXPECT_EQ(m_line->FirstVisible(), c.m_nFirstVisibleAfter);
    // Scrolling by keys ends on a whole cell, so the bar's value is an exact multiple of the cell
    // width.
    EXPECT_EQ(m_line->ScrollBar()->value(), m_line->FirstVisible() * kCell);
    EXPECT_EQ(m_line->State(), StoryboardState::Idle);
}

constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier, kCtrl = Qt::ControlModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, StoryboardKeys,
    testing::Values(
        CStoryboardKeyCase{"RightSelectsTheNext", {{Qt::Key_Right}}, 1, {1}, {Qt::Key_Right}, 2, {2}, 0},
        CStoryboardKeyCase{"LeftAtTheFirstSelectsIt", {}, 0, {}, {Qt::Key_Left}, 0, {0}, 0},
        CStoryboardKeyCase{
            "ShiftRightExtends", {{Qt::Key_Right}}, 1, {1}, {Qt::Key_Right, kShift}, 2, {1, 2}, 0},
        CStoryboardKeyCase{"ShiftEndSelectsToTheLast",
                           {{Qt::Key_Right}, {Qt::Key_Right}},
                           2,
                           {2},
                           {Qt::Key_End, kShift},
                           9,
                           {2, 3, 4, 5, 6, 7, 8, 9},
                           6},
        CStoryboardKeyCase{"ShiftLeftBackOverTheAnchor",
                           {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right, kShift}},
                           3,
                           {2, 3},
                           {Qt::Key_Home, kShift},
                           0,
                           {0, 1, 2},
                           0},
        CStoryboardKeyCase{
            "CtrlMovesOnlyTheFocus", {{Qt::Key_Right}}, 1, {1}, {Qt::Key_Right, kCtrl}, 2, {1}, 0},
        CStoryboardKeyCase{"CtrlSpaceAddsTheCurrent",
                           {{Qt::Key_Right}, {Qt::Key_Right, kCtrl}, {Qt::Key_Right, kCtrl}},
                           3,
                           {1},
                           {Qt::Key_Space, kCtrl},
                           3,
                           {1, 3},
                           0},
        CStoryboardKeyCase{"SpaceTogglesTheCurrentOff", {{Qt::Key_Right}}, 1, {1}, {Qt::Key_Space}, 1, {}, 0},
        CStoryboardKeyCase{"EndScrollsTheLastIntoView", {}, 0, {}, {Qt::Key_End}, 9, {9}, 6},
        CStoryboardKeyCase{"HomeScrollsBack", {{Qt::Key_End}}, 9, {9}, {Qt::Key_Home}, 0, {0}, 0},
        CStoryboardKeyCase{"PageDownMovesThreeCells", {}, 0, {}, {Qt::Key_PageDown}, 3, {3}, 0},
        CStoryboardKeyCase{"PageUpStopsAtTheFirst", {{Qt::Key_Right}}, 1, {1}, {Qt::Key_PageUp}, 0, {0}, 0},
        CStoryboardKeyCase{"RightPastTheWholeCellsScrollsOne",
                           {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right}},
                           3,
                           {3},
                           {Qt::Key_Right},
                           4,
                           {4},
                           1},
        CStoryboardKeyCase{"RightAtTheLastStays", {{Qt::Key_End}}, 9, {9}, {Qt::Key_Right}, 9, {9}, 6}),
    [](const testing::TestParamInfo<CStoryboardKeyCase>& info) { return std::string(info.param.m_pszName); });

// A click makes its cell the current one: the keys go on from there.
TEST_F(StoryboardTest, KeysGoOnFromTheClickedCell)
{
    Show(6);
    Click(PicturePart(2));
    // The click on picture 2 also set the anchor, so Shift+Right selects 2 and 3 and not a range
    // from the first cell.
    QTest::keyClick(m_line, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m_line->CurrentCell(), 3);
    EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{2, 3}));
    // Without pictures there is no current cell and the keys change nothing.
    m_line->Clear();
    QTest::keyClick(m_line, Qt::Key_Right);
    EXPECT_EQ(m_line->CurrentCell(), -1);
    EXPECT_TRUE(m_line->SelectedIndices().empty());
}

// F2 and Enter open the current cell's display time; Escape leaves it as it was, Enter writes it,
// and the keys go on from the storyboard.
TEST_F(StoryboardTest, F2OrEnterEditsTheCurrentPicturesTime)
{
    CSlideshow& slideshow = Show(8);
    m_line->setFocus();
    // Five steps reach picture 5, which lies outside the first view. The storyboard has scrolled
    // by now, and the editor's place below is computed from the new first visible cell.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(m_line, Qt::Key_Right);
    ASSERT_EQ(m_line->CurrentCell(), 5);
    for (Qt::Key open : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(open);
        QTest::keyClick(m_line, open);
        CNumericInPlaceEdit* edit = m_line->InPlaceEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(m_line->State(), StoryboardState::EditPictureTime);
        EXPECT_TRUE(edit->hasFocus());
        // An editor opened in a partly visible cell would be cut off at the edge, so the whole
        // rectangle has to lie inside the storyboard.
        EXPECT_TRUE(m_line->rect().contains(edit->geometry())) << "the cell is scrolled into view";
        EXPECT_EQ(edit->geometry(), QRect(54, 78, 80, 13).translated(Origin(5)).adjusted(-2, -2, 2, 2));
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("9"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_line->InPlaceEdit(), nullptr);
        EXPECT_EQ(slideshow.GetImage(5)->m_setting.m_effect.m_nStillTime, 3);
        // Focus has to return from the closed editor, or the next key of the loop would not reach
        // the storyboard.
        EXPECT_TRUE(m_line->hasFocus());
    }
    // Three entries were abandoned with Escape, and none of them may report a change. The count of
    // 1 further down thus belongs to the entry ended with Return.
    EXPECT_EQ(m_host.Count(UM_STORYBOARD_CHANGED), 0);
    QTest::keyClick(m_line, Qt::Key_F2);
    ASSERT_NE(m_line->InPlaceEdit(), nullptr);
    QTest::keyClick(m_line->InPlaceEdit(), Qt::Key_End);
    QTest::keyClick(m_line->InPlaceEdit(), Qt::Key_Backspace);
    QTest::keyClicks(m_line->InPlaceEdit(), QStringLiteral("12"));
    QTest::keyClick(m_line->InPlaceEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(slideshow.GetImage(5)->m_setting.m_effect.m_nStillTime, 12);
    EXPECT_EQ(m_line->Cell(5).PictureTimeText(), "12");
    EXPECT_EQ(m_host.Count(UM_STORYBOARD_CHANGED), 1);
    EXPECT_TRUE(m_line->hasFocus());
    // Delete goes on deleting the selection, as before.
    QTest::keyClick(m_line, Qt::Key_Delete);
    // Picture 5 is still selected after the edit, so Delete removes that one picture and leaves
    // seven of the eight.
    EXPECT_EQ(slideshow.GetImageCount(), 7);
}

// The Menu key and Shift+F10 open the current picture's menu at its cell, selecting it alone.
TEST_F(StoryboardTest, MenuKeyOpensTheCellsMenuAtTheCell)
{
    Show(8);
    m_line->setFocus();
    QString title;
    QPoint at;
    // Records where the menu would open and returns null, so no command runs and the second key
    // meets the same pictures.
    CImageLine::SetMenuRunner([&](QMenu& menu, QPoint globalPos) -> QAction* {
        title = menu.title();
        at = globalPos;
        return nullptr;
    });
    QTest::keyClick(m_line, Qt::Key_Right);
    // Right selected picture 1, and Ctrl+Space takes it out again. Ctrl+End then moves the current
    // cell to 7 without selecting it, which gives a current cell with an empty selection.
    QTest::keyClick(m_line, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(m_line, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(m_line->SelectedIndices().empty());
    for (const CKey key : {CKey{Qt::Key_Menu}, CKey{Qt::Key_F10, Qt::ShiftModifier}}) {
        title.clear();
        QTest::keyClick(m_line, key.m_key, key.m_modifiers);
        EXPECT_EQ(title, "Image Line Image");
        EXPECT_EQ(m_line->SelectedIndices(), (std::vector<int>{7}));
        // The menu position is in screen coordinates, so the cell is mapped to the screen before
        // the two are compared. The position must also lie within the storyboard, as checked next.
        const QRect cell(m_line->mapToGlobal(Origin(7)), QSize(kCell, StoryboardCellHeight));
        EXPECT_TRUE(cell.contains(at)) << at.x() << "," << at.y();
        EXPECT_TRUE(m_line->rect().contains(m_line->mapFromGlobal(at)));
    }
    // F10 alone is not the menu key.
    title.clear();
    QTest::keyClick(m_line, Qt::Key_F10);
    EXPECT_TRUE(title.isEmpty());
}

TEST_F(StoryboardTest, WheelScrollsACellANotch)
{
    Show(10);
    // Sends a wheel turn with only an angle and no pixel distance. An ordinary notch is 120 units,
    // and a negative value scrolls towards later pictures.
    auto turn = [this](int delta) {
        QWheelEvent wheel(QPointF(100, 50), QPointF(m_line->mapToGlobal(QPoint(100, 50))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_line, &wheel);
    };
    turn(-120);
    EXPECT_EQ(m_line->FirstVisible(), 1);
    // Two notches in one event have to count as two cells, from 1 to 3.
    turn(-240);
    EXPECT_EQ(m_line->FirstVisible(), 3);
    // A fine wheel's small steps add up to a notch.
    turn(60);
    EXPECT_EQ(m_line->FirstVisible(), 3);
    // The first half notch moved nothing but was kept: 60 and 60 make 120, which goes back one
    // cell from 3 to 2.
    turn(60);
    EXPECT_EQ(m_line->FirstVisible(), 2);
    for (int i = 0; i < 20; ++i)
        turn(-120);
    // Ten pictures make twelve cells and five are visible, so the twenty further notches stop at
    // 7.
    EXPECT_EQ(m_line->FirstVisible(), m_line->CellCount() - m_line->VisibleCount());
    EXPECT_EQ(m_line->ScrollPosition(), m_line->ScrollBar()->value());
}

TEST_F(StoryboardTest, GalleryOfTheCurrentCellAfterKeys)
{
    CSlideshow& slideshow = Show(7);
    for (int i = 0; i < slideshow.GetImageCount(); ++i)
        slideshow.GetImage(i)->MakeThumbnail(1, true);
    m_line->OnThumbnailsReady(slideshow.GetListIndex());
    m_line->setFocus();
    QTest::keyClick(m_line, Qt::Key_Right);
    QTest::keyClick(m_line, Qt::Key_Right, Qt::ShiftModifier);
    // Right and Shift+Right selected pictures 1 and 2. Ctrl+Right moves on to 3 and leaves the
    // selection alone, so the mark is drawn on an unselected cell. Cell 3 is still wholly in view,
    // so nothing has scrolled.
    QTest::keyClick(m_line, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(m_line->hasFocus());
    QCoreApplication::processEvents();
    const QImage shot = m_line->grab().toImage();
    EXPECT_TRUE(shot.save(GalleryDir() + "/storyboard_keys_current.png"));
    // The dotted mark stands on the current cell (3), in the skin's accent colour. The grab is in
    // device pixels (at 120 dpi a cell is 1.25 times as wide): count along the mark's row.
    const qreal ratio = shot.devicePixelRatio();
    // Counts the pixels of exactly the mark's colour in the row at height 3 of a cell, leaving out
    // a few pixels at both sides. At a ratio of 1.25 the row runs from 3.75 to 5, so rounding
    // outwards takes device rows 3 and 4.
    const auto markedIn = [&](int cell) {
        int count = 0;
        for (int y = qFloor(3 * ratio); y < qCeil(4 * ratio); ++y)
            for (int x = qRound((cell * kCell + 3) * ratio); x < qRound((cell * kCell + kCell - 4) * ratio);
                 ++x)
                count += shot.pixel(x, y) == CSkinButton::kFocusMarkColor;
        return count;
    };
    const int marked = markedIn(3);
    // The mark is dotted, so only part of the row has its colour and the test asks for more than
    // 20 pixels, not a full line.
    EXPECT_GT(marked, 20);
    const int elsewhere = markedIn(0);
    // Cell 0 is neither current nor selected, and a count of zero there shows that the colour
    // belongs to the mark and not to the ordinary drawing of a cell.
    EXPECT_EQ(elsewhere, 0);
}

} // namespace
