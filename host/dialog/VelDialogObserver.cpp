/*
 * Supplies empty handlers, so an observer overrides only those it needs, and an empty path for
 * events without a widget.
 */
#include "host/dialog/VelDialogObserver.h"

#include "host/dialog/VelDialog.h"

std::string VelDialogEvent::GetPath() const {
    return Widget ? Widget->GetPath() : std::string();
}

VelDialogObserver::~VelDialogObserver() = default;

void VelDialogObserver::OnWidget(const VelDialogEvent&) {}

void VelDialogObserver::OnNotification(const VelNotificationEvent&) {}
