/*
 * Shows one cloud file on a preview screen: it finds a cached copy or gets one, then offers ways
 * to open, share or delete it. previewReloadData chooses the path from respFile, through a
 * file-info lookup when the size or md5 is lacking. Download progress and state come back as
 * notifications, which move to the main queue and are matched against respFile's id before an
 * outlet changes. A finished download ends in previewFromPath, which fills fileItem_ and
 * fileSavePath_; the open handlers read these later, so it has to run before them. Callbacks that
 * may outlive the screen hold it weakly.
 */
#include "viewers/PreviewDocumentController.h"

#include "security/TouchIDManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CmnFunc.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "files/FileSystemManager.h"
#include "files/FileOper.h"
#include "files/GetFileInfoProcessor.h"
#include "files/oper/CloudFileOperControl.h"
#include "platform/ui/alert_view.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "CloudAPI/Classes/CAPreviewTasks.h"
#include "files/StarFileManager.h"
#include "storage/FileSystemHelperNotifications.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/text.h"
#include "platform/foundation/text_encoding.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/network_activity.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "platform/ui/nib.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"
#include "storage/FavoritedFileCache.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/hub/TransferListManager.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "viewers/QQBrowerPreview.h"
#include "viewers/WPSFilePreview.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/interceptors.h"

namespace {

// Error codes of a file that is gone ("FileNotFound", "ErrorDownloadFileDeleted").
bool previewDocIsDeletedCode(std::int64_t code) { return code == 1001 || code == 2011; }

// Gives the lower-case extension without its dot, or an empty string if there is none. The slash
// test keeps a dot in a folder name from counting: "/a.b/readme" has its last dot at 2 and its
// last slash at 4, so the result is empty, while "/docs/A.TXT" gives "txt". A name ending in a dot
// also gives an empty string.
std::string previewDocExtension(const std::string& name) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return platform::text::lowercase(name.substr(dot + 1));
}

std::shared_ptr<platform::ui::Label> previewDocLabel(const platform::Rect& frame) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setTextAlignment(platform::TextAlignment::Center);
    return label;
}

std::shared_ptr<platform::ui::Button> previewDocButton(const platform::Rect& frame, const std::string& title) {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    return button;
}

// The layout: the file's icon and name, the download area, the state texts and the buttons.
[[maybe_unused]] const bool previewDocNibRegistered = platform::ui::Nib::registerBuilder(
    PreviewDocumentController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
        // Positions are for a 320 by 568 screen; the autoresizing masks set further down adapt
        // them to the real size. A view moved here must keep its place relative to the ones it
        // shares an area with.
        auto root = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 320, 568});
        PreviewDocumentController::Outlets o;
        o.fileIconView = std::make_shared<platform::ui::ImageView>(platform::Rect{110, 100, 100, 100});
        o.fileTitle = previewDocLabel({20, 210, 280, 24});
        o.downloadProgress = std::make_shared<platform::ui::ProgressView>();
        o.downloadProgress->setFrame({40, 250, 240, 2});
        o.downloadProgressView = std::make_shared<FBProgressView>(platform::Rect{40, 260, 240, 6});
        o.downloadPrecentLabel = previewDocLabel({40, 270, 120, 20});
        o.downloadedSizeLabel = previewDocLabel({160, 270, 120, 20});
        o.downloadStateLabel = previewDocLabel({20, 300, 280, 24});
        // Room for its two lines, down to the error text below.
        o.openWayTieLabel = previewDocLabel({20, 330, 280, 50});
        o.openWayTieLabel->setNumberOfLines(0);
        o.openWayTieLabel->setLineBreakMode(platform::LineBreakMode::WordWrap);
        o.openWayTieLabel->setText("该文件暂不支持在线查看，请使用其他应用打开");
        o.errOutput = previewDocLabel({20, 380, 280, 24});
        // Pause, resume and retry share one frame, and the state label and the open button lie
        // over the same area. What the user sees there depends on the hidden flags alone, so a
        // handler that shows one of them has to hide the others.
        o.pauseDownloadButton = previewDocButton({120, 300, 80, 32}, "暂停");
        o.resumeDownloadButton = previewDocButton({120, 300, 80, 32}, "继续");
        o.retryDownloadButton = previewDocButton({120, 300, 80, 32}, "重试");
        o.retryGetInfoBtn = previewDocButton({120, 340, 80, 32}, "重试");
        // The download's own buttons are text on the page's light grey: the bar's blue.
        for (const auto& button : {o.pauseDownloadButton, o.resumeDownloadButton, o.retryDownloadButton, o.retryGetInfoBtn})
            button->setTitleColor(PreviewDocumentController::barColor(), platform::ui::ControlState::Normal);
        o.openFileBtn = previewDocButton({60, 300, 200, 40}, "打开");
        o.openFileBtn->setBackgroundColor(PreviewDocumentController::barColor());
        o.openFileBtn->setTitleColor(platform::Color::white(), platform::ui::ControlState::Normal);
        o.progressView = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 320, 568});
        const auto toolBar = std::make_shared<platform::ui::Toolbar>(platform::Rect{0, 519, 320, 49});
        toolBar->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleTopMargin);
        o.myToolBar = toolBar;
        // The web view ends at 519, where the 49-point tool bar starts (519 + 49 = 568).
        o.myWebView = std::make_shared<platform::web::WebView>(platform::Rect{0, 0, 320, 519});
        o.myWebView->setHidden(true);
        o.onlineProgress = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
        o.onlineProgress->setCenter({160, 260});
        o.progressView->addSubview(o.onlineProgress);
        const auto barButton = [](const std::string& image) {
            auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect{0, 0, 40, 40});
            button->setImage(platform::Image::named(image), platform::ui::ControlState::Normal);
            return button;
        };
        const auto shareButton = barButton("preview_share.png");
        const auto favButton = barButton("scanPhotoHeart.png");
        const auto openButton = barButton("preview_open.png");
        o.shareItem = std::make_shared<platform::ui::BarButtonItem>(shareButton);
        o.favItem = std::make_shared<platform::ui::BarButtonItem>(favButton);
        o.openWithItem = std::make_shared<platform::ui::BarButtonItem>(openButton);
        const auto space = [] { return platform::ui::BarButtonItem::flexibleSpace(); };
        toolBar->setItems({space(), o.shareItem, space(), o.favItem, space(), o.openWithItem, space()});
        // The starting state is that of a running download: pause and the progress views stay
        // visible, the rest waits for the handler that needs it.
        o.resumeDownloadButton->setHidden(true);
        o.retryDownloadButton->setHidden(true);
        o.retryGetInfoBtn->setHidden(true);
        o.downloadStateLabel->setHidden(true);
        o.openWayTieLabel->setHidden(true);
        o.progressView->setHidden(true);
        // The file's icon, name, download area and buttons keep their 320-point column, centred in
        // whatever width the screen takes (a phone, the tablet's detail column, full screen).
        auto column = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 320, 568});
        column->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin | platform::ui::View::FlexibleRightMargin |
                                    platform::ui::View::FlexibleHeight);
        // The element type is spelled out because the outlets have different classes; a bare brace
        // list has no common type to deduce.
        for (const std::shared_ptr<platform::ui::View>& v : std::vector<std::shared_ptr<platform::ui::View>>{
                 o.fileIconView, o.fileTitle, o.downloadProgress, o.downloadProgressView, o.downloadPrecentLabel,
                 o.downloadedSizeLabel, o.downloadStateLabel, o.openWayTieLabel, o.errOutput, o.pauseDownloadButton,
                 o.resumeDownloadButton, o.retryDownloadButton, o.retryGetInfoBtn, o.openFileBtn}) {
            column->addSubview(v);
        }
        root->addSubview(column);
        o.progressView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
        o.onlineProgress->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin | platform::ui::View::FlexibleRightMargin);
        o.myWebView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
        // Added after the column, so these lie in front of it: the loading area covers the icon
        // and buttons while it is shown.
        for (const std::shared_ptr<platform::ui::View>& v :
             std::vector<std::shared_ptr<platform::ui::View>>{o.progressView, o.myWebView, o.myToolBar}) {
            root->addSubview(v);
        }
        // With an owner of another class the views are still built and returned, but no action is
        // wired and no outlet is stored.
        if (auto screen = std::dynamic_pointer_cast<PreviewDocumentController>(owner)) {
            std::weak_ptr<PreviewDocumentController> weak = screen;
            const auto act = [&owner](const std::shared_ptr<platform::ui::Button>& button, const char* action,
                                      std::function<void(PreviewDocumentController&)> fn) {
                // The button belongs to the screen through the outlets, so a strong reference in
                // its action would form a cycle and keep the screen alive. The weak one also makes
                // a tap after the screen is gone do nothing.
                button->addTarget(owner, action, platform::ui::ControlEvents::TouchUpInside,
                                  [weak = std::weak_ptr<PreviewDocumentController>(
                                       std::dynamic_pointer_cast<PreviewDocumentController>(owner)),
                                   fn](platform::ui::Control&, const platform::ui::Event*) {
                                      if (auto s = weak.lock()) fn(*s);
                                  });
            };
            act(o.pauseDownloadButton, "pauseDownload:", [](PreviewDocumentController& s) { s.pauseDownload(); });
            act(o.resumeDownloadButton, "resumeDownload:", [](PreviewDocumentController& s) { s.resumeDownload(); });
            act(o.retryDownloadButton, "retryDownload:", [](PreviewDocumentController& s) { s.retryDownload(); });
            act(o.retryGetInfoBtn, "retryGetInfoClick:", [](PreviewDocumentController& s) { s.retryGetInfoClick(); });
            act(o.openFileBtn, "openFile_Clcik:", [](PreviewDocumentController& s) { s.showOpenWayMenuView(); });
            // The cast has no check at run time: it relies on the bar items' custom views being
            // the buttons barButton made above.
            act(std::static_pointer_cast<platform::ui::Button>(o.shareItem->customView()), "clickShare:",
                [](PreviewDocumentController& s) { s.clickShare(s.outlets().shareItem->customView()); });
            act(std::static_pointer_cast<platform::ui::Button>(o.favItem->customView()), "clickFavorite:",
                [](PreviewDocumentController& s) { s.clickFavorite(); });
            act(std::static_pointer_cast<platform::ui::Button>(o.openWithItem->customView()), "openFile_Clcik:",
                [](PreviewDocumentController& s) { s.showOpenWayMenuView(); });
            // Copies the shared pointers, so the outlets are the same views that were just laid
            // out. The actions read them through the screen at tap time, when they are already in
            // place.
            screen->outlets() = o;
        }
        return platform::ui::Nib::Objects{root};
    });

}  // namespace

