/*
 * Checks how a tab control hosts its pages: where they lie, which widget gets the focus, which
 * hooks run, where commands go and who deletes the pages. Build() makes a dialog that owns the
 * control and two pages, and AddPage() then moves the pages under the control. The tests act
 * through clicks, keys or direct calls and read the results from the hook log, the dialog's
 * command list and a page's own list. After Build() the log already holds the two "created"
 * entries, so tests of later hooks clear it first.
 */
#include "recordingui.h"
#include "support/eventwait.h"
#include "widgets/pagetab.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records the hooks in the order they run.
class CHookedTabCtrl : public CPageTabCtrl
{
public:
    using CPageTabCtrl::CPageTabCtrl;
    // Destroys the pages while this class is still whole. From the base destructor the virtual
    // PageDestroyed() would no longer reach the override below.
    ~CHookedTabCtrl() override { DestroyPages(); }
    QStringList calls;
    // The answer PageCreated() gives. With true the page's first child becomes its saved focus,
    // with false the widget focused at that moment does. Set it before AddPage(), which runs the
    // hook.
    bool focusFirstChild = true;

protected:
    // Each entry reads "hook index/id", so page 2 with id 8 is logged as "destroyed 2/8".
    bool PageCreated(int index, int id) override
    {
        calls << QString("created %1/%2").arg(index).arg(id);
        return focusFirstChild;
    }
    void PageActivated(int index, int id) override { calls << QString("activated %1/%2").arg(index).arg(id); }
    void PageDeactivated(int index, int id) override
    {
        calls << QString("deactivated %1/%2").arg(index).arg(id);
    }
    void PageDestroyed(int index, int id) override { calls << QString("destroyed %1/%2").arg(index).arg(id); }
};

// The dialog owning the tab control: records the commands that reach it.
class COwnerDialog : public QDialog
{
public:
    QList<int> commands;

protected:
    bool event(QEvent* event) override
    {
        // The type check is what makes the cast valid. Commands end here, while other events must
        // go on to QDialog or the dialog stops working.
        if (event->type() == CControlCommandEvent::EventType()) {
            commands << static_cast<CControlCommandEvent*>(event)->Id();
            event->accept();
            return true;
        }
        return QDialog::event(event);
    }
};

// A page with two edits and a button whose command the page handles itself.
class CEditPage : public CTabPageDialog
{
public:
    explicit CEditPage(QWidget* parent) : CTabPageDialog(232, parent)
    {
        // The focus tests expect this edit to be the page's saved focus at first, so it is made
        // before the other two controls.
        first = new QLineEdit(this);
        first->setGeometry(5, 5, 100, 20);
        second = new QLineEdit(this);
        second->setGeometry(5, 30, 100, 20);
        button = new QPushButton("Apply", this);
        // The object name carries the control id: a click on this button arrives in OnCommand() as
        // 1010.
        button->setObjectName("1010");
        button->setGeometry(5, 55, 80, 24);
        connect(button, &QPushButton::clicked, this, [this] { SendControlCommand(button, 0); });
    }
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;
    QList<int> handled;

protected:
    // Takes each command as handled. The owner hears of it only after SetForwardCommands(true).
    bool OnCommand(int id, int) override
    {
        handled << id;
        return true;
    }
};

class PageTab : public ::testing::Test
{
protected:
    void SetUp() override { EnsureApplication(); }

