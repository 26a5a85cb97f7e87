/*
 * Checks a bar whose cells each show one page, from the cell arithmetic up to the painted pixels.
 * The table tests call CellAt and CellRect without a widget. The fixture builds a dialog with a
 * four-cell bar and four pages, and its tests drive the bar by SelectCell, StepCell, mouse events
 * and keys, then compare three things that must agree: the current cell, the visible page and the
 * drawn bitmap. The last test loads the bitmaps and the hand cursor by id and checks their sizes,
 * key colour and hot spot.
 */
#include "support/eventwait.h"
#include "support/gallerydir.h"
#include "widgets/bitmapresource.h"
#include "widgets/gridswitchbutton.h"
#include "widgettestapp.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One hit test: a point in the bar's own coordinates, the bar's size, the number of cells, and the
// cell index expected, with -1 for no cell.
struct CellCase
{
    QPoint point;
    QSize client;
    int cells;
    int expected;
};

class PageBarCellTable : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(PageBarCellTable, PointSelectsCell)
{
    const CellCase& c = GetParam();
    EXPECT_EQ(c.expected, CGridSwitchButton::CellAt(c.point, c.client, c.cells));
}

// With 6 cells in 400 x 40 the rows are 20 high. The first has four cells of 100 pixels, so (399,
// 19) is cell 3; the second has two of 200, so x = 199 is cell 4 and x = 200 is cell 5. At width
// 526 a column is 131 wide and 525 / 131 gives 4, one too many, yet the answer must be 3.
INSTANTIATE_TEST_SUITE_P(
    Cells, PageBarCellTable,
    ::testing::Values(
        // The main dialog's bar: 4 cells in 524 x 27, 131 pixels each.
        CellCase{{0, 0}, {524, 27}, 4, 0}, CellCase{{130, 26}, {524, 27}, 4, 0},
        CellCase{{131, 10}, {524, 27}, 4, 1}, CellCase{{300, 10}, {524, 27}, 4, 2},
        CellCase{{523, 26}, {524, 27}, 4, 3}, CellCase{{-1, 10}, {524, 27}, 4, -1},
        CellCase{{524, 10}, {524, 27}, 4, -1}, CellCase{{10, 27}, {524, 27}, 4, -1},
        // 6 cells: the second row is split in two halves.
        CellCase{{399, 19}, {400, 40}, 6, 3}, CellCase{{10, 20}, {400, 40}, 6, 4},
        CellCase{{199, 39}, {400, 40}, 6, 4}, CellCase{{200, 20}, {400, 40}, 6, 5},
        // Leftover pixels of a width not divisible by four stay in the last column of their row.
        CellCase{{525, 5}, {526, 27}, 4, 3},
        // Nothing to divide by: no cells, or an area smaller than its grid.
        CellCase{{0, 0}, {524, 27}, 0, -1}, CellCase{{1, 1}, {3, 27}, 4, -1},
        CellCase{{0, 0}, {524, 1}, 8, -1}, CellCase{{0, 0}, {0, 0}, 4, -1}));

class PageBarTest : public ::testing::Test
{
protected:
    // The application object must exist before any QWidget, and m_dialog is constructed with the
    // fixture. This runs before the first fixture object is made, while SetUp would be too late.
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override
    {
        m_dialog.resize(852, 582);
        PaintHost(&m_dialog);
        m_bar = new CGridSwitchButton(&m_dialog);
        m_bar->setGeometry(0, 38, 524, 27);
        // The bitmap for cell i has the id IDB_PAGE_BAR_CELL0 + i, and ShowsCellBitmap counts on
        // the same numbering.
        ASSERT_EQ(kBtnOk, m_bar->SetCellBitmaps(IDB_PAGE_BAR_CELL0, kMagentaKey, IDB_PAGE_BAR_CELL0,
                                                kMagentaKey, IDB_PAGE_BAR_CELL0, kMagentaKey, 4));
        for (int i = 0; i < 4; ++i) {
            m_pages[i] = new QWidget(&m_dialog);
            m_bar->AddPanel(m_pages[i]);
        }
        // Both corner points belong to the rectangle, so it is 850 - 0 + 1 = 851 wide and 492 - 64
        // + 1 = 429 high, the size the first test expects of a page.
        m_bar->PlacePanels(QRect(QPoint(0, 64), QPoint(850, 492)));
        m_dialog.show();
    }
    // Sends a left press and release straight to the bar, so both are handled before this returns.
    // The buttons argument is the state after the event: still held on the press, none on the
    // release.
    void Click(QPoint at)
    {
        const QPointF global(m_bar->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(m_bar, &press);
        QCoreApplication::sendEvent(m_bar, &release);
    }
    // Gives the index of the one visible page, -1 when none is visible and -2 when several are.
    // Comparing it with a cell index therefore also proves that the other pages are hidden: with
    // pages 1 and 3 visible, shown goes from 1 to -2.
    int VisiblePage() const
    {
        int shown = -1;
        for (int i = 0; i < 4; ++i)
            if (m_pages[i]->isVisible()) shown = shown == -1 ? i : -2;
        return shown;
    }
    // The bar shows the cell bitmap of the given cell (its non-key pixels).
    bool ShowsCellBitmap(int cell)
    {
        const QImage shown = GrabInParent(m_bar);
        // Where the bitmap has the key colour, the dialog's background must show through.
        const QRgb host = m_dialog.palette().color(QPalette::Window).rgb();
        const QImage bitmap = LoadBitmapResource(IDB_PAGE_BAR_CELL0 + cell);
        // The sizes must match before the loops below, which read both images at the same
        // coordinates.
        if (shown.size() != bitmap.size()) return false;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const QRgb b = bitmap.pixel(x, y);
                const QRgb s = shown.pixel(x, y);
                // The mask drops the alpha byte, so the key is compared by colour alone. Key
                // pixels are checked against the host colour and the others against the bitmap
                // itself.
                if ((b & 0xFFFFFF) == kMagentaKey ? s != host : s != b) return false;
            }
        return true;
    }

