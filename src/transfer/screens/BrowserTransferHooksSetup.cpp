/*
 * Points the file browsers' transfer hooks at the shared TransferControl_iphone instance and at
 * MediaOpenManager; the lambdas ask for the instance when they are called, not when they are
 * installed.
 */
#include "transfer/screens/BrowserTransferHooksSetup.h"

#include <memory>
#include <utility>

#include "files/browser/BrowserTransferHooks.h"
#include "transfer/screens/MediaOpenManager.h"
#include "transfer/screens/TransferControl.h"
#include "transfer/screens/TransferEntranceView.h"

void installBrowserTransferHooks() {
    // Works on a copy of the hooks already in place, so a hook not assigned below keeps its value.
    BrowserTransferHooks hooks = BrowserTransferHooks::installed();
    hooks.makeTransferEntrance = [] {
        return std::static_pointer_cast<platform::ui::View>(TransferControl_iphone::instance().createTransferEntranceView());
    };
    hooks.lastTransferEntrance = [] {
        return std::static_pointer_cast<platform::ui::View>(TransferControl_iphone::instance().getLastTransferEntranceView());
    };
    hooks.refreshTransferCount = [] { TransferControl_iphone::instance().refreshTransCount(); };
    hooks.openFile = &MediaOpenManager::openPreviewWithIndexPath;
    BrowserTransferHooks::install(std::move(hooks));
}
