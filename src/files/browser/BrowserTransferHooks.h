// What the file browsers ask of the screens that stand on them: the transfer entry button of the
// navigation bars and its counts, opening a file by its media type (the transfer screens install
// these, installBrowserTransferHooks), and the downloaded-files list (the file screens install it,
// installFileListHandOffs). Without a hook there is no button, nothing opens and nothing is pushed.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CARespFile;

namespace platform::ui {
class NavigationController;
class View;
class ViewController;
}  // namespace platform::ui

struct BrowserTransferHooks {
    using ViewPtr = std::shared_ptr<platform::ui::View>;
    // A new transfer entry button; the caller places it, then refreshes the counts.
    std::function<ViewPtr()> makeTransferEntrance;
    // The entry button added last that is still on screen; none otherwise.
    std::function<ViewPtr()> lastTransferEntrance;
    // The entry buttons' counts, asked for again.
    std::function<void()> refreshTransferCount;
    // Opens a file of a list by its media type, the device kind and the list's system folders.
    std::function<void(const std::shared_ptr<CARespFile>& file, const std::vector<std::shared_ptr<CARespFile>>& list,
                       const std::shared_ptr<platform::ui::NavigationController>& navigation, std::int64_t curFolder,
                       std::int64_t musicSFolderId, std::int64_t docSFolderId, const std::string& icon)>
        openFile;
    // A new downloaded-files list screen.
    std::function<std::shared_ptr<platform::ui::ViewController>()> makeDownloadedFilesList;

    static BrowserTransferHooks& installed();
    static void install(BrowserTransferHooks hooks);

    // The hooks called where installed: none, nothing or no-op otherwise.
    static ViewPtr newTransferEntrance();
    static ViewPtr transferEntranceAddedLast();
    static void refreshTransferCounts();
    static void openFileOfList(const std::shared_ptr<CARespFile>& file, const std::vector<std::shared_ptr<CARespFile>>& list,
                               const std::shared_ptr<platform::ui::NavigationController>& navigation,
                               std::int64_t curFolder, std::int64_t musicSFolderId, std::int64_t docSFolderId,
                               const std::string& icon);
    static std::shared_ptr<platform::ui::ViewController> newDownloadedFilesList();
};
