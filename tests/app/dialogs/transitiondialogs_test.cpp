// The transition settings dialogs, driven through clicks and key presses on their controls.
#include "app/dialogs/transitiondialogs/transitiondialogs.h"
#include "app/dialogtestkit.h"
#include "messages/messagewindow.h"
#include "model/transitionfactory.h"
#include "model/transitiontypes.h"
#include "platform/crtrand.h"
#include "resourceids.h"
#include "widgets/dialogunits.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the dialog shows, value by value: the list's text or the checked radio button's label
// ("(none)" for none, "a+b" for two).
std::string Shown(const CTransitionSettingsDialog& dialog)
{
    std::string text;
    const CTransitionDialogLayout& spec = dialog.Spec();
    // The loop runs over addresses, so the second value can be told from the first by comparing
    // pointers.
    for (const CValueControlLayout* value : {&spec.m_first, &spec.m_second}) {
        // A dialog with one value yields one text without a comma, such as "Normal"; one with two
        // yields "Left to right, 8".
        if (value == &spec.m_second && !spec.HasSecondValue()) break;
        if (!text.empty()) text += ", ";
        if (value->IsList()) {
            auto* list = dialog.findChild<QComboBox*>(ControlObjectName(value->m_nListId));
            text += list->currentIndex() < 0 ? "(none)" : list->currentText().toStdString();
            continue;
        }
        std::string checked;
        for (const CRadioLayout& radio : value->m_radios) {
            auto* button = dialog.findChild<QRadioButton*>(ControlObjectName(radio.m_nId));
            // The loop goes on after a checked button. Two checked at once then show up as "a+b"
            // and fail the comparison, where stopping at the first would hide the mistake.
            if (!button->isChecked()) continue;
            checked += (checked.empty() ? "" : "+") + button->text().toStdString();
        }
        text += checked.empty() ? "(none)" : checked;
    }
    return text;
}

// Null comes back for a type that has no dialog, so a caller that is not sure of the type must
// check. OK writes into param, so declare the object before the dialog and let it outlive the
// dialog.
std::unique_ptr<CTransitionSettingsDialog> Open(CTransitionParam& param)
{
    std::unique_ptr<CTransitionSettingsDialog> dialog = CreateTransitionSettingsDialog(param);
    if (dialog) dialog->show();
    return dialog;
}

// One dialog: the class's default object, what it shows, an edit by clicks (and Down presses in the
// list) with the values OK stores after it, and the ranges Random draws from.
struct DialogCase
{
    // Equals the row's index in Cases(), which CoversEveryConcreteTypeOnce checks.
    int type;
    // A factory and not an object, because each test edits its own instance and some compare it
    // with a second, fresh one.
    std::function<std::unique_ptr<CTransitionParam>()> make;
    const char* caption;
    int width, height; // dialog units
    // Whether Enter on a radio button stores the values. Where it is false, Enter still closes the
    // dialog as accepted but leaves the object as it was.
    bool enterStores;
    // Written in the format of Shown(), first value before second.
    const char* shownDefault;
    int clickId;
    // Number of Down presses, each moving the list by one entry; 0 for dialogs without a list.
    int listDowns;
    const char* shownEdited;
    // In the order of GetValues(), with a yes/no choice as 1 or 0. Where there is no second value,
    // it is 0.
    std::pair<int, int> storedEdited;
    // Both ends are inclusive. A dialog without a second value has 0 to 0 for it.
    int min1, max1, min2, max2;
};

// The lambda captures nothing, and its unique_ptr<P> converts to the base pointer of the function
// type.
template <class P> std::function<std::unique_ptr<CTransitionParam>()> Make()
{
    return [] { return std::make_unique<P>(); };
}

