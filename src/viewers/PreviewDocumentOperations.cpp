// The document preview's operations: the file icon, the online preview, the right bar items and
// the file-information panel, share, the open-in menu, star, delete results on tablets, the
// download prompt, casting, full screen and the tool bar toggle.
#include <memory>
#include <string>
#include <vector>

#include "files/browser/FileListWorkerViewController.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CAFacadePreview.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "files/FileSystemManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/StarFileManager.h"
#include "groupspace/GroupSpaceListManager.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"
#include "platform/graphics/image.h"
#include "platform/kits/document_interaction.h"
#include "platform/kits/document_viewer.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/network_activity.h"
#include "platform/ui/nib.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "storage/FileSystemHelperNotifications.h"
#include "shell/base/TabletDetailPane.h"
#include "storage/Util.h"
#include "viewers/FullScreenViewController.h"
#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "viewers/PreviewDocumentController.h"

namespace {

// Returns the text after the last dot in lower case, without the dot, so callers compare against
// plain lower-case names. A dot that stands before the last slash belongs to a folder and does not
// count: "a.b/readme" gives an empty string, while "x/Archive.tar.GZ" gives "gz". A name without a
// dot, or one that ends in a dot, also gives an empty string.
std::string previewOpsExtension(const std::string& name) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return platform::text::lowercase(name.substr(dot + 1));
}

// Gives a shared pointer of this class from the base class's shared_from_this(). The screen must
// already be owned by a shared pointer, so this cannot be used from the constructor or destructor.
// Most callers turn the result into a weak pointer at once, so that callbacks do not keep a closed
// screen alive.
std::shared_ptr<PreviewDocumentController> previewOpsSelf(PreviewDocumentController& screen) {
    return std::dynamic_pointer_cast<PreviewDocumentController>(screen.shared_from_this());
}

// The error code of a star result; none when the notification carries no error.
std::int64_t previewOpsStarErrorCode(const platform::Notification& note) {
    // The error can arrive in two shapes: wrapped in an FSMErrorObject or as a bare CloudAPIError.
    // Both are tried in turn, and a value of neither type counts as code 0, which the caller reads
    // as success.
    const platform::Value& error = note.userInfo.at(STARFILEERROR);
    if (const auto object = error.asObject<FSMErrorObject>()) return object->error.code;
    if (const auto api = error.asObject<CloudAPIError>()) return api->code;
    return 0;
}

}  // namespace

// --- The file icon

bool PreviewDocumentController::checkFileIsFile() const { return respFile && respFile->isFile(); }

// Picks an image in three steps: the extension, then the media type, then the "other" image.
// "Plan.DOCX" becomes "docx", then "doc", and gives "preview_file_doc.png" if that image exists;
// if it does not, media type 4 gives "preview_file_document.png". The name returned is checked to
// exist at each step except the last fallback, so a new file type needs only a new image of the
// matching name.
std::string PreviewDocumentController::getFileIcon() const {
    const std::string other = "preview_file_other.png";
    if (!checkFileIsFile()) return other;
    std::string extension = previewOpsExtension(fileName());
    // The newer office extensions share the images of the older ones, so they are folded before
    // the image name is built.
    if (extension == "docx") extension = "doc";
    if (extension == "pptx") extension = "ppt";
    if (extension == "xlsx") extension = "xls";
    if (!extension.empty()) {
        const std::string byExtension = "preview_file_" + extension + ".png";
        if (platform::Image::hasNamed(byExtension)) return byExtension;
    }
    std::string byType = other;
    switch (getMediaType()) {
        case 4: byType = "preview_file_document.png"; break;
        case 6: byType = "preview_file_zip.png"; break;
        case 5: byType = "preview_file_html.png"; break;
        default: break;
    }
    // The image chosen by media type may be absent too, so it gets the same existence check as the
    // one chosen by extension.
    return platform::Image::hasNamed(byType) ? byType : other;
}

// --- Online preview

