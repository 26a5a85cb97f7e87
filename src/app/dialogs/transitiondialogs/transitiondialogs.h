/*
 * Declares one dialog class for each transition that has settings, plus the functions that create,
 * run and register them. A class only binds a parameter class and a type constant to the shared
 * template base and inherits its constructors, so behaviour common to the dialogs belongs in that
 * base. They are named classes and not aliases because Qt's meta-object compiler does not accept
 * Q_OBJECT in a class template. A new transition also needs an entry in the factory table and a
 * row in the layout table, both at the index of its type.
 */
#pragma once

#include "app/dialogs/transitiondialogs/transitionsettingsdialog.h"
#include "model/transitionparam.h"

#include <memory>

// The settings dialog of each transition class, in type order.
class CTransitionAlphaDialog : public CTransitionSettingsDialogOf<CTransitionAlphaParam, TRANSITION_ALPHA>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

class CTransitionAccordionDialog
    : public CTransitionSettingsDialogOf<CTransitionAccordionParam, TRANSITION_ACCORDION>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

// Its layout has a direction group and a list running from 4 to 10.
class CTransitionBlindsDialog : public CTransitionSettingsDialogOf<CTransitionBlindsParam, TRANSITION_BLINDS>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

// Its layout pairs the direction group with a width list running from 1 to 80.
class CTransitionCircleDialog : public CTransitionSettingsDialogOf<CTransitionCircleParam, TRANSITION_CIRCLE>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

// Both of its values are radio groups, the fingers and the smooth choice, so its layout has no
// list.
class CTransitionClockDialog : public CTransitionSettingsDialogOf<CTransitionClockParam, TRANSITION_CLOCK>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

// A single group of four directions, with no second value.
class CTransitionCubeFlyDialog
    : public CTransitionSettingsDialogOf<CTransitionCubeFlyParam, TRANSITION_CUBE_FLY>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

class CTransitionDiagonalSweepDialog
    : public CTransitionSettingsDialogOf<CTransitionDiagonalSweepParam, TRANSITION_DIAGONAL_SWEEP>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

class CTransitionDoorDialog : public CTransitionSettingsDialogOf<CTransitionDoorParam, TRANSITION_DOOR>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

class CTransitionFlipDialog : public CTransitionSettingsDialogOf<CTransitionFlipParam, TRANSITION_FLIP>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

class CTransitionFlyDialog : public CTransitionSettingsDialogOf<CTransitionFlyParam, TRANSITION_FLY>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

// The list of corners, 3 to 9, is the first value here and the direction group the second, the
// reverse of the other layouts that have a list.
class CTransitionPolygonDialog
    : public CTransitionSettingsDialogOf<CTransitionPolygonParam, TRANSITION_POLYGON>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

// The class name drops the "In" that its parameter class and type constant carry; the factory
// table pairs them under TRANSITION_ROTATE_IN.
class CTransitionRotateDialog
    : public CTransitionSettingsDialogOf<CTransitionRotateInParam, TRANSITION_ROTATE_IN>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

class CTransitionShutterDialog
    : public CTransitionSettingsDialogOf<CTransitionShutterParam, TRANSITION_SHUTTER>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

class CTransitionSpinDialog : public CTransitionSettingsDialogOf<CTransitionSpinParam, TRANSITION_SPIN>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

// Four directions and a width list from 1 to 80.
class CTransitionSweepDialog : public CTransitionSettingsDialogOf<CTransitionSweepParam, TRANSITION_SWEEP>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

class CTransitionTwistDialog : public CTransitionSettingsDialogOf<CTransitionTwistParam, TRANSITION_TWIST>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

// Two radio groups: four directions, and a Yes or No choice for push.
class CTransitionWipeDialog : public CTransitionSettingsDialogOf<CTransitionWipeParam, TRANSITION_WIPE>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

class CTransitionZoomDialog : public CTransitionSettingsDialogOf<CTransitionZoomParam, TRANSITION_ZOOM>
{
    Q_OBJECT
public:
    using CTransitionSettingsDialogOf::CTransitionSettingsDialogOf;
};

// The dialog of the object's class for a modal run; null for the random transition.
std::unique_ptr<CTransitionSettingsDialog> CreateTransitionSettingsDialog(CTransitionParam& param,
                                                                          QWidget* parent = nullptr);
// Runs the object's dialog modally without a parent; true when OK stored new values.
bool RunTransitionSettingsDialog(CTransitionParam& param);
// Lets every transition's Edit open its dialog. Called once at start-up.
void InstallTransitionSettingsDialogs();