CV_REGISTER_CLASS(PreviewDocumentController, "PreviewDocumentController", "CloudBaseController");
// These strings are the same ones handleDownloadFinisheded and showOpenWayMenuView pass to
// Interceptors::run; a rename has to change both places.
CV_DECLARE_METHODS("PreviewDocumentController::handleDownloadFinisheded", "PreviewDocumentController::showOpenWayMenuView");

PreviewDocumentController::PreviewDocumentController() : CloudBaseController(kNibName) {}

PreviewDocumentController::~PreviewDocumentController() { removeNotification(); }

// Prepares the views, then the observers and the operation bar, and loads the file last. That
// order matters: previewReloadData may start a download, whose progress is reported through the
// observers, and with a cached copy it shows at once the open button that is hidden here.
void PreviewDocumentController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle(fileName());
    outlets_.fileIconView->setImage(platform::Image::named(fileIcon()));
    outlets_.fileTitle->setText(fileName());
    outlets_.openFileBtn->setHidden(true);
    outlets_.openFileBtn->layer()->setMasksToBounds(true);
    outlets_.openFileBtn->layer()->setCornerRadius(5);
    view()->setBackgroundColor(platform::Color::rgb(244, 245, 247));
    addNotification();
    addOperToolView();
    outlets_.downloadProgressView->lineWidth = 2.5;
    outlets_.downloadProgressView->setBackgroundColor(platform::Color::rgb(209, 209, 209));
    outlets_.downloadProgressView->color = barColor();
    outlets_.shareItem->setEnabled(true);
    const platform::Rect bar = outlets_.myToolBar->frame();
    // Moves the bar up 16 points and makes it 60 high; from the layout's 519 that gives 503 to
    // 563. The frame matters even when the bar is hidden, because the tablet's open-with sheet is
    // anchored to it.
    outlets_.myToolBar->setFrame({bar.origin.x, bar.origin.y - 16, bar.size.width, 60});
    previewReloadData();
}