void PreviewDocumentController::onMainThreadPreviewOnlineContent(const std::optional<std::string>& url) {
    // A missing address is the single sign of failure here: both answer handlers turn an empty
    // address into no address before they get this far. The progress view is left as it is in that
    // case, because the return comes before it is hidden.
    if (!url) {
        showErrorToReload();
        return;
    }
    // The item must be in place before either viewer is started: canPreviewItem tests it, and
    // useWebViewPreview returns without loading when there is none.
    fileItem_ = std::make_shared<PreviewDocItem>(*url, fileName());
    if (platform::kits::DocumentViewer::canPreviewItem(*fileItem_)) {
        useQuickLookPreview();
    } else {
        useWebViewPreview();
    }
    outlets_.progressView->setHidden(true);
}

// May run on any thread, so it touches no views and only queues the work on the main queue. The
// screen is held weakly, and an answer that comes after it has closed is dropped.
void PreviewDocumentController::getDocumentOnlineContentResponse(const std::optional<std::string>& onlineUrl) {
    std::weak_ptr<PreviewDocumentController> weak = previewOpsSelf(*this);
    const std::optional<std::string> url = onlineUrl && !onlineUrl->empty() ? onlineUrl : std::nullopt;
    platform::DispatchQueue::main()->async([weak, url] {
        if (auto self = weak.lock()) self->onMainThreadPreviewOnlineContent(url);
    });
}

// Same hand-over as for the conversion answer, but the address goes to processDownloadURL, which
// decides whether a conversion is still needed before anything can be shown.
void PreviewDocumentController::getFileDownloadUrlResponse(const std::optional<std::string>& downloadUrl) {
    std::weak_ptr<PreviewDocumentController> weak = previewOpsSelf(*this);
    const std::optional<std::string> url = downloadUrl && !downloadUrl->empty() ? downloadUrl : std::nullopt;
    platform::DispatchQueue::main()->async([weak, url] {
        if (auto self = weak.lock()) self->processDownloadURL(url);
    });
}

namespace {

// Hands the conversion service's answer back to the screen.
class PreviewOpsConversionDelegate : public CADelegateGetDocumentOnlineContent {
public:
    explicit PreviewOpsConversionDelegate(std::weak_ptr<PreviewDocumentController> screen) : screen_(std::move(screen)) {}
    void getDocumentOnlineContentResponse(CloudAPITask&, const std::optional<std::string>& onlineUrl,
                                          const CloudAPIError&) override {
        // The error argument is not passed on. A failed conversion reaches the screen as a missing
        // or empty address, which ends in the tap-to-reload message.
        if (auto screen = screen_.lock()) screen->getDocumentOnlineContentResponse(onlineUrl);
    }

private:
    // Weak, so that a conversion request still under way does not keep a closed screen alive.
    std::weak_ptr<PreviewDocumentController> screen_;
};

}  // namespace

// The middle step of the online preview: the download address goes in, and the conversion service
// makes a viewable address from it, which comes back through getDocumentOnlineContentResponse. A
// "txt" file skips the conversion and is shown straight from its download address.
void PreviewDocumentController::processDownloadURL(const std::optional<std::string>& url) {
    if (!url) {
        showErrorToReload();
        return;
    }
    if (previewOpsExtension(fileName()) == "txt") {
        onMainThreadPreviewOnlineContent(url);
        return;
    }
    if (!respFile) return;
    // The task is kept in a member for the length of the request; a later request replaces it.
    taskOnlineContent_ = CloudAPI::instance().getDocumentOnlineContent(
        respFile->fileId, *url, std::make_shared<PreviewOpsConversionDelegate>(previewOpsSelf(*this)));
}

// The fallback for an address the document viewer cannot take. It needs fileItem_ to be set, and
// the delegate is assigned before the load starts so that the start, finish and failure calls all
// reach this screen.
void PreviewDocumentController::useWebViewPreview() {
    if (!fileItem_) return;
    outlets_.myWebView->setHidden(false);
    outlets_.myWebView->setDelegate(previewOpsSelf(*this));
    outlets_.myWebView->loadRequest(platform::web::URLRequest{fileItem_->previewURL()});
}

