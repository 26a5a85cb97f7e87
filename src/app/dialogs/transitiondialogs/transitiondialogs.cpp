/*
 * Turns a transition parameter object into its matching settings dialog and runs it. The object's
 * type picks an entry in a table of factory functions, and that entry checks the object's real
 * class before building the dialog. InstallTransitionSettingsDialogs registers the one run
 * function for each type below TRANSITION_RANDOM, so it has to be called before a transition's
 * settings can be opened that way.
 */
#include "app/dialogs/transitiondialogs/transitiondialogs.h"

#include <iterator>

namespace {

// One instance per table entry. A parameter whose class does not match its type gives null instead
// of a dialog working on the wrong class. The dialog receives the caller's object itself, so that
// object must outlive it.
template <class Dialog, class Param>
std::unique_ptr<CTransitionSettingsDialog> Create(CTransitionParam& param, QWidget* parent)
{
    auto* typed = dynamic_cast<Param*>(&param);
    if (!typed) return nullptr;
    return std::make_unique<Dialog>(typed, parent);
}

using DialogFactory = std::unique_ptr<CTransitionSettingsDialog> (*)(CTransitionParam&, QWidget*);

// By type.
constexpr DialogFactory DialogFactories[] = {
    &Create<CTransitionAlphaDialog, CTransitionAlphaParam>,
    &Create<CTransitionAccordionDialog, CTransitionAccordionParam>,
    &Create<CTransitionBlindsDialog, CTransitionBlindsParam>,
    &Create<CTransitionCircleDialog, CTransitionCircleParam>,
    &Create<CTransitionClockDialog, CTransitionClockParam>,
    &Create<CTransitionCubeFlyDialog, CTransitionCubeFlyParam>,
    &Create<CTransitionDiagonalSweepDialog, CTransitionDiagonalSweepParam>,
    &Create<CTransitionDoorDialog, CTransitionDoorParam>,
    &Create<CTransitionFlipDialog, CTransitionFlipParam>,
    &Create<CTransitionFlyDialog, CTransitionFlyParam>,
    &Create<CTransitionPolygonDialog, CTransitionPolygonParam>,
    &Create<CTransitionRotateDialog, CTransitionRotateInParam>,
    &Create<CTransitionShutterDialog, CTransitionShutterParam>,
    &Create<CTransitionSpinDialog, CTransitionSpinParam>,
    &Create<CTransitionSweepDialog, CTransitionSweepParam>,
    &Create<CTransitionTwistDialog, CTransitionTwistParam>,
    &Create<CTransitionWipeDialog, CTransitionWipeParam>,
    &Create<CTransitionZoomDialog, CTransitionZoomParam>,
};
// This checks the number of entries only; their order has to be kept by hand.
static_assert(std::size(DialogFactories) == TRANSITION_RANDOM);

} // namespace

std::unique_ptr<CTransitionSettingsDialog> CreateTransitionSettingsDialog(CTransitionParam& param,
                                                                          QWidget* parent)
{
    const int type = param.GetType();
    if (type < 0 || type >= TRANSITION_RANDOM) return nullptr;
    return DialogFactories[type](param, parent);
}

bool RunTransitionSettingsDialog(CTransitionParam& param)
{
    std::unique_ptr<CTransitionSettingsDialog> dialog = CreateTransitionSettingsDialog(param);
    if (!dialog) return false;
    dialog->exec();
    // The answer comes from the dialog's own record of storing, not from the result of exec.
    return dialog->HasStored();
}

void InstallTransitionSettingsDialogs()
{
    // The same function serves every type because it finds the dialog from the object it is given.
    for (int type = 0; type < TRANSITION_RANDOM; ++type)
        SetTransitionSettingsDialog(type, &RunTransitionSettingsDialog);
}
