#include "host/editor/VelRmaActionSteps.h"

#include "host/model/VelRmaChangeHistory.h"

VelRmaActionSteps::VelRmaActionSteps(VelRmaChangeHistory& history) : History(history) {
    VelDialogEvents::AddActionListener(this);
}

VelRmaActionSteps::~VelRmaActionSteps() {
    VelDialogEvents::RemoveActionListener(this);
    OnActionEnded();
}

void VelRmaActionSteps::OnActionBegun() {
    if (Open)
        return;
    Open = true;
    History.BeginStep(VelDialogEvents::GetActionName());
}

void VelRmaActionSteps::OnActionEnded() {
    if (!Open)
        return;
    Open = false;
    History.EndStep();
}