void PreviewDocumentController::didStartLoad(platform::web::WebView&) {
    platform::ui::NetworkActivityIndicator::setVisible(true);
}

// Also runs as the first part of a failed load, so it holds what both endings share: the activity
// indicator goes off and an earlier error text is cleared.
void PreviewDocumentController::didFinishLoad(platform::web::WebView&) {
    platform::ui::NetworkActivityIndicator::setVisible(false);
    outlets_.errOutput->setText("");
}

void PreviewDocumentController::didFailLoad(platform::web::WebView& webView, const platform::Error& error) {
    // Must come before the error is shown, because it empties errOutput and would otherwise wipe a
    // message just written there.
    didFinishLoad(webView);
    // 204: the load was handed to a plug-in.
    if (error.code != 204) {
        // Both possible viewers are hidden so that the message is not covered by a half-loaded
        // page. The viewer's view is touched only if it has been loaded already.
        outlets_.myWebView->setHidden(true);
        if (previewController() && previewController()->isViewLoaded()) previewController()->view()->setHidden(true);
        showErrorTips(kUnsupportedFormatText);
    }
}

// --- Appearing

void PreviewDocumentController::viewWillAppear(bool animated) {
    // Set again on each appearance, not only when a page is loaded by useWebViewPreview.
    outlets_.myWebView->setDelegate(previewOpsSelf(*this));
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    if (previewController() && previewController()->isViewLoaded()) previewController()->viewWillAppear(animated);
    if (const auto toolBar = std::dynamic_pointer_cast<platform::ui::Toolbar>(outlets_.myToolBar)) {
        toolBar->setTranslucent(true);
        toolBar->setBarTintColor(platform::Color::white());
    }
    // The layout is worked out from the current bounds on each appearance, because the screen may
    // come back at another size, for example after full screen on a tablet.
    const platform::Rect bounds = view()->bounds();
    // The bar is placed at the bottom even while it is off the screen, so its frame is right if it
    // is added again.
    if (opToolView_) {
        const platform::Rect bar = opToolView_->frame();
        opToolView_->setFrame({bar.origin.x, bounds.size.height - kOperBarHeight, bar.size.width, kOperBarHeight});
    }
    // Only a bar that is really on the screen takes space from the content. With a view 568 high
    // the content is 519 high above a 49-high bar that starts at 519; without the bar the content
    // gets all 568.
    const double barHeight = opToolView_ && opToolView_->superview() ? kOperBarHeight : 0;
    const platform::Rect content{0, 0, bounds.size.width, bounds.size.height - barHeight};
    outlets_.myWebView->setFrame(content);
    if (previewController() && previewController()->isViewLoaded()) previewController()->view()->setFrame(content);
    if (const auto nav = navigationController()) {
        if (const auto bar = nav->navigationBar()) {
            appearNavigationBar = bar;
            // Read before setUnTransparent below, so the stored colour is the one the bar had when
            // the screen arrived.
            oldTintColor = bar->tintColor();
        }
        nav->setNavigationBarHidden(false, false);
        if (const auto bar = std::dynamic_pointer_cast<TransparentNavigationBar>(nav->navigationBar())) bar->setUnTransparent();
    }
    // The tablet item is rebuilt on each appearance because its title and action depend on whether
    // the screen is being shown in full screen at that moment.
    if (platform::Device::isTablet()) {
        navigationItem()->setLeftBarButtonItem(normalItem());
    } else {
        navigationItem()->setRightBarButtonItems(createRightItems());
    }
}

