#include "kitstestapp.h"
#include "widgets/reportlist.h"
#include "widgets/textfit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTest>

namespace {

struct ElideCase
{
    const char* text;
    const char* roomOf; // the room is this text's width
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
    const int room = metrics.horizontalAdvance(QString::fromUtf8(c.roomOf));
    const QString shown = ElideAtWordEnd(QString::fromUtf8(c.text), metrics, room);
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    if (*c.shown) EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    else EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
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
    const int x = list.horizontalHeader()->sectionViewportPosition(column) + list.viewport()->x();
    const int width = list.columnWidth(column);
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    SaveToGallery(&list, QStringLiteral("reportlist_word_end"));
    // The word-end text is what the delegate draws: the cell's right part stays empty.
    const QImage cell = PaintedCell(list, 1);
    const QFontMetrics metrics(list.font());
    ASSERT_GT(metrics.horizontalAdvance(QStringLiteral("Diagonal sweep")), 70);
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
    combo.clear();
    combo.addItem(QStringLiteral("a"));
    WidenDropDown(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), combo.width());
}

} // namespace
