/*
 * Drives the effects page of the application as a user would, with clicks, keys, menus and drags,
 * and checks what reaches the project, the preview request, the storyboard and the main dialog.
 * The fixture builds a real page over a project document and registers a recorder as the main
 * dialog; the tests then load a slideshow through the tree, pick values in the list and combos,
 * and run an "Apply to ..." command. Menus are either answered by an installed runner or opened
 * for real and operated by a timer that fires inside their loop. Messages to the main dialog are
 * posted, so tests drain the event queue before they read a count. The preview thread and the menu
 * runners are shared beyond one page, so the fixture stops and resets them after each test.
 */
#include "app/dialogs/transitiondialogs/transitiondialogs.h"
#include "app/pages/effects/effectcovers.h"
#include "app/pages/effects/effectthumbnaillist.h"
#include "app/pages/effects/tabeffect.h"
#include "app/shared/projecttree.h"
#include "app/viewsfixture.h"
#include "messages/windowroles.h"
#include "model/projectdocument.h"
#include "model/randseed.h"
#include "model/transitiontypes.h"
#include "platform/apppath.h"
#include "platform/crtrand.h"
#include "preview/previewcontrol.h"
#include "preview/transitionpreviewstatic.h"
#include "resourceids.h"
#include "skin/skinlibrary.h"
#include "support/eventwait.h"
#include "widgets/skinbutton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <set>

namespace {

// Stands in for the main dialog: records the project-changed messages of the page.
class CMainRecorder : public CMessageWindow<CMainRecorder, QWidget>
{
public:
    static std::span<const CMessageEntry<CMainRecorder>> MessageTable()
    {
        // The table is static because the returned span only points at it; a local table would be
        // gone when the caller reads the entries.
        static constexpr CMessageEntry<CMainRecorder> table[] = {
            {UM_PROJECT_CHANGED, &CMainRecorder::OnProjectChanged},
        };
        return table;
    }
    // Loading a slideshow may post messages as well, so tests compare this with a count taken
    // earlier and not with zero.
    int m_nProjectChanged = 0;

private:
    void OnProjectChanged(intptr_t, intptr_t) { ++m_nProjectChanged; }
};

// Copies the files directly in the folder and leaves subfolders out. An existing target is removed
// first because QFile::copy does not overwrite, and a second run would otherwise keep the old
// file.
void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        QFile::remove(to + QLatin1Char('/') + name);
        QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
    }
}

// Owns a shown page on an active host window, plus helpers that act on it through mouse events at
// real item positions. The index conventions matter in all tests: list item 0 is Random and item n
// + 1 is transition type n.
class TabEffectTest : public CViewsTest
{
protected:
    TabEffectTest()
    {
        // A fixed seed makes the random draws of transitions and effects the same from run to run.
        SeedRand(7);
        // The page's effect set reads its covers beside the test program.
        CopyFolder(QStringLiteral(TM_SOURCE_DIR "/dist/EffectCover"), ProgramFolder() + "/EffectCover");
        // The preview's two sample pictures, 0.jpg and 1.jpg, are expected in this folder below
        // m_app.
        CopyFolder(QStringLiteral(TM_SOURCE_DIR "/dist/menu_pic"), m_app + "/menu_pic");
        RegisterWindow(kMainDialogWindow, &m_main);
        m_host.resize(CTabEffect::kWidth + 20, CTabEffect::kHeight + 20);
        // The covers and sample pictures must be in place and the recorder registered before the
        // page is built, so the page finds them from the start.
        m_page = new CTabEffect(&m_host, m_doc);
        m_page->move(0, 0);
        m_page->show();
        // Widgets get the keyboard focus only in an active window, which the focus tests rely on.
        QApplication::setActiveWindow(&m_host);
    }
    ~TabEffectTest() override
    {
        // The runners are static and outlast the test, while the callables the tests install refer
        // to local variables that no longer exist here.
        CTabEffect::SetMenuRunner({});
        CImageLine::SetMenuRunner({});
        StopPreview();
        // The stop returns at once: the next test starts once the preview thread's end has arrived.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return PreviewThreadCount() == 0 && !IsPreviewStopping(); }, kEventWaitMs));
        // The page goes only after the wait for the preview thread, since the preview request
        // points at the page's own area. Deleting it here also takes it out of m_host, which then
        // does not delete it a second time.
        delete m_page;
        RegisterWindow(kMainDialogWindow, nullptr);
    }

    // Finds a control by the object name made from its id, among the page's direct children. A
    // missing one is recorded as a failure and returned as null, so callers that go on must check
    // for it.
    template <class T> T* Control(int id) const
    {
        T* control = m_page->findChild<T*>(ControlObjectName(id), Qt::FindDirectChildrenOnly);
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    // Goes through m_page at each call, so it stays right in the test that replaces the page.
    CEffectThumbnailList& List() const { return m_page->EffectList(); }
    // Loads a slideshow through the tree, as the user picks it.
    CSlideshow& ShowNew(int pictures)
    {
        // The counter gives each slideshow of a test its own name: show0, show1 and so on.
        CSlideshow& slideshow = MakeSlideshow(QStringLiteral("show%1").arg(m_nShows++), pictures);
        SendUserMessage(m_page, UM_STORYBOARD_CHANGED); // the tree gets the new node
        // A new slideshow is the last one, so its node index is the count minus one. The click
        // loads it into the storyboard but selects no picture there.
        ClickTreeNode(m_doc.GetSlideshowCount() - 1);
        return slideshow;
    }
    void ClickTreeNode(int index)
    {
        CProjectStructureTree& tree = m_page->ProjectTree();
        QTreeWidgetItem* node = tree.SlideshowNode(index);
        // The assertion leaves only this helper; the calling test goes on after the recorded
        // failure.
        ASSERT_NE(node, nullptr);
        // visualItemRect is in viewport coordinates, so a node out of view would put the click
        // outside the viewport.
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree.visualItemRect(node).center());
    }
    void ClickEffect(int item, Qt::MouseButton button = Qt::LeftButton)
    {
        // Scrolled into view first for the same reason as a tree node. The click goes to the
        // middle of the icon, not of the whole item.
        List().scrollToItem(List().item(item));
        QTest::mouseClick(List().viewport(), button, Qt::NoModifier, List().IconRect(item).center());
    }
    // Presses an "Apply to ..." button and chooses the command from the menu it opens.
    void Apply(int buttonId, int commandId)
    {
        QString shown;
        // The runner replaces the menu's own loop: it gets the filled menu and returns the chosen
        // action, found by the object name of the command. An unknown command gives null, which
        // counts as no choice.
        CTabEffect::SetMenuRunner([&](QMenu& menu, QPoint) -> QAction* {
            shown = menu.title();
            return menu.findChild<QAction*>(ControlObjectName(commandId));
        });
        QTest::mouseClick(Control<QAbstractButton>(buttonId), Qt::LeftButton);
        // The title is set only inside the runner, so an empty one shows that the button opened no
        // menu.
        EXPECT_FALSE(shown.isEmpty()) << "no menu for " << buttonId;
    }
    // Reads the type from the last preview request. The result is -1 while nothing has been
    // previewed, which no transition type equals.
    int PreviewedType() const
    {
        const CTransitionParam* t = m_page->PreviewRequest().m_pTransition;
        return t ? t->GetType() : -1;
    }
    void ClickPicture(int cell)
    {
        // The cells stand side by side, so cell 2 is clicked at 2 * StoryboardCellWidth + 100. The
        // offset matters: 100 pixels in selects the picture, while 20 pixels in is the cell's
        // transition part.
        QTest::mouseClick(&m_page->ImageLine(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell * StoryboardCellWidth + 100, 40));
    }