    // The dialog is the Qt parent of the bar and the pages, so the raw pointers below own nothing
    // and a test may delete one of those widgets early.
    QWidget m_dialog;
    CGridSwitchButton* m_bar = nullptr;
    QWidget* m_pages[4] = {};
};

TEST_F(PageBarTest, PlacedPagesAreHiddenUntilACellIsSelected)
{
    EXPECT_EQ(-1, m_bar->CurrentCell());
    EXPECT_EQ(-1, VisiblePage());
    EXPECT_EQ(QRect(0, 64, 851, 429), m_pages[2]->geometry());
    m_bar->SelectCell(0);
    EXPECT_EQ(0, VisiblePage());
    EXPECT_TRUE(ShowsCellBitmap(0));
}

TEST_F(PageBarTest, ClickShowsThatCellsPageAndBitmap)
{
    m_bar->SelectCell(0);
    // The cells are 131 pixels wide: x = 500 falls in cell 3, 140 in cell 1, 270 in cell 2 and 2
    // in cell 0. The second click at 140 hits the cell already shown, which must stay as it is.
    const struct
    {
        QPoint at;
        int cell;
    } clicks[] = {{{500, 10}, 3}, {{140, 3}, 1}, {{140, 20}, 1}, {{270, 26}, 2}, {{2, 2}, 0}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.cell);
        Click(click.at);
        EXPECT_EQ(click.cell, m_bar->CurrentCell());
        EXPECT_EQ(click.cell, VisiblePage());
        EXPECT_TRUE(ShowsCellBitmap(click.cell));
    }
}

TEST_F(PageBarTest, OutOfRangeAndCurrentCellsAreIgnored)
{
    m_bar->SelectCell(2);
    m_bar->SelectCell(2);
    // 4 is one past the last cell. -1 is what CurrentCell returns before the first selection, but
    // passing it must not clear the selection.
    m_bar->SelectCell(4);
    m_bar->SelectCell(-1);
    EXPECT_EQ(2, m_bar->CurrentCell());
    EXPECT_EQ(2, VisiblePage());
    EXPECT_TRUE(ShowsCellBitmap(2));
}

// Page 3 is destroyed before the bar, so the bar's destructor must cope with a page that no longer
// exists and still destroy the rest. The QPointer turns null when page 1 goes.
TEST_F(PageBarTest, DestroysItsPagesEvenWhenSomeAreGone)
{
    QPointer<QWidget> kept = m_pages[1];
    delete m_pages[3];
    delete m_bar;
    EXPECT_TRUE(kept.isNull());
}