const std::vector<DialogCase>& Cases()
{
    // The fields are positional, in the order DialogCase declares them. In the blinds row,
    // clicking "Right to left" makes the first value 1 and two Down presses take the list from 8
    // to 10, so OK stores {1, 10}. The polygon row is the other way round: its list comes first,
    // so 7 plus two presses and "Fly out" give {9, 1}. A new row belongs at the index of its type.
    static const std::vector<DialogCase> cases = {
        {TRANSITION_ALPHA,
         Make<CTransitionAlphaParam>(),
         "Transition Alpha Setting",
         189,
         87,
         true,
         "Normal",
         IDC_ALPHA_FADE_TO_BLACK,
         0,
         "Fade to black",
         {2, 0},
         0,
         2,
         0,
         0},
        {TRANSITION_ACCORDION,
         Make<CTransitionAccordionParam>(),
         "Transition Accordion Setting",
         189,
         87,
         false,
         "Left to right",
         IDC_ACCORDION_RIGHT_TO_LEFT,
         0,
         "Right to left",
         {1, 0},
         0,
         1,
         0,
         0},
        {TRANSITION_BLINDS,
         Make<CTransitionBlindsParam>(),
         "Transition Blinds Setting",
         187,
         87,
         true,
         "Left to right, 8",
         IDC_BLINDS_RIGHT_TO_LEFT,
         2,
         "Right to left, 10",
         {1, 10},
         0,
         1,
         4,
         10},
        {TRANSITION_CIRCLE,
         Make<CTransitionCircleParam>(),
         "Transition Circle Setting",
         189,
         87,
         true,
         "Small to big, 40",
         IDC_CIRCLE_BIG_TO_SMALL,
         3,
         "Big to small, 43",
         {1, 43},
         0,
         1,
         1,
         80},
        {TRANSITION_CLOCK,
         Make<CTransitionClockParam>(),
         "Transition Clock Setting",
         194,
         106,
         true,
         "4 Fingers, Yes",
         IDC_CLOCK_TWO_FINGERS,
         0,
         "2 Fingers, Yes",
         {1, 1},
         0,
         2,
         0,
         1},
        {TRANSITION_CUBE_FLY,
         Make<CTransitionCubeFlyParam>(),
         "Transition Cube Fly Setting",
         192,
         106,
         true,
         "Bottom to up",
         IDC_CUBE_FLY_RIGHT_TO_LEFT,
         0,
         "Right to left",
         {3, 0},
         0,
         3,
         0,
         0},
        {TRANSITION_DIAGONAL_SWEEP,
         Make<CTransitionDiagonalSweepParam>(),
         "Transition Diagonal Sweep Setting",
         188,
         90,
         true,
         "Left to right, 40",
         IDC_DIAGONAL_SWEEP_RIGHT_TO_LEFT,
         1,
         "Right to left, 41",
         {1, 41},
         0,
         1,
         1,
         80},
        {TRANSITION_DOOR,
         Make<CTransitionDoorParam>(),
         "Transition Door Setting",
         171,
         71,
         false,
         "Open door",
         IDC_DOOR_CLOSE,
         0,
         "Close Door",
         {1, 0},
         0,
         1,
         0,
         0},
        {TRANSITION_FLIP,
         Make<CTransitionFlipParam>(),
         "Transition Flip Setting",
         165,
         78,
         false,
         "Vertical",
         IDC_FLIP_HORIZONTAL,
         0,
         "Horizontal",
         {1, 0},
         0,
         1,
         0,
         0},
        {TRANSITION_FLY,
         Make<CTransitionFlyParam>(),
         "Transition Fly Setting",
         172,
         79,
         false,
         "Fly out",
         IDC_FLY_FLY_IN,
         0,
         "Fly in",
         {0, 0},
         0,
         1,
         0,
         0},
        {TRANSITION_POLYGON,
         Make<CTransitionPolygonParam>(),
         "Transition Polygon Setting",
         194,
         90,
         true,
         "7, Fly in",
         IDC_POLYGON_FLY_OUT,
         2,
         "9, Fly out",
         {9, 1},
         3,
         9,
         0,
         1},
        {TRANSITION_ROTATE_IN,
         Make<CTransitionRotateInParam>(),
         "Transition Rotate Setting",
         173,
         79,
         false,
         "Closewise",
         IDC_ROTATE_ANTICLOCKWISE,
         0,
         "Anti-Closewise",
         {1, 0},
         0,
         1,
         0,
         0},
        {TRANSITION_SHUTTER,
         Make<CTransitionShutterParam>(),
         "Transition Shutter Setting",
         190,
         94,
         true,
         "Vertical, 40",
         IDC_SHUTTER_HORIZONTAL,
         5,
         "Horizontal, 45",
         {1, 45},
         0,
         1,
         1,
         80},
        {TRANSITION_SPIN,
         Make<CTransitionSpinParam>(),
         "Transition Spin Setting",
         169,
         79,
         false,
         "Closewise",
         IDC_SPIN_ANTICLOCKWISE,
         0,
         "Anti-Closewise",
         {1, 0},
         0,
         1,
         0,
         0},
        {TRANSITION_SWEEP,
         Make<CTransitionSweepParam>(),
         "Transition Sweep Setting",
         187,
         111,
         true,
         "Left to right, 40",
         IDC_SWEEP_BOTTOM_TO_UP,
         1,
         "Bottom to up, 41",
         {2, 41},
         0,
         3,
         1,
         80},
        {TRANSITION_TWIST,
         Make<CTransitionTwistParam>(),
         "Transition Twist Setting",
         163,
         76,
         false,
         "Left to right",
         IDC_TWIST_RIGHT_TO_LEFT,
         0,
         "Right to left",
         {1, 0},
         0,
         1,
         0,
         0},
        {TRANSITION_WIPE,
         Make<CTransitionWipeParam>(),
         "Transition Wipe Setting",
         177,
         126,
         false,
         "Left to right, Yes",
         IDC_WIPE_UP_TO_BOTTOM,
         0,
         "Up to bottom, Yes",
         {3, 1},
         0,
         3,
         0,
         1},
        {TRANSITION_ZOOM,
         Make<CTransitionZoomParam>(),
         "Transition Zoom Setting",
         152,
         79,
         false,
         "Zoom in",
         IDC_ZOOM_ZOOM_OUT,
         0,
         "Zoom out",
         {1, 0},
         0,
         1,
         0,
         0},
    };
    return cases;
}