// Decides what happens to the download when the screen goes away. A task in the favourites'
// manager goes on and is resumed if it was not running; a task in another manager is paused. It
// then stops the web view, passes the event to the embedded viewer and gives the navigation bar
// its colours back.
void PreviewDocumentController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    if (popTipView) popTipView->dismissAnimated(false);
    if (const auto manager = downloadManager(); manager && respFile) {
        const auto favorite = getTransferDownloadManager();
        if (favorite && manager == favorite) {
            const auto task = manager->GetDownloadTaskByFileId(respFile->fileId);
            if (task && DownloadManager::getDownloadState(task) != DownloadObject::kStateRunning) manager->ResumeDownload(task);
        } else {
            pauseDownload();
        }
    }
    // Loading is stopped before the delegate is cleared, so the web view has no delegate to call
    // once the screen has left.
    outlets_.myWebView->stop();
    outlets_.myWebView->setDelegate({});
    platform::ui::NetworkActivityIndicator::setVisible(false);
    // The viewer's view was added as a plain subview in useQuickLookPreview, which calls
    // viewWillAppear by hand; this is the matching call. The isViewLoaded test avoids building a
    // view just to tell it that it disappears.
    if (previewController_ && previewController_->isViewLoaded()) previewController_->viewWillDisappear(animated);
    const auto nav = navigationController();
    // The screen may already be out of its navigation controller here; the bar remembered in
    // appearNavigationBar then stands in, held weakly, so it may be gone too.
    const auto bar = nav ? nav->navigationBar() : appearNavigationBar.lock();
    if (const auto custom = std::dynamic_pointer_cast<UserCustomNavigationBar>(bar))
        custom->setTitleColor(platform::Color::white());
    if (bar && oldTintColor) bar->setTintColor(*oldTintColor);
}

// Gives 0 without a file, which matches neither 4 nor 6, the two types the screen can hand on for
// opening. Type 6 is treated as an archive in the texts and menus, type 4 as a document.
std::int64_t PreviewDocumentController::getMediaType() const {
    return respFile ? FileSystemManager::instance().getFileMediaType(*respFile) : 0;
}

std::string PreviewDocumentController::fileName() const { return respFile ? respFile->fileName : std::string(); }

// Chooses how the file gets on screen, and also serves as the reload after a failed online
// request. An existing cached copy wins in both modes. Otherwise the offline mode downloads, and
// the online mode asks the server for a preview address. Without a file it returns and leaves the
// display as it is.
void PreviewDocumentController::previewReloadData() {
    if (!respFile) return;
    const auto path = FavoritedFileCache::currentCache().cachePathForFileId(respFile->fileId);
    // A path alone proves nothing: the cache can name a place where no file has been written yet.
    const bool copyExists = path && platform::fs::exists(*path);
    if (!isOnlineContent) {
        if (copyExists) {
            previewFromPath(*path);
        } else if (respFile->fileSize != 0 && !respFile->md5.empty()) {
            downloadFile();
        } else {
            getFileInfoForFavorite(false);
        }
        outlets_.onlineProgress->setHidden(true);
        return;
    }
    if (copyExists) {
        previewFromPath(*path);
    } else {
        outlets_.progressView->setHidden(false);
        outlets_.onlineProgress->setHidden(false);
        outlets_.onlineProgress->startAnimating();
        std::weak_ptr<PreviewDocumentController> weak =
            std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this());
        // A failed request leaves the loading area, and the reload display, to the screen.
        taskOnlineContent_ = CAFilePreviewBlock().filePreviewApi(
            respFile->fileId, [weak](const std::optional<std::string>& url, const CloudAPIError& error) {
                // The answer is taken to the main queue before it touches the views. The error is
                // a reference that may end with the callback, so its outcome is reduced to a flag
                // and copied.
                platform::DispatchQueue::main()->async([weak, url, failed = error.code != 0] {
                    const auto self = weak.lock();
                    if (!self) return;
                    if (failed) {
                        self->showErrorToReload();
                        return;
                    }
                    // An empty address is passed on as no address, so the receiver has one case to
                    // test instead of two.
                    self->onMainThreadPreviewOnlineContent(url && !url->empty() ? url : std::nullopt);
                });
            });
    }
    outlets_.downloadProgress->setHidden(true);
}

std::string PreviewDocumentController::textCopyPath() const {
    // One copy per file: another file's text never stands in for this one.
    return CmnFunc::getCachesDirectory() + "/preview_text_" + std::to_string(respFile ? respFile->fileId : 0) + ".txt";
}

