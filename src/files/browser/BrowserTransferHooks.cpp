/*
 * Holds one process-wide set of callbacks and forwards each static call to the matching one when
 * it is set. install replaces the whole set at once, so code that wants to add a single hook
 * assigns its field through installed() and leaves the others standing.
 */
#include "files/browser/BrowserTransferHooks.h"

#include <utility>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

BrowserTransferHooks& BrowserTransferHooks::installed() {
    static BrowserTransferHooks hooks;
    return hooks;
}

void BrowserTransferHooks::install(BrowserTransferHooks hooks) { installed() = std::move(hooks); }

BrowserTransferHooks::ViewPtr BrowserTransferHooks::newTransferEntrance() {
    // Bound by reference, so a hook must not call install while it runs: that would replace the
    // very function being executed.
    const auto& make = installed().makeTransferEntrance;
    return make ? make() : nullptr;
}

BrowserTransferHooks::ViewPtr BrowserTransferHooks::transferEntranceAddedLast() {
    const auto& last = installed().lastTransferEntrance;
    return last ? last() : nullptr;
}

void BrowserTransferHooks::refreshTransferCounts() {
    if (const auto& refresh = installed().refreshTransferCount) refresh();
}

void BrowserTransferHooks::openFileOfList(const std::shared_ptr<CARespFile>& file,
                                          const std::vector<std::shared_ptr<CARespFile>>& list,
                                          const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                          std::int64_t curFolder, std::int64_t musicSFolderId,
                                          std::int64_t docSFolderId, const std::string& icon) {
    if (const auto& open = installed().openFile) open(file, list, navigation, curFolder, musicSFolderId, docSFolderId, icon);
}

std::shared_ptr<platform::ui::ViewController> BrowserTransferHooks::newDownloadedFilesList() {
    const auto& make = installed().makeDownloadedFilesList;
    return make ? make() : nullptr;
}
