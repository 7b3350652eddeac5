/*
 * Decides how a media file or an upload is opened and hands it to the right player, preview or
 * outside app. The entry points store the list, the media type and the navigation controller;
 * alert callbacks that come later read this saved state, so a choice acts on whatever was stored
 * last. Videos go through openVideo, which tries direct play by file name, then a local copy, then
 * the second play type. Documents go through openPreview, and music goes to a player at once.
 */
#include "media/screens/MediaPlayManager.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/Swizzle.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "files/FileSystemManager.h"
#include "media/AudioPlayManager.h"
#include "media/screens/Dlna_MediaPlayerViewController.h"
#include "media/screens/MoviePlayerViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/kits/document_interaction.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/screens/MediaOpenManager.h"
#include "viewers/QQBrowerPreview.h"

// The same name is passed to Interceptors::run in showOpenVideoMenuView, so the two strings have
// to be changed together.
CV_DECLARE_CLASS_METHODS("MediaPlayManager::showOpenVideoMenuView");

namespace {

// Forwards alert callbacks to the single manager. It has no state of its own, so one instance can
// serve all the alerts made here.
class MediaPlayAlertDelegate : public platform::ui::AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index) override {
        MediaPlayManager::instance().alertViewClickedButtonAtIndex(alert, index);
    }
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t index) override {
        MediaPlayManager::instance().alertViewDidDismissWithButtonIndex(alert, index);
    }
};

// Takes what follows the last dot, in lower case: "a.b.MOV" gives "mov", and a name without a dot
// or ending in one gives an empty string. The unsigned char parameter matters for non-ASCII names,
// because tolower is undefined for negative values.
std::string lowerExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
    std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Only state 1 yields a path, so a download in another state is treated as having no local file.
std::string finishedPath(const std::shared_ptr<DownloadObject>& task) {
    if (!task || task->state() != 1) return {};
    return task->getFilePath().value_or("");
}

// Without a root screen nothing is presented and the new screen is simply released.
void presentFromRoot(std::shared_ptr<platform::ui::ViewController> screen) {
    if (const auto root = Util::rootViewController()) root->presentViewController(std::move(screen), true);
}

}  // namespace

// Registers the manager as the handler for media openings, so MediaOpenManager can reach it
// through a callback. Openings made before this call do not get here. An upload list takes
// precedence when both lists are filled.
void installMediaPlayManager() {
    MediaOpenManager::setMediaPlayHandler([](const MediaOpenManager::MediaPlayOpening& opening) {
        auto& manager = MediaPlayManager::instance();
        if (!opening.uploadList.empty())
            manager.showFromRectUploadList({}, nullptr, opening.uploadList, opening.mediaType, opening.navigation);
        else
            manager.showFromRect({}, nullptr, opening.fileList, opening.mediaType, opening.navigation);
    });
}

MediaPlayManager::MediaPlayManager() : alertDelegate_(std::make_shared<MediaPlayAlertDelegate>()) {}

MediaPlayManager& MediaPlayManager::instance() {
    // Created once, on first use, and never destroyed, so callbacks that run late can still use
    // it, even while the program is shutting down.
    static auto* manager = new MediaPlayManager;
    return *manager;
}

// Judges by the name alone and never looks at the content: "film.MP4" passes, "film.avi" does not.
bool MediaPlayManager::supportDirectPlayForVideoName(const std::string& name) {
    const auto ext = lowerExtension(name);
    return ext == "mov" || ext == "mp4";
}

std::string MediaPlayManager::checkHasLocalFilePath(const std::shared_ptr<CARespFile>& file) {
    if (!file) return {};
    // A favourite download for this id decides alone: if it is not finished the result is empty,
    // and the general downloads are not asked. They count only when no favourite task exists.
    if (const auto kept = FavoriteDownloadManager::current())
        if (const auto task = kept->GetDownloadTaskByFileId(file->fileId)) return finishedPath(task);
    if (const auto general = GeneralDownloadManager::instance())
        return finishedPath(general->GetDownloadTaskByFileId(file->fileId));
    return {};
}

std::string MediaPlayManager::checkHasLocalFilePath(const std::shared_ptr<UploadObject>& upload) {
    if (!upload) return {};
    const auto url = upload->fileURL().value_or("");
    constexpr std::string_view scheme = "file://";
    return url.starts_with(scheme) ? url.substr(scheme.size()) : url;
}