// Gives the address the viewer should load. A text file is decoded from GB 18030 and written as
// UTF-16 to the copy named by textCopyPath, so that its encoding is marked in the file; other
// files keep their own address. The copy is written anew on each call, so it follows a changed
// original.
std::string PreviewDocumentController::previewURLForPath(const std::string& path) {
    std::string url = platform::kits::fileURLOfPath(path);
    if (previewDocExtension(path) != "txt") return url;
    const auto bytes = platform::fs::readFile(path);
    const auto text = bytes ? platform::text::gb18030ToUtf16(
                                  std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
                            : std::nullopt;
    // Not GB 18030 (or the copy failed): shown from the file itself.
    if (!text) return url;
    // FF FE is the byte order mark of little-endian UTF-16, so the low byte of each unit has to
    // come first below. The text "A中" (0041, 4E2D) becomes FF FE 41 00 2D 4E. Characters outside
    // the basic plane need no special case, since their two units are written one after the other.
    platform::Data utf16{0xFF, 0xFE};
    for (const char16_t unit : *text) {
        utf16.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    const std::string copy = textCopyPath();
    // If the copy can't be written, the original's address is used, so the file is still shown,
    // though perhaps with the wrong characters.
    return platform::fs::writeAtomically(copy, utf16) ? platform::kits::fileURLOfPath(copy) : url;
}

// Switches the screen from downloading to ready for a copy on disk. Both the cache hit in
// previewReloadData and the end of a download come here. A missing file disables open-with and
// leaves the rest of the display alone.
void PreviewDocumentController::previewFromPath(const std::string& path) {
    if (!platform::fs::exists(path)) {
        outlets_.openWithItem->setEnabled(false);
        outlets_.shareItem->setEnabled(true);
        return;
    }
    const std::string url = previewURLForPath(path);
    // The item is made before the type is checked, so openFileBySystemWay can still ask the viewer
    // about a file of another type.
    fileItem_ = std::make_shared<PreviewDocItem>(url, fileName());
    setTitle(fileItem_->previewTitle());
    const std::int64_t type = getMediaType();
    if (type != 4 && type != 6) {
        handleCanNotOpenFile();
        return;
    }
    outlets_.openFileBtn->setHidden(false);
    outlets_.downloadProgressView->setHidden(true);
    outlets_.downloadedSizeLabel->setHidden(true);
    outlets_.downloadPrecentLabel->setHidden(true);
    outlets_.pauseDownloadButton->setHidden(true);
    outlets_.downloadStateLabel->setText(kDownloadFinishedText);
    // The text is set but stays hidden, because the open button now takes up the same area.
    outlets_.downloadStateLabel->setHidden(true);
    outlets_.openWayTieLabel->setHidden(true);
    // This is the original file, while fileItem_ may point to the converted text copy. Other apps
    // are handed the original, the built-in viewer gets the item.
    fileSavePath_ = path;
    outlets_.openWithItem->setEnabled(true);
    outlets_.shareItem->setEnabled(true);
}

// Ends the download display for a file the screen can't show itself. The type decides what
// replaces it: 4 and 6 get the open button, others get the finished text with the note to use
// another app. openFileBySystemWay also comes here when the viewer refuses a file, so the openable
// types do occur.
void PreviewDocumentController::handleCanNotOpenFile() {
    outlets_.downloadProgressView->setHidden(true);
    outlets_.downloadedSizeLabel->setHidden(true);
    outlets_.downloadPrecentLabel->setHidden(true);
    outlets_.pauseDownloadButton->setHidden(true);
    outlets_.downloadStateLabel->setText(kDownloadFinishedText);
    outlets_.downloadStateLabel->setHidden(false);
    const std::int64_t type = getMediaType();
    const bool openable = type == 4 || type == 6;
    outlets_.openFileBtn->setHidden(!openable);
    outlets_.downloadStateLabel->setHidden(openable);
    outlets_.openWayTieLabel->setHidden(openable);
}

// Asks the server for a fresh record of the file. The flag travels with the request and decides in
// handleFileInfoResponse what a good answer starts: saving to the favourites' cache if true, a
// download if false. The pause button and the bar are hidden because there is no transfer to
// control meanwhile.
void PreviewDocumentController::getFileInfoForFavorite(bool forFavorite) {
    outlets_.pauseDownloadButton->setHidden(true);
    outlets_.downloadProgressView->setHidden(true);
    showWaitProgress("");
    CAReqFileInfo request;
    request.fileId = respFile ? respFile->fileId : 0;
    request.iconOption = 5;
    request.mediaAttr = 1;
    // Made on first use and kept in the member, so a retry uses the same processor.
    if (!getFileInfoProcessor_) getFileInfoProcessor_ = std::make_shared<GetFileInfoProcessor>();
    std::weak_ptr<PreviewDocumentController> weak =
        std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this());
    getFileInfoProcessor_->requestGetFileInfo(
        request, [weak, forFavorite](const std::shared_ptr<CARespFile>& file, const CloudAPIError& error) {
            // The arguments are copied into the block, since it runs after the callback has
            // returned. The screen is checked there, on the main queue, as it may close in
            // between.
            platform::DispatchQueue::main()->async([weak, file, error, forFavorite] {
                if (auto self = weak.lock()) self->handleFileInfoResponse(file, error, forFavorite);
            });
        });
}

// Continues after the lookup. A usable answer replaces respFile and goes on to the cache or the
// download; a deleted file ends the screen's work; other failures offer a retry. An answer without
// an error but with an empty md5 counts as a failure, because downloading needs it.
void PreviewDocumentController::handleFileInfoResponse(const std::shared_ptr<CARespFile>& file,
                                                       const CloudAPIError& error, bool forFavorite) {
    hideWaitProgress();
    if (file && error.code == 0 && !file->md5.empty()) {
        // Has to run before respFile is replaced, or the group space would be lost. If the old
        // record holds 7 and the new one 0, the new one gets 7; a new record that already holds 9
        // keeps it.
        if (respFile && respFile->groupSpaceIdUseForDownload >= 1 && file->groupSpaceIdUseForDownload == 0) {
            file->groupSpaceIdUseForDownload = respFile->groupSpaceIdUseForDownload;
        }
        respFile = file;
        if (forFavorite) {
            FavoritedFileCache::currentCache().startFavoriteWithFileObjectSavePhoto(respFile, false);
        } else {
            downloadFile();
        }
        return;
    }
    if (previewDocIsDeletedCode(error.code)) {
        showFailToast(kFileDeletedText);
        outlets_.downloadStateLabel->setText(kFileDeletedText);
        outlets_.downloadStateLabel->setHidden(false);
        // For a deleted file neither the operations nor a retry make sense, so the bar goes and no
        // retry button appears.
        removeOperToolView();
        return;
    }
    showFailToast(kGetFileFailedText);
    outlets_.retryGetInfoBtn->setHidden(false);
}

// Hides the button first, so a second tap can't start another lookup while this one is pending; a
// failure shows it again.
void PreviewDocumentController::retryGetInfoClick() {
    outlets_.retryGetInfoBtn->setHidden(true);
    getFileInfoForFavorite(false);
}

// Prefers the current favourites' manager and falls back to the one of the transfer list. The
// result may be null, so callers test it before use.
std::shared_ptr<DownloadManager> PreviewDocumentController::getTransferDownloadManager() const {
    if (auto current = FavoriteDownloadManager::current()) return current;
    return TransferListManager::instance().favoriteDownloadManager();
}

// Finds or starts the file's download and remembers its manager in downloadManager_. The
// favourites' manager is consulted if the file is in the favourites' cache, otherwise the general
// one. An existing task is shown with its progress; a missing one is inserted into the general
// manager.
void PreviewDocumentController::downloadFile() {
    if (!respFile) return;
    std::shared_ptr<DownloadManager> manager = GeneralDownloadManager::instance();
    const auto favorite = getTransferDownloadManager();
    if (favorite && FavoritedFileCache::currentCache().hasCacheForFileId(respFile->fileId)) manager = favorite;
    const auto task = manager->GetDownloadTaskByFileId(respFile->fileId);
    if (task) {
        updateProgressViewForProgress(DownloadManager::getDownloadProgress(task));
        outlets_.resumeDownloadButton->setHidden(false);
        outlets_.pauseDownloadButton->setHidden(true);
        outlets_.downloadStateLabel->setHidden(true);
        outlets_.retryDownloadButton->setHidden(true);
        // A task found in the general manager is paused and waits for a tap on resume. One in the
        // favourites' manager is left as it is, and the buttons follow its state: pause if it is
        // running, resume otherwise.
        if (manager != favorite) {
            manager->PauseDownload(task);
        } else if (DownloadManager::getDownloadState(task) == DownloadObject::kStateRunning) {
            outlets_.resumeDownloadButton->setHidden(true);
            outlets_.pauseDownloadButton->setHidden(false);
        }
    } else {
        // New tasks go to the general manager even if the favourites' one was searched;
        // handleDownloadFinishededBody can move them over once they are done.
        manager = GeneralDownloadManager::instance();
        manager->InsertDownload(respFile, 0, nullptr);
    }
    downloadManager_ = manager;
}

// Expects a fraction from 0 to 1. The percentage is cut, not rounded, so 0.999 shows 99% and 100%
// appears when the fraction reaches 1. With a size of 2048 and a progress of 0.5, the size text is
// made from 1024 and 2048.
void PreviewDocumentController::updateProgressViewForProgress(float progress) {
    outlets_.downloadedSizeLabel->setHidden(false);
    outlets_.downloadPrecentLabel->setHidden(false);
    outlets_.downloadProgressView->setHidden(false);
    outlets_.downloadProgressView->setProgress(progress);
    outlets_.downloadPrecentLabel->setText(std::to_string(static_cast<int>(progress * 100)) + "%");
    const std::int64_t size = respFile ? respFile->fileSize : 0;
    // Multiplied as double: an integer times a float is computed in float, which holds whole
    // numbers exactly up to 16,777,216 and would blur the byte count of larger files.
    const auto done = static_cast<std::int64_t>(static_cast<double>(size) * progress);
    outlets_.downloadedSizeLabel->setText(Util::textForSize(done) + "/" + Util::textForSize(size));
}

// Registers the observers whose tokens keep them tied to this screen. Each closure holds the
// screen weakly, so a notification that is already on its way when the screen closes finds nothing
// to call.
void PreviewDocumentController::addNotification() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<PreviewDocumentController> weak =
        std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this());
    // The task's file is read on the posting thread: the task may be gone once the main queue runs.
    const auto taskFileId = [](const platform::Notification& n) -> std::optional<std::int64_t> {
        if (!n.object) return std::nullopt;
        // Relies on the progress and state notifications carrying the download task as their
        // object; an object of another type would be misread here, since the cast is not checked.
        return static_cast<const DownloadObject*>(n.object)->fileId;
    };
    tokens_.push_back(center.observe(DMDownloadProgressChangedNotification, nullptr,
                                     [weak, taskFileId](const platform::Notification& n) {
                                         const auto id = taskFileId(n);
                                         const auto it = n.userInfo.find(DMDownloadProgressKey);
                                         // A notification without a task or without its value is
                                         // dropped, because there would be nothing to match or
                                         // show.
                                         if (!id || !it) return;
                                         const float progress = static_cast<float>(it->toDouble());
                                         platform::DispatchQueue::main()->async([weak, id, progress] {
                                             if (auto self = weak.lock()) self->onMainThreadDownloadProgress(*id, progress);
                                         });
                                     }));
    tokens_.push_back(center.observe(DMDownloadStateChangedNotification, nullptr,
                                     [weak, taskFileId](const platform::Notification& n) {
                                         const auto id = taskFileId(n);
                                         const auto it = n.userInfo.find(DMDownloadStateKey);
                                         if (!id || !it) return;
                                         const std::int64_t state = it->toInt();
                                         platform::DispatchQueue::main()->async([weak, id, state] {
                                             if (auto self = weak.lock()) self->onMainThreadDownloadStateChanged(*id, state);
                                         });
                                     }));
    tokens_.push_back(center.observe(WpsExitLinkErrorNotification, nullptr, [weak](const platform::Notification&) {
        const auto main = platform::DispatchQueue::main();
        // On the main queue the handler runs at once instead of being queued, so the Touch ID
        // requirement is lifted before other queued work gets its turn.
        if (main->isCurrent()) {
            if (auto self = weak.lock()) self->exitWPSFileBrowse();
            return;
        }
        main->async([weak] {
            if (auto self = weak.lock()) self->exitWPSFileBrowse();
        });
    }));
    tokens_.push_back(center.observe(FSMDeleteFileDidFinishNotification, nullptr, [weak](const platform::Notification& n) {
        const platform::Value& id = n.userInfo.at(FSMObjectKey);
        if (id.isNull()) return;
        const auto error = n.userInfo.at(FSMFileOperatorResultKey).asObject<FSMErrorObject>();
        // No error object reads as code 0, which deleteFileDidFinish takes as success.
        const std::int64_t code = error ? error->error.code : 0;
        if (auto self = weak.lock()) self->deleteFileDidFinish(id.toInt(), code);
    }));
    tokens_.push_back(center.observe(SETSTARFILENOTIFICATION, nullptr, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->setStarFileResult(n);
    }));
    tokens_.push_back(center.observe(CANCELSTARFILENOTIFICATION, nullptr, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->cancelStarFileResult(n);
    }));
    tokens_.push_back(center.observe(FSMRemoveFileNotification, nullptr, [weak](const platform::Notification&) {
        platform::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->removeFileNotification();
        });
    }));
    tokens_.push_back(center.observe(DMDownloadErrorNotification, nullptr, [weak](const platform::Notification&) {
        platform::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->handleDownloadError();
        });
    }));
}

