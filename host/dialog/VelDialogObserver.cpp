#include "host/dialog/VelDialogObserver.h"

VelDialogObserver::~VelDialogObserver() = default;

void VelDialogObserver::OnWidget(const VelDialogEvent&) {}

void VelDialogObserver::OnNotification(const VelNotificationEvent&) {}