    void Build(int style = 0)
    {
        // A second call replaces the dialog, and the old one takes its control and pages with it.
        // The raw pointers are stale until they are set again below.
        m_dialog = std::make_unique<COwnerDialog>();
        m_dialog->resize(420, 320);
        m_tab = new CHookedTabCtrl(m_dialog.get(), style);
        m_tab->setObjectName(QString::number(IDC_SETTINGS_TABS));
        m_tab->setGeometry(10, 10, 400, 300);
        m_pages[0] = new CEditPage(m_dialog.get());
        m_pages[1] = new CEditPage(m_dialog.get());
        // A failed ASSERT leaves only Build(), not the test that called it.
        ASSERT_EQ(m_tab->AddPage("Normal", 0, m_pages[0]), 0);
        ASSERT_EQ(m_tab->AddPage("Option", 1, m_pages[1]), 1);
        m_dialog->show();
        m_dialog->activateWindow();
        // hasFocus() is true only in an active window, so the focus checks depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get(), kEventWaitMs));
    }
    // Switches as a user does, through the tab bar, and so runs the activation hooks that
    // ActivatePage() leaves out.
    void ClickTab(int index)
    {
        QTabBar* bar = m_tab->TabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // Owns the whole widget tree. The pointers below only refer into it.
    std::unique_ptr<COwnerDialog> m_dialog;
    CHookedTabCtrl* m_tab = nullptr;
    CEditPage* m_pages[2] = {};
};

TEST_F(PageTab, FirstPageShowsAtOnceAndPagesSitInsideTheTabArea)
{
    struct Case
    {
        int style;
        bool band_before; // the page sits after the tab band
        bool vertical;
    };
    // Tabs on top, at the bottom, on the left and on the right, each with a newly built dialog.
    for (const Case& c : {Case{0, true, false}, Case{CPageTabCtrl::kTcsBottom, false, false},
                          Case{CPageTabCtrl::kTcsVertical, true, true},
                          Case{CPageTabCtrl::kTcsVertical | CPageTabCtrl::kTcsRight, false, true}}) {
        Build(c.style);
        EXPECT_TRUE(m_pages[0]->isVisible());
        EXPECT_FALSE(m_pages[1]->isVisible());
        // The page was made as a child of the dialog, so AddPage() has given it a new parent.
        EXPECT_EQ(m_pages[0]->parentWidget(), m_tab);
        const QRect item = m_tab->TabBar()->tabRect(0);
        // The thickness of the tab band, measured because it depends on style and font.
        const int band = c.vertical ? item.width() : item.height();
        ASSERT_GT(band, 0);
        // The page keeps 4 pixels from the band and from the other edges. With a band of 24 in the
        // 400 by 300 control, tabs on top give (4, 28) and 392 by 268, and tabs on the left give
        // (28, 4) and 368 by 292.
        QRect expected;
        if (c.vertical)
            expected = QRect(c.band_before ? band + 4 : 4, 4, 400 - band - 8, 300 - 8);
        else
            expected = QRect(4, c.band_before ? band + 4 : 4, 400 - 8, 300 - band - 8);
        EXPECT_EQ(m_pages[0]->geometry(), expected) << c.style;
        EXPECT_EQ(m_tab->PageRect(1, 400, 300), expected) << c.style;
        // The tab band does not overlap the page.
        EXPECT_FALSE(m_tab->TabBar()->geometry().intersects(expected)) << c.style;
    }
}

TEST_F(PageTab, ProgrammaticActivationKeepsEachPagesFocusAndCallsNoHooks)
{
    Build();
    EXPECT_EQ(m_tab->calls, QStringList({"created 0/0", "created 1/1"}));
    EXPECT_EQ(m_tab->SavedFocusOf(0), m_pages[0]->first); // first child by default
    m_tab->calls.clear();

    EXPECT_EQ(m_tab->ActivatePage(1), 1);
    EXPECT_TRUE(m_pages[1]->first->hasFocus());
    // Moves the focus within page 1, so that leaving the page has something other than the first
    // child to save.
    m_pages[1]->second->setFocus();
    EXPECT_EQ(m_tab->ActivatePage(0), 1);
    EXPECT_TRUE(m_pages[0]->isVisible());
    EXPECT_FALSE(m_pages[1]->isVisible());
    EXPECT_EQ(m_tab->SavedFocusOf(1), m_pages[1]->second);
    EXPECT_TRUE(m_pages[0]->first->hasFocus());

    EXPECT_EQ(m_tab->ActivatePage(0), 1); // already selected: nothing changes
    EXPECT_EQ(m_tab->GetActivePage(), 0);
    // An index outside the pages returns 0 and leaves the selection alone, while the page already
    // selected counts as success.
    EXPECT_EQ(m_tab->ActivatePage(2), 0);
    EXPECT_EQ(m_tab->ActivatePage(-1), 0);
    EXPECT_EQ(m_tab->GetActivePage(), 0);
    EXPECT_TRUE(m_tab->calls.isEmpty());

    EXPECT_EQ(m_tab->ActivatePage(1), 1);
    EXPECT_TRUE(m_pages[1]->second->hasFocus());
}

TEST_F(PageTab, UserTabChangeRunsTheHooksAndMovesTheFocus)
{
    Build();
    m_tab->calls.clear();
    m_pages[0]->second->setFocus();
    ClickTab(1);
    // The old page is told before the new one.
    EXPECT_EQ(m_tab->calls, QStringList({"deactivated 0/0", "activated 1/1"}));
    EXPECT_FALSE(m_pages[0]->isVisible());
    EXPECT_TRUE(m_pages[1]->isVisible());
    EXPECT_TRUE(m_pages[1]->first->hasFocus());
    ClickTab(0);
    EXPECT_TRUE(m_pages[0]->second->hasFocus());
    // Two hooks for each of the two switches.
    EXPECT_EQ(m_tab->calls.size(), 4);

    // Focus given to the control itself goes on to the page; focus leaving for a window outside
    // the page is not remembered as the page's.
    QLineEdit outside(m_dialog.get());
    // This edit lies outside the control, which starts at (10, 10). Being on the stack, it is
    // destroyed before the fixture's dialog, which therefore never deletes it as a child.
    outside.setGeometry(0, 0, 5, 5);
    outside.show();
    outside.setFocus();
    EXPECT_EQ(m_tab->SavedFocusOf(0), m_pages[0]->second);
    m_tab->setFocus();
    EXPECT_TRUE(m_pages[0]->second->hasFocus());
}

TEST_F(PageTab, PageCreatedFalseKeepsTheFocusedWindow)
{
    // Set up by hand, because Build() would add its pages with the flag still true.
    m_dialog = std::make_unique<COwnerDialog>();
    m_tab = new CHookedTabCtrl(m_dialog.get());
    m_tab->setGeometry(0, 0, 300, 200);
    QLineEdit outside(m_dialog.get());
    m_dialog->show();
    m_dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get(), kEventWaitMs));
    outside.setFocus();
    m_tab->focusFirstChild = false;
    auto* page = new CEditPage(m_dialog.get());
    m_tab->AddPage("Transform", 0, page);
    EXPECT_EQ(m_tab->SavedFocusOf(0), &outside);
}