void PreviewDocumentController::removeNotification() { tokens_.clear(); }

// Progress is posted for other files' tasks too, so the id is compared first. Progress means the
// task is running, whatever the buttons say: if resume is still visible, it gives way to pause.
void PreviewDocumentController::onMainThreadDownloadProgress(std::int64_t fileId, float progress) {
    if (!respFile || fileId != respFile->fileId) return;
    outlets_.downloadProgress->setProgress(progress);
    updateProgressViewForProgress(progress);
    if (!outlets_.resumeDownloadButton->isHidden()) outlets_.resumeDownloadButton->setHidden(true);
    if (outlets_.pauseDownloadButton->isHidden()) outlets_.pauseDownloadButton->setHidden(false);
}

// Maps the task's state to the display, for this screen's file alone. States without a case leave
// the display unchanged.
void PreviewDocumentController::onMainThreadDownloadStateChanged(std::int64_t fileId, std::int64_t state) {
    if (!respFile || fileId != respFile->fileId) return;
    switch (state) {
        case DownloadObject::kStateFinished:
            handleDownloadFinisheded();
            break;
        case DownloadObject::kStateRunning:
        case DownloadObject::kStatePaused: {
            const bool paused = state == DownloadObject::kStatePaused;
            outlets_.resumeDownloadButton->setHidden(!paused);
            outlets_.pauseDownloadButton->setHidden(paused);
            outlets_.downloadStateLabel->setHidden(true);
            // An earlier failure may have left the bar in the error colour. The colour is a plain
            // field, so assigning it redraws nothing; setNeedsDisplay has to follow.
            outlets_.downloadProgressView->color = barColor();
            outlets_.downloadProgressView->setNeedsDisplay();
            outlets_.retryDownloadButton->setHidden(true);
            outlets_.retryGetInfoBtn->setHidden(true);
            break;
        }
        case DownloadObject::kStateFailed:
            // The record may be out of date or the file gone, so it is looked up again. The answer
            // is handled through the main queue and so comes after the error display set by the
            // next call; it can then restart the download or show that the file was deleted.
            getFileInfoForFavorite(false);
            handleDownloadError();
            break;
        default:
            break;
    }
}

