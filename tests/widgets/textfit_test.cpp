/*
 * Checks how texts too wide for their place are cut at a word end, first as plain strings from
 * ElideAtWordEnd, then as drawn in list cells and closed combo boxes, and how wide and high a
 * drop-down list opens. The drawing tests render a widget onto a white image and look for the
 * rightmost dark pixel, since the place where the ink stops tells where the text was cut. Tooltip
 * tests go through ToolTipAt, which waits for an earlier tip to go before it asks for the next.
 * Expected text widths come from font metrics at run time, so they follow the font in use.
 */
#include "kitstestapp.h"
#include "support/eventwait.h"
#include "widgets/reportlist.h"
#include "widgets/textfit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

namespace {

struct ElideCase
{
    const char* text;
    const char* roomOf; // the room is this text's width
    // The exact result, or "" when only a closing ellipsis is required, because the letter at
    // which a lone word is cut depends on the font.
    const char* shown;
};

class ElideAtWordEndCase : public testing::TestWithParam<ElideCase>
{
};

TEST_P(ElideAtWordEndCase, EndsAtAWordOrCutsALoneWord)
{
    EnsureKitsApp();
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 8));
    const ElideCase& c = GetParam();
    // Room and result are measured with the same metrics, so a case needs no pixel numbers: the
    // width of "Diagonal swe..." has no place for the whole of "Diagonal sweep", and the cut must
    // fall back to "Diagonal" with its ellipsis.
    const int room = metrics.horizontalAdvance(QString::fromUtf8(c.roomOf));
    const QString shown = ElideAtWordEnd(QString::fromUtf8(c.text), metrics, room);
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    if (*c.shown)
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    else
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ElideAtWordEndCase,
    testing::Values(ElideCase{"Alpha", "Alpha", "Alpha"},
                    ElideCase{"Diagonal sweep", "Diagonal swe...", "Diagonal\u2026"},
                    ElideCase{"December 16 13:45:12", "December 16 13:4", "December 16\u2026"},
                    ElideCase{"zoom in and rotate", "zoom in and rot", "zoom in and\u2026"},
                    // One word too wide for the room is cut as any elided text is.
                    ElideCase{"Accordionaccordion", "Accordion", ""}));

// Paints one row of a list whose second column is narrower than its text.
QImage PaintedCell(CReportList& list, int column)
{
    QImage image(list.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    list.render(&image);
    // The section position counts from the viewport's left edge, while the image covers the whole
    // list with its frame and header, so the viewport's offset is added.
    const int x = list.horizontalHeader()->sectionViewportPosition(column) + list.viewport()->x();
    const int width = list.columnWidth(column);
    // Row 0 starts at the viewport's top only while the list is not scrolled down, as is the case
    // for a list just shown.
    return image.copy(x, list.viewport()->y(), width, list.rowHeight(0));
}

TEST(ReportListText, LongCellTextsEndAtAWordAndFitsItsText)
{
    EnsureKitsApp();
    CReportList list;
    list.resize(300, 80);
    list.InsertColumn(0, QStringLiteral("Name"), 60);
    list.InsertColumn(1, QStringLiteral("Transition Effect"), 70);
    list.InsertRow(0, QStringLiteral("a.jpg"));
    list.SetCellText(0, 1, QStringLiteral("Diagonal sweep"));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, kEventWaitMs));
    SaveToGallery(&list, QStringLiteral("reportlist_word_end"));
    // The word-end text is what the delegate draws: the cell's right part stays empty.
    const QImage cell = PaintedCell(list, 1);
    const QFontMetrics metrics(list.font());
    // The text must be wider than its 70 pixel column. If a narrow font let it fit, nothing would
    // be cut and the ink limit below would prove nothing.
    ASSERT_GT(metrics.horizontalAdvance(QStringLiteral("Diagonal sweep")), 70);
    // Stays -1 for a blank cell, which the check for ink above 0 then reports; without that check
    // an empty cell would pass the upper limit.
    int rightmostInk = -1;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (qGray(cell.pixel(x, y)) < 128) rightmostInk = std::max(rightmostInk, x);
    EXPECT_GT(rightmostInk, 0);
    // Ink ends with the ellipsis after "Diagonal", well before a cut inside "sweep" would.
    EXPECT_LT(rightmostInk, metrics.horizontalAdvance(QStringLiteral("Diagonal\u2026")) + 8);
}

TEST(DropDown, ListIsAsWideAsItsLongestEntryAndFitsItsText)
{
    EnsureKitsApp();
    QComboBox combo;
    combo.resize(120, 22);
    const QString longest = QStringLiteral("DVD video for NTSC with a long description of its use");
    combo.addItems({QStringLiteral("VCD PAL"), longest, QStringLiteral("SVCD")});
    WidenDropDown(&combo);
    EXPECT_GE(combo.view()->minimumWidth(), QFontMetrics(combo.view()->font()).horizontalAdvance(longest));
    EXPECT_GE(combo.view()->minimumWidth(), combo.width());
    // With the long entry gone, a second call must bring the minimum back down to the combo's own
    // width of 120. A minimum that could only grow would fail here.
    combo.clear();
    combo.addItem(QStringLiteral("a"));
    WidenDropDown(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), combo.width());
}

} // namespace