// --- Right bar items and the file-information panel

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> PreviewDocumentController::createRightItems() {
    auto holder = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 40, 40});
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect{0, 0, 40, 40});
    button->setImage(platform::Image::named("preview_about_nor"), platform::ui::ControlState::Normal);
    button->setImage(platform::Image::named("preview_about_sel"), platform::ui::ControlState::Highlighted);
    button->setAccessibilityLabel("文件信息");
    button->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    // The button belongs to the bar item and that to the screen, so a strong capture in its action
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<PreviewDocumentController> weak = previewOpsSelf(*this);
    button->addTarget(shared_from_this(), "showFileInfoMaskView", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          if (auto self = weak.lock()) self->showFileInfoMaskView();
                      });
    holder->addSubview(button);
    // The negative space comes first, next to the screen edge, and moves the button 16 points
    // outwards.
    return {platform::ui::BarButtonItem::fixedSpace(-16), std::make_shared<platform::ui::BarButtonItem>(holder)};
}

// The panel is built once and reused, so the record is handed over again on each showing; the
// labels then follow the file the screen has now. Without a main window nothing is shown.
void PreviewDocumentController::showFileInfoMaskView() {
    if (!fileInfoMaskView_) fileInfoMaskView_ = std::make_shared<PreviewFileInfoMaskViewController>();
    if (fileInfoMaskView_->isViewLoaded() && fileInfoMaskView_->view()->superview()) fileInfoMaskView_->dismissWithAnimate(true);
    const auto window = Util::mainWindow();
    if (!window) return;
    fileInfoMaskView_->respfile = respFile;
    // Shown inside the window's view tree, the panel gets no appearance calls of its own.
    fileInfoMaskView_->fillLabels();
    const platform::Rect bounds = window->bounds();
    fileInfoMaskView_->view()->setFrame(bounds);
    // Asked for after fillLabels, which loads the panel's view when there is a record.
    const platform::Size size = fileInfoMaskView_->getInfoViewOriSize();
    // Places the panel against the top right corner: in a window 375 wide, a panel of 240 by 120
    // starts at x 135 and y 0.
    fileInfoMaskView_->pushInViewTransition(window, bounds, {bounds.size.width - size.width, 0, size.width, size.height}, 0);
}

namespace {

// One row of the panel: 24 high, with a margin of 12 on both sides, so 216 wide in the 240-wide
// panel.
std::shared_ptr<platform::ui::Label> previewInfoLabel(double y) {
    auto label = std::make_shared<platform::ui::Label>(platform::Rect{12, y, PreviewFileInfoMaskViewController::kPanelWidth - 24, 24});
    label->setFont(platform::Font::system(13));
    return label;
}

// Builds the panel's view tree in code under the name the constructor asks for. The owner's labels
// are created here, so they are null until its view has been loaded. An owner of another type
// still gets the views but no labels.
platform::ui::Nib::Objects buildPreviewFileInfoLayer(const std::shared_ptr<platform::Object>& owner) {
    using Panel = PreviewFileInfoMaskViewController;
    // Only a starting size: showFileInfoMaskView later gives the root the window's bounds, and the
    // mask follows through its flexible width and height.
    auto root = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 320, 568});
    auto mask = std::make_shared<platform::ui::View>(root->bounds());
    mask->setBackgroundColor(platform::Color::black());
    mask->setAlpha(0.3);
    mask->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    // The mask covers the window: a tap on it closes the panel, so it is named for that.
    mask->setAccessibilityLabel(Panel::kMaskLabel);
    auto panel = std::make_shared<platform::ui::View>(platform::Rect{320 - Panel::kPanelWidth, 0, Panel::kPanelWidth, Panel::kPanelHeight});
    panel->setBackgroundColor(platform::Color::white());
    // The mask goes in first so that the panel lies above it and is not dimmed.
    root->addSubview(mask);
    root->addSubview(panel);
    if (const auto screen = std::dynamic_pointer_cast<Panel>(owner)) {
        screen->setMaskView(mask);
        screen->setInfoView(panel);
        // The rows start at 16, 48 and 80, which leaves 8 between them; the last ends at 104,
        // inside the panel's height of 120.
        screen->fileNameLebel = previewInfoLabel(16);
        screen->fileSizeLabel = previewInfoLabel(48);
        screen->fileDateLebel = previewInfoLabel(80);
        for (const auto& label : {screen->fileNameLebel, screen->fileSizeLabel, screen->fileDateLebel}) panel->addSubview(label);
    }
    return platform::ui::Nib::Objects{root};
}