// Keeps the bar visible in the error colour, but hides the figures and puts retry in the place of
// pause. retryDownload or a later running or paused state sets the colour back.
void PreviewDocumentController::handleDownloadError() {
    outlets_.downloadStateLabel->setHidden(false);
    outlets_.downloadedSizeLabel->setHidden(true);
    outlets_.downloadPrecentLabel->setHidden(true);
    outlets_.pauseDownloadButton->setHidden(true);
    outlets_.retryDownloadButton->setHidden(false);
    outlets_.downloadProgressView->color = errorBarColor();
    outlets_.downloadProgressView->setNeedsDisplay();
}

// Runs the work through the interceptors registered for this class and method name, with the body
// as the original step. Callers should use this method: calling the body directly would pass the
// interceptors by.
void PreviewDocumentController::handleDownloadFinisheded() {
    platform::Interceptors::run<void(PreviewDocumentController&)>(
        className(), "PreviewDocumentController::handleDownloadFinisheded",
        [](PreviewDocumentController& self) { self.handleDownloadFinishededBody(); }, *this);
}

// Moves the finished task to the favourites' manager, unless the transfer list already has it
// among its finished ones, and then shows the file from the cache.
void PreviewDocumentController::handleDownloadFinishededBody() {
    if (!respFile) return;
    const auto general = GeneralDownloadManager::instance();
    const auto task = general->_GetDownloadTaskByFileId(respFile->fileId);
    if (task) {
        const auto finished = TransferListManager::instance().finishedDownloadList();
        const bool inHub = std::find(finished.begin(), finished.end(), task) != finished.end();
        // addObjToDownloadList is called on the favourites' class, so the cast has to succeed;
        // with no manager, or one of another class, the task stays where it is.
        const auto favorite = std::dynamic_pointer_cast<FavoriteDownloadManager>(getTransferDownloadManager());
        if (!inHub && favorite) {
            // Added to the new list before it leaves the old one, so the task is not missing from
            // both in between.
            favorite->addObjToDownloadList(task);
            if (auto manager = downloadManager()) manager->RemoveDownloadWithNoStop(task);
        }
    }
    if (const auto path = FavoritedFileCache::currentCache().cachePathForFileId(respFile->fileId)) previewFromPath(*path);
}

// Hides the button at once; resume is not shown here but when the paused state is reported to
// onMainThreadDownloadStateChanged. viewWillDisappear calls this too, so it has to cope with no
// manager, no file or no task.
void PreviewDocumentController::pauseDownload() {
    outlets_.pauseDownloadButton->setHidden(true);
    const auto manager = downloadManager();
    if (!manager || !respFile) return;
    if (const auto task = manager->GetDownloadTaskByFileId(respFile->fileId)) manager->PauseDownload(task);
}

// The counterpart of pauseDownload: the pause button returns with the next progress or running
// state, not here.
void PreviewDocumentController::resumeDownload() {
    outlets_.resumeDownloadButton->setHidden(true);
    const auto manager = downloadManager();
    if (!manager || !respFile) return;
    if (const auto task = manager->GetDownloadTaskByFileId(respFile->fileId)) manager->ResumeDownload(task);
}

// Starts the download over instead of resuming it. The failed task is removed before a new one is
// inserted, as the manager finds tasks by file id and would still hold the old one under the same
// id. Without a manager the retry button stays, since nothing was started.
void PreviewDocumentController::retryDownload() {
    const auto manager = downloadManager();
    if (!manager || !respFile) return;
    if (const auto task = manager->GetDownloadTaskByFileId(respFile->fileId)) manager->RemoveDownloadWithNoStop(task);
    manager->InsertDownload(respFile, 0, nullptr);
    outlets_.retryDownloadButton->setHidden(true);
    outlets_.downloadProgressView->color = barColor();
    outlets_.downloadProgressView->setNeedsDisplay();
}

void PreviewDocumentController::showErrorTips(const std::string& text) {
    // The loading area lies in front of the column that holds the error text, so it goes first.
    outlets_.progressView->setHidden(true);
    outlets_.errOutput->setText(text);
}

// Shows the error and makes the whole view a reload button. If the gesture is already attached, a
// repeated failure changes the text alone; a second gesture would reload twice for one press.
void PreviewDocumentController::showErrorToReload() {
    showErrorTips(kReloadText);
    if (maskShortPressGesture_ && maskShortPressGesture_->view()) return;
    if (!maskShortPressGesture_) {
        maskShortPressGesture_ = std::make_shared<platform::ui::LongPressGestureRecognizer>();
        // Lets the touch through to the view under the finger, so buttons and bars work while the
        // reload gesture is attached.
        maskShortPressGesture_->setCancelsTouchesInView(false);
        // A press of 0.02 seconds is enough, so the gesture responds like a tap.
        maskShortPressGesture_->setMinimumPressDuration(0.02);
        std::weak_ptr<PreviewDocumentController> weak =
            std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this());
        maskShortPressGesture_->addAction([weak](platform::ui::GestureRecognizer& recognizer) {
            auto self = weak.lock();
            // A long press reports further states while the finger moves and lifts; acting on the
            // first alone gives one reload for each press.
            if (!self || recognizer.state() != platform::ui::GestureState::Began) return;
            self->outlets_.errOutput->setText("");
            self->outlets_.progressView->setHidden(false);
            // A new failure is reported through the main queue, after this action has dropped the
            // gesture, so showErrorToReload then builds and attaches a fresh one.
            self->previewReloadData();
            if (self->maskShortPressGesture_ && self->maskShortPressGesture_->view()) {
                self->view()->removeGestureRecognizer(self->maskShortPressGesture_.get());
            }
            self->maskShortPressGesture_.reset();
        });
    }
    view()->addGestureRecognizer(maskShortPressGesture_);
}

// The note recommends the same app that openWayEntries puts first. An archive on a tablet gets no
// such entry, so its note names no app either.
std::string PreviewDocumentController::openWayNote() const {
    const std::string tail = "\"打开方式\"通过其他应用打开";
    if (getMediaType() == 6) {
        return platform::Device::isTablet() ? "无法打开压缩文件,请点击" + tail : "无法打开压缩文件,推荐使用\nQQ浏览器或点击" + tail;
    }
    return "无法打开文档,推荐使用\nWPS或点击" + tail;
}

