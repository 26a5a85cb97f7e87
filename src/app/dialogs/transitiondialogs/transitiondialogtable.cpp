/*
 * Holds the fixed description of every transition settings dialog: its template and button IDs,
 * its title and the controls for one or two values. The radio arrays come first, Radios and List
 * wrap them or a number range into a value control, and DialogSpecs combines these into one row
 * per transition type. Everything is built at compile time, where two assertions check that the
 * rows are complete and in type order. That lets FindTransitionDialogLayout use the type directly
 * as an index, with no search and no set-up call.
 */
#include "app/dialogs/transitiondialogs/transitiondialogtable.h"

#include "model/transitionparam.h"
#include "resourceids.h"

#include <iterator>

namespace {

// Each entry holds the control ID, the label and the value the button stands for. The value is
// written out, so it does not depend on the entry's position.
constexpr CRadioLayout AlphaModes[] = {{IDC_ALPHA_NORMAL, "Normal", 0},
                                       {IDC_ALPHA_FADE_TO_WHITE, "Fade to white", 1},
                                       {IDC_ALPHA_FADE_TO_BLACK, "Fade to black", 2}};
constexpr CRadioLayout AccordionDirections[] = {{IDC_ACCORDION_LEFT_TO_RIGHT, "Left to right", 0},
                                                {IDC_ACCORDION_RIGHT_TO_LEFT, "Right to left", 1}};
constexpr CRadioLayout BlindsDirections[] = {{IDC_BLINDS_LEFT_TO_RIGHT, "Left to right", 0},
                                             {IDC_BLINDS_RIGHT_TO_LEFT, "Right to left", 1}};
constexpr CRadioLayout CircleDirections[] = {{IDC_CIRCLE_SMALL_TO_BIG, "Small to big", 0},
                                             {IDC_CIRCLE_BIG_TO_SMALL, "Big to small", 1}};
// The numbering belongs to this transition alone: 0 is bottom to up here, but left to right in the
// wipe and sweep groups. Entries cannot be copied between groups without checking the values.
constexpr CRadioLayout CubeFlyDirections[] = {{IDC_CUBE_FLY_BOTTOM_TO_UP, "Bottom to up", 0},
                                              {IDC_CUBE_FLY_UP_TO_BOTTOM, "Up to bottom", 1},
                                              {IDC_CUBE_FLY_LEFT_TO_RIGHT, "Left to right", 2},
                                              {IDC_CUBE_FLY_RIGHT_TO_LEFT, "Right to left", 3}};
constexpr CRadioLayout DoorModes[] = {{IDC_DOOR_OPEN, "Open door", 0}, {IDC_DOOR_CLOSE, "Close Door", 1}};
constexpr CRadioLayout FlipAxes[] = {{IDC_FLIP_VERTICAL, "Vertical", 0},
                                     {IDC_FLIP_HORIZONTAL, "Horizontal", 1}};
constexpr CRadioLayout FlyModes[] = {{IDC_FLY_FLY_IN, "Fly in", 0}, {IDC_FLY_FLY_OUT, "Fly out", 1}};
constexpr CRadioLayout PolygonDirections[] = {{IDC_POLYGON_FLY_IN, "Fly in", 0},
                                              {IDC_POLYGON_FLY_OUT, "Fly out", 1}};
constexpr CRadioLayout RotateDirections[] = {{IDC_ROTATE_CLOCKWISE, "Closewise", 0},
                                             {IDC_ROTATE_ANTICLOCKWISE, "Anti-Closewise", 1}};
constexpr CRadioLayout ShutterDirections[] = {{IDC_SHUTTER_VERTICAL, "Vertical", 0},
                                              {IDC_SHUTTER_HORIZONTAL, "Horizontal", 1}};
constexpr CRadioLayout SpinDirections[] = {{IDC_SPIN_CLOCKWISE, "Closewise", 0},
                                           {IDC_SPIN_ANTICLOCKWISE, "Anti-Closewise", 1}};
constexpr CRadioLayout TwistDirections[] = {{IDC_TWIST_LEFT_TO_RIGHT, "Left to right", 0},
                                            {IDC_TWIST_RIGHT_TO_LEFT, "Right to left", 1}};
constexpr CRadioLayout WipeDirections[] = {{IDC_WIPE_LEFT_TO_RIGHT, "Left to right", 0},
                                           {IDC_WIPE_RIGHT_TO_LEFT, "Right to left", 1},
                                           {IDC_WIPE_BOTTOM_TO_UP, "Bottom to up", 2},
                                           {IDC_WIPE_UP_TO_BOTTOM, "Up to bottom", 3}};
// Yes comes first on the list but has the value 1, so the position must not be taken for the
// value.
constexpr CRadioLayout WipePush[] = {{IDC_WIPE_PUSH_YES, "Yes", 1}, {IDC_WIPE_PUSH_NO, "No", 0}};
constexpr CRadioLayout ZoomModes[] = {{IDC_ZOOM_ZOOM_IN, "Zoom in", 0}, {IDC_ZOOM_ZOOM_OUT, "Zoom out", 1}};
// Same numbering as WipeDirections. The order of these arrays is free, since DialogSpecs refers to
// them by name.
constexpr CRadioLayout SweepDirections[] = {{IDC_SWEEP_LEFT_TO_RIGHT, "Left to right", 0},
                                            {IDC_SWEEP_RIGHT_TO_LEFT, "Right to left", 1},
                                            {IDC_SWEEP_BOTTOM_TO_UP, "Bottom to up", 2},
                                            {IDC_SWEEP_UP_TO_BOTTOM, "Up to bottom", 3}};
constexpr CRadioLayout DiagonalSweepDirections[] = {{IDC_DIAGONAL_SWEEP_LEFT_TO_RIGHT, "Left to right", 0},
                                                    {IDC_DIAGONAL_SWEEP_RIGHT_TO_LEFT, "Right to left", 1}};
// The values are indexes and not finger counts: "4 Fingers" has the value 2.
constexpr CRadioLayout ClockFingers[] = {{IDC_CLOCK_ONE_FINGER, "1 Finger", 0},
                                         {IDC_CLOCK_TWO_FINGERS, "2 Fingers", 1},
                                         {IDC_CLOCK_FOUR_FINGERS, "4 Fingers", 2}};
constexpr CRadioLayout ClockSmooth[] = {{IDC_CLOCK_SMOOTH_YES, "Yes", 1}, {IDC_CLOCK_SMOOTH_NO, "No", 0}};

// Describes a value chosen by radio buttons; the zeros leave the list part empty. The result
// refers to the array without copying it, so the array must have static storage, as those above
// do. In each row the unchecked value is also the value of one of the group's buttons, such as 3,
// "Up to bottom", for the sweep.
constexpr CValueControlLayout Radios(std::span<const CRadioLayout> radios, int unchecked)
{
    return {radios, unchecked, 0, 0, 0};
}
// Describes a value picked from a numbered list; the radio part stays empty.
// List(IDC_POLYGON_CORNER_COUNT, 3, 9) describes the corner counts from 3 to 9.
constexpr CValueControlLayout List(int id, int first, int last)
{
    return {{}, 0, id, first, last};
}
// Fills the second place in rows with one value only, with neither radio buttons nor a list.
constexpr CValueControlLayout kNone = {{}, 0, 0, 0, 0};

// By type; the templates are numbered in another order.
constexpr CTransitionDialogLayout DialogSpecs[] = {
    {TRANSITION_ALPHA, IDD_TRANSITION_ALPHA, "Transition Alpha Setting", 189, 87, IDC_ALPHA_OK,
     IDC_ALPHA_CANCEL, IDC_ALPHA_DEFAULT, IDC_ALPHA_RANDOM, Radios(AlphaModes, 0), kNone, false},
    {TRANSITION_ACCORDION, IDD_TRANSITION_ACCORDION, "Transition Accordion Setting", 189, 87,
     IDC_ACCORDION_OK, IDC_ACCORDION_CANCEL, IDC_ACCORDION_DEFAULT, IDC_ACCORDION_RANDOM,
     Radios(AccordionDirections, 1), kNone, false},
    {TRANSITION_BLINDS, IDD_TRANSITION_BLINDS, "Transition Blinds Setting", 187, 87, IDC_BLINDS_OK,
     IDC_BLINDS_CANCEL, IDC_BLINDS_DEFAULT, IDC_BLINDS_RANDOM, Radios(BlindsDirections, 0),
     List(IDC_BLINDS_WINDOW_COUNT, 4, 10), false},
    {TRANSITION_CIRCLE, IDD_TRANSITION_CIRCLE, "Transition Circle Setting", 189, 87, IDC_CIRCLE_OK,
     IDC_CIRCLE_CANCEL, IDC_CIRCLE_DEFAULT, IDC_CIRCLE_RANDOM, Radios(CircleDirections, 1),
     List(IDC_CIRCLE_WIDTH, 1, 80), false},
    {TRANSITION_CLOCK, IDD_TRANSITION_CLOCK, "Transition Clock Setting", 194, 106, IDC_CLOCK_OK,
     IDC_CLOCK_CANCEL, IDC_CLOCK_DEFAULT, IDC_CLOCK_RANDOM, Radios(ClockFingers, 0), Radios(ClockSmooth, 0),
     true},
    {TRANSITION_CUBE_FLY, IDD_TRANSITION_CUBE_FLY, "Transition Cube Fly Setting", 192, 106, IDC_CUBE_FLY_OK,
     IDC_CUBE_FLY_CANCEL, IDC_CUBE_FLY_DEFAULT, IDC_CUBE_FLY_RANDOM, Radios(CubeFlyDirections, 0), kNone,
     false},
    {TRANSITION_DIAGONAL_SWEEP, IDD_TRANSITION_DIAGONAL_SWEEP, "Transition Diagonal Sweep Setting", 188, 90,
     IDC_DIAGONAL_SWEEP_OK, IDC_DIAGONAL_SWEEP_CANCEL, IDC_DIAGONAL_SWEEP_DEFAULT, IDC_DIAGONAL_SWEEP_RANDOM,
     Radios(DiagonalSweepDirections, 1), List(IDC_DIAGONAL_SWEEP_WIDTH, 1, 80), false},
    {TRANSITION_DOOR, IDD_TRANSITION_DOOR, "Transition Door Setting", 171, 71, IDC_DOOR_OK, IDC_DOOR_CANCEL,
     IDC_DOOR_DEFAULT, IDC_DOOR_RANDOM, Radios(DoorModes, 0), kNone, false},
    {TRANSITION_FLIP, IDD_TRANSITION_FLIP, "Transition Flip Setting", 165, 78, IDC_FLIP_OK, IDC_FLIP_CANCEL,
     IDC_FLIP_DEFAULT, IDC_FLIP_RANDOM, Radios(FlipAxes, 0), kNone, false},
    {TRANSITION_FLY, IDD_TRANSITION_FLY, "Transition Fly Setting", 172, 79, IDC_FLY_OK, IDC_FLY_CANCEL,
     IDC_FLY_DEFAULT, IDC_FLY_RANDOM, Radios(FlyModes, 0), kNone, false},
    {TRANSITION_POLYGON, IDD_TRANSITION_POLYGON, "Transition Polygon Setting", 194, 90, IDC_POLYGON_OK,
     IDC_POLYGON_CANCEL, IDC_POLYGON_DEFAULT, IDC_POLYGON_RANDOM, List(IDC_POLYGON_CORNER_COUNT, 3, 9),
     Radios(PolygonDirections, 1), false},
    {TRANSITION_ROTATE_IN, IDD_TRANSITION_ROTATE, "Transition Rotate Setting", 173, 79, IDC_ROTATE_OK,
     IDC_ROTATE_CANCEL, IDC_ROTATE_DEFAULT, IDC_ROTATE_RANDOM, Radios(RotateDirections, 0), kNone, false},
    {TRANSITION_SHUTTER, IDD_TRANSITION_SHUTTER, "Transition Shutter Setting", 190, 94, IDC_SHUTTER_OK,
     IDC_SHUTTER_CANCEL, IDC_SHUTTER_DEFAULT, IDC_SHUTTER_RANDOM, Radios(ShutterDirections, 1),
     List(IDC_SHUTTER_WIDTH, 1, 80), false},
    {TRANSITION_SPIN, IDD_TRANSITION_SPIN, "Transition Spin Setting", 169, 79, IDC_SPIN_OK, IDC_SPIN_CANCEL,
     IDC_SPIN_DEFAULT, IDC_SPIN_RANDOM, Radios(SpinDirections, 0), kNone, false},
    {TRANSITION_SWEEP, IDD_TRANSITION_SWEEP, "Transition Sweep Setting", 187, 111, IDC_SWEEP_OK,
     IDC_SWEEP_CANCEL, IDC_SWEEP_DEFAULT, IDC_SWEEP_RANDOM, Radios(SweepDirections, 3),
     List(IDC_SWEEP_WIDTH, 1, 80), false},
    {TRANSITION_TWIST, IDD_TRANSITION_TWIST, "Transition Twist Setting", 163, 76, IDC_TWIST_OK,
     IDC_TWIST_CANCEL, IDC_TWIST_DEFAULT, IDC_TWIST_RANDOM, Radios(TwistDirections, 0), kNone, false},
    {TRANSITION_WIPE, IDD_TRANSITION_WIPE, "Transition Wipe Setting", 177, 126, IDC_WIPE_OK, IDC_WIPE_CANCEL,
     IDC_WIPE_DEFAULT, IDC_WIPE_RANDOM, Radios(WipeDirections, 0), Radios(WipePush, 0), false},
    {TRANSITION_ZOOM, IDD_TRANSITION_ZOOM, "Transition Zoom Setting", 152, 79, IDC_ZOOM_OK, IDC_ZOOM_CANCEL,
     IDC_ZOOM_DEFAULT, IDC_ZOOM_RANDOM, Radios(ZoomModes, 0), kNone, false},
};
// There are 18 rows, so TRANSITION_RANDOM has to be 18 and the types with a layout run from 0 to
// 17. A new type without a row stops the build here.
static_assert(std::size(DialogSpecs) == TRANSITION_RANDOM);

// The count alone would not notice two swapped rows. With alpha and accordion exchanged, the row
// at index 0 would carry type 1 and the result would be false.
constexpr bool InTypeOrder()
{
    for (size_t i = 0; i < std::size(DialogSpecs); ++i)
        if (DialogSpecs[i].m_nType != static_cast<int>(i)) return false;
    return true;
}
// Fails the build on a misplaced row, which would otherwise give a transition the layout of
// another one.
static_assert(InTypeOrder());

} // namespace

// Both IDs must be the standard ones; a single differing ID makes the result false.
bool CTransitionDialogLayout::HasStandardButtons() const
{
    return m_nOkId == IDOK && m_nCancelId == IDCANCEL;
}

// Finds the list wherever it stands: as the first value for the polygon, as the second for blinds.
// Alpha has no second value and the clock's second value is a radio group, so both give null. No
// row holds two lists, so one pointer is enough. It points into this layout and must not be used
// after the layout is gone.
const CValueControlLayout* CTransitionDialogLayout::List() const
{
    if (m_first.IsList()) return &m_first;
    return HasSecondValue() && m_second.IsList() ? &m_second : nullptr;
}

// The range test protects the array access: -1 and TRANSITION_RANDOM both give null, so callers
// have to check the result. A found row has static storage and stays valid for the whole run; it
// must not be deleted.
const CTransitionDialogLayout* FindTransitionDialogLayout(int type)
{
    if (type < 0 || type >= TRANSITION_RANDOM) return nullptr;
    return &DialogSpecs[type];
}