// The cell rectangles give back their cells: CellRect is CellAt's inverse, leftovers included.
TEST(PageBarCellRects, EachRectangleHoldsOnlyItsCell)
{
    for (const auto& [client, cells] :
         {std::pair{QSize(524, 27), 4}, std::pair{QSize(400, 40), 6}, std::pair{QSize(526, 27), 4}}) {
        for (int i = 0; i < cells; ++i) {
            const QRect r = CGridSwitchButton::CellRect(i, client, cells);
            ASSERT_FALSE(r.isEmpty()) << i;
            EXPECT_EQ(CGridSwitchButton::CellAt(r.topLeft(), client, cells), i);
            EXPECT_EQ(CGridSwitchButton::CellAt(r.bottomRight(), client, cells), i);
            // bottomRight is the last pixel inside the rectangle, so one step to the right lands
            // in the next cell or outside the bar; either way CellAt must not return i.
            EXPECT_NE(CGridSwitchButton::CellAt(r.bottomRight() + QPoint(1, 0), client, cells), i);
        }
    }
    // An index outside 0 to 3 has no rectangle, nor has a cell in a bar 3 pixels wide, where four
    // columns would each get a width of 0.
    EXPECT_TRUE(CGridSwitchButton::CellRect(4, QSize(524, 27), 4).isEmpty());
    EXPECT_TRUE(CGridSwitchButton::CellRect(-1, QSize(524, 27), 4).isEmpty());
    EXPECT_TRUE(CGridSwitchButton::CellRect(0, QSize(3, 27), 4).isEmpty());
}

// One key press: the cell selected before it, the key with its modifiers, and the cell and signal
// count expected after it.
struct PageBarKeyCase
{
    const char* name;
    int before;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int after;
    int chosen; // CellChosen signals
};

// Takes the dialog, bar and helpers from PageBarTest and adds the parameter, so each key case
// starts with a fresh bar.
class PageBarKeys : public PageBarTest, public ::testing::WithParamInterface<PageBarKeyCase>
{
};

// With the focus the bar takes its keys as a tab bar; Space and Enter show the focused page, never
// the one under the pointer; keys with Ctrl are the window's.
TEST_P(PageBarKeys, KeysMoveBetweenThePages)
{
    const PageBarKeyCase& c = GetParam();
    // The starting cell is selected before the signals are connected, so the counters see only
    // what the key causes.
    m_bar->SelectCell(c.before);
    int chosen = 0;
    QObject::connect(m_bar, &CGridSwitchButton::CellChosen, [&] { ++chosen; });
    int clicked = 0;
    QObject::connect(m_bar, &QAbstractButton::clicked, [&] { ++clicked; });
    QTest::keyClick(m_bar, c.key, c.modifiers);
    EXPECT_EQ(m_bar->CurrentCell(), c.after);
    EXPECT_EQ(VisiblePage(), c.after);
    EXPECT_TRUE(ShowsCellBitmap(c.after));
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(clicked, 0) << "a key never clicks the cell under the pointer";
}

// Space and Enter signal the choice once though the cell stays the same, while an arrow at either
// end signals nothing and does not wrap. The first field becomes part of the test name, so it must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, PageBarKeys,
    ::testing::Values(PageBarKeyCase{"Right", 0, Qt::Key_Right, Qt::NoModifier, 1, 1},
                      PageBarKeyCase{"Down", 1, Qt::Key_Down, Qt::NoModifier, 2, 1},
                      PageBarKeyCase{"Left", 3, Qt::Key_Left, Qt::NoModifier, 2, 1},
                      PageBarKeyCase{"Up", 2, Qt::Key_Up, Qt::NoModifier, 1, 1},
                      PageBarKeyCase{"LeftAtTheFirst", 0, Qt::Key_Left, Qt::NoModifier, 0, 0},
                      PageBarKeyCase{"RightAtTheLast", 3, Qt::Key_Right, Qt::NoModifier, 3, 0},
                      PageBarKeyCase{"Space", 2, Qt::Key_Space, Qt::NoModifier, 2, 1},
                      PageBarKeyCase{"Return", 1, Qt::Key_Return, Qt::NoModifier, 1, 1},
                      PageBarKeyCase{"KeypadEnter", 3, Qt::Key_Enter, Qt::KeypadModifier, 3, 1},
                      PageBarKeyCase{"CtrlRight", 1, Qt::Key_Right, Qt::ControlModifier, 1, 0},
                      PageBarKeyCase{"Letter", 1, Qt::Key_A, Qt::NoModifier, 1, 0}),
    [](const ::testing::TestParamInfo<PageBarKeyCase>& info) { return std::string(info.param.name); });

TEST_F(PageBarTest, StepWrapsOnlyWhenAskedAndNotWhileDisabled)
{
    m_bar->SelectCell(3);
    // Cell 3 is the last: a step forward without wrapping returns false, with wrapping it goes to
    // 0, and a step back from there returns to 3.
    EXPECT_FALSE(m_bar->StepCell(1, false));
    EXPECT_TRUE(m_bar->StepCell(1, true));
    EXPECT_EQ(m_bar->CurrentCell(), 0);
    EXPECT_TRUE(m_bar->StepCell(-1, true));
    EXPECT_EQ(m_bar->CurrentCell(), 3);
    m_bar->setEnabled(false);
    // Enabled, this step would go to cell 2; a disabled bar must refuse it and keep both cell and
    // page.
    EXPECT_FALSE(m_bar->StepCell(-1, true));
    EXPECT_EQ(m_bar->CurrentCell(), 3);
    EXPECT_EQ(VisiblePage(), 3);
}