// Builds the menu, whose order is a contract with the two handlers that map an index to an action.
// A document, or an archive on a phone, gives three entries: the app, choosing an app, viewing
// directly. An archive on a tablet gives the last two alone. Adding or moving an entry means
// changing both handlers.
std::vector<std::string> PreviewDocumentController::openWayEntries() const {
    std::vector<std::string> entries{kChooseWayTitle, kViewDirectlyTitle};
    if (getMediaType() == 6) {
        if (!platform::Device::isTablet()) {
            const bool browser = QQBrowerPreview::isQQBrowerInstalled() && QQBrowerPreview::isSupportFilePreview();
            entries.insert(entries.begin(), browser ? "使用QQ浏览器打开" : "安装QQ浏览器");
        }
    } else {
        entries.insert(entries.begin(), WPSFilePreview::instance().isWPSInstalled() ? "使用WPS打开" : "安装WPS");
    }
    return entries;
}

void PreviewDocumentController::showOpenWayMenuView() {
    platform::Interceptors::run<void(PreviewDocumentController&)>(
        className(), "PreviewDocumentController::showOpenWayMenuView",
        [](PreviewDocumentController& self) { self.showOpenWayMenuViewBody(); }, *this);
}

// Shows the same entries in two forms. The tablet's sheet is anchored to the tool bar's frame and
// reports to handleActionSheetClickedButtonAtIndex, which counts entries from 1; the phone's
// reports to handleOpenWayChoice, which counts from 0.
void PreviewDocumentController::showOpenWayMenuViewBody() {
    std::weak_ptr<PreviewDocumentController> weak =
        std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this());
    if (platform::Device::isTablet()) {
        platform::Array titles;
        for (const auto& entry : openWayEntries()) titles.push_back(platform::Value(entry));
        // The frame is in the coordinates of the bar's superview, so that view has to be the
        // parent; the screen's own view serves if the bar has none.
        const auto parent = outlets_.myToolBar->superview() ? outlets_.myToolBar->superview() : view();
        CloudActionSheet::showActionSheetWithNoteTitle(openWayNote(), titles, "", outlets_.myToolBar->frame(), *parent,
                                                       true, [weak](std::int64_t index) {
                                                           if (auto self = weak.lock()) self->handleActionSheetClickedButtonAtIndex(index);
                                                       });
        return;
    }
    CloudActionSheet::showActionSheetWithNoteTitle(openWayNote(), openWayEntries(), "", [weak](std::int64_t index) {
        if (auto self = weak.lock()) self->handleOpenWayChoice(index);
    });
}

// Acts on the phone's menu: 0 is the recommended app, 1 the choice of an app, 2 direct viewing.
// Other values, such as a cancel, do nothing.
void PreviewDocumentController::handleOpenWayChoice(std::int64_t index) {
    const bool archive = getMediaType() == 6;
    switch (index) {
        case 0:
            if (!archive) {
                openFileByWPS();
            } else if (QQBrowerPreview::isQQBrowerInstalled() && QQBrowerPreview::isSupportFilePreview()) {
                openFileByQQBrower();
            } else {
                QQBrowerPreview::doInstallQQBrower();
            }
            break;
        case 1:
            clickOpenFile();
            break;
        case 2:
            openFileBySystemWay();
            break;
        default:
            break;
    }
}

// Acts on the tablet's menu, counted from 1. An archive has no app entry there, so its actions
// move up by one: 1 chooses an app and 2 views directly. For a document 1 is WPS, 2 chooses an app
// and 3 views directly.
void PreviewDocumentController::handleActionSheetClickedButtonAtIndex(std::int64_t index) {
    if (!platform::Device::isTablet()) return;
    const bool archive = getMediaType() == 6;
    if (index == 1) {
        archive ? clickOpenFile() : openFileByWPS();
    } else if (index == 2) {
        archive ? openFileBySystemWay() : clickOpenFile();
    } else if (index == 3) {
        openFileBySystemWay();
    }
}

// Hands the file to WPS, or starts getting that app if it is not installed, which is why the menu
// can use one entry for both. It sends fileSavePath_, so previewFromPath must have accepted the
// file before.
void PreviewDocumentController::openFileByWPS() {
    auto& wps = WPSFilePreview::instance();
    if (!wps.isWPSInstalled()) {
        wps.downloadWPS();
        return;
    }
    std::weak_ptr<PreviewDocumentController> weak =
        std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this());
    wps.openPreviewfile(fileSavePath_, [weak](const std::optional<platform::kits::OfficeHandoffError>& error) {
        // Code 0 counts as success even if an error object is passed.
        if (!error || error->code == 0) return;
        platform::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->showFailToast("文件打开失败");
        });
    });
}

void PreviewDocumentController::openFileByQQBrower() { QQBrowerPreview::openFile(fileSavePath_); }

// Shows the file inside this screen if the viewer accepts the item. Otherwise, or when no copy has
// been prepared yet, it goes back to the file display and says so.
void PreviewDocumentController::openFileBySystemWay() {
    if (fileItem_ && platform::kits::DocumentViewer::canPreviewItem(*fileItem_)) {
        useQuickLookPreview();
        return;
    }
    handleCanNotOpenFile();
    showFailToast("该文件不支持直接查看");
}

// Offers other apps for the file, provided there is a local copy. The cache's record or a file at
// its path is enough; without either, the user is told to download first.
void PreviewDocumentController::clickOpenFile() {
    const auto path = respFile ? FavoritedFileCache::currentCache().cachePathForFileId(respFile->fileId) : std::nullopt;
    const bool hasCopy = respFile && (FavoritedFileCache::currentCache().hasCacheForFileId(respFile->fileId) ||
                                      (path && platform::fs::exists(*path)));
    if (!hasCopy) {
        Util::showAlertWithTitle("请先下载文档", std::nullopt);
        return;
    }
    presentOpenInMenu();
}

