#include "kitstestapp.h"
#include "support/eventwait.h"
#include "widgets/reportlist.h"
#include "widgets/reportlistkit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The output page's kind of list: a bold heading, a combo cell and an edit cell.
void FillSettingsList(CReportList& m_list)
{
    m_list.resize(400, 150);
    m_list.SetGridLines(true);
    m_list.InsertColumn(0, QStringLiteral("Item"), m_list.UsableWidth() * 27 / 64);
    m_list.InsertColumn(1, QStringLiteral("Value"), m_list.UsableWidth() - m_list.columnWidth(0) - 2);
    m_list.InsertRow(0, QStringLiteral("Video"));
    m_list.SetRowBold(0, true);
    m_list.InsertRow(1, QStringLiteral("  Video Codec"));
    m_list.SetCellCombo(1, 1, {"mpeg1video", "mpeg2video", "mpeg4"}, 3, 1);
    m_list.InsertRow(2, QStringLiteral("  Name"));
    m_list.SetCellText(2, 1, QStringLiteral("first"));
    m_list.SetCellEdit(2, 1, 8);
    m_list.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_list, kEventWaitMs));
}

class ReportListTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureKitsApp(); }
    void SetUp() override { FillSettingsList(m_list); }
    void ClickCell(int row, int column) { ::ClickCell(m_list, row, column); }

    CReportList m_list;
};

// The keys of a list: the arrows, Home and End move the selected row; Tab leaves the list for the
// next control rather than walking its cells.
TEST(ReportListKeys, ArrowsMoveTheRowAndTabLeaves)
{
    EnsureKitsApp();
    QWidget host;
    auto* list = new CReportList(&host);
    auto* next = new QLineEdit(&host);
    next->move(0, 200);
    host.resize(420, 240);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, kEventWaitMs));
    FillSettingsList(*list);
    QApplication::setActiveWindow(&host);
    list->setFocus();
    list->SelectRow(0);
    const struct
    {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2},
                 {Qt::Key_Up, 1},   {Qt::Key_Home, 0}, {Qt::Key_End, 2}};
    for (const auto& step : steps) {
        QTest::keyClick(list, step.key);
        EXPECT_EQ(list->GetSelectedRow(), step.row) << step.key;
    }
    EXPECT_FALSE(list->IsEditing());
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus()) << "Tab stayed in the list";
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(list->hasFocus());
}

// A list that takes the focus by Tab with nothing selected: its first key moves (or stays) and
// selects, Home and End as well as the arrows, as a click on that row selects it.
TEST(ReportListKeys, TheFirstKeyAfterTheFocusSelects)
{
    EnsureKitsApp();
    const struct
    {
        Qt::Key key;
        int row;
    } cases[] = {{Qt::Key_Home, 0}, {Qt::Key_End, 2}, {Qt::Key_Down, 1}, {Qt::Key_Up, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QWidget host;
        auto* before = new QLineEdit(&host);
        auto* list = new CReportList(&host);
        list->move(0, 30);
        host.resize(420, 240);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, kEventWaitMs));
        FillSettingsList(*list);
        QApplication::setActiveWindow(&host);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(list->hasFocus());
        ASSERT_EQ(list->GetSelectedRow(), -1);
        QTest::keyClick(list, c.key);
        EXPECT_EQ(list->GetSelectedRow(), c.row);
        EXPECT_EQ(list->currentRow(), c.row);
        EXPECT_FALSE(list->IsEditing());
    }
}

// Enter commits what the editor shows; Escape leaves the cell as it was.
TEST_F(ReportListTest, InCellEditorsCommitAndCancel)
{
    const struct
    {
        int row;
        QList<Qt::Key> keys;
        QString typed;
        QString expected;
        int changes;
    } cases[] = {
        {1, {Qt::Key_Down, Qt::Key_Return}, {}, "mpeg4", 1},
        {1, {Qt::Key_Down, Qt::Key_Escape}, {}, "mpeg2video", 0},
        {1, {Qt::Key_Return}, {}, "mpeg2video", 0}, // same entry: no change reported
        {2, {Qt::Key_Return}, "renamed", "renamed", 1},
        {2, {Qt::Key_Escape}, "renamed", "first", 0},
        {2, {Qt::Key_Return}, "far too long a text", "far too ", 1}, // held to the edit's limit
    };
    for (const auto& c : cases) {
        CReportList list;
        FillSettingsList(list);
        QSignalSpy changed(&list, &CReportList::CellChanged);
        const QString before = list.GetCellText(c.row, 1);
        ::ClickCell(list, c.row, 1);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        if (c.row == 1) {
            auto* combo = qobject_cast<QComboBox*>(editor);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->count(), 3);
            EXPECT_EQ(combo->maxVisibleItems(), 3);
            EXPECT_EQ(combo->currentText(), before);
        } else {
            ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, c.typed);
        }
        for (Qt::Key key : c.keys)
            QTest::keyClick(editor, key);
        QCoreApplication::processEvents();
        EXPECT_EQ(list.GetCellText(c.row, 1), c.expected) << c.row << " " << c.typed.toStdString();
        EXPECT_EQ(changed.count(), c.changes) << c.expected.toStdString();
        if (c.changes) {
            EXPECT_EQ(changed.at(0), (QList<QVariant>{c.row, 1}));
        }
        EXPECT_FALSE(list.IsEditing());
    }
}