    CMainRecorder m_main;
    // A child of m_host, but deleted by the destructor. A test that replaces it must delete the
    // old page and store the new one here.
    CTabEffect* m_page = nullptr;
    int m_nShows = 0;
};

// One expected control place; the rectangle is relative to the page, as geometry() gives it.
struct CPlaceCase
{
    int m_nId;
    QRect m_rect;
    const char* m_pszText; // null: no text to check
};

TEST_F(TabEffectTest, ControlsSitWhereTheLayoutPutsThemWithTheirTexts)
{
    EXPECT_EQ(m_page->size(), QSize(850, 428));
    EXPECT_EQ(m_page->objectName(), ControlObjectName(IDD_TAB_EFFECT));
    const CPlaceCase cases[] = {
        {IDC_EFFECT_TREE, {8, 57, 202, 361}, nullptr},
        {IDC_EFFECT_KIND_LABEL, {150, 19, 30, 24}, "Effet:"},
        {IDC_EFFECT_APPLY_KIND, {305, 17, 80, 24}, "Apply to ..."},
        {IDC_EFFECT_PICTURE_TIME_LABEL, {395, 19, 80, 24}, "Photo Duration:"},
        {IDC_EFFECT_APPLY_PICTURE_TIME, {523, 17, 80, 24}, "Apply to ..."},
        {IDC_EFFECT_LIST, {220, 57, 380, 240}, nullptr},
        {IDC_EFFECT_TRANSITION_CUSTOM, {615, 217, 120, 24}, "Transition Effect Custom"},
        {IDC_EFFECT_APPLY_TRANSITION, {745, 217, 80, 24}, "Apply to ..."},
        {IDC_EFFECT_TRANSITION_TIME_LABEL, {615, 262, 80, 24}, "Effect Duration:"},
        {IDC_EFFECT_APPLY_TRANSITION_TIME, {745, 262, 80, 24}, "Apply to ..."},
        {IDC_TRANSITION_PREVIEW_AREA, {610, 10, 224, 168}, nullptr},
        {IDC_EFFECT_PREVIEW_FRAME, {607, 2, 230, 179}, nullptr},
        {IDC_EFFECT_ADD_SLIDESHOW, {22, 17, 25, 25}, nullptr},
        {IDC_EFFECT_DELETE_SLIDESHOW, {72, 17, 25, 25}, nullptr},
        {IDC_EFFECT_MOVE_UP_SLIDESHOW, {122, 17, 25, 25}, nullptr},
        {IDC_EFFECT_MOVE_DOWN_SLIDESHOW, {172, 17, 25, 25}, nullptr},
    };
    for (const CPlaceCase& c : cases) {
        QWidget* control = Control<QWidget>(c.m_nId);
        // Control has already recorded the failure, so the loop goes on and the remaining controls
        // are still checked.
        if (!control) continue;
        EXPECT_EQ(control->geometry(), c.m_rect) << c.m_nId;
        if (!c.m_pszText) continue;
        // Labels and buttons share no base class with a text. A case with a text must therefore
        // name one of the two, or both pointers would be null in the comparison below.
        const auto* label = qobject_cast<QLabel*>(control);
        const auto* button = qobject_cast<QAbstractButton*>(control);
        EXPECT_EQ(label ? label->text() : button->text(), c.m_pszText) << c.m_nId;
    }
    // The combos keep their own height at the template's place.
    EXPECT_EQ(Control<QComboBox>(IDC_EFFECT_KIND)->geometry().topLeft(), QPoint(180, 17));
    EXPECT_EQ(Control<QComboBox>(IDC_EFFECT_PICTURE_TIME)->geometry().topLeft(), QPoint(478, 17));
    EXPECT_EQ(Control<QComboBox>(IDC_EFFECT_TRANSITION_TIME)->geometry().topLeft(), QPoint(697, 262));
    // The storyboard lies inside the page, clear of the list and the duration row.
    const QRect storyboard = Control<QWidget>(IDC_STORYBOARD)->geometry();
    EXPECT_EQ(storyboard.size(), QSize(620, 120));
    // The list starts at 57 and is 240 high, so it ends just above 297.
    EXPECT_GT(storyboard.top(), 297);
    // QRect::bottom is the last row inside, so a page 428 high ends at row 427.
    EXPECT_LE(storyboard.bottom(), 427);
    // These buttons have a place in the layout, but the page keeps them hidden and disabled:
    // slideshows are only chosen here, and the tree's popup menu is off as well.
    for (int id : {IDC_EFFECT_ADD_SLIDESHOW, IDC_EFFECT_DELETE_SLIDESHOW, IDC_EFFECT_MOVE_UP_SLIDESHOW,
                   IDC_EFFECT_MOVE_DOWN_SLIDESHOW}) {
        EXPECT_FALSE(Control<QWidget>(id)->isVisible()) << id;
        EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(Control<QGroupBox>(IDC_EFFECT_PREVIEW_FRAME)->isEnabled());
    EXPECT_FALSE(m_page->ProjectTree().IsPopupMenuEnabled());
    // Shown again, the page gives its tree the focus.
    Control<QWidget>(IDC_EFFECT_KIND)->setFocus();
    // The focus was moved to a combo first, so finding it on the tree afterwards can only come
    // from the page being shown again.
    m_page->hide();
    m_page->show();
    EXPECT_EQ(QApplication::focusWidget(), &m_page->ProjectTree());
}

TEST_F(TabEffectTest, CombosAndListStartFromTheProjectDefaults)
{
    auto* kind = Control<QComboBox>(IDC_EFFECT_KIND);
    auto* picture = Control<QComboBox>(IDC_EFFECT_PICTURE_TIME);
    auto* transition = Control<QComboBox>(IDC_EFFECT_TRANSITION_TIME);
    ASSERT_EQ(kind->count(), 4);
    EXPECT_EQ(kind->itemText(0), "None");
    EXPECT_EQ(kind->itemText(3), "Pan/Zoom/Rotate");
    // Entry i of this combo reads i + 1, because a picture time starts at 1. The transition time
    // below may be 0, so there the index and the value are the same.
    ASSERT_EQ(picture->count(), 200);
    EXPECT_EQ(picture->itemText(0), "1");
    EXPECT_EQ(picture->itemText(199), "200");
    ASSERT_EQ(transition->count(), 11);
    EXPECT_EQ(transition->itemText(0), "0");
    EXPECT_EQ(transition->itemText(10), "10");
    const CSlideEffect& defaults = m_doc.m_defaultSetting.m_effect;
    EXPECT_EQ(kind->currentIndex(), defaults.m_nEffectKind);
    // A default picture time of 5, for example, must show as index 4.
    EXPECT_EQ(picture->currentIndex(), defaults.m_nStillTime - 1);
    EXPECT_EQ(transition->currentIndex(), defaults.m_nTransitionTime);

    // Random at the top and the 18 concrete transitions make 19 items.
    ASSERT_EQ(List().count(), 19);
    for (int i = 0; i < List().count(); ++i)
        EXPECT_EQ(List().item(i)->text(), TransitionListName(i)) << i;
    EXPECT_EQ(List().item(0)->text(), "Random");
    EXPECT_EQ(List().SelectedEffect(), -1);
    for (int i = 0; i < kEffectCoverCount; ++i)
        EXPECT_FALSE(EffectCoverBitmaps[size_t(i)].isNull()) << i;

    const CTransitionPreviewArgs& request = m_page->PreviewRequest();
    EXPECT_EQ(request.m_strFirstPicture, m_app + "/menu_pic/0.jpg");
    EXPECT_EQ(request.m_strSecondPicture, m_app + "/menu_pic/1.jpg");
    EXPECT_EQ(request.m_nAspectRatio, 0);
    EXPECT_EQ(request.m_nSingleEffect, kImageEffectNone);
    // Building the page fills in the request's fixed parts; the transition stays null until an
    // effect is picked.
    EXPECT_EQ(request.m_pTransition, nullptr);
    EXPECT_EQ(request.m_pArea, &m_page->PreviewArea());
}

TEST_F(TabEffectTest, DefaultsOutsideTheCombosAreHeldToThem)
{
    // 900 lies above the last entry 200, -3 below the first entry 0, and 12 above the last kind
    // index 3.
    m_doc.m_defaultSetting.m_effect.m_nStillTime = 900;
    m_doc.m_defaultSetting.m_effect.m_nTransitionTime = -3;
    m_doc.m_defaultSetting.m_effect.m_nEffectKind = 12;
    // A second page is needed because the fixture's page was built before these defaults were set.
    CTabEffect page(&m_host, m_doc);
    auto combo = [&](int id) { return page.findChild<QComboBox*>(ControlObjectName(id))->currentIndex(); };
    EXPECT_EQ(combo(IDC_EFFECT_PICTURE_TIME), 199);
    EXPECT_EQ(combo(IDC_EFFECT_TRANSITION_TIME), 0);
    EXPECT_EQ(combo(IDC_EFFECT_KIND), 3);
    // The request has to carry the limited value too, not the 900 from the project, or the preview
    // would differ from what the combo shows.
    EXPECT_EQ(page.PreviewRequest().m_nStillTime, 200);
}

TEST_F(TabEffectTest, RandomPreviewedRepeatedlyShowsAllEighteenKinds)
{
    std::set<int> kinds;
    // The loop ends as soon as all 18 kinds have been seen; the limit of 300 only ends a run that
    // keeps missing one.
    for (int i = 0; i < 300 && kinds.size() < 18; ++i) {
        // Both mouse buttons take turns, since a click with either selects the item and previews
        // it.
        ClickEffect(0, i % 2 ? Qt::RightButton : Qt::LeftButton);
        ASSERT_EQ(List().SelectedEffect(), 0);
        const int type = PreviewedType();
        // Random is resolved to a concrete transition before the request is made, so its own type
        // must not turn up here.
        ASSERT_GE(type, 0);
        ASSERT_LT(type, TRANSITION_RANDOM);
        kinds.insert(type);
        // Each click replaces a preview that may still run. A peak of 1 shows that the old thread
        // had ended before the next one started.
        EXPECT_EQ(PeakPreviewThreadCount(), 1);
    }
    EXPECT_EQ(kinds.size(), 18u);
    EXPECT_TRUE(IsPreviewRunning());
}

// A seeded Random preview shows the transition the written rule draws: d = rand() / 1820, item
// 18 when d is 18, else d + 1.
TEST_F(TabEffectTest, RandomPreviewDrawsTheItemOfTheWrittenRule)
{
    Control<QComboBox>(IDC_EFFECT_KIND)->setCurrentIndex(IMAGE_EFFECT_KIND_NONE); // draws nothing itself
    // The cases sit on both sides of the division's steps: 1819 / 1820 is 0, giving item 1 and
    // type 0, while 1820 gives item 2. 1820 * 17 - 1 still gives d = 16 and item 17, and 1820 * 17
    // gives item 18. The largest draw gives d = 18, which without the special case would be item
    // 19, past the end of the list.
    const struct
    {
        int r;
        int type;
    } cases[] = {{0, TRANSITION_ALPHA},        {1819, TRANSITION_ALPHA},
                 {1820, TRANSITION_ACCORDION}, {1820 * 17 - 1, TRANSITION_WIPE},
                 {1820 * 17, TRANSITION_ZOOM}, {kRandMax, TRANSITION_ZOOM}};
    for (const auto& c : cases) {
        // Seeded again for each case and right before the click, so the draw made for Random is
        // c.r.
        SeedForDraw(c.r, 0);
        ClickEffect(0);
        EXPECT_EQ(PreviewedType(), c.type) << c.r;
    }
}

TEST_F(TabEffectTest, PreviewTakesTheCombosAndAConcreteItemAsItIs)
{
    // Index 6 is a picture time of 7, since that combo starts at 1; index 4 of the transition time
    // is 4.
    Control<QComboBox>(IDC_EFFECT_PICTURE_TIME)->setCurrentIndex(6);
    Control<QComboBox>(IDC_EFFECT_TRANSITION_TIME)->setCurrentIndex(4);
    Control<QComboBox>(IDC_EFFECT_KIND)->setCurrentIndex(IMAGE_EFFECT_KIND_PAN);
    ClickEffect(1 + TRANSITION_DOOR);
    const CTransitionPreviewArgs& request = m_page->PreviewRequest();
    // The pointers are compared, not the types: a concrete item is previewed with the project's
    // own parameter object. GetParam counts like the list, with Random at 0.
    EXPECT_EQ(request.m_pTransition, m_doc.m_effectSet.GetParam(1 + TRANSITION_DOOR));
    EXPECT_EQ(request.m_nStillTime, 7);
    EXPECT_EQ(request.m_nTransitionTime, 4);
    // A kind such as Pan is resolved to one concrete single effect for the preview, here one of 0
    // to 7.
    EXPECT_GE(request.m_nSingleEffect, 0);
    EXPECT_LE(request.m_nSingleEffect, 7);
    EXPECT_TRUE(IsPreviewRunning());
    // A click beside every item selects nothing and previews nothing new.
    StopPreview();
    QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(List().viewport()->width() - 3, 3));
    // Should the point hit an item after all, that item is selected and previewed, so the check
    // applies only when nothing is selected.
    if (List().SelectedEffect() < 0) {
        EXPECT_FALSE(IsPreviewRunning());
    }
}

