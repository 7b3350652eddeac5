/*
 * Points the list screens' hooks at concrete screens: a folder chooser, a new-folder form and a
 * downloaded-files list. Each hook set is copied from the installed one, changed, then installed
 * again, so a change to the copy counts only after its install call. The result of a chooser or
 * form goes back through the block the caller passed in.
 */
#include "files/screens/FileListHandOffsSetup.h"

#include <memory>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/BrowserTransferHooks.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/screens/FavoritedListController_old.h"
#include "files/screens/FolderTracker.h"
#include "files/screens/NewFolderViewController.h"
#include "files/screens/PathPickerViewController.h"

void installFileListHandOffs() {
    // Starting from the installed set keeps the hooks that are not assigned below; a freshly built
    // set would drop them.
    FileListHandOffs handOffs = FileListHandOffs::installed();
    handOffs.pickPath = [](const FileListHandOffs::PathPick& pick, FileListHandOffs::FolderBlock block) {
        auto param = std::make_shared<PathPickerParam>();
        param->viewController = pick.viewController;
        param->prefix = pick.prefix;
        param->buttonText = pick.buttonText;
        param->title = pick.title;
        param->selectNum = pick.selectNum;
        // The chooser starts at the root of the folders behind the screen.
        if (const auto stack = FolderTracker::instance().getFolderStack(pick.navigation); stack && !stack->empty())
            param->pickerWorker = PathPicker::pickerWorkerWithCloudFolder(stack->front());
        // With no folder stack, or an empty one, pickerWorker keeps its default; front() on an
        // empty stack would be undefined.
        PathPicker::pickPath(param, std::move(block));
    };
    handOffs.newFolder = [](const std::shared_ptr<platform::ui::ViewController>& over, std::shared_ptr<CARespFile> parent,
                            FileListHandOffs::FolderBlock block) {
        auto param = std::make_shared<NewFolderParam>();
        param->viewController = over;
        param->parentFolderObject = std::move(parent);
        NewFolder::newFolder(param, std::move(block));
    };
    FileListHandOffs::install(std::move(handOffs));
    BrowserTransferHooks browserHooks = BrowserTransferHooks::installed();
    browserHooks.makeDownloadedFilesList = [] {
        // A new list is built on each call, so callers do not share a screen.
        return std::static_pointer_cast<platform::ui::ViewController>(std::make_shared<FavoritedListController_old>());
    };
    BrowserTransferHooks::install(std::move(browserHooks));
}