TEST_F(PageTab, CommandsOfDirectlyHostedControlsReachTheOwnerPagesKeepTheirOwn)
{
    Build();
    auto* plain = new QPushButton("Go");
    // Nothing is connected to this button here. The control itself must turn its click into
    // command 1005 for the dialog.
    plain->setObjectName("1005");
    ASSERT_EQ(m_tab->AddPage("Plain", 2, plain), 2);
    m_tab->ActivatePage(2);
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_EQ(m_dialog->commands, QList<int>({1005}));

    m_dialog->commands.clear();
    // The button can be clicked only while its page is showing.
    m_tab->ActivatePage(0);
    QTest::mouseClick(m_pages[0]->button, Qt::LeftButton);
    EXPECT_EQ(m_pages[0]->handled, QList<int>({1010}));
    EXPECT_TRUE(m_dialog->commands.isEmpty());

    m_pages[0]->SetForwardCommands(true);
    QTest::mouseClick(m_pages[0]->button, Qt::LeftButton);
    EXPECT_EQ(m_dialog->commands, QList<int>({1010}));
}

TEST_F(PageTab, EnterAndEscapeInsideAPageCloseNothing)
{
    Build();
    // A plain QDialog closes on Escape. As its result is then 0, the same as before, the
    // visibility checks catch that case, and result() catches an accept.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        m_pages[0]->first->setFocus();
        QTest::keyClick(m_pages[0]->first, key);
        EXPECT_TRUE(m_pages[0]->isVisible()) << key;
        EXPECT_TRUE(m_dialog->isVisible()) << key;
        EXPECT_EQ(m_dialog->result(), 0) << key;
    }
}