// The name must stay the same as the one the constructor below passes to its base class, or the
// view would not be found.
CV_REGISTER_NIB("PreviewFileInfoMaskViewController", buildPreviewFileInfoLayer);

}  // namespace

PreviewFileInfoMaskViewController::PreviewFileInfoMaskViewController()
    : MaskLayerInfoViewController("PreviewFileInfoMaskViewController") {}

// Covers the case where the panel does get appearance calls; filling the labels twice does no
// harm.
void PreviewFileInfoMaskViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MaskLayerInfoViewController), "viewWillAppear", [&](bool a) { MaskLayerInfoViewController::viewWillAppear(a); }, animated);
    fillLabels();
}

// Without a record the labels keep what they had. The view is loaded first because the labels come
// from the nib builder, and a date that cannot be turned into text shows as empty.
void PreviewFileInfoMaskViewController::fillLabels() {
    if (!respfile) return;
    loadViewIfNeeded();
    fileNameLebel->setText(respfile->fileName);
    fileSizeLabel->setText(Util::textForSize(respfile->fileSize));
    fileDateLebel->setText(Util::textForDate(respfile->createDate).value_or(std::string()));
}

// --- Share

void PreviewDocumentController::clickShare(const std::shared_ptr<platform::ui::View>& sender) {
    if (!respFile) return;
    auto& facade = FileSystemManager::instance();
    std::string url, cache, icon;
    // For media type 1 the share preview uses the large image address if there is one, then the
    // medium one, each paired with the cache path of the same size. In all other cases url and
    // cache stay empty and an icon is passed instead.
    if (getMediaType() == 1 && !respFile->iconLargeUrl.empty()) {
        url = respFile->iconLargeUrl;
        cache = Util::iconCacheURLWithFileId(respFile->fileId, "iconLargeUrl");
    } else if (getMediaType() == 1 && !respFile->iconMediumUrl.empty()) {
        url = respFile->iconMediumUrl;
        cache = Util::iconCacheURLWithFileId(respFile->fileId, "iconMediumUrl");
    } else {
        icon = facade.getIconWithFile(*respFile, 0);
    }
    if (platform::Device::isTablet()) {
        // An existing sheet is reused; popoverControllerDidDismissPopover clears it, so a new one
        // is made after each dismissal. If no maker is installed there is nothing to present and
        // the method stops.
        if (!cmnShareVct)
            if (const auto& maker = FileListHandOffs::installed().shareSheet)
                cmnShareVct = maker({respFile}, icon, url, cache, {respFile}, true);
        if (!cmnShareVct) return;
        popvCtl = std::make_shared<platform::ui::PopoverController>(cmnShareVct);
        // The sheet and the popover now refer to each other. The dismissal handler undoes this
        // link by setting the sheet's popover to null.
        cmnShareVct->setPopoverCtr(popvCtl);
        popvCtl->setDelegate(previewOpsSelf(*this));
        popvCtl->setPopoverContentSize({390, 483});
        // The popover points at the tapped view if that lies in the operation bar, else at the
        // whole bar if it is on the screen, else at the whole view. A view's frame is in its
        // superview's coordinates, which is why the superview is passed with it.
        if (sender && opToolView_ && sender->isDescendantOfView(opToolView_.get()))
            popvCtl->presentPopoverFromRect(sender->frame(), *sender->superview(), platform::ui::PopoverArrowDirectionAny, true);
        else if (opToolView_ && opToolView_->superview())
            popvCtl->presentPopoverFromRect(opToolView_->bounds(), *opToolView_, platform::ui::PopoverArrowDirectionAny, true);
        else
            popvCtl->presentPopoverFromRect(view()->bounds(), *view(), platform::ui::PopoverArrowDirectionAny, true);
        return;
    }
    const auto& maker = FileListHandOffs::installed().shareScreen;
    if (const auto nav = navigationController(); nav && maker)
        if (auto screen = maker(respFile, {})) nav->pushViewController(screen, true);
}