// Each TEST_P below runs once for every row of Cases(), so what it expects has to hold for dialogs
// with one value and with two, with and without a list, and with either behaviour of Enter.
class TransitionDialogs : public ::testing::TestWithParam<DialogCase>
{
protected:
    static void SetUpTestSuite() { EnsureAppTestApp(); }

    // Clicks the case's radio button and moves its list down.
    static void Edit(CTransitionSettingsDialog& dialog, const DialogCase& c)
    {
        Click(&dialog, c.clickId);
        // Null for a dialog made of radio buttons alone; the list step is then skipped.
        if (const CValueControlLayout* list = dialog.Spec().List()) {
            auto* combo = Control<QComboBox>(&dialog, list->m_nListId);
            for (int i = 0; i < c.listDowns; ++i)
                QTest::keyClick(combo, Qt::Key_Down);
        }
        // Enter from a radio button, where no push button has the focus.
        Control<QWidget>(&dialog, c.clickId)->setFocus();
    }
};

TEST_P(TransitionDialogs, OpensWithCaptionSizeAndTheStoredValues)
{
    const DialogCase& c = GetParam();
    auto param = c.make();
    auto dialog = Open(*param);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(dialog->size(), DialogUnitsToPixels(QSize(c.width, c.height)));
    EXPECT_EQ(Shown(*dialog), c.shownDefault);
    // Reading the controls back must give the same pair the object holds, which catches a value
    // shown under the wrong button or list entry.
    EXPECT_EQ(dialog->ShownValues(), param->GetValues());
}

TEST_P(TransitionDialogs, DefaultShowsTheClassDefaultWithoutStoring)
{
    const DialogCase& c = GetParam();
    auto param = c.make();
    auto dialog = Open(*param);
    // The edit comes first so that Default has something to undo; on an untouched dialog the test
    // would pass even if the button did nothing.
    Edit(*dialog, c);
    EXPECT_EQ(Shown(*dialog), c.shownEdited);
    Click(dialog.get(), dialog->Spec().m_nDefaultId);
    EXPECT_EQ(Shown(*dialog), c.shownDefault);
    // Compared with a newly made object: neither the edit nor Default may write before OK.
    EXPECT_EQ(param->GetValues(), c.make()->GetValues());
}