// Embeds a new viewer in this screen instead of presenting it. The old viewer's view is removed
// first, or it would stay underneath. The data source has to be set before reloadData, which asks
// it for the item.
void PreviewDocumentController::useQuickLookPreview() {
    outlets_.progressView->setHidden(true);
    if (previewController_ && previewController_->isViewLoaded()) previewController_->view()->removeFromSuperview();
    previewController_ = std::make_shared<platform::kits::DocumentViewer>();
    previewController_->setDataSource(std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this()));
    previewController_->setDelegate(std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this()));
    const platform::Rect bounds = view()->bounds();
    // Above the operation bar, which stays in front.
    const bool bar = opToolView_ && opToolView_->superview();
    const double barHeight = bar ? opToolView_->frame().size.height : 0;
    previewController_->view()->setFrame({0, 0, bounds.size.width, bounds.size.height - barHeight});
    previewController_->setCurrentPreviewItemIndex(0);
    // The viewer's view is added by hand, so the appearance call is made by hand as well;
    // viewWillDisappear makes the opposite one.
    previewController_->viewWillAppear(true);
    view()->addSubview(previewController_->view());
    previewController_->reloadData();
    if (bar) view()->bringSubviewToFront(opToolView_.get());
}

void PreviewDocumentController::exitWPSFileBrowse() {
    outlets_.pauseDownloadButton->setHidden(true);
    outlets_.downloadProgressView->setHidden(true);
    // Coming back from the office app does not ask for Touch ID.
    TouchIDManager::instance().setRequireTouchID(false);
}

// At most one item, so the index in the next method can be ignored. Before previewFromPath has
// made the item the count is 0 and that method returns null.
std::int64_t PreviewDocumentController::numberOfPreviewItemsInPreviewController(platform::kits::DocumentViewer&) {
    return fileItem_ ? 1 : 0;
}

std::shared_ptr<platform::kits::PreviewItem> PreviewDocumentController::previewControllerPreviewItemAtIndex(
    platform::kits::DocumentViewer&, std::int64_t) {
    return fileItem_;
}

// The numbers are the types didSelecteOper switches on: 1 shares, 11 opens the menu of ways, 3
// deletes. A type added here needs a case there, or its button does nothing.
std::vector<std::shared_ptr<FileOper>> PreviewDocumentController::getMutilSelectOperList() {
    return {FileOper::FileOperWithType(1), FileOper::FileOperWithType(11), FileOper::FileOperWithType(3)};
}

// Creates the control on first use, with its adapter and delegate set once; later calls return the
// same one, so the bar and its taps stay with one control.
std::shared_ptr<CloudFileOperControl> PreviewDocumentController::currentOperController() {
    if (!opCtrl_) {
        opCtrl_ = std::make_shared<CloudFileOperControl>();
        opCtrl_->setToolViewAdapter(BottomCloudFileOperToolController::initDefalutOper());
        opCtrl_->setOperDelegate(std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this()));
    }
    return opCtrl_;
}

// Updates the operations even when the bar is already on screen, then stops, so calling it again
// doesn't add a second bar. If the control has no view, the layout's tool bar stays visible
// instead.
void PreviewDocumentController::addOperToolView() {
    const auto control = currentOperController();
    control->setOperList(getMutilSelectOperList());
    if (opToolView_ && opToolView_->superview()) return;
    opToolView_ = control->getToolView();
    if (!opToolView_) return;
    const platform::Rect bounds = view()->bounds();
    opToolView_->setFrame({{0, bounds.size.height - kOperBarHeight}, {bounds.size.width, kOperBarHeight}});
    opToolView_->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleTopMargin);
    view()->addSubview(opToolView_);
    // The operation bar covers the tool bar but for a 16-point strip: only one bar is drawn.
    outlets_.myToolBar->setHidden(true);
}

void PreviewDocumentController::removeOperToolView() {
    if (opToolView_) opToolView_->removeFromSuperview();
}

// Turns a tap in the operation bar into an action. Types 6 and 7 both go to clickFavorite, so one
// handler serves both.
void PreviewDocumentController::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    switch (oper->operType()) {
        case 3:
            clickDelete();
            break;
        case 11:
            showOpenWayMenuView();
            break;
        case 1:
            // There is no button to pass from the operation bar, unlike the tool bar's share item,
            // which passes its own view.
            clickShare(nullptr);
            break;
        case 6:
        case 7:
            clickFavorite();
            break;
        default:
            break;
    }
}

// Asks before deleting. The tablet's alert returns its answer directly, so the code goes on in
// place; the phone's sheet answers later through a callback and so holds the screen weakly.
void PreviewDocumentController::clickDelete() {
    std::weak_ptr<PreviewDocumentController> weak =
        std::dynamic_pointer_cast<PreviewDocumentController>(shared_from_this());
    if (platform::Device::isTablet()) {
        auto alert = std::make_shared<platform::ui::AlertView>("", "是否确定删除文件", "取消");
        alert->addButtonWithTitle("确定");
        if (alert->showModal() != alert->cancelButtonIndex()) handleDelete();
        return;
    }
    CloudActionSheet::showActionSheetWithNoteTitle(std::string("确认删除?"), {}, "删除", [weak](std::int64_t index) {
        // The sheet has no entries of its own, so index 0 is the delete button; other values leave
        // the file alone.
        if (index != 0) return;
        if (auto self = weak.lock()) self->handleDelete();
    });
}

// Checks the rights before sending a request. A true result from deleteFiles doesn't settle the
// outcome here: it comes with the notification handled by deleteFileDidFinish. The tablet clears
// its detail area at once and does not wait for that.
void PreviewDocumentController::handleDelete() {
    if (rightStr == "read" || rightStr == "upload") {
        showFailToast("权限不足");
        return;
    }
    if (!respFile || !FileSystemManager::instance().deleteFiles({respFile}, currentFoldedId)) {
        showFailToast("删除失败");
        return;
    }
    if (platform::Device::isTablet()) showEmpty();
}

// Reports the outcome of a deletion of this screen's file. A failure shows a toast on both kinds
// of device, with its own text for code 2106. After a success the phone leaves the screen, while
// the tablet was already cleared in handleDelete.
void PreviewDocumentController::deleteFileDidFinish(std::int64_t fileId, std::int64_t code) {
    if (!respFile || fileId != respFile->fileId) return;
    if (code != 0) {
        showFailToast(code == 2106 ? "权限不足" : "删除失败");
        return;
    }
    if (platform::Device::isTablet()) return;
    showOKToast("删除成功");
    if (const auto nav = navigationController()) nav->popViewController(true);
}

// Lets the viewer follow web links and refuses other schemes, such as mailto or file. The scheme
// is compared in lower case because case has no meaning in it: HTTPS and https are the same.
bool PreviewDocumentController::previewControllerShouldOpenURL(platform::kits::DocumentViewer&, const std::string& url,
                                                               const platform::kits::PreviewItem&) {
    const std::string scheme = platform::text::lowercase(platform::UrlSchemes::schemeOf(url));
    return scheme == "http" || scheme == "https";
}