// Takes down both halves of what clickShare built. Dropping the sheet also matters for its
// content: the next share makes one from the record as it is then.
void PreviewDocumentController::popoverControllerDidDismissPopover(platform::ui::PopoverController&) {
    popvCtl.reset();
    if (cmnShareVct) {
        cmnShareVct->hidePopoverController();
        cmnShareVct->setPopoverCtr(nullptr);
    }
    cmnShareVct.reset();
}

// Shares by phone number or e-mail. The contact screen gets its own navigation controller and is
// presented from the app's root controller, so it does not depend on this screen being inside a
// navigation controller.
void PreviewDocumentController::shareFile() {
    if (!respFile) return;
    const auto& maker = FileListHandOffs::installed().addContactScreen;
    auto contacts = maker ? maker(HandOffFiles{respFile}, {}) : nullptr;
    if (!contacts) return;
    auto nav = std::make_shared<platform::ui::NavigationController>(contacts);
    nav->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
    if (const auto root = Util::rootViewController()) root->presentViewController(nav, true);
}

// --- The platform's open-in menu

void PreviewDocumentController::setupDocumentControllerWithURL(const std::string& url) {
    // One controller is kept for the life of the screen and only given a new address later.
    // Holding it in a member also keeps it alive while its menu is open.
    if (!docInteractionController_) {
        docInteractionController_ = platform::kits::DocumentInteractionController::interactionControllerWithURL(url);
        return;
    }
    docInteractionController_->setURL(url);
}

// Does nothing until there is an item with an address. The result of presenting tells whether any
// app can take the file, and the alert is shown only when it is false.
void PreviewDocumentController::presentOpenInMenu() {
    if (!fileItem_ || fileItem_->previewURL().empty()) return;
    setupDocumentControllerWithURL(fileItem_->previewURL());
    bool shown = false;
    if (opToolView_ && opToolView_->superview()) {
        const platform::Rect bar = opToolView_->frame();
        // The rectangle and the view must use the same coordinates. On a tablet it is a point in
        // the bar's own space, the middle of its top edge: (384, 0) for a bar 768 wide. On a phone
        // it is the bar's frame, measured in the screen's view.
        shown = platform::Device::isTablet()
                    ? docInteractionController_->presentOpenInMenuFromRect({bar.size.width / 2, 0, 0, 0}, *opToolView_, true)
                    : docInteractionController_->presentOpenInMenuFromRect(bar, *view(), true);
    } else {
        shown = docInteractionController_->presentOpenInMenuFromRect(view()->bounds(), *view(), true);
    }
    if (!shown) Util::showAlertWithTitle("没有检测到可用的阅读器", std::nullopt);
}

// --- Star

void PreviewDocumentController::clickFavorite() {
    // Only sends the request that fits the current state. The star, the record and the bar change
    // later, when setStarFileResult or cancelStarFileResult receives the answer.
    if (!respFile) return;
    if (respFile->starLabel == 1) {
        FileSystemManager::instance().cancelStarFile(respFile->fileId);
    } else {
        FileSystemManager::instance().setStarFile(respFile->fileId);
    }
}