// A click on a plain cell selects its row and opens nothing; bold rows stay bold in every cell.
TEST_F(ReportListTest, PlainCellsSelectRowsAndBoldRowsShowBold)
{
    ClickCell(0, 1);
    EXPECT_EQ(m_list.GetSelectedRow(), 0);
    EXPECT_FALSE(m_list.IsEditing());
    EXPECT_TRUE(m_list.IsRowBold(0));
    EXPECT_TRUE(m_list.item(0, 0)->font().bold());
    m_list.SetCellText(0, 1, QStringLiteral("later"));
    EXPECT_TRUE(m_list.item(0, 1)->font().bold());
    EXPECT_FALSE(m_list.item(1, 0)->font().bold());
    ClickCell(1, 0);
    EXPECT_EQ(m_list.GetSelectedRow(), 1);
    SaveToGallery(&m_list, QStringLiteral("reportlist_settings"));
}

TEST_F(ReportListTest, RowOperationsKeepImagesAndIgnoreRowsOutside)
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    m_list.SetSmallImageList({QIcon(red)});
    m_list.SetRowImage(2, 0);
    EXPECT_EQ(m_list.GetRowImage(2), 0);
    EXPECT_EQ(m_list.GetRowImage(1), -1); // a row without an image
    EXPECT_EQ(m_list.GetRowImage(7), 0);  // outside the list
    EXPECT_EQ(m_list.GetRowImage(-1), 0);
    EXPECT_FALSE(m_list.SetCellText(5, 0, "x"));
    EXPECT_FALSE(m_list.SetCellText(0, 2, "x"));
    EXPECT_FALSE(m_list.DeleteRow(3));
    EXPECT_EQ(m_list.GetCellText(9, 9), QString());

    // Up: row 2 before row 1; down: row 0 before row 2 (below row 1).
    EXPECT_EQ(m_list.MoveRow(2, 1, 1), 1);
    EXPECT_EQ(m_list.GetCellText(1, 0), "  Name");
    EXPECT_EQ(m_list.GetCellText(1, 1), "first");
    EXPECT_EQ(m_list.GetRowImage(1), 0);
    EXPECT_EQ(m_list.GetCellText(2, 0), "  Video Codec");
    EXPECT_EQ(m_list.MoveRow(0, 2, 1), 1);
    EXPECT_EQ(m_list.GetCellText(0, 0), "  Name");
    EXPECT_EQ(m_list.GetCellText(1, 0), "Video");
    EXPECT_EQ(m_list.RowCount(), 3);
    EXPECT_EQ(m_list.MoveRow(0, 4, 1), -1);

    m_list.SetHeaderImageList({QIcon(red)});
    m_list.SetHeaderImage(0, 0);
    EXPECT_EQ(m_list.GetHeaderImage(0), 0);
    EXPECT_FALSE(m_list.horizontalHeaderItem(0)->icon().isNull());
    EXPECT_EQ(m_list.GetHeaderImage(1), -1);
    m_list.DeleteAllRows();
    EXPECT_EQ(m_list.GetSelectedRow(), -1);
}

} // namespace

namespace {

// A click on an entry of the combo's drop-down commits it and closes the editor.
TEST_F(ReportListTest, PickFromTheDropDownCommitsAtOnce)
{
    QSignalSpy changed(&m_list, &CReportList::CellChanged);
    ClickCell(1, 1);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, kEventWaitMs))
        << "the list did not drop";
    QAbstractItemView* view = combo->view();
    const QRect entry = view->visualRect(view->model()->index(0, 0));
    // A drop-down ignores releases for a moment after it opens (the click that opened it).
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseMove(view->viewport(), entry.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_list.IsEditing(); }, kEventWaitMs))
        << "the cell editor stays open";
    EXPECT_EQ(m_list.GetCellText(1, 1), "mpeg1video");
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
