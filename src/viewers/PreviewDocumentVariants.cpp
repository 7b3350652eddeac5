/*
 * Adapts the base document preview to several settings by overriding its hooks for loading, title,
 * operations and right-hand bar items. The uploaded-file variant does the most: it takes the name
 * and location from uploadObj, checks that the local file exists, then picks a viewer by media
 * type and device. The other variants change only the operation list, the bar items or the
 * toolbar. The overrides of viewDidLoad run the base version first and then adjust what it set up.
 */
#include "viewers/PreviewDocumentVariants.h"

#include <functional>
#include <optional>

#include "CmnLib/CmnFunc.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/kits/document_viewer.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "storage/Util.h"
#include "transfer/engine/UploadObject.h"

CV_REGISTER_CLASS(Uploaded_PreviewDocumentController, "Uploaded_PreviewDocumentController", "PreviewDocumentController");
CV_REGISTER_CLASS(ShareManger_PreviewDocumentController, "ShareManger_PreviewDocumentController",
                  "PreviewDocumentController");
CV_REGISTER_CLASS(GroupSpace_PreviewDocumentController, "GroupSpace_PreviewDocumentController",
                  "PreviewDocumentController");
CV_REGISTER_CLASS(NoToolBarPreviewDocumentController, "NoToolBarPreviewDocumentController", "PreviewDocumentController");

void Uploaded_PreviewDocumentController::viewDidLoad() {
    callSuper(typeid(PreviewDocumentController), "viewDidLoad", [&] { PreviewDocumentController::viewDidLoad(); });
    setTitle(fileName());
}

std::vector<std::shared_ptr<FileOper>> Uploaded_PreviewDocumentController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(11)};
}

// Turns the upload's file URL into a local path. If the conversion yields nothing, the stored
// string itself is returned, so a value that is already a plain path still works. Without an
// upload object or a URL the result is empty, which previewFromPath treats as a missing file.
std::string Uploaded_PreviewDocumentController::uploadPath() const {
    const std::string url = uploadObj ? uploadObj->fileURL().value_or("") : std::string();
    const std::string path = platform::kits::pathOfFileURL(url);
    return path.empty() ? url : path;
}

void Uploaded_PreviewDocumentController::previewReloadData() { previewFromPath(uploadPath()); }

void Uploaded_PreviewDocumentController::previewFromPath(const std::string& path) {
    // An empty path and a path with nothing on disk end the same way: the download controls are
    // hidden, the missing-file text is shown and open-with is disabled. Returning here leaves
    // fileItem_ untouched.
    if (path.empty() || !platform::fs::exists(path)) {
        outlets_.downloadProgressView->setHidden(true);
        outlets_.downloadedSizeLabel->setHidden(true);
        outlets_.downloadPrecentLabel->setHidden(true);
        outlets_.pauseDownloadButton->setHidden(true);
        outlets_.downloadStateLabel->setText(kFileMissingText);
        outlets_.downloadStateLabel->setHidden(false);
        outlets_.openWithItem->setEnabled(false);
        outlets_.shareItem->setEnabled(true);
        return;
    }
    // The item has to exist before the branches below, since the title is read from it and the
    // tablet check dereferences it.
    fileItem_ = std::make_shared<PreviewDocItem>(previewURLForPath(path), fileName());
    setTitle(fileItem_->previewTitle());
    outlets_.openWithItem->setEnabled(true);
    outlets_.shareItem->setEnabled(true);
    // Only media type 4 goes on to a viewer. With type 3, for example, the item and title are set
    // and both buttons enabled, but the screen ends in handleCanNotOpenFile.
    if (getMediaType() != 4) {
        handleCanNotOpenFile();
        return;
    }
    // Tablets use the built-in document viewer, provided it accepts the item, and never reach the
    // code below. Other devices clear the download controls, show openWayTieLabel and go through
    // openFileByWPS.
    if (platform::Device::isTablet()) {
        if (platform::kits::DocumentViewer::canPreviewItem(*fileItem_)) {
            useQuickLookPreview();
        } else {
            handleCanNotOpenFile();
        }
        return;
    }
    outlets_.downloadProgressView->setHidden(true);
    outlets_.downloadedSizeLabel->setHidden(true);
    outlets_.downloadPrecentLabel->setHidden(true);
    outlets_.pauseDownloadButton->setHidden(true);
    outlets_.downloadStateLabel->setHidden(true);
    outlets_.openWayTieLabel->setHidden(false);
    // The path is recorded on this route alone, before the file is handed over.
    fileSavePath_ = path;
    openFileByWPS();
}

void Uploaded_PreviewDocumentController::clickOpenFile() { presentOpenInMenu(); }

namespace {

// A fixed space and an empty 40 × 40 view where the information button would be.
std::vector<std::shared_ptr<platform::ui::BarButtonItem>> previewVariantsEmptyRightItems() {
    auto holder = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 40, 40});
    holder->setBackgroundColor(platform::Color::clear());
    return {platform::ui::BarButtonItem::fixedSpace(-16), std::make_shared<platform::ui::BarButtonItem>(holder)};
}

}  // namespace

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> Uploaded_PreviewDocumentController::createRightItems() {
    return previewVariantsEmptyRightItems();
}

bool Uploaded_PreviewDocumentController::checkFileIsFile() const { return true; }

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> ShareManger_PreviewDocumentController::createRightItems() {
    return previewVariantsEmptyRightItems();
}

std::int64_t Uploaded_PreviewDocumentController::getMediaType() const {
    // The type is judged from the file name, not the contents, so renaming an upload can change
    // which viewer previewFromPath picks.
    return FileSystemManager::instance().getFileMediaTypeByName(fileName());
}

std::string Uploaded_PreviewDocumentController::fileName() const { return uploadObj ? uploadObj->fileName() : std::string(); }

void Uploaded_PreviewDocumentController::handleCanNotOpenFile() {
    // The base version runs first so that the upload-finished text set afterwards is the one left
    // on the label.
    PreviewDocumentController::handleCanNotOpenFile();
    outlets_.downloadStateLabel->setText(kUploadFinishedText);
}

std::string Uploaded_PreviewDocumentController::textCopyPath() const {
    // One copy per uploaded file, named after its path.
    return CmnFunc::getCachesDirectory() + "/preview_text_upload_" + std::to_string(std::hash<std::string>{}(uploadPath())) +
           ".txt";
}

std::vector<std::shared_ptr<FileOper>> ShareManger_PreviewDocumentController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(11)};
}

std::vector<std::shared_ptr<FileOper>> GroupSpace_PreviewDocumentController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(11)};
}

void NoToolBarPreviewDocumentController::viewDidLoad() {
    callSuper(typeid(PreviewDocumentController), "viewDidLoad", [&] { PreviewDocumentController::viewDidLoad(); });
    // The toolbar is hidden only after the base viewDidLoad has done its own setup.
    outlets_.myToolBar->setHidden(true);
}