TEST_F(TabEffectTest, ArrowKeysPreviewEachNewlySelectedTransition)
{
    ClickEffect(5);
    // Item 5 is type 4, because Random takes item 0.
    ASSERT_EQ(PreviewedType(), 4);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Up}) {
        const int before = List().SelectedEffect();
        QTest::keyClick(&List(), key);
        // The preview may follow the key through the event loop, so the queue is run before the
        // request is read.
        QCoreApplication::processEvents();
        const int now = List().SelectedEffect();
        // The keys must stay off Random: its preview shows a drawn type, and the comparison with
        // now - 1 would mean nothing.
        ASSERT_GE(now, 1) << key;
        EXPECT_NE(now, before) << key;
        EXPECT_EQ(PreviewedType(), now - 1) << key;
    }
    // Other keys move nothing and preview nothing.
    StopPreview();
    // The preview was stopped before, so a running one after this key could only have been started
    // by it.
    QTest::keyClick(&List(), Qt::Key_A);
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsPreviewRunning());
}

TEST_F(TabEffectTest, DisplayTimeFiveAppliedToAllImagesRefreshesTheEstimate)
{
    CSlideshow& slideshow = ShowNew(4);
    // Brings the estimate up to date first, so that framesBefore belongs to the pictures as they
    // were loaded.
    m_doc.EstimateOutputSize();
    const int framesBefore = m_doc.GetTotalFrames();
    // The comma operator runs the queued events before the counter is read. Otherwise messages
    // still waiting from loading the slideshow would be counted for the command.
    const int messagesBefore = (QCoreApplication::processEvents(), m_main.m_nProjectChanged);
    Control<QComboBox>(IDC_EFFECT_PICTURE_TIME)->setCurrentIndex(4);
    ASSERT_EQ(Control<QComboBox>(IDC_EFFECT_PICTURE_TIME)->currentText(), "5");
    Apply(IDC_EFFECT_APPLY_PICTURE_TIME, ID_EFFECT_PICTURE_TIME_ALL);
    for (int i = 0; i < slideshow.GetImageCount(); ++i) {
        EXPECT_EQ(slideshow.GetImage(i)->m_setting.m_effect.m_nStillTime, 5) << i;
        EXPECT_EQ(m_page->ImageLine().Cell(i).PictureTimeText(), "5") << i;
    }
    EXPECT_GT(m_doc.GetTotalFrames(), framesBefore);
    QCoreApplication::processEvents();
    // One command posts one message, however many pictures it changes; here there are four.
    EXPECT_EQ(m_main.m_nProjectChanged, messagesBefore + 1);
    // The tree shows the new duration of the slideshow.
    const int duration = CProjectStructureTree::NodeDurationOf(m_page->ProjectTree().SlideshowNode(0));
    // The tree keeps whole seconds, so the slideshow's duration is cut to an integer for the
    // comparison.
    EXPECT_EQ(duration, int(slideshow.GetDurationSeconds()));
}

