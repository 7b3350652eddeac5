// Showing an action sheet from bars and bar button items.
#include "platform/ui/action_sheet.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/window.h"

namespace platform::ui {

void ActionSheet::showFromToolbar(View& toolbar) { showInView(toolbar); }

void ActionSheet::showFromTabBar(View& tabBar) { showInView(tabBar); }

void ActionSheet::showFromBarButtonItem(BarButtonItem& item, bool animated) {
    if (const auto& view = item.customView(); view && view->window()) {
        showFromRect(view->bounds(), *view, animated);
        return;
    }
    if (const auto key = Window::keyWindow()) showInView(*key);
}

}  // namespace platform::ui