void MediaPlayManager::showFromRect(const platform::Rect&, const std::shared_ptr<platform::ui::View>&,
                                    const std::vector<std::shared_ptr<CARespFile>>& fileList, std::int64_t mediaType,
                                    const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    // Saved before the check below, so an empty list still replaces the earlier one, and a later
    // alert choice then finds nothing to open.
    savedFileList_ = fileList;
    savedMediaType_ = mediaType;
    navigationController_ = navigation;
    if (fileList.empty() || !fileList.front()) return;
    switch (mediaType) {
    case 2: AudioPlayManager::instance().playFileList(fileList, 0); break;
    case 3: clickedButtonAtIndex(1); break;
    // The index works like an alert button: for documents, 2 selects the direct preview and 1
    // would select the online one. For videos the number has no effect.
    case 4: clickedButtonAtIndex(2); break;
    default: break;
    }
}

void MediaPlayManager::showFromRectUploadList(const platform::Rect&, const std::shared_ptr<platform::ui::View>&,
                                              const std::vector<std::shared_ptr<UploadObject>>& uploadList,
                                              std::int64_t mediaType,
                                              const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    // Checked before anything is saved, unlike in showFromRect, so an empty upload list leaves the
    // earlier state alone. Only type 3 opens something here, and the saved file list is not
    // touched.
    if (uploadList.empty() || !uploadList.front()) return;
    savedMediaType_ = mediaType;
    navigationController_ = navigation;
    if (mediaType == 3) openVideo(nullptr, uploadList.front());
}

void MediaPlayManager::playFileList(const std::vector<std::shared_ptr<CARespFile>>& fileList, std::int64_t mediaType,
                                    const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    savedFileList_ = fileList;
    savedMediaType_ = mediaType;
    navigationController_ = navigation;
    // Dropping the old alert keeps it from being shown again at the end when the type has no alert
    // of its own.
    alertView_.reset();
    if (mediaType == 2) {
        // Here type 2 opens the full player screen with the whole list, whereas showFromRect gives
        // type 2 to the audio manager. If the navigation stack cannot be built from its nib,
        // nothing is presented.
        auto player = std::make_shared<Dlna_MediaPlayerViewController>(fileList, 2);
        auto stack = platform::ui::Nib::instantiate<platform::ui::NavigationController>(kUserCustomBarNavationControllerNib);
        if (!stack) return;
        stack->setViewControllers({player}, false);
        presentFromRoot(stack);
        return;
    }
    // Cancel is button 0, so the cloud choice is 1 and the direct one is 2. Changing the order of
    // the titles would swap what alertViewDidDismissWithButtonIndex passes on.
    if (mediaType == 3)
        alertView_ = std::make_shared<platform::ui::AlertView>("视频", "", alertDelegate_, "取消",
                                                               std::vector<std::string>{"云转码播放", "直接播放"});
    else if (mediaType == 4)
        alertView_ = std::make_shared<platform::ui::AlertView>("文档", "", alertDelegate_, "取消",
                                                               std::vector<std::string>{"云转码浏览", "直接浏览"});
    if (alertView_) alertView_->show();
}

void MediaPlayManager::clickedButtonAtIndex(std::int64_t index) {
    // openPreview and openVideo use the first file without a check of their own, so this guard
    // must stay in front of them.
    if (savedFileList_.empty() || !savedFileList_.front()) return;
    if (savedMediaType_ == 3) openVideo(savedFileList_.front(), nullptr);
    else if (savedMediaType_ == 4) openPreview(index == 1);
}

void MediaPlayManager::openPreview(bool online) {
    const auto& file = savedFileList_.front();
    MediaOpenManager::PreviewOpening opening;
    opening.respFile = file;
    opening.isOnlineContent = online;
    opening.fileIcon = FileSystemManager::instance().getIconWithFile(*file, 0);
    opening.title = file->fileName;
    MediaOpenManager::pushPreview(opening, navigationController_);
}