namespace {

// Shared by both star results, where `starred` is the state that was asked for. If the screen
// shows file 7, a result for file 42 is ignored without a message. A result with no value cannot
// be matched to a file and is shown as a failure.
void previewOpsStarResult(PreviewDocumentController& screen, const platform::Notification& note, bool starred) {
    const platform::Value& value = note.userInfo.at(STARFILEVALUE);
    // A result names its file: another file's answer changes nothing here.
    if (!value.isNull() && (!screen.respFile || value.toInt() != screen.respFile->fileId)) return;
    if (value.isNull() || previewOpsStarErrorCode(note) != 0) {
        screen.showFailToast(starred ? "添加心标文件失败" : "取消心标文件失败");
        return;
    }
    screen.showOKToast(starred ? "添加心标文件成功" : "取消心标文件成功");
    // The custom view is checked to be a button; if it is not, only the image change is skipped
    // and the record is still updated.
    if (const auto button = std::dynamic_pointer_cast<platform::ui::Button>(screen.outlets().favItem->customView()))
        button->setImage(platform::Image::named(starred ? "scanPhotoHearted.png" : "scanPhotoHeart.png"),
                         platform::ui::ControlState::Normal);
    // respFile cannot be null here: a null value has returned above, and a value without a record
    // has returned before that. The label is stored before addOperToolView runs, so the bar is set
    // up with the new state, and the next clickFavorite sends the opposite request.
    screen.respFile->starLabel = starred ? 1 : 0;
    screen.addOperToolView();
}

}  // namespace

void PreviewDocumentController::setStarFileResult(const platform::Notification& note) { previewOpsStarResult(*this, note, true); }

void PreviewDocumentController::cancelStarFileResult(const platform::Notification& note) {
    previewOpsStarResult(*this, note, false);
}

// --- Delete results on tablets, rights

void PreviewDocumentController::removeFileNotification() {
    // Does not look at which file was removed, and on a phone it does nothing.
    if (platform::Device::isTablet()) showEmpty();
}

// Full screen is left first, so that the tip is not shown behind it. The weak pointer is used
// because normalItem gives up the strong one. A handler in onShowEmpty takes the place of the
// tablet pane's own tip.
void PreviewDocumentController::showEmpty() {
    if (const auto full = weakfullScreenViewController.lock()) full->normalActionSelector();
    if (onShowEmpty) {
        onShowEmpty();
    } else if (const auto pane = TabletDetailPane::current()) {
        pane->showCurrentTipViewType();
    }
}

void PreviewDocumentController::getCacheGroupSpaceList() {
    std::weak_ptr<PreviewDocumentController> weak = previewOpsSelf(*this);
    // The cached group list's records carry no rights: a group found there leaves rightStr empty.
    GroupSpaceListManager::instance().getGroupSpaceList([weak](platform::Value cached) {
        // The answer may come after the screen has closed or lost its record; both end the
        // callback here. If no group matches, rightStr keeps its value.
        const auto self = weak.lock();
        if (!self || !self->respFile) return;
        for (const auto& space : GroupSpaceListManager::groupsOf(cached))
            if (space->groupSpaceId == self->respFile->groupSpaceId) {
                self->rightStr.clear();
                return;
            }
    });
}

// --- The download prompt

void PreviewDocumentController::clickDownload() {
    // The choice made in the prompt comes back through favoriteAlertClickedAlertTag, with this
    // screen as the delegate.
    if (!respFile) return;
    FavoriteAlert::instance().showWithFileId({respFile}, previewOpsSelf(*this));
}

// The prompt is one instance shared by the app, so the sender and the tag are both checked and any
// other button is ignored. The record is requested only if it has no md5 yet.
void PreviewDocumentController::favoriteAlertClickedAlertTag(FavoriteAlert& alert, std::int64_t tag) {
    if (&alert != &FavoriteAlert::instance() || tag != FavoriteAlert::kDownloadTag) return;
    if (respFile && respFile->md5.empty()) getFileInfoForFavorite(true);
}

// --- Casting

void PreviewDocumentController::pushToDlna() {
    if (!respFile) return;
    const auto& maker = FileListHandOffs::installed().dlnaDevicePicker;
    if (!maker) return;
    auto picker = maker(HandOffFiles{respFile}, 0, std::static_pointer_cast<CADlnaDeviceDelegate>(previewOpsSelf(*this)));
    if (!picker) return;
    // The panel is held in a member so that it lives while the user picks a device;
    // DlnaDeviceSelectedRes closes and releases it.
    floatingController = std::make_shared<platform::ui::FloatingPanelController>();
    if (const auto root = Util::rootViewController()) floatingController->showInView(root->view(), picker, true);
}