namespace {

// What a tooltip request at pos shows over widget (empty when none).
QString ToolTipAt(QWidget* widget, QPoint pos)
{
    // The tip of an earlier request hides on a timer: the answer to this one starts without it.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, kEventWaitMs))
        ADD_FAILURE() << "the earlier tooltip '" << QToolTip::text().toStdString() << "' stayed up";
    // The event carries the position twice, in widget and in screen coordinates. sendEvent returns
    // after the widget has handled it, so the tip can be read at once.
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The rightmost dark pixel of widget as drawn, -1 when none.
int RightmostInk(QWidget* widget, const QRect& area)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget->render(&image);
    int rightmost = -1;
    // QRect's bottom() and right() are the last row and column inside the area, hence <=. The area
    // must lie within the widget, as pixel() needs valid coordinates.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) rightmost = std::max(rightmost, x);
    return rightmost;
}

struct ClosedComboCase
{
    const char* text;
    // True when the text is too wide for the closed combo: the face is cut and the whole text is
    // expected as tip. False expects the whole text on the face and no tip.
    bool tip;
};

class WordEndCombo : public testing::TestWithParam<ClosedComboCase>
{
};

TEST_P(WordEndCombo, ClosedFaceEndsAtAWordWithTheWholeTextAsTipAndFitsItsText)
{
    EnsureKitsApp();
    const ClosedComboCase& c = GetParam();
    CWordEndComboBox combo;
    // Black text is sure to fall below the gray limit of 100 in RightmostInk, whatever text colour
    // the desktop's palette has.
    combo.setStyleSheet(QStringLiteral("QComboBox { color: black; }"));
    combo.resize(220, 24);
    combo.addItem(QString::fromUtf8(c.text));
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo, kEventWaitMs));
    const QString expected = c.tip ? QString::fromUtf8(c.text) : QString();
    EXPECT_EQ(ToolTipAt(&combo, QPoint(20, 12)), expected);
    // The face's text (left of the arrow) ends with a whole word (and the ellipsis when cut): its ink
    // ends near the width of one of those texts.
    const int ink = RightmostInk(&combo, QRect(0, 4, 190, 16));
    const QFontMetrics metrics(combo.font());
    const QString text = QString::fromUtf8(c.text);
    // Holds each text the face may end with: the whole one and, for a cut face, the part before
    // each space plus an ellipsis, such as "DVD…", "DVD video…" and "DVD video for…".
    QStringList ends{text};
    if (c.tip)
        for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0;
             at = text.indexOf(QLatin1Char(' '), at + 1))
            ends.append(text.left(at) + QChar(0x2026));
    // One match within 10 pixels is enough. The slack takes up the face's left margin, because ink
    // is counted from the widget's edge and the advance from the start of the text.
    bool atAWordEnd = false;
    for (const QString& end : ends)
        atAWordEnd |= std::abs(ink - metrics.horizontalAdvance(end)) <= 10;
    EXPECT_TRUE(atAWordEnd) << "ink ends at " << ink;
    if (!c.tip) {
        EXPECT_NEAR(ink, metrics.horizontalAdvance(text), 10);
    }
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WordEndCombo,
    testing::Values(ClosedComboCase{"VCD PAL players", false},
                    ClosedComboCase{"DVD video for NTSC players (MPEG-2, 720x480, 29.97 fps)", true}));

TEST(DropDown, LongListScrollsWithTheCurrentEntryInView)
{
    EnsureKitsApp();
    QComboBox combo;
    combo.resize(60, 22);
    for (int n = 1; n <= 200; ++n)
        combo.addItem(QString::number(n));
    // Index 149 is the entry "150", far enough down that a list opened at its top would not show
    // it.
    combo.setCurrentIndex(149);
    WidenDropDown(&combo);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo, kEventWaitMs));
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    // The popup is a window of its own, so its size, scroll range and row positions are read only
    // after it is exposed too.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), kEventWaitMs));
    const QRect screen = combo.screen()->availableGeometry();
    EXPECT_LE(list->window()->height(), screen.height() / 2)
        << "the list opened " << list->window()->height() << " high on a screen of " << screen.height();
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "nothing to scroll";
    const QRect current = list->visualRect(combo.model()->index(149, 0));
    // The row's whole rectangle must lie in the viewport; a current entry cut off at the edge
    // fails.
    EXPECT_TRUE(list->viewport()->rect().contains(current)) << current.y();
    combo.hidePopup();
}

TEST(ReportListText, ElidedCellShowsItsWholeTextAsTip)
{
    EnsureKitsApp();
    CReportList list;
    list.resize(300, 80);
    list.InsertColumn(0, QStringLiteral("Name"), 60);
    list.InsertColumn(1, QStringLiteral("Time"), 70);
    list.InsertRow(0, QStringLiteral("a.jpg"));
    list.SetCellText(0, 1, QStringLiteral("December 16 13:45:12"));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, kEventWaitMs));
    const int y = list.rowViewportPosition(0) + list.rowHeight(0) / 2;
    // Ten pixels into the second column, which starts at 60, so the request lands at x = 70, on
    // the time. The later request at x = 10 falls on "a.jpg", which fits its column and must give
    // no tip.
    const int timeX = list.horizontalHeader()->sectionViewportPosition(1) + 10;
    // The request goes to the viewport, not the list, because item views receive tooltip events
    // there and find the cell from viewport coordinates.
    EXPECT_EQ(ToolTipAt(list.viewport(), QPoint(timeX, y)), QStringLiteral("December 16 13:45:12"));
    EXPECT_EQ(ToolTipAt(list.viewport(), QPoint(10, y)), QString());
    QToolTip::hideText();
}

} // namespace