// Exactly one of the two arguments is expected to be set. The file wins if both are, and with
// neither the name lookup would read through a null pointer.
void MediaPlayManager::openVideo(const std::shared_ptr<CARespFile>& file, const std::shared_ptr<UploadObject>& upload) {
    const std::string name = file ? file->fileName : upload->fileName();
    auto makeScreen = [&](std::int64_t playType) {
        return file ? std::make_shared<MoviePlayerViewController>(std::vector<std::shared_ptr<CARespFile>>{file}, playType)
                    : std::make_shared<MoviePlayerViewController>(std::vector<std::shared_ptr<UploadObject>>{upload}, playType);
    };
    // These names go straight to the player with play type 0, without a search for a local copy.
    if (supportDirectPlayForVideoName(name)) {
        presentFromRoot(makeScreen(0));
        return;
    }
    const auto path = file ? checkHasLocalFilePath(file) : checkHasLocalFilePath(upload);
    if (!path.empty()) {
        // The browser app is used only when it is installed, can preview files and the device is
        // not a tablet. In other cases the user gets a menu.
        if (QQBrowerPreview::isQQBrowerInstalled() && QQBrowerPreview::isSupportFilePreview() &&
            !platform::Device::isTablet()) {
            QQBrowerPreview::openFile(path);
            return;
        }
        setupDocumentControllerWithURL("file://" + path);
        showOpenVideoMenuView();
        return;
    }
    presentFromRoot(makeScreen(1));
}

// Keeps one controller in a member and only changes its URL afterwards. It has to outlive this
// call, since the user picks from the menu later.
void MediaPlayManager::setupDocumentControllerWithURL(const std::string& url) {
    if (!documentInteractionController_)
        documentInteractionController_ = platform::kits::DocumentInteractionController::interactionControllerWithURL(url);
    else
        documentInteractionController_->setURL(url);
}

void MediaPlayManager::showOpenVideoMenuView() {
    // The body runs through the interceptor under its registered name. It therefore gets the
    // manager as an argument instead of capturing it.
    platform::Interceptors::run<void(MediaPlayManager&)>(
        kClassName, "MediaPlayManager::showOpenVideoMenuView",
        [](MediaPlayManager& self) {
            if (platform::Device::isTablet()) {
                self.openVideoAlert_ = std::make_shared<platform::ui::AlertView>(
                    "", kTabletOpenVideoMessage, self.alertDelegate_, "取消", std::vector<std::string>{"打开方式"});
                // The alert callbacks tell the alerts apart by this tag, so it must be set before
                // the alert is shown.
                self.openVideoAlert_->setTag(kOpenVideoAlertTag);
                self.openVideoAlert_->show();
                return;
            }
            CloudActionSheet::showActionSheetWithNoteTitle(
                std::string(kPhoneOpenVideoNote), {"安装QQ浏览器", "选择打开方式"}, "", [](std::int64_t index) {
                    // The index follows the order of the titles above: 0 installs the browser, 1
                    // opens the menu, and other values are ignored.
                    if (index == 0) QQBrowerPreview::doInstallQQBrower();
                    else if (index == 1) MediaPlayManager::instance().showDocumentInteractionController();
                });
        },
        *this);
}

void MediaPlayManager::showDocumentInteractionController() {
    if (!documentInteractionController_) return;
    // Without a navigation controller there is no view to show the menu on, so the user gets the
    // "no player" message at the end instead.
    const auto view = navigationController_ ? navigationController_->view() : nullptr;
    bool shown = false;
    if (view) {
        auto rect = view->frame();
        if (platform::Device::isTablet()) {
            const auto window = Util::mainWindow();
            const double bottom = window ? window->bounds().height() : rect.height();
            // On a tablet the menu is anchored to an empty rectangle at the bottom edge: a window
            // 1024 high and a view at x 0 give (0, 1024, 0, 0). The view's own height is used when
            // there is no window.
            rect = platform::Rect(rect.x(), bottom, 0, 0);
        }
        shown = documentInteractionController_->presentOpenInMenuFromRect(rect, *view, true);
    }
    if (!shown) Util::showAlertWithTitle(kNoPlayerMessage, std::nullopt);
}

// Handles only the open-video alert, while the video and document alerts are handled on dismissal,
// so one tap never opens something twice.
void MediaPlayManager::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index) {
    if (alert.tag() != kOpenVideoAlertTag) return;
    if (platform::Device::isTablet() && index == 1) showDocumentInteractionController();
}

void MediaPlayManager::alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t index) {
    if (alert.tag() == kOpenVideoAlertTag) {
        // Compares pointers because a newer alert may already have taken the member's place, and
        // that one must not be released.
        if (&alert == openVideoAlert_.get()) openVideoAlert_.reset();
        return;
    }
    // Cancel, button 0, does nothing. Acting on dismissal means the alert is out of the way before
    // another screen is presented.
    if (index == 1 || index == 2) clickedButtonAtIndex(index);
}
