#include "shell/UIAlertViewMgr.h"

#include "platform/ui/alert_view.h"

void UIAlertViewMgr::dismissAll() {
    for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
}