// One "Apply to ..." command that lacks the selection it needs, either in the storyboard or in the
// effect list.
struct CNothingSelectedCase
{
    int m_nButton;
    int m_nCommand;
    bool m_bRefreshes; // the time commands refresh the estimate and the tree all the same
};

class TabEffectNothingSelected : public TabEffectTest,
                                 public testing::WithParamInterface<CNothingSelectedCase>
{
};

TEST_P(TabEffectNothingSelected, ChangesNoPicture)
{
    const CNothingSelectedCase c = GetParam();
    // Choosing the slideshow in the tree leaves the storyboard without a selected picture, which
    // is the state these cases need.
    CSlideshow& slideshow = ShowNew(3);
    // Collects the four effect values the commands can write, for each picture, so one comparison
    // covers them all.
    auto snapshot = [&] {
        std::vector<std::tuple<int, int, int, int>> values;
        for (int i = 0; i < slideshow.GetImageCount(); ++i) {
            const CSlideEffect& e = slideshow.GetImage(i)->m_setting.m_effect;
            values.emplace_back(e.m_nStillTime, e.m_nTransitionTime, e.m_nEffectKind,
                                e.Transition().GetType());
        }
        return values;
    };
    const auto before = snapshot();
    // These are the values the commands would write: a picture time of 10, a transition time of 7
    // and kind 2.
    Control<QComboBox>(IDC_EFFECT_PICTURE_TIME)->setCurrentIndex(9);
    Control<QComboBox>(IDC_EFFECT_TRANSITION_TIME)->setCurrentIndex(7);
    Control<QComboBox>(IDC_EFFECT_KIND)->setCurrentIndex(2);
    // The transition commands with a list selection but no storyboard selection; the "all" one
    // without a list selection.
    if (c.m_nCommand == ID_EFFECT_TRANSITION_SELECTED) ClickEffect(1 + TRANSITION_ZOOM);
    // Empties the queue so that the count below holds no message from the setup.
    QCoreApplication::processEvents();
    const int messages = m_main.m_nProjectChanged;
    m_page->ProjectTree().clearSelection();
    Apply(c.m_nButton, c.m_nCommand);
    EXPECT_EQ(snapshot(), before);
    QCoreApplication::processEvents();
    // The refresh reaches the recorder as a posted message, so it is looked for after the queue
    // has run: exactly one for the time commands, none for the others.
    EXPECT_EQ(m_main.m_nProjectChanged, messages + (c.m_bRefreshes ? 1 : 0));
    // A refresh rebuilds the tree, and the slideshow must still have its node afterwards.
    EXPECT_EQ(m_page->ProjectTree().SlideshowNode(0) != nullptr, true);
}

// The first four commands work on selected pictures and find none. The last one works on all
// pictures but finds no transition chosen in the list.
INSTANTIATE_TEST_SUITE_P(
    Commands, TabEffectNothingSelected,
    testing::Values(
        CNothingSelectedCase{IDC_EFFECT_APPLY_TRANSITION_TIME, ID_EFFECT_TRANSITION_TIME_SELECTED, true},
        CNothingSelectedCase{IDC_EFFECT_APPLY_PICTURE_TIME, ID_EFFECT_PICTURE_TIME_SELECTED, true},
        CNothingSelectedCase{IDC_EFFECT_APPLY_KIND, ID_EFFECT_KIND_SELECTED, false},
        CNothingSelectedCase{IDC_EFFECT_APPLY_TRANSITION, ID_EFFECT_TRANSITION_SELECTED, false},
        CNothingSelectedCase{IDC_EFFECT_APPLY_TRANSITION, ID_EFFECT_TRANSITION_ALL, false}));

TEST_F(TabEffectTest, TransitionsAndKindsGoToTheSelectedOrAllPictures)
{
    CSlideshow& slideshow = ShowNew(4);
    auto type = [&](int i) { return slideshow.GetImage(i)->m_setting.m_effect.Transition().GetType(); };
    ClickEffect(1 + TRANSITION_DOOR);
    // Selects the second picture, as cells count from 0; its neighbour is checked below to show
    // that the command went no further.
    ClickPicture(1);
    Apply(IDC_EFFECT_APPLY_TRANSITION, ID_EFFECT_TRANSITION_SELECTED);
    EXPECT_EQ(type(1), TRANSITION_DOOR);
    EXPECT_NE(type(2), TRANSITION_DOOR);

    // Random gives every picture a concrete transition of its own draw.
    ClickEffect(0);
    Apply(IDC_EFFECT_APPLY_TRANSITION, ID_EFFECT_TRANSITION_ALL);
    for (int i = 0; i < slideshow.GetImageCount(); ++i)
        EXPECT_NE(type(i), TRANSITION_RANDOM) << i;

    // A kind is stored in each picture as a concrete single effect, and None becomes
    // kImageEffectNone.
    Control<QComboBox>(IDC_EFFECT_KIND)->setCurrentIndex(IMAGE_EFFECT_KIND_NONE);
    Apply(IDC_EFFECT_APPLY_KIND, ID_EFFECT_KIND_ALL);
    for (int i = 0; i < slideshow.GetImageCount(); ++i)
        EXPECT_EQ(slideshow.GetImage(i)->m_setting.m_effect.m_nSingleEffect, kImageEffectNone) << i;

    // Zero is a valid transition time and must be written like the others, not taken as "no
    // value".
    Control<QComboBox>(IDC_EFFECT_TRANSITION_TIME)->setCurrentIndex(0);
    Apply(IDC_EFFECT_APPLY_TRANSITION_TIME, ID_EFFECT_TRANSITION_TIME_ALL);
    for (int i = 0; i < slideshow.GetImageCount(); ++i)
        EXPECT_EQ(slideshow.GetImage(i)->m_setting.m_effect.m_nTransitionTime, 0) << i;
}