TEST_F(PageTab, RemovingAndDestroyingPagesLeavesCallerOwnedPagesAlive)
{
    Build();
    // A null page is refused before a tab is made, so both counts stay at 2.
    EXPECT_EQ(m_tab->AddPage("None", 5, nullptr), -1);
    EXPECT_EQ(m_tab->GetPageCount(), 2);
    EXPECT_EQ(m_tab->TabBar()->count(), 2);
    // Here the control makes the page itself and so owns it. The QPointer below shows when it is
    // deleted.
    EXPECT_EQ(m_tab->AddPageFromTemplate("AddImage", 7, 239), 2);
    QPointer<QWidget> owned = m_tab->GetPage(2);
    ASSERT_TRUE(owned);
    EXPECT_EQ(m_tab->FindPageById(7), 2);
    EXPECT_EQ(m_tab->FindPageById(99), -1);
    // Returns the former id. The new one, 8, appears in the "destroyed" entry later.
    EXPECT_EQ(m_tab->SetPageId(2, 8), 7);
    EXPECT_EQ(m_tab->GetPageId(5), -1);
    QString title;
    EXPECT_TRUE(m_tab->GetPageTitle(2, title));
    EXPECT_EQ(title, "AddImage");
    EXPECT_FALSE(m_tab->GetPageTitle(3, title));
    EXPECT_EQ(m_tab->GetPage(3), nullptr);

    m_tab->ActivatePage(2);
    m_tab->calls.clear();
    EXPECT_EQ(m_tab->RemovePage(2), 1); // the selected last tab: the one before becomes selected
    EXPECT_EQ(m_tab->calls, QStringList({"destroyed 2/8"}));
    EXPECT_TRUE(owned.isNull());
    EXPECT_EQ(m_tab->GetActivePage(), 1);
    EXPECT_TRUE(m_pages[1]->isVisible());
    EXPECT_EQ(m_tab->RemovePage(5), 0);

    QPointer<CEditPage> member0 = m_pages[0];
    QPointer<CEditPage> member1 = m_pages[1];
    m_tab->calls.clear();
    // Pages passed in by the caller go back, hidden, to the dialog they came from. Had they stayed
    // children of the control, they would be deleted with it.
    delete m_tab;
    ASSERT_TRUE(member0 && member1); // the caller owns them
    EXPECT_EQ(member0->parentWidget(), m_dialog.get());
    EXPECT_FALSE(member0->isVisible());
    m_dialog.reset(); // and they go with their own parent
    EXPECT_TRUE(member0.isNull());
    EXPECT_TRUE(member1.isNull());
}

// Owner dialogs holding their pages and tab control as members, in both orders.
struct CTabFirstDialog : QDialog
{
    // Members are destroyed in reverse order, so here the page goes first, while the control still
    // lists it.
    CPageTabCtrl tab{this};
    CEditPage page{this};
    CTabFirstDialog() { tab.AddPage("Normal", 0, &page); }
};
struct CPagesFirstDialog : QDialog
{
    // Here the control goes first and must let go of the page, since deleting a member as a child
    // would destroy it twice.
    CEditPage page{this};
    CPageTabCtrl tab{this};
    CPagesFirstDialog() { tab.AddPage("Normal", 0, &page); }
};

TEST_F(PageTab, MemberPagesAndTabControlGoInEitherOrder)
{
    {
        // What is tested is mainly the end of each block, where the destructors run.
        CTabFirstDialog dialog;
        dialog.show();
        EXPECT_EQ(dialog.tab.GetPage(0), &dialog.page);
    }
    {
        CPagesFirstDialog dialog;
        dialog.show();
        EXPECT_EQ(dialog.tab.GetPage(0), &dialog.page);
    }
}

} // namespace
