/*
 * Fills the detail list from a real project document and reads the cells back as text. The fixture
 * builds one slideshow, gives its later pictures settings of their own and shows the list. Filling
 * is a separate step, so each test calls FillSlideDetailList itself, after any change it makes to
 * the model. Row moves are checked in the list alone, not in the slideshow's order.
 */
#include "app/pages/photos/slidedetaillist.h"
#include "app/viewstestapp.h"
#include "model/projectfixture.h"
#include "model/transitionfactory.h"
#include "support/eventwait.h"
#include "widgets/reportlistkit.h"

#include <QDateTime>
#include <QLocale>

namespace {

// The photos page's detail view of a slideshow of three pictures.
class SlideDetailListTest : public CProjectTest
{
protected:
    static void SetUpTestSuite() { EnsureAppTestApp(); }
    void SetUp() override
    {
        CSlideshow& show = AddSlideshow("A");
        for (int i = 0; i < 3; ++i)
            show.AddImage(Picture(QStringLiteral("pic%1.jpg").arg(i), 64 + i, 48), m_doc.m_defaultSetting);
        // Only the middle picture gets a transition and a time of its own, so rows 0 and 2 show
        // the default "2sec." beside its "5sec.".
        show.GetImage(1)->m_setting.m_effect.SetTransition(CreateTransitionParam(3));
        show.GetImage(1)->m_setting.m_effect.m_nTransitionTime = 5;
        show.GetImage(2)->m_setting.m_effect.m_nSingleEffect = 18;
        m_list.setObjectName(ControlObjectName(IDC_SLIDE_DETAIL_LIST));
        m_list.setGeometry(223, 57, 616, 362);
        // The geometry is set first because the expected column widths are shares of the list's
        // usable width.
        m_list.InitSlideDetailColumns();
        m_list.show();
        // A fatal failure in SetUp keeps the test body from running on a list that was not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_list, kEventWaitMs));
    }
    CSlideshow& Show() { return *m_doc.GetSlideshow(0); }
    CSlideDetailList m_list;
};

TEST_F(SlideDetailListTest, ColumnsAndRowsShowEachPicture)
{
    const int w = UsableWidthOf(m_list);
    const QStringList titles{"FileName",          "Size",        "Time", "Type", "Duration",
                             "Transition Effect", "Image Effect"};
    // Shares are 64ths of the usable width, each rounded down; the last column takes the rest less
    // 2 pixels. With w = 612 the six are 153, 57, 76, 76, 57 and 95, together 514, which leaves
    // 96.
    const int shares[6] = {16, 6, 8, 8, 6, 10};
    int used = 0;
    for (int c = 0; c < 7; ++c) {
        const int width = c < 6 ? w * shares[c] / 64 : w - used - 2;
        used += width;
        EXPECT_EQ(m_list.horizontalHeaderItem(c)->text(), titles[c]);
        EXPECT_EQ(m_list.columnWidth(c), width) << c;
    }
    EXPECT_EQ(m_list.FillSlideDetailList(&Show()), 3);
    EXPECT_EQ(Column(m_list, 0), (QStringList{"pic0.jpg", "pic1.jpg", "pic2.jpg"}));
    EXPECT_EQ(Column(m_list, 4), (QStringList{"2sec.", "5sec.", "2sec."}));
    EXPECT_EQ(m_list.GetCellText(1, 5), "Circle");
    EXPECT_EQ(Column(m_list, 6), (QStringList{"none", "none", "zoom in and rotate"}));
    EXPECT_EQ(m_list.GetCellText(0, 1), Show().GetImage(0)->m_strFileSize);
    EXPECT_EQ(m_list.GetCellText(0, 3), Show().GetImage(0)->m_strTypeName);
    const QDateTime created = QDateTime::fromSecsSinceEpoch(Show().GetImage(0)->m_timeCreated);
    // The English locale fixes the month name whatever the system's language is.
    EXPECT_EQ(m_list.GetCellText(0, 2), QLocale(QLocale::English).toString(created, "MMMM dd HH:mm:ss"));
    EXPECT_TRUE(m_list.item(0, 2)->textAlignment() & Qt::AlignRight);
    EXPECT_TRUE(m_list.item(0, 1)->textAlignment() & Qt::AlignLeft);
    // Pictures of one type share one icon.
    EXPECT_GE(m_list.GetRowImage(0), 0);
    EXPECT_EQ(m_list.GetRowImage(2), m_list.GetRowImage(0));
    EXPECT_FALSE(m_list.item(0, 0)->icon().isNull());
    ClickCell(m_list, 1);
    EXPECT_TRUE(SaveToGallery(&m_list, QStringLiteral("slidedetaillist")));
}

TEST_F(SlideDetailListTest, RowsMoveWithAllTheirCellsAndStopAtTheEnds)
{
    m_list.FillSlideDetailList(&Show());
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells.append(m_list.GetCellText(r, c));
        return cells;
    };
    const QStringList second = row(1);
    const QStringList third = row(2);
    // Four moves that must do nothing: past the top, past the bottom, and from rows 7 and -1,
    // which do not exist.
    m_list.MoveRowUp(0);
    m_list.MoveRowDown(2);
    m_list.MoveRowUp(7);
    m_list.MoveRowDown(-1);
    EXPECT_EQ(Column(m_list, 0), (QStringList{"pic0.jpg", "pic1.jpg", "pic2.jpg"}));
    m_list.MoveRowUp(2);
    EXPECT_EQ(row(1), third);
    EXPECT_EQ(row(2), second);
    EXPECT_EQ(m_list.GetRowImage(1), m_list.GetRowImage(0));
    EXPECT_EQ(m_list.GetSelectedRow(), 1);
    // The order before this is pic0, pic2, pic1, so moving row 0 down swaps the first two.
    m_list.MoveRowDown(0);
    EXPECT_EQ(Column(m_list, 0), (QStringList{"pic2.jpg", "pic0.jpg", "pic1.jpg"}));
    m_list.Clear();
    EXPECT_EQ(m_list.RowCount(), 0);
}

// Values outside the name tables show nothing instead of reading past them.
TEST_F(SlideDetailListTest, UnknownEffectIdsShowNoName)
{
    Show().GetImage(0)->m_setting.m_effect.m_nSingleEffect = 99;
    Show().GetImage(1)->m_setting.m_effect.m_nSingleEffect = -1;
    m_list.FillSlideDetailList(&Show());
    EXPECT_EQ(m_list.GetCellText(0, 6), QString());
    EXPECT_EQ(m_list.GetCellText(1, 6), QString());
    // A null slideshow must also clear the three rows of the fill before it.
    EXPECT_EQ(m_list.FillSlideDetailList(nullptr), 0);
    EXPECT_EQ(m_list.RowCount(), 0);
}

} // namespace