TEST_P(TransitionDialogs, RandomShowsTheClassDrawWithinRange)
{
    const DialogCase& c = GetParam();
    auto param = c.make();
    const auto before = param->GetValues();
    auto dialog = Open(*param);
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // The generator is seeded twice with the same number: once for the expected draw, once for
        // the draw behind the button. The two agree only while the button's handler draws in the
        // same order and takes no other random number first.
        SeedRand(seed * 7919u);
        const std::pair<int, int> expected = RandomTransitionValues(c.type);
        SeedRand(seed * 7919u);
        Click(dialog.get(), dialog->Spec().m_nRandomId);
        const std::pair<int, int> shown = dialog->ShownValues();
        // Stops at the first mismatch and names the seed, since the later rounds would probably
        // fail in the same way.
        ASSERT_EQ(shown, expected) << "seed " << seed;
        EXPECT_GE(shown.first, c.min1);
        EXPECT_LE(shown.first, c.max1);
        EXPECT_GE(shown.second, c.min2);
        EXPECT_LE(shown.second, c.max2);
        // Each drawn value needs a button or list entry of its own; one without would show as
        // "(none)".
        EXPECT_EQ(Shown(*dialog).find("(none)"), std::string::npos) << Shown(*dialog);
    }
    EXPECT_EQ(param->GetValues(), before);
}

TEST_P(TransitionDialogs, OkStoresTheShownValues)
{
    const DialogCase& c = GetParam();
    auto param = c.make();
    auto dialog = Open(*param);
    Edit(*dialog, c);
    Click(dialog.get(), dialog->Spec().m_nOkId);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // OK hides the dialog but does not delete it, so its result and stored flag can still be read
    // here.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->HasStored());
    EXPECT_EQ(param->GetValues(), c.storedEdited);
}

TEST_P(TransitionDialogs, CancelEscapeAndCloseKeepTheObject)
{
    const DialogCase& c = GetParam();
    auto param = c.make();
    const auto before = param->GetValues();
    // One object serves all three rounds. Each round opens a new dialog on it, so a value that
    // leaked in one round would also be the start of the next.
    for (int way = 0; way < 3; ++way) {
        auto dialog = Open(*param);
        Edit(*dialog, c);
        if (way == 0) Click(dialog.get(), dialog->Spec().m_nCancelId);
        if (way == 1) QTest::keyClick(dialog.get(), Qt::Key_Escape);
        if (way == 2) dialog->close();
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << way;
        EXPECT_FALSE(dialog->isVisible()) << way;
        EXPECT_EQ(param->GetValues(), before) << way;
    }
}

TEST_P(TransitionDialogs, EnterStoresOnlyWhereOkIsTheStandardCommand)
{
    const DialogCase& c = GetParam();
    // Ties the expected Enter behaviour to the layout: only a dialog with standard buttons lets
    // Enter store.
    EXPECT_EQ(FindTransitionDialogLayout(c.type)->HasStandardButtons(), c.enterStores);
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto param = c.make();
        const auto before = param->GetValues();
        auto dialog = Open(*param);
        Edit(*dialog, c);
        // The key goes to the radio button that Edit() left focused. Qt reports the Enter key of
        // the number pad with the keypad modifier, so it is sent along to match a real press.
        QTest::keyClick(dialog->focusWidget(), Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        // The result is Accepted in both kinds of dialog, so only the object tells them apart. For
        // the blinds it becomes {1, 10}; for the door it stays at its default.
        EXPECT_EQ(param->GetValues(), c.enterStores ? c.storedEdited : before);
    }
}

// A focused push button takes Enter for itself. Here Default is pressed, so the dialog stays open
// and shows the default values, even where Enter would otherwise store and close.
TEST_P(TransitionDialogs, EnterOnAFocusedButtonPressesIt)
{
    const DialogCase& c = GetParam();
    auto param = c.make();
    auto dialog = Open(*param);
    Edit(*dialog, c);
    auto* defaultButton = Control<QPushButton>(dialog.get(), dialog->Spec().m_nDefaultId);
    defaultButton->setFocus();
    QTest::keyClick(defaultButton, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Shown(*dialog), c.shownDefault);
}

TEST_P(TransitionDialogs, RendersToTheGallery)
{
    const DialogCase& c = GetParam();
    auto param = c.make();
    auto dialog = Open(*param);
    // Saving does not create directories, so the folder has to exist first.
    QDir().mkpath(kGalleryDir);
    // Drops the leading C and lowers the rest: CTransitionAlphaDialog becomes
    // transitionalphadialog.
    const QString name = QString::fromUtf8(dialog->metaObject()->className()).mid(1).toLower();
    EXPECT_TRUE(dialog->grab().save(kGalleryDir + "/" + name + ".png"));
}