// The focus mark frames the current cell only, and goes with the focus.
TEST_F(PageBarTest, FocusMarkFramesTheCurrentCell)
{
    // A widget gets the keyboard focus only in the active window, so the dialog is activated first
    // and the focus is then waited for.
    QApplication::setActiveWindow(&m_dialog);
    m_bar->SelectCell(0);
    m_bar->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_bar->hasFocus(); }, kEventWaitMs));
    QTest::keyClick(m_bar, Qt::Key_Right);
    const QImage shown = GrabInParent(m_bar);
    // The mark is looked for one pixel inside the cell's border. Cell 1 covers x = 131 to 261, so
    // the inset row runs from 132 to 260, 129 pixels, of which more than 64 must have the mark's
    // colour.
    const QRect cell = CGridSwitchButton::CellRect(1, m_bar->size(), 4).adjusted(1, 1, -1, -1);
    // Counts mark-coloured pixels in the top row of r only. The alpha byte is forced to opaque so
    // that an image without meaningful alpha still compares equal.
    auto marks = [&](const QImage& image, const QRect& r) {
        int n = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, r.top()) | 0xFF000000) == CSkinButton::kFocusMarkColor;
        return n;
    };
    EXPECT_GT(marks(shown, cell), cell.width() / 2);
    const QRect other = CGridSwitchButton::CellRect(0, m_bar->size(), 4).adjusted(1, 1, -1, -1);
    EXPECT_EQ(marks(shown, other), 0);
    shown.save(GalleryDir() + QStringLiteral("/pagebar_focus_after_right.png"));
    m_bar->clearFocus();
    EXPECT_EQ(marks(GrabInParent(m_bar), cell), 0);
}

// The art the image buttons and the time-left display read, at the sizes they rely on.
TEST(ControlArt, BitmapsAndCursorLoadAtTheirSizes)
{
    EnsureWidgetApp();
    // Each entry is a bitmap id, its exact size and whether the key colour must occur in it. An
    // unkeyed bitmap that contains the key colour fails as well.
    const struct
    {
        int id;
        QSize size;
        bool keyed;
    } art[] = {{150, {240, 34}, false}, {151, {151, 41}, false}, {152, {120, 17}, false},
               {176, {524, 27}, true},  {177, {524, 27}, true},  {178, {524, 27}, true},
               {179, {524, 27}, true},  {208, {32, 32}, true},   {211, {32, 32}, true},
               {214, {120, 32}, true},  {215, {32, 32}, true},   {216, {32, 32}, true},
               {229, {16, 16}, false},  {230, {16, 16}, false},  {231, {16, 16}, false}};
    // The page toolbars' buttons: 25 x 25 with the key around the glyph or tile.
    for (int id : {181, 182, 183, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198,
                   199, 200, 201, 202, 278, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291}) {
        const QImage image = LoadBitmapResource(id);
        EXPECT_EQ(QSize(25, 25), image.size()) << id;
        EXPECT_EQ(kMagentaKey, image.pixel(0, 0) & 0xFFFFFF) << id;
    }
    for (const auto& a : art) {
        SCOPED_TRACE(a.id);
        const QImage image = LoadBitmapResource(a.id);
        ASSERT_EQ(a.size, image.size());
        bool hasKey = false;
        // Both loops stop at the first key pixel, since one is enough to answer the question.
        for (int y = 0; y < image.height() && !hasKey; ++y)
            for (int x = 0; x < image.width() && !hasKey; ++x)
                hasKey = (image.pixel(x, y) & 0xFFFFFF) == kMagentaKey;
        EXPECT_EQ(a.keyed, hasKey);
        // The program folder holds the same files.
        EXPECT_TRUE(QFile::exists(QStringLiteral(TM_PROGRAM_DIR "/res/bitmaps/%1.bmp").arg(a.id)));
    }
    QCursor hand;
    ASSERT_TRUE(LoadCursorResource(IDC_HAND_CURSOR, &hand));
    // The hot spot is the pixel that does the pointing, so a cursor loaded with the wrong one
    // would click beside its fingertip.
    EXPECT_EQ(QPoint(6, 1), hand.hotSpot());
    EXPECT_FALSE(LoadBitmapResource(0).isNull() == false);
}

} // namespace
