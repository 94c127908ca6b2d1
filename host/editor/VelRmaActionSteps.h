// VelRmaActionSteps: makes each outermost user action of the widget toolkit one step of a
// scene's change history (BeginStep when the action begins, named after it; EndStep once it
// has ended; the moves of a live drag and its release make one step), and names every step of that
// history after what it changed (VelRmaStepNames). The editor service holds one
// for its scene; a host that drives panels without one makes its own. See docs/architecture.md.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDialogEvents.h"

class VelRmaChangeHistory;

class VEL_HOST_API VelRmaActionSteps : private VelDialogActionListener {
public:
    /// Follows the user actions that begin from now on, and names the steps of `history` from
    /// now on (VelRmaStepName); `history` must outlive it.
    explicit VelRmaActionSteps(VelRmaChangeHistory& history);
    /// Closes the step of an action still under way; steps closed later keep the names said.
    ~VelRmaActionSteps() override;
    VelRmaActionSteps(const VelRmaActionSteps&) = delete;
    VelRmaActionSteps& operator=(const VelRmaActionSteps&) = delete;

private:
    void OnActionBegun() override;
    void OnActionEnded() override;

    VelRmaChangeHistory& History;
    // This object opened a step that is not yet closed.
    bool Open = false;
    // The widget held down when the last action ended (a live drag goes on), or null.
    const VelDialog* HeldBy = nullptr;
};