void PreviewDocumentController::DlnaDeviceSelectedRes(const platform::Dictionary& result) {
    // Closed without animation, so the picker is gone before the control screen is pushed.
    if (floatingController) floatingController->dismissAnimated(false);
    floatingController.reset();
    const auto& maker = FileListHandOffs::installed().dlnaControlScreen;
    if (!maker) return;
    // The flag is true only for a record of media type 1, and false when there is no record.
    const auto control = maker(result, respFile && respFile->mediaType == 1);
    if (const auto nav = navigationController(); nav && control) nav->pushViewController(control, true);
}

// --- Tablet full screen

std::shared_ptr<platform::ui::BarButtonItem> PreviewDocumentController::normalItem() {
    // Builds the left item for the state at the time of the call: an exit button inside full
    // screen, otherwise the button that enters it. Since the choice is not updated afterwards,
    // viewWillAppear asks for a new item on each appearance.
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect{0, 0, 40, 40});
    button->setTitleColor(Util::defaultNavigationTitleColor(), platform::ui::ControlState::Normal);
    // The full-screen controller's view is loaded while it stands in for this screen.
    if (fullScreenViewController && fullScreenViewController->isViewLoaded()) {
        button->setTitle(FullScreenViewController::kExitTitle);
        std::weak_ptr<FullScreenViewController> full = fullScreenViewController;
        button->addTarget(fullScreenViewController, "normalAction:", platform::ui::ControlEvents::TouchUpInside,
                          [full](platform::ui::Control&, const platform::ui::Event*) {
                              if (auto host = full.lock()) host->normalAction(true);
                          });
        // The exit button holds the controller only weakly, and this drops the screen's own strong
        // reference. showEmpty can still reach it through weakfullScreenViewController while it
        // lives, and the next maxAction creates a new one.
        fullScreenViewController.reset();
    } else {
        button->setTitle("全屏");
        std::weak_ptr<PreviewDocumentController> weak = previewOpsSelf(*this);
        button->addTarget(shared_from_this(), "maxAction:", platform::ui::ControlEvents::TouchUpInside,
                          [weak](platform::ui::Control&, const platform::ui::Event*) {
                              if (auto self = weak.lock()) self->maxAction();
                          });
    }
    return std::make_shared<platform::ui::BarButtonItem>(button);
}

// The weak pointer is set together with the strong one, so it keeps pointing at the same
// controller after normalItem has released the strong one.
void PreviewDocumentController::maxAction() {
    if (!fullScreenViewController) {
        fullScreenViewController = std::make_shared<FullScreenViewController>();
        weakfullScreenViewController = fullScreenViewController;
    }
    fullScreenViewController->fullViewController(previewOpsSelf(*this), fileName());
}

// --- Tool bar toggle

void PreviewDocumentController::createTapGestureRecognizer() {
    tapRecognizer_ = std::make_shared<platform::ui::TapGestureRecognizer>();
    tapRecognizer_->setNumberOfTapsRequired(2);
    tapRecognizer_->setNumberOfTouchesRequired(1);
    // The screen owns the recognizer and its view, so the action holds the screen weakly to avoid
    // a cycle.
    std::weak_ptr<PreviewDocumentController> weak = previewOpsSelf(*this);
    tapRecognizer_->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleTapFrom();
    });
    view()->addGestureRecognizer(tapRecognizer_);
}

// Flips the flag at once and fades the bar over half a second. Only the alpha changes, so the bar
// keeps its place in the layout. The animation holds the bar weakly and does nothing if it has
// gone.
void PreviewDocumentController::handleTapFrom() {
    hiddedToolBar = !hiddedToolBar;
    const double alpha = hiddedToolBar ? 0 : 1;
    std::weak_ptr<platform::ui::View> bar = outlets_.myToolBar;
    platform::ui::View::animate(0.5, [bar, alpha] {
        if (auto toolBar = bar.lock()) toolBar->setAlpha(alpha);
    });
}
