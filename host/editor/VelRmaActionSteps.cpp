#include "host/editor/VelRmaActionSteps.h"

#include "host/editor/VelRmaStepNames.h"
#include "host/model/VelRmaChangeHistory.h"

VelRmaActionSteps::VelRmaActionSteps(VelRmaChangeHistory& history) : History(history) {
    // Steps are named after what they changed, whoever said them (an action, a reset, a host).
    History.SetStepNamer(&VelRmaStepName);
    VelDialogEvents::AddActionListener(this);
}

VelRmaActionSteps::~VelRmaActionSteps() {
    VelDialogEvents::RemoveActionListener(this);
    if (Open)
        History.EndStep();
    History.SetStepNamer(nullptr);
}

void VelRmaActionSteps::OnActionBegun() {
    // A step still open is a live drag's: its moves and its release are one step; an action on
    // another widget ends it.
    if (Open && VelDialogEvents::GetActionWidget() != HeldBy) {
        Open = false;
        History.EndStep();
    }
    if (Open)
        return;
    Open = true;
    History.BeginStep(VelDialogEvents::GetActionName());
}

void VelRmaActionSteps::OnActionEnded() {
    if (!Open)
        return;
    HeldBy = VelDialogEvents::GetHeldWidget();
    if (HeldBy)
        return;
    Open = false;
    History.EndStep();
}