// Keys for the next menu that opens (its real loop runs): what it showed as current when it
// opened and just before Enter, then the keys and Enter.
struct CMenuKeys
{
    QString m_strOpenedOn;
    QString m_strEnteredOn;
    // Tells a menu that never opened from one that opened with no current command, since both
    // leave the texts empty.
    bool m_bOpened = false;
};
// A callable for a single-shot timer. The timer keeps a copy, so the keys and the started clock
// travel with it from one attempt to the next.
struct CMenuPresser
{
    std::vector<Qt::Key> m_keys;
    // Not owned: the result must live until the menu has closed.
    CMenuKeys* m_pSeen;
    QElapsedTimer m_clock;

    void operator()() const
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            // The menu is not up yet, so a copy tries again in 10 ms. The copied clock still
            // counts from the first start, which ends the attempts after kEventWaitMs.
            if (m_clock.elapsed() < kEventWaitMs) QTimer::singleShot(10, *this);
            return;
        }
        m_pSeen->m_bOpened = true;
        m_pSeen->m_strOpenedOn = menu->activeAction() ? menu->activeAction()->text() : QString();
        for (Qt::Key key : m_keys)
            QTest::keyClick(menu, key);
        // Read before Return is sent, because that key closes the menu and the current command is
        // lost with it.
        m_pSeen->m_strEnteredOn = menu->activeAction() ? menu->activeAction()->text() : QString();
        QTest::keyClick(menu, Qt::Key_Return);
        // Enter on no item leaves the menu open: Escape ends it, so the test goes on.
        if (menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
    }
};
// Must be called before the key or click that opens the menu: that call returns only when the menu
// has closed, so nothing after it could press a key. The seen object must outlive the menu.
void PressInNextMenu(std::vector<Qt::Key> keys, CMenuKeys& seen)
{
    // Cleared here so that a result used for an earlier menu can be passed again.
    seen = CMenuKeys();
    CMenuPresser presser{std::move(keys), &seen, {}};
    presser.m_clock.start();
    // Zero delay lets the first attempt run as soon as an event loop turns, which is normally the
    // menu's own.
    QTimer::singleShot(0, presser);
}

// The effect list taken by Tab with nothing selected shows its current item; its first key moves
// from there (or stays, Home on the first) and selects, as a click on that item does.
TEST_F(TabEffectTest, EffectListShowsItsCurrentItemAndTheFirstKeySelects)
{
    // Home stays on item 0 and still has to select it. End goes to the last item and Right moves
    // one on from the current item 0.
    const struct
    {
        Qt::Key key;
        int selected;
    } cases[] = {{Qt::Key_Home, 0}, {Qt::Key_End, kEffectCoverCount - 1}, {Qt::Key_Right, 1}};
    QApplication::setActiveWindow(m_page->window());
    auto* before = Control<QWidget>(IDC_EFFECT_TREE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case needs a list that never had a selection, so the page is built anew. m_page
        // takes the new one, which the destructor then deletes.
        delete m_page;
        m_page = new CTabEffect(&m_host, m_doc);
        m_page->show();
        CEffectThumbnailList& list = List();
        ASSERT_EQ(list.SelectedEffect(), -1);
        // The tree comes right before the list in the Tab order, so one Tab from it reaches the
        // list.
        before = Control<QWidget>(IDC_EFFECT_TREE);
        before->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return before->hasFocus(); }, kEventWaitMs));
        const QRect first = list.visualItemRect(list.item(0));
        // Taken while the tree has the focus, to compare the same item with and without it.
        const QImage unfocused = list.viewport()->grab().toImage().copy(first);
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.hasFocus(); }, kEventWaitMs));
        const QImage focused = list.viewport()->grab().toImage().copy(first);
        if (c.key == Qt::Key_Home) SaveToGallery(m_page, QStringLiteral("tabeffect_focus_effect_list"));
        // Counts the mark's colour along the item's top row. More than a quarter of the row must
        // have it, so a few stray pixels do not pass as a mark.
        int marks = 0;
        for (int x = 0; x < focused.width(); ++x)
            marks += focused.pixel(x, 0) == CSkinButton::kFocusMarkColor;
        EXPECT_GT(marks, focused.width() / 4) << "the current item shows no mark";
        EXPECT_NE(focused, unfocused);
        QTest::keyClick(&list, c.key);
        EXPECT_EQ(list.SelectedEffect(), c.selected);
    }
}

// An "Apply to ..." menu opened by a key shows its first command as current; the arrows move
// from there (round at the ends) and Enter runs the command shown, as a click on it would. The
// focus stays where the command was given: on the button, or on the list Enter was pressed in.
TEST_F(TabEffectTest, ApplyMenusOpenedByKeysRunTheShownCommandAndKeepTheFocus)
{
    const QString all = QStringLiteral("Apply to all images");
    const QString selected = QStringLiteral("Apply to selected images");
    // The menu has two commands and opens on the first. One Down or one Up therefore both reach
    // the second, and a second press in either direction comes round to the first again.
    const struct
    {
        std::vector<Qt::Key> keys;
        QString shown;
    } cases[] = {{{}, all},
                 {{Qt::Key_Down}, selected},
                 {{Qt::Key_Down, Qt::Key_Down}, all},
                 {{Qt::Key_Up}, selected},
                 {{Qt::Key_Up, Qt::Key_Up}, all}};
    CSlideshow& slideshow = ShowNew(3);
    QApplication::setActiveWindow(m_page->window());
    auto* button = Control<QAbstractButton>(IDC_EFFECT_APPLY_PICTURE_TIME);
    auto* time = Control<QComboBox>(IDC_EFFECT_PICTURE_TIME);
    ASSERT_TRUE(button && time);
    // With only picture 1 selected, "selected" changes one picture and "all" changes three, so the
    // results tell which command ran.
    ClickPicture(1);
    int seconds = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys.size()) + " keys");
        // Each round uses a new time, 3 to 7, so a value left by an earlier round cannot pass for
        // the result of this one. The combo index is one less than the time.
        ++seconds;
        time->setCurrentIndex(seconds - 1);
        // The selection must have survived the round before, or the "selected" command would have
        // nothing to change.
        ASSERT_EQ(m_page->ImageLine().SelectedIndices(), std::vector<int>{1});
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }, kEventWaitMs));
        CMenuKeys seen;
        // Armed before Space, since the key click below returns only after the menu has closed.
        PressInNextMenu(c.keys, seen);
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(seen.m_bOpened) << "Space opened no menu";
        EXPECT_EQ(seen.m_strOpenedOn, all) << "the menu opened with no current command";
        EXPECT_EQ(seen.m_strEnteredOn, c.shown);
        // Both sides are truth values: a picture must have the new time exactly when the command
        // covers it, so pictures 0 and 2 must not have it after "selected".
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(slideshow.GetImage(i)->m_setting.m_effect.m_nStillTime == seconds,
                      c.shown == all || i == 1)
                << "picture " << i;
        // The offscreen platform leaves no window active after a popup: the window comes back
        // as a window manager brings it, with the focus it kept.
        if (!QApplication::activeWindow()) QApplication::setActiveWindow(&m_host);
        // Lets pending activation and focus events run before the focus is read.
        QTest::qWait(0);
        EXPECT_EQ(QApplication::focusWidget(), button)
            << "the focus went to "
            << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : QStringLiteral("nothing"));
    }
    // Enter in the effect list opens the transition's menu the same way.
    ClickEffect(1 + TRANSITION_CIRCLE);
    CEffectThumbnailList& list = List();
    list.setFocus(Qt::TabFocusReason);
    CMenuKeys seen;
    // With no extra keys, Enter takes the command the menu opened on, which is the one for all
    // images.
    PressInNextMenu({}, seen);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(seen.m_strOpenedOn, all);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slideshow.GetImage(i)->m_setting.m_effect.Transition().GetType(), TRANSITION_CIRCLE) << i;
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(&m_host);
    QTest::qWait(0);
    EXPECT_TRUE(list.hasFocus());

    // A click opens the menu as the mouse leaves it: nothing current until the pointer chooses.
    PressInNextMenu({}, seen);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(seen.m_strOpenedOn.isEmpty()) << seen.m_strOpenedOn.toStdString();
}

