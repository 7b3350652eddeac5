/*
 * Registers the class by name under FileBrowserController and builds shared instances, handing
 * both folder ids to the inherited constructor.
 */
#include "files/browser/FileManagerController.h"

CV_REGISTER_CLASS(FileManagerController, "FileManagerController", "FileBrowserController");

std::shared_ptr<FileManagerController> FileManagerController::initLoadFolderId(std::int64_t folderId,
                                                                             std::int64_t systemFolderId) {
    return std::make_shared<FileManagerController>(folderId, systemFolderId);
}