// Test names may not contain spaces and must be unique, so each row is named after its type's
// entry in the type table with the spaces removed.
INSTANTIATE_TEST_SUITE_P(All, TransitionDialogs, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DialogCase>& info) {
                             std::string name = TransitionTypeTable[info.param.type].m_pszName;
                             std::erase(name, ' ');
                             return name;
                         });

TEST(TransitionDialogTable, CoversEveryConcreteTypeOnce)
{
    EnsureAppTestApp();
    // TRANSITION_RANDOM doubles as the number of concrete types. With as many rows as that and
    // each row's type equal to its index, no type is missing or listed twice. Adding a type before
    // it therefore needs a new row.
    EXPECT_EQ(Cases().size(), static_cast<size_t>(TRANSITION_RANDOM));
    for (size_t i = 0; i < Cases().size(); ++i)
        EXPECT_EQ(Cases()[i].type, static_cast<int>(i));
    // The random type has no values to set, so it has neither a layout nor a dialog, and both
    // lookups give null.
    CTransitionRandomParam random;
    EXPECT_EQ(CreateTransitionSettingsDialog(random), nullptr);
    EXPECT_EQ(FindTransitionDialogLayout(TRANSITION_RANDOM), nullptr);
}

// For behaviour that belongs to one dialog or one stored value and does not fit a row of the
// table.
class TransitionDialogCases : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureAppTestApp(); }
};

// "Fly in" is stored as 0 although "Fly out" is the default, so a dialog that fell back to zero
// would show the wrong button here.
TEST_F(TransitionDialogCases, FlyShowsFlyOutOnOpeningAndOnDefault)
{
    CTransitionFlyParam fly;
    auto dialog = Open(fly);
    EXPECT_EQ(Shown(*dialog), "Fly out");
    Click(dialog.get(), IDC_FLY_FLY_IN);
    EXPECT_EQ(Shown(*dialog), "Fly in");
    Click(dialog.get(), IDC_FLY_DEFAULT);
    EXPECT_EQ(Shown(*dialog), "Fly out");
}