TEST_F(TabEffectTest, ApplyMenusHoldTheirCommands)
{
    struct CMenuCase
    {
        int m_nButton;
        const char* m_pszTitle;
        std::vector<std::pair<int, QString>> m_commands;
    };
    // The commands are compared as a list, so their order in the menu counts as well as their ids
    // and texts.
    const CMenuCase cases[] = {
        {IDC_EFFECT_APPLY_KIND,
         "Single effect apply",
         {{ID_EFFECT_KIND_ALL, "Apply to all images"},
          {ID_EFFECT_KIND_SELECTED, "Apply to selected images"}}},
        {IDC_EFFECT_APPLY_PICTURE_TIME,
         "Single Effect time apply",
         {{ID_EFFECT_PICTURE_TIME_ALL, "Apply to all images"},
          {ID_EFFECT_PICTURE_TIME_SELECTED, "Apply to selected images"}}},
        {IDC_EFFECT_APPLY_TRANSITION,
         "Transition effect apply",
         {{ID_EFFECT_TRANSITION_ALL, "Apply to all images"},
          {ID_EFFECT_TRANSITION_SELECTED, "Apply to selected images"}}},
        {IDC_EFFECT_APPLY_TRANSITION_TIME,
         "Transition effect time apply",
         {{ID_EFFECT_TRANSITION_TIME_ALL, "Apply to all imges"},
          {ID_EFFECT_TRANSITION_TIME_SELECTED, "Apply to selected images"}}},
    };
    for (const CMenuCase& c : cases) {
        QAbstractButton* button = Control<QAbstractButton>(c.m_nButton);
        std::vector<std::pair<int, QString>> shown;
        QString title;
        QPoint at;
        // Records what the menu holds and returns null, as if it had been closed without a choice,
        // so no command runs.
        CTabEffect::SetMenuRunner([&](QMenu& menu, QPoint pos) -> QAction* {
            title = menu.title();
            at = pos;
            for (QAction* a : menu.actions())
                shown.emplace_back(a->data().toInt(), a->text());
            return nullptr;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(title, c.m_pszTitle);
        EXPECT_EQ(shown, c.m_commands) << c.m_pszTitle;
        // The menu opens at the button's lower left corner, given in screen coordinates.
        EXPECT_EQ(at, button->mapToGlobal(QPoint(0, button->height())));
    }
    // An action of another menu is no command of this one.
    ShowNew(2);
    // This action carries a valid command id, but the kind menu did not create it. If the id alone
    // were obeyed, the pictures would get time 51 from combo index 50.
    QAction foreign;
    foreign.setData(ID_EFFECT_PICTURE_TIME_ALL);
    Control<QComboBox>(IDC_EFFECT_PICTURE_TIME)->setCurrentIndex(50);
    CTabEffect::SetMenuRunner([&](QMenu&, QPoint) { return &foreign; });
    QTest::mouseClick(Control<QAbstractButton>(IDC_EFFECT_APPLY_KIND), Qt::LeftButton);
    EXPECT_NE(m_doc.GetSlideshow(0)->GetImage(0)->m_setting.m_effect.m_nStillTime, 51);
}

TEST_F(TabEffectTest, RelayoutForAspectKeepsTheFourByThreePreview)
{
    ClickEffect(3);
    ASSERT_TRUE(IsPreviewRunning());
    // Changes two settings with different outcomes: the request below takes over the new frame
    // rate but keeps aspect ratio 0, whatever the preferences say.
    m_doc.m_defaultSetting.m_nFrameRateIndex = 1;
    m_doc.m_preferences.m_nAspectRatio = 1;
    // Put out of place on purpose, so that the right geometry afterwards is the work of
    // RelayoutForAspect. The expected 224 x 168 is 4:3.
    m_page->PreviewArea().setGeometry(0, 0, 10, 10);
    m_page->RelayoutForAspect();
    EXPECT_FALSE(IsPreviewRunning());
    EXPECT_EQ(m_page->PreviewArea().geometry(), QRect(610, 10, 224, 168));
    EXPECT_EQ(Control<QWidget>(IDC_EFFECT_PREVIEW_FRAME)->geometry(), QRect(607, 2, 230, 179));
    EXPECT_EQ(m_page->PreviewArea().ClipRect(), QRectF(0, 0, 224, 168));
    EXPECT_EQ(m_page->PreviewRequest().m_nFrameRateIndex, 1);
    EXPECT_EQ(m_page->PreviewRequest().m_nAspectRatio, 0);
    SaveToGallery(m_page, QStringLiteral("tabeffect_relayout_16x9"));
}

TEST_F(TabEffectTest, TransitionDraggedFromTheListLandsOnTheStoryboardPicture)
{
    CSlideshow& slideshow = ShowNew(3);
    CImageLine& line = m_page->ImageLine();
    const QPoint target(2 * StoryboardCellWidth + 20, 40); // transition part of picture 2
    // Must exist before the mouse moves, because the move starts the drag, which the script then
    // leads across the storyboard to the target.
    CScriptedDrag script(&line, {QPoint(10, 40), target});
    List().scrollToItem(List().item(1 + TRANSITION_FLIP));
    const QPoint from = List().IconRect(1 + TRANSITION_FLIP).center();
    QTest::mousePress(List().viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // A move of 20 and 10 pixels is beyond Qt's default start distance of 10, so it counts as a
    // drag and not as an unsteady click.
    QTest::mouseMove(List().viewport(), from + QPoint(20, 10));
    QTest::mouseRelease(List().viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(20, 10));
    EXPECT_EQ(script.m_nDrops, 1);
    EXPECT_EQ(slideshow.GetImage(2)->m_setting.m_effect.Transition().GetType(), TRANSITION_FLIP);
    EXPECT_NE(slideshow.GetImage(1)->m_setting.m_effect.Transition().GetType(), TRANSITION_FLIP);
    // The highlight shown while the drag is over a cell must be gone after the drop.
    EXPECT_FALSE(line.Cell(2).HasTransitionHighlight());
    // The drag is no click: nothing was previewed by it.
    EXPECT_EQ(m_page->PreviewRequest().m_pTransition, nullptr);
}

TEST_F(TabEffectTest, APressOnNoItemStartsNoDrag)
{
    ShowNew(2);
    CScriptedDrag script(&m_page->ImageLine(), {QPoint(20, 40)});
    const QPoint empty(List().viewport()->width() - 3, List().viewport()->height() - 3);
    // Makes sure that the corner is really empty; over an item the press would start a drag and
    // the test would check something else.
    ASSERT_EQ(List().itemAt(empty), nullptr);
    QTest::mousePress(List().viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    // Far enough to start a drag if the press had hit an item.
    QTest::mouseMove(List().viewport(), empty - QPoint(30, 30));
    QTest::mouseRelease(List().viewport(), Qt::LeftButton, Qt::NoModifier, empty - QPoint(30, 30));
    EXPECT_EQ(script.m_nDrops, 0);
}

TEST_F(TabEffectTest, TreeSelectionShowsTheSlideshowAndTellsThePhotosPageTree)
{
    // The photos page stands in with its own tree.
    QWidget photos;
    auto* photosTree = new CProjectStructureTree(&photos, m_doc);
    m_page->SetPhotosTree(photosTree);
    // Made directly and not with ShowNew, so that nothing is chosen in the tree before the first
    // click.
    MakeSlideshow("first", 2);
    MakeSlideshow("second", 5);
    SendUserMessage(m_page, UM_STORYBOARD_CHANGED);
    photosTree->Initialize();
    photosTree->RebuildProjectTree();

    ClickTreeNode(1);
    EXPECT_EQ(m_doc.m_nCurSlideshow, 1);
    EXPECT_EQ(m_page->ImageLine().Slideshow(), m_doc.GetSlideshow(1));
    // The photos page's tree learns of the choice through the event queue, so it is checked after
    // the queue has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(photosTree->GetSelectedSlideshowIndex(), 1);

    // The slideshow already shown is not loaded again: the storyboard keeps its selection.
    ClickPicture(2);
    ASSERT_EQ(m_page->ImageLine().SelectedIndices(), std::vector<int>{2});
    // Without clearing, node 1 would still be selected and the click would bring no new selection
    // in either tree.
    m_page->ProjectTree().clearSelection();
    photosTree->clearSelection();
    ClickTreeNode(1);
    // Loading the slideshow again would have dropped the selected picture.
    EXPECT_EQ(m_page->ImageLine().SelectedIndices(), std::vector<int>{2});
    QCoreApplication::processEvents();
    EXPECT_EQ(photosTree->GetSelectedSlideshowIndex(), 1);

    // A node whose slideshow has left the project changes nothing.
    m_doc.RemoveSlideshow(1);
    ClickTreeNode(0);
    ClickTreeNode(1);
    EXPECT_EQ(m_doc.m_nCurSlideshow, 0);
    EXPECT_EQ(m_page->ImageLine().Slideshow(), m_doc.GetSlideshow(0));
}

TEST_F(TabEffectTest, StoryboardChangesRefreshTheEstimateAndTheTree)
{
    CSlideshow& slideshow = ShowNew(3);
    // Changed behind the page's back, so the estimate and the tree are out of date until the
    // message arrives.
    slideshow.GetImage(0)->m_setting.m_effect.m_nStillTime = 40;
    QCoreApplication::processEvents();
    const int messages = m_main.m_nProjectChanged;
    // Posted and not sent, so it takes one round of the queue to reach the page and another to
    // bring the page's own message to the recorder.
    PostUserMessage(m_page, UM_STORYBOARD_CHANGED);
    QCoreApplication::processEvents(); // the page's handler, which posts to the main dialog
    QCoreApplication::processEvents();
    EXPECT_EQ(m_main.m_nProjectChanged, messages + 1);
    EXPECT_EQ(CProjectStructureTree::NodeDurationOf(m_page->ProjectTree().SlideshowNode(0)),
              int(slideshow.GetDurationSeconds()));
    // The rebuild dropped the tree's selection; that switches no slideshow.
    EXPECT_EQ(m_page->ImageLine().Slideshow(), &slideshow);
}

TEST_F(TabEffectTest, TransitionCustomNeedsAListSelection)
{
    InstallTransitionSettingsDialogs();
    QTest::mouseClick(Control<QAbstractButton>(IDC_EFFECT_TRANSITION_CUSTOM), Qt::LeftButton);
    ASSERT_EQ(m_ui->Texts(), QStringList{"No select Transtion Effect in list!"});

    ClickEffect(1 + TRANSITION_ZOOM);
    StopPreview();
    QString opened;
    QTimer timer;
    timer.setInterval(5);
    // The click on the button returns only when the modal dialog closes. The timer fires inside
    // the dialog's loop, notes the title and rejects it; until a dialog is up it keeps trying.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        timer.stop();
        opened = dialog->windowTitle();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    timer.start();
    QTest::mouseClick(Control<QAbstractButton>(IDC_EFFECT_TRANSITION_CUSTOM), Qt::LeftButton);
    // Ends the polling even when no dialog opened, so it cannot catch a later one.
    timer.stop();
    EXPECT_EQ(opened, "Transition Zoom Setting");
    // Still the one message from the first click: with a selection the page opens the dialog and
    // reports nothing.
    EXPECT_EQ(m_ui->Texts().size(), 1);
}

// Tab walks the skinned page row by row, and every control it stops on looks different while it
// holds the focus: the skinned buttons by their mark, the combos, tree and list by their frame.
TEST_F(TabEffectTest, TabWalksThePageInItsRowsAndShowsWhereItIs)
{
    ASSERT_TRUE(SkinLoadFile(SkinFilePath(QStringLiteral(TM_SOURCE_DIR "/dist"))));
    SkinSetWindowSkin(m_page, QStringLiteral("back"));
    ShowNew(2);
    // The expected walk: the top row from left to right, then the tree and the list, the
    // transition controls beside the list, and the storyboard last.
    const int order[] = {IDC_EFFECT_KIND,
                         IDC_EFFECT_APPLY_KIND,
                         IDC_EFFECT_PICTURE_TIME,
                         IDC_EFFECT_APPLY_PICTURE_TIME,
                         IDC_EFFECT_TREE,
                         IDC_EFFECT_LIST,
                         IDC_EFFECT_TRANSITION_CUSTOM,
                         IDC_EFFECT_APPLY_TRANSITION,
                         IDC_EFFECT_TRANSITION_TIME,
                         IDC_EFFECT_APPLY_TRANSITION_TIME,
                         IDC_STORYBOARD};
    QWidget* first = Control<QWidget>(order[0]);
    ASSERT_TRUE(first);
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, kEventWaitMs))
        << "the first combo never took the focus";
    // Holds the picture of each control while it has the focus, in the order of the walk, for the
    // comparison after the focus has moved on.
    std::vector<QImage> focused;
    for (size_t i = 0; i < std::size(order); ++i) {
        QWidget* expected = Control<QWidget>(order[i]);
        ASSERT_TRUE(expected);
        // The first control already has the focus, so Tab is pressed only from the second one on.
        if (i > 0) {
            // The key goes to whichever widget has the focus, so one wrong stop shows up at once
            // in the wait below.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return expected->hasFocus(); }, kEventWaitMs))
                << "waited for control " << order[i] << " after " << order[i - 1] << "; the focus is on "
                << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                          : "nothing");
        }
        focused.push_back(expected->grab().toImage());
        if (order[i] == IDC_EFFECT_APPLY_KIND)
            SaveToGallery(m_page, QStringLiteral("tabeffect_focus_button"));
        if (order[i] == IDC_EFFECT_TREE) SaveToGallery(m_page, QStringLiteral("tabeffect_focus_tree"));
    }
    // With the focus elsewhere each control shows itself without the mark.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (size_t i = 0; i < std::size(order); ++i) {
        QWidget* control = Control<QWidget>(order[i]);
        // The last Tab has put the focus on some control; if it is one of these, it still shows
        // its mark and cannot be compared.
        if (control->hasFocus()) continue;
        EXPECT_NE(control->grab().toImage(), focused[i]) << "control " << order[i] << " shows no focus";
    }

    // The storyboard takes the focus by a click and frames itself while it holds it.
    CImageLine& storyboard = m_page->ImageLine();
    const int middle = storyboard.height() / 2;
    // The reading without focus comes first, to prove that the colour found after the click is the
    // focus frame and not part of the storyboard.
    EXPECT_NE(storyboard.grab().toImage().pixel(1, middle), CSkinButton::kFocusMarkColor);
    QTest::mouseClick(&storyboard, Qt::LeftButton, {}, QPoint(storyboard.width() - 8, middle));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storyboard.hasFocus(); }, kEventWaitMs))
        << "the click left the focus elsewhere";
    const QImage framed = storyboard.grab().toImage();
    // One pixel in from the left edge and, below, from the top edge: two sides are enough to tell
    // a frame from a single line.
    EXPECT_EQ(framed.pixel(1, middle), CSkinButton::kFocusMarkColor);
    EXPECT_EQ(framed.pixel(storyboard.width() / 2, 1), CSkinButton::kFocusMarkColor);
}

