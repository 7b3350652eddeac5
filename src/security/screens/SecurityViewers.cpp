/*
 * Registers the private space's two viewers by class name together with their base class, and sets
 * the file operations each offers: the photo browser builds a fresh list of three, the document
 * preview passes its base's list on.
 */
#include "security/screens/SecurityViewers.h"

#include "files/FileOper.h"
#include "platform/foundation/object.h"

CV_REGISTER_CLASS(Security_PhotoBrowser, "Security_PhotoBrowser", "CloudPhotoBrowser");
CV_REGISTER_CLASS(Security_PreviewDocumentController, "Security_PreviewDocumentController", "PreviewDocumentController");

std::vector<std::shared_ptr<FileOper>> Security_PhotoBrowser::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(12), FileOper::FileOperWithType(13), FileOper::FileOperWithType(3)};
}

std::vector<std::shared_ptr<FileOper>> Security_PreviewDocumentController::getMutilSelectOperList() {
    return PreviewDocumentController::getMutilSelectOperList();
}