TEST_F(TransitionDialogCases, PolygonListsThreeToNineAndSelectsTheStoredCount)
{
    CTransitionPolygonParam polygon;
    ASSERT_EQ(polygon.m_nCornerCount, 7);
    auto dialog = Open(polygon);
    auto* list = Control<QComboBox>(dialog.get(), IDC_POLYGON_CORNER_COUNT);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    EXPECT_EQ(entries, QStringList({"3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(list->currentText(), "7");
    // One step up from 7 selects 6, which OK then stores as the corner count.
    QTest::keyClick(list, Qt::Key_Up);
    Click(dialog.get(), IDC_POLYGON_FLY_OUT);
    Click(dialog.get(), IDC_POLYGON_OK);
    // Corner count first, direction second.
    EXPECT_EQ(polygon.m_nCornerCount, 6);
    EXPECT_EQ(polygon.m_nDirection, 1);
}

TEST_F(TransitionDialogCases, ShutterRandomCanDrawWidthEightyWhichOkStores)
{
    // Looks for a seed whose first draw has the width 80, the upper end of the range. The same
    // seed is set again before the click, so the button repeats that draw.
    unsigned seed = 1;
    for (; seed < 100000; ++seed) {
        SeedRand(seed);
        if (CTransitionShutterParam::GetRandomParam().second == 80) break;
    }
    // Without this check, a search that found nothing would go on with a seed that does not give
    // 80.
    ASSERT_LT(seed, 100000u);
    CTransitionShutterParam shutter;
    auto dialog = Open(shutter);
    SeedRand(seed);
    Click(dialog.get(), IDC_SHUTTER_RANDOM);
    EXPECT_EQ(Control<QComboBox>(dialog.get(), IDC_SHUTTER_WIDTH)->currentText(), "80");
    // Still the default 40: Random changed the controls, not the object.
    EXPECT_EQ(shutter.m_nWidth, 40);
    Click(dialog.get(), IDC_SHUTTER_OK);
    EXPECT_EQ(shutter.m_nWidth, 80);
}

TEST_F(TransitionDialogCases, WipeKeepsDirectionAndPushChosenInTurn)
{
    CTransitionWipeParam wipe;
    // Starts from "No", as the default is "Yes" and a click on it would then change nothing. The
    // direction is clicked first, so a push click that disturbed the other group would show.
    wipe.SetParam(0, false);
    auto dialog = Open(wipe);
    EXPECT_EQ(Shown(*dialog), "Left to right, No");
    Click(dialog.get(), IDC_WIPE_UP_TO_BOTTOM);
    Click(dialog.get(), IDC_WIPE_PUSH_YES);
    EXPECT_EQ(Shown(*dialog), "Up to bottom, Yes");
    Click(dialog.get(), IDC_WIPE_OK);
    EXPECT_EQ(wipe.m_nDirection, 3);
    EXPECT_TRUE(wipe.m_bPush);
}

TEST_F(TransitionDialogCases, SweepDirectionSevenFromAFileChecksNothingAndOkStoresThree)
{
    CTransitionSweepParam sweep;
    sweep.SetParam(7, 40); // as a file may hold it: loaded values are not range-checked
    auto dialog = Open(sweep);
    EXPECT_EQ(Shown(*dialog), "(none), 40");
    QDir().mkpath(kGalleryDir);
    dialog->grab().save(kGalleryDir + "/transitionsweepdialog_direction7.png");
    // Direction 7 has no button, since they cover 0 to 3. With none checked OK stores 3, while the
    // width keeps its valid 40.
    Click(dialog.get(), IDC_SWEEP_OK);
    EXPECT_EQ(sweep.m_nDirection, 3);
    EXPECT_EQ(sweep.m_nWidth, 40);
}

// A stored list value outside its list: the list shows the nearest entry, and OK stores a value of
// the list, never the first value minus one; Cancel keeps what was stored.
TEST_F(TransitionDialogCases, ListValuesOutsideTheListAreClampedOnOpening)
{
    struct Case
    {
        // Takes the list value; the other value is fixed at 1.
        std::function<std::unique_ptr<CTransitionParam>(int)> make;
        int stored;
        const char* shown;
    };
    auto blinds = [](int count) {
        auto p = std::make_unique<CTransitionBlindsParam>();
        p->SetParam(1, count);
        return p;
    };
    auto circle = [](int width) {
        auto p = std::make_unique<CTransitionCircleParam>();
        p->SetParam(1, width);
        return p;
    };
    // The list value is the first argument here and the second in the two makers above.
    auto polygon = [](int count) {
        auto p = std::make_unique<CTransitionPolygonParam>();
        p->SetParam(count, 1);
        return p;
    };
    // The lists run from 4 to 10 for the blinds, 1 to 80 for the circle and 3 to 9 for the
    // polygon. So 0 and -5 both show as "4", 99 as "10", 200 as "80" and 12 as "9".
    const Case cases[] = {{blinds, 0, "4"},    {blinds, -5, "4"}, {blinds, 99, "10"}, {circle, 0, "1"},
                          {circle, 200, "80"}, {polygon, 2, "3"}, {polygon, 12, "9"}};
    for (const Case& c : cases) {
        auto kept = c.make(c.stored);
        auto dialog = Open(*kept);
        const CValueControlLayout* list = dialog->Spec().List();
        auto* combo = Control<QComboBox>(dialog.get(), list->m_nListId);
        EXPECT_EQ(combo->currentText().toStdString(), c.shown) << c.stored;
        Click(dialog.get(), dialog->Spec().m_nCancelId);
        // Opening clamps the shown entry only; after Cancel the object must still hold the value
        // outside the list.
        EXPECT_EQ(kept->GetValues(), c.make(c.stored)->GetValues());

        auto stored = c.make(c.stored);
        // Replaces the first dialog, which was opened on the other object, so the two halves of
        // the case share no state.
        dialog = Open(*stored);
        Click(dialog.get(), dialog->Spec().m_nOkId);
        const std::pair<int, int> values = stored->GetValues();
        // Picks the half of the pair that the list edits. The pointer was taken through the first
        // dialog and is compared by address with the second one's layout, so both dialogs must
        // refer to the same layout object.
        const int listValue = list == &dialog->Spec().m_first ? values.first : values.second;
        EXPECT_EQ(listValue, std::stoi(c.shown)) << c.stored;
    }
}

TEST_F(TransitionDialogCases, ClockRadioButtonsAreCheckedByTheDialogOneAtATime)
{
    CTransitionClockParam clock;
    auto dialog = Open(clock);
    Click(dialog.get(), IDC_CLOCK_ONE_FINGER);
    EXPECT_EQ(Shown(*dialog), "1 Finger, Yes");
    // A second click on a checked button must leave it checked, not clear it. The Smooth group
    // stays at "Yes" through both clicks.
    Click(dialog.get(), IDC_CLOCK_ONE_FINGER);
    EXPECT_EQ(Shown(*dialog), "1 Finger, Yes");
    Click(dialog.get(), IDC_CLOCK_SMOOTH_NO);
    EXPECT_EQ(Shown(*dialog), "1 Finger, No");
    Click(dialog.get(), IDC_CLOCK_RANDOM);
    // After Random each group must have exactly one button checked: a plus sign would mean two,
    // "(none)" would mean none.
    EXPECT_EQ(Shown(*dialog).find('+'), std::string::npos) << Shown(*dialog);
    EXPECT_EQ(Shown(*dialog).find("(none)"), std::string::npos) << Shown(*dialog);
}

TEST_F(TransitionDialogCases, DialogWithoutAnObjectStoresNothing)
{
    CTransitionAlphaDialog dialog(nullptr);
    dialog.show();
    // With no object to read from, nothing is checked on opening. Random and OK must still work,
    // and OK closes as accepted while reporting that nothing was stored.
    EXPECT_EQ(Shown(dialog), "(none)");
    Click(&dialog, IDC_ALPHA_RANDOM);
    Click(&dialog, IDC_ALPHA_OK);
    EXPECT_FALSE(dialog.HasStored());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Runs `edit` (which opens a dialog modally) and answers the dialog once it is up; a dialog the
// answer leaves open is cancelled, so exec() never waits for ever.
bool AnswerEdit(CTransitionParam& param, const std::function<void(CTransitionSettingsDialog&)>& answer)
{
    bool answered = false;
    QTimer timer;
    // The timer repeats because a tick can come before the dialog is up; such a tick returns and
    // the next one tries again.
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CTransitionSettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped before the answer runs, so that a tick handled while clicks and keys are
        // processed cannot answer a second time.
        timer.stop();
        answered = true;
        answer(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    timer.start();
    // Blocks in the dialog's own event loop, which is what lets the timer fire. The timer
    // therefore has to be running before this call.
    const bool stored = param.Edit();
    timer.stop();
    // The random type opens no dialog, so nothing may have been answered; for the other types a
    // missing dialog fails here.
    EXPECT_EQ(answered, param.GetType() != TRANSITION_RANDOM);
    return stored;
}

TEST_F(TransitionDialogCases, EditOpensTheClassDialogModally)
{
    // Has to come before the Edit() calls below, which reach the dialogs through what is installed
    // here.
    InstallTransitionSettingsDialogs();
    auto enterOn = [](int id) {
        // The id is captured by value because the returned answer runs after enterOn has returned.
        return [id](CTransitionSettingsDialog& dialog) {
            Click(&dialog, id);
            QWidget* radio = Control<QWidget>(&dialog, id);
            radio->setFocus();
            QTest::keyClick(radio, Qt::Key_Return);
        };
    };
    CTransitionAlphaParam alpha;
    // Enter stores in the alpha dialog, so Edit() reports true and the mode becomes 1.
    EXPECT_TRUE(AnswerEdit(alpha, enterOn(IDC_ALPHA_FADE_TO_WHITE)));
    EXPECT_EQ(alpha.m_nMode, 1);

    CTransitionDoorParam door;
    // The door dialog closes on Enter without storing. Edit() then reports false, so its result
    // means "stored" and not "accepted".
    EXPECT_FALSE(AnswerEdit(door, enterOn(IDC_DOOR_CLOSE)));
    EXPECT_EQ(door.m_nMode, 0);

    CTransitionZoomParam zoom;
    EXPECT_TRUE(AnswerEdit(zoom, [](CTransitionSettingsDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Transition Zoom Setting");
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        Click(&dialog, IDC_ZOOM_ZOOM_OUT);
        Click(&dialog, IDC_ZOOM_OK);
    }));
    EXPECT_EQ(zoom.m_nMode, 1);

    CTransitionRandomParam random;
    // The empty answer is not called, as no dialog opens; Edit() returns false at once.
    EXPECT_FALSE(AnswerEdit(random, [](CTransitionSettingsDialog&) {}));
}

} // namespace