// The effect list by keys: the arrows, Home and End move the selection and preview it; Enter
// opens the transition's "Apply to ..." menu, whose choice applies it.
TEST_F(TabEffectTest, EffectListKeysPreviewAndEnterApplies)
{
    CSlideshow& slideshow = ShowNew(3);
    QApplication::setActiveWindow(m_page->window());
    CEffectThumbnailList& list = List();
    list.setFocus();
    // Gives the first Right a known start at item 0.
    list.setCurrentRow(0);
    // Each step starts where the one before ended, so the order of the rows matters.
    const struct
    {
        Qt::Key key;
        int selected;
    } steps[] = {{Qt::Key_Right, 1},
                 {Qt::Key_Right, 2},
                 {Qt::Key_End, kEffectCoverCount - 1},
                 {Qt::Key_Home, 0},
                 {Qt::Key_Right, 1 + TRANSITION_ALPHA}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(&list, step.key);
        EXPECT_EQ(list.SelectedEffect(), step.selected);
        QCoreApplication::processEvents();
        // Item 0 is left out because Random previews a drawn type that does not follow from the
        // item.
        if (step.selected > 0) {
            EXPECT_EQ(PreviewedType(), step.selected - 1) << "the preview follows the keys";
        }
    }
    // Down goes a row down, wherever the rows break.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_GT(list.SelectedEffect(), 1 + TRANSITION_ALPHA);
    // Down may have landed before or after the wanted item, depending on the row length, so the
    // loop steps towards it from either side.
    while (list.SelectedEffect() != 1 + TRANSITION_CIRCLE)
        QTest::keyClick(&list, list.SelectedEffect() < 1 + TRANSITION_CIRCLE ? Qt::Key_Right : Qt::Key_Left);
    m_page->ImageLine().setFocus();
    QTest::keyClick(&m_page->ImageLine(), Qt::Key_Right);
    // The command below works on the selected pictures, so the key must have selected exactly
    // picture 1.
    ASSERT_EQ(m_page->ImageLine().SelectedIndices(), std::vector<int>{1});
    QString shown;
    CTabEffect::SetMenuRunner([&](QMenu& menu, QPoint) -> QAction* {
        shown = menu.title();
        return menu.findChild<QAction*>(ControlObjectName(ID_EFFECT_TRANSITION_SELECTED));
    });
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(shown, "Transition effect apply");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slideshow.GetImage(i)->m_setting.m_effect.Transition().GetType() == TRANSITION_CIRCLE,
                  i == 1)
            << i;
    SaveToGallery(m_page, QStringLiteral("tabeffect_keys_list_and_storyboard"));
    // Without a selection Enter opens nothing.
    list.clearSelection();
    shown.clear();
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(TabEffectTest, PageWithAProjectRendersToTheGallery)
{
    CSlideshow& slideshow = ShowNew(6);
    // The thumbnails are made here and then reported to the storyboard, so the saved page shows
    // pictures without waiting for them.
    for (int i = 0; i < slideshow.GetImageCount(); ++i)
        slideshow.GetImage(i)->MakeThumbnail(1, true);
    m_page->ImageLine().OnThumbnailsReady(slideshow.GetListIndex());
    ClickEffect(1 + TRANSITION_CIRCLE);
    // Stopped before the default picture is set, so that no later frame is drawn over it.
    StopPreview();
    m_page->PreviewArea().ShowDefaultPicture();
    ClickPicture(1);
    ASSERT_TRUE(SaveToGallery(m_page, QStringLiteral("tabeffect_page")));
    // Mid-preview: wait until the area has shown frames of the transition.
    m_page->ImageLine().DeleteSelected();
    ClickEffect(1 + TRANSITION_CLOCK);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->PreviewArea().FramesTaken() > 40, kEventWaitMs);
    ASSERT_TRUE(SaveToGallery(m_page, QStringLiteral("tabeffect_preview")));
}

// The committed covers: one 80 x 60 picture per transition of the table, each of its own.
TEST(EffectCoverFiles, EveryTransitionHasItsCover)
{
    for (const CTransitionType& row : TransitionTypeTable) {
        const QString path = QStringLiteral(TM_SOURCE_DIR "/dist/EffectCover/") + row.m_pszCoverFile;
        const QImage cover(path);
        ASSERT_FALSE(cover.isNull()) << path.toStdString();
        EXPECT_EQ(cover.size(), QSize(kEffectCoverWidth, kEffectCoverHeight)) << row.m_pszCoverFile;
        std::set<QRgb> colours;
        // Sampling each third pixel of an 80 x 60 cover gives 27 columns and 20 rows, 540 samples,
        // of which more than 100 must differ in colour.
        for (int y = 0; y < cover.height(); y += 3)
            for (int x = 0; x < cover.width(); x += 3)
                colours.insert(cover.pixel(x, y));
        EXPECT_GT(colours.size(), 100u) << row.m_pszCoverFile; // a picture, not a flat placeholder
    }
}

} // namespace
