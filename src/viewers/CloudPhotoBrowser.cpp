/*
 * Pages through cloud photos and runs the actions on the current one: share, save to the album,
 * star, delete and show the original. Each action resolves its photo through currentIndex(), so it
 * works on the page shown at that moment. Save and original share one chain: they fetch the file
 * record first if its md5 is empty, then start the original fetch, and a callback finishes the
 * work. Tablets get a rebuilt toolbar, a page counter and a full-screen switch, while phones get
 * an operation bar. Stars change at once and are confirmed or put back by notifications; deletions
 * replace the whole photo list.
 */
#include "viewers/CloudPhotoBrowser.h"

#include <algorithm>
#include <cmath>

#include "shell/base/TabletDetailPane.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "files/StarFileManager.h"
#include "files/oper/CloudFileOperControl.h"
#include "UI/CommonUI/popups/WaitHub.h"
#include "platform/device/device.h"
#include "platform/device/photo_album_writer.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/toolbar.h"
#include "shell/base/NavigationTitleLabel.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"
#include "files/browser/FileListWorkerViewController.h"
#include "viewers/CloudPhotoBrowserExtensions.h"
#include "viewers/FullScreenViewController.h"
#include "groupspace/GroupSpaceListManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/HandOffScreens.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "viewers/LargeImageManager.h"
#include "CloudAPI/Classes/CloudAPIError.h"

namespace {

std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> cloudBrowserBaseList(
    const std::vector<std::shared_ptr<BrowserPhoto>>& photos) {
    // The range constructor turns each BrowserPhoto pointer into a base pointer; both lists share
    // ownership of the same photos.
    return {photos.begin(), photos.end()};
}

// Gives nullopt when the notification carries no error object, which starResult reads as code 0,
// that is, as success.
std::optional<std::int64_t> cloudBrowserErrorCode(const platform::Notification& note) {
    if (const auto error = note.userInfo.at(STARFILEERROR).asObject<FSMErrorObject>()) return error->error.code;
    return std::nullopt;
}

}  // namespace

CV_REGISTER_CLASS(CloudPhotoBrowser, "CloudPhotoBrowser", platform::kits::PhotoBrowser::kClassName);

// The PhotoBrowser name is used only when the object's own lookup gives no more than the root
// class name.
std::string_view CloudPhotoBrowser::className() const {
    const auto name = platform::Object::className();
    return name == platform::Object::kRootClassName ? PhotoBrowser::className() : name;
}

CloudPhotoBrowser::CloudPhotoBrowser(const std::vector<std::shared_ptr<BrowserPhoto>>& photos)
    : PhotoBrowser(cloudBrowserBaseList(photos)) {}

// The observers hold weak pointers, so they don't keep the browser alive; their tokens still have
// to be taken out of the center here.
CloudPhotoBrowser::~CloudPhotoBrowser() { removeNotification(); }

// Null has three causes: an index past the end, a photo that is not a BrowserPhoto, and a photo
// without a file record. Callers have to check the result before using it.
std::shared_ptr<CARespFile> CloudPhotoBrowser::getFile(std::uint64_t index) const {
    if (index >= photos().size()) return nullptr;
    const auto photo = std::dynamic_pointer_cast<BrowserPhoto>(photos()[index]);
    return photo ? photo->photoFile() : nullptr;
}

// Null when the list is empty or the index lies past its end, as can happen around a deletion, so
// each action tests it first.
std::shared_ptr<BrowserPhoto> CloudPhotoBrowser::myPhoto() const {
    const std::uint64_t index = currentIndex();
    return index < photos().size() ? std::dynamic_pointer_cast<BrowserPhoto>(photos()[index]) : nullptr;
}

void CloudPhotoBrowser::viewDidLoad() {
    // Has to be set before the base loads, because the base lays out its controls during its own
    // viewDidLoad.
    displayActionButton = false;
    callSuper(typeid(PhotoBrowser), "viewDidLoad", [&] { PhotoBrowser::viewDidLoad(); });
    view()->setBackgroundColor(platform::Color::white());
    const bool tablet = platform::Device::isTablet();
    const auto nav = navigationController();
    // The full-screen button is made only when this screen is the root of its navigation stack. A
    // pushed browser leaves the left place to the back button.
    if (tablet && nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this) {
        std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
        leftBtn = std::make_shared<platform::ui::BarButtonItem>("", platform::ui::BarButtonItemStyle::Plain, [weak](auto&&...) {
            if (const auto self = weak.lock()) self->browserStateAction();
        });
        navigationItem()->setLeftBarButtonItem(leftBtn);
        // The button was made with an empty title; setting state 0 gives it its first text.
        setBrowserState(0);
    }
    // An empty 40 by 44 view holds the right-hand place; on a tablet performLayout puts the page
    // counter there.
    navigationItem()->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(
        std::make_shared<platform::ui::View>(platform::Rect{{0, 0}, {40, 44}})));
    auto titleLabel = std::make_shared<NavigationTitleLabel>(platform::Rect{{0, 0}, {40, 40}});
    titleLabel->setTextColor(Util::defaultNavigationTitleColor());
    titleLabel->setFont(platform::Font::named("Helvetica", 20));
    titleLabel->setTextAlignment(platform::TextAlignment::Center);
    titleLabel->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    // The label has to be in place before updateTitle() runs, since both updateTitle() and
    // setTitle() look for it in the title view.
    navigationItem()->setTitleView(titleLabel);
    updateTitle();
    addNotification();
    pagingScrollView()->setBounces(false);
    enableCustomGestureRecognizer();
}

void CloudPhotoBrowser::addNotification() {
    std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    // Two guards: tokens already held mean the observers are registered, and a second set would
    // handle each notification twice; a browser whose parent is not a navigation controller
    // doesn't observe at all.
    if (!tokens_.empty() || !std::dynamic_pointer_cast<platform::ui::NavigationController>(parentViewController())) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    tokens_.push_back(center.observe(FSMRemoveFileNotification, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->removeFileNotification(note);
    }));
    tokens_.push_back(center.observe(SETSTARFILENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->setStarFileResult(note);
    }));
    tokens_.push_back(center.observe(CANCELSTARFILENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        if (const auto self = weak.lock()) self->cancelStarFileResult(note);
    }));
}

void CloudPhotoBrowser::removeNotification() {
    for (const auto& token : tokens_) platform::NotificationCenter::defaultCenter().remove(token);
    // Emptying the list also lets addNotification() register again, as it returns early while
    // tokens are held.
    tokens_.clear();
}

void CloudPhotoBrowser::enableCustomGestureRecognizer() { CloudPhotoBrowserExtensions::install(); }

// Page bounce is set here because the base configures pages one by one as they come into use;
// viewDidLoad covers just the outer paging view.
void CloudPhotoBrowser::configurePage(const std::shared_ptr<platform::kits::PhotoZoomingView>& page, std::uint64_t index) {
    PhotoBrowser::configurePage(page, index);
    page->setBounces(false);
}

void CloudPhotoBrowser::viewWillAppear(bool animated) {
    callSuper(typeid(PhotoBrowser), "viewWillAppear", [&](bool a) { PhotoBrowser::viewWillAppear(a); }, animated);
    // The bar belongs to the navigation controller and is shared with its other screens, so the
    // tint is set at each appearance rather than once at loading.
    if (const auto nav = navigationController()) nav->navigationBar()->setBarTintColor(platform::Color::white());
}

// --- Phone operation bar

std::vector<std::shared_ptr<FileOper>> CloudPhotoBrowser::getMutilSelectOperList() {
    // The type numbers are the ones didSelecteOper() switches on: 1 share, 12 save, 3 delete, 13
    // original, and 7 or 6 for the star. A starred file (starLabel 1) gets 7; an unstarred file,
    // or no file at all, gets 6.
    const auto file = respFile();
    return {FileOper::FileOperWithType(1), FileOper::FileOperWithType(12), FileOper::FileOperWithType(3),
            FileOper::FileOperWithType(file && file->starLabel == 1 ? 7 : 6), FileOper::FileOperWithType(13)};
}

// Made on first use and then kept. updateNavigation() takes a non-null opCtrl_ as the sign that
// the phone bar has been set up, so creating it earlier would also make the bar appear earlier.
std::shared_ptr<CloudFileOperControl> CloudPhotoBrowser::currentOperController() {
    if (!opCtrl_) {
        opCtrl_ = std::make_shared<CloudFileOperControl>();
        opCtrl_->setToolViewAdapter(BottomCloudFileOperToolController::initDefalutOper());
        opCtrl_->setOperDelegate(std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this()));
    }
    return opCtrl_;
}

void CloudPhotoBrowser::addOperToolView() {
    const auto control = currentOperController();
    // The list is set on every call, even when the bar is already in the view; this is how the
    // star entry follows the current photo.
    control->setOperList(getMutilSelectOperList());
    const auto toolView = control->getToolView();
    // A bar that already has a superview is left where it is, so repeated layouts don't add it
    // twice.
    if (toolView && !toolView->superview()) {
        opToolView = toolView;
        const platform::Rect bounds = view()->bounds();
        // The bar reaches one point below the view. For a view 600 high and a bar of 50, y is 600
        // - 50 + 1 = 551 and the bottom edge lies at 601.
        opToolView->setFrame({{0, bounds.size.height - kOperBarHeight + 1}, {bounds.size.width, kOperBarHeight}});
        opToolView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleTopMargin);
        view()->addSubview(opToolView);
    }
}

void CloudPhotoBrowser::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    switch (oper->operType()) {
    case 1: popShareOption(nullptr); break;
    case 3: deleteOriginImg(); break;
    case 12: saveAlbum(); break;
    case 13: downOriginImg(); break;
    // Both star types lead to the same method, which reads the file's starLabel itself to decide
    // between starring and unstarring.
    case 6:
    case 7: imgPre_starBtnSet(); break;
    default: break;
    }
}

// --- Tablet tool bar, counter and full screen

std::shared_ptr<platform::ui::BarButtonItem> CloudPhotoBrowser::barButtonItemWithName(const std::string& name,
                                                                                      const std::string& highlighted,
                                                                                      std::int64_t tag,
                                                                                      std::function<void()> action) {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    button->setImage(platform::Image::named(name));
    if (!highlighted.empty()) button->setImage(platform::Image::named(highlighted), platform::ui::ControlState::Highlighted);
    button->setAdjustsImageWhenHighlighted(false);
    button->setShowsTouchWhenHighlighted(true);
    // The tag goes on the button and, below, on the bar item; setSaveButtonEnabled() searches by
    // the item's tag.
    button->setTag(tag);
    button->sizeToFit();
    button->addAction("toolAction", platform::ui::ControlEvents::TouchUpInside,
                      [action = std::move(action)](auto&&...) {
                          if (action) action();
                      });
    auto item = std::make_shared<platform::ui::BarButtonItem>(button);
    item->setTag(tag);
    return item;
}

std::vector<std::shared_ptr<platform::ui::BarButtonItem>> CloudPhotoBrowser::getToolBarItems() {
    std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    // Wraps a method without arguments as a button action. The weak pointer keeps the toolbar,
    // which the browser owns, from owning the browser in turn.
    const auto run = [weak](void (CloudPhotoBrowser::*step)()) {
        return [weak, step] {
            if (const auto self = weak.lock()) (self.get()->*step)();
        };
    };
    const auto file = respFile();
    const bool starred = file && file->starLabel == 1;
    // shareItem is read at the tap, not when the closure is made, so the popover is anchored to
    // the button of the toolbar now in use, even after a rebuild.
    shareItem = barButtonItemWithName("iPad_Share.png", "iPad_Share.png", 1, [weak] {
        if (const auto self = weak.lock()) self->popShareOption(self->shareItem ? self->shareItem->customView() : nullptr);
    });
    // Tag 3 is the one setSaveButtonEnabled() looks for; changing it here alone would leave the
    // save button enabled during a fetch.
    const auto save = barButtonItemWithName("op_tool_savePhoto_nor", "op_tool_savePhoto_sel", 3,
                                            run(&CloudPhotoBrowser::saveAlbum));
    // The picture is chosen from the label at build time, so a star change becomes visible only
    // when the toolbar is built again, which updateNavigation() does.
    starItem = barButtonItemWithName(starred ? "photoHearted_SetOff" : "photoHearted_SetOn",
                                     starred ? "photoHearted_SetOff_click" : "photoHearted_SetOn_click", 2,
                                     run(&CloudPhotoBrowser::imgPre_starBtnSet));
    const auto original = barButtonItemWithName("iPad_Origin.png", "iPad_Origin.png", 5,
                                                run(&CloudPhotoBrowser::downOriginImg));
    const auto remove = barButtonItemWithName("iPad_Delete.png", "iPad_Delete.png", 5,
                                              run(&CloudPhotoBrowser::deleteOriginImg));
    // What each picture stands for, for a person who does not read it at once.
    for (const auto& [item, label] : {std::pair{shareItem, "分享"}, std::pair{save, "保存到相册"},
                                      std::pair{starItem, starred ? "取消心标" : "心标"}, std::pair{original, "查看原图"},
                                      std::pair{remove, "删除"}})
        if (const auto button = item->customView()) button->setAccessibilityLabel(label);
    using Item = platform::ui::BarButtonItem;
    // Five buttons between six flexible spaces share the spare width evenly, whatever the
    // orientation.
    return {Item::flexibleSpace(), shareItem, Item::flexibleSpace(), save, Item::flexibleSpace(), starItem,
            Item::flexibleSpace(), original, Item::flexibleSpace(), remove, Item::flexibleSpace()};
}

std::shared_ptr<platform::ui::Toolbar> CloudPhotoBrowser::createToolbar() {
    auto bar = std::make_shared<platform::ui::Toolbar>(frameForToolbarAtOrientation(false));
    bar->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleTopMargin);
    bar->setItems(getToolBarItems());
    bar->setBarTintColor(platform::Color::white());
    return bar;
}

std::string CloudPhotoBrowser::counterText() {
    // The index counts from zero, so index 2 of 12 photos reads "3/12".
    return std::to_string(currentIndex() + 1) + "/" + std::to_string(numberOfPhotos());
}

// The same count with spaces around the slash, for the full-screen title. A list of fewer than two
// photos gives the fixed text "1 / 1", which also covers the empty list.
std::string CloudPhotoBrowser::fullScreenTitle() {
    if (numberOfPhotos() < 2) return "1 / 1";
    return std::to_string(currentIndex() + 1) + " / " + std::to_string(numberOfPhotos());
}

// State 1 is full screen and 0 the normal view; other values are ignored. The button names the
// step a tap will take, so in state 1 it offers to restore and in state 0 to go full screen.
// Phones and pushed browsers have no leftBtn, and there just the number changes.
void CloudPhotoBrowser::setBrowserState(std::int64_t state) {
    if (state != 0 && state != 1) return;
    browserState = state;
    if (leftBtn) leftBtn->setTitle(state == 1 ? "还原" : "全屏");
}

void CloudPhotoBrowser::browserStateAction() {
    if (browserState == 1) {
        // The page is noted before the presentation changes, because currentIndex() can move while
        // the view is laid out at another size.
        pageIndexBeforeRotation = currentIndex();
        setBrowserState(0);
        if (fullScreenViewController) fullScreenViewController->normalActionSelector();
    } else {
        setBrowserState(1);
        maxAction();
    }
}

void CloudPhotoBrowser::maxAction() {
    // The full-screen controller is made once and reused, while the title is computed at each
    // entry since page and count may have changed.
    if (!fullScreenViewController) fullScreenViewController = std::make_shared<FullScreenViewController>();
    fullScreenViewController->fullViewController(std::dynamic_pointer_cast<platform::ui::ViewController>(shared_from_this()),
                                                 fullScreenTitle());
}

void CloudPhotoBrowser::showEmpty() {
    // Full screen has to end first; otherwise the empty state would be shown behind it.
    if (browserState == 1) browserStateAction();
    // An installed onShowEmpty hook takes precedence over the shared detail pane. With neither of
    // them nothing is shown.
    if (onShowEmpty) {
        onShowEmpty();
    } else if (const auto pane = TabletDetailPane::current()) {
        pane->showCurrentTipViewType();
    }
}

void CloudPhotoBrowser::setTitle(std::string text) {
    // An empty text falls back to the screen's existing title, so a photo without a file record
    // doesn't blank a title already set.
    if (Util::isEmptyStr(text) && !Util::isEmptyStr(ViewController::title())) text = ViewController::title();
    const auto label = std::dynamic_pointer_cast<platform::ui::Label>(navigationItem()->titleView());
    // Without a label in the title view the text becomes the ordinary screen title. With one, the
    // text goes to the label and to customTitle, and the screen title stays as it was.
    if (!label) {
        ViewController::setTitle(std::move(text));
        return;
    }
    customTitle = text;
    label->setText(text);
    label->sizeToFit();
}

void CloudPhotoBrowser::updateTitle() {
    const auto file = respFile();
    // Before the title label is made (the base's loading lays out once) the screen title stays.
    if (std::dynamic_pointer_cast<platform::ui::Label>(navigationItem()->titleView()))
        setTitle(file ? file->fileName : std::string());
    if (platform::Device::isTablet() && rightBtn) rightBtn->setTitle(counterText());
}

void CloudPhotoBrowser::removeFileNotification(const platform::Notification& note) {
    // Phones ignore removals announced from elsewhere; there the list changes through
    // handleDelete().
    if (!platform::Device::isTablet()) return;
    const platform::Value& value = note.userInfo.at(FSMObjectKey);
    if (value.isNull()) return;
    std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    // The id is copied out before the hop, since the note is a reference that need not outlive
    // this call. List and pages are then changed on the main queue.
    platform::DispatchQueue::main()->async([weak, fileId = value.toInt()] {
        if (const auto self = weak.lock()) self->handleDeleteFileId(fileId);
    });
}

// --- Layout

void CloudPhotoBrowser::performLayout() {
    // The base lays out first and may put its own toolbar in the view; that one is taken out
    // before the tablet toolbar or the phone bar goes in.
    PhotoBrowser::performLayout();
    if (toolbar && toolbar->superview()) toolbar->removeFromSuperview();
    if (platform::Device::isTablet()) {
        toolbar = createToolbar();
        if (toolbar) view()->addSubview(toolbar);
        // The text "1/1" is a placeholder: updateNavigation() at the end of this method puts in
        // the real count through updateTitle(). It therefore has to run after rightBtn is made.
        rightBtn = std::make_shared<platform::ui::BarButtonItem>("1/1", platform::ui::BarButtonItemStyle::Plain);
        navigationItem()->setRightBarButtonItem(rightBtn);
    } else {
        addOperToolView();
    }
    updateNavigation();
}

// Brings title, counter and buttons in line with the current file. It runs after layout, page
// changes and star taps. The tablet toolbar is replaced as a whole, because its star picture is
// fixed when it is built.
void CloudPhotoBrowser::updateNavigation() {
    updateTitle();
    if (platform::Device::isTablet()) {
        if (toolbar) toolbar->removeFromSuperview();
        toolbar = createToolbar();
        if (toolbar) view()->addSubview(toolbar);
    } else if (opCtrl_) {
        addOperToolView();
    }
}

void CloudPhotoBrowser::setControlsHidden(bool hidden, bool animated, bool permanent) {
    // Tablets ignore the request, so their bars stay visible.
    if (platform::Device::isTablet()) return;
    PhotoBrowser::setControlsHidden(hidden, animated, permanent);
    // White goes with visible controls and black with hidden ones. An empty list or
    // alwaysShowControls counts as visible even when hiding is asked for. The operation bar isn't
    // known to the base, so its alpha follows here.
    const bool white = numberOfPhotos() == 0 || alwaysShowControls || !hidden;
    view()->setBackgroundColor(white ? platform::Color::white() : platform::Color{0, 0, 0, 1});
    if (opToolView) opToolView->setAlpha(white ? 1 : 0);
}

platform::Rect CloudPhotoBrowser::frameForPagingScrollView() {
    platform::Rect frame = PhotoBrowser::frameForPagingScrollView();
    if (!platform::Device::isTablet()) return frame;
    const auto nav = navigationController();
    if (!nav) return frame;
    const platform::Rect bar = nav->navigationBar()->frame();
    // On a tablet the pages fill the space between the navigation bar and the toolbar. With a bar
    // at y 20 and 44 high, top is 64; a frame 1000 high and a toolbar of 44 would then leave 1000
    // - (64 + 44) = 892.
    const double top = bar.origin.y + bar.size.height;
    frame.origin.y = top;
    frame.size.height -= top + platform::ui::Toolbar::kHeight;
    return frame;
}

void CloudPhotoBrowser::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
    // The index is read before the base handles the scroll, since the base may change it. The
    // spinner stands for the page on which the load began, so it stops when the page changes; the
    // fetch itself is not cancelled here.
    const std::uint64_t before = currentIndex();
    PhotoBrowser::scrollViewDidScroll(scrollView);
    if (currentIndex() != before) stopSpinner();
}

void CloudPhotoBrowser::didStartViewingPageAtIndex(std::uint64_t index) {
    PhotoBrowser::didStartViewingPageAtIndex(index);
    // Title, counter and star belong to one photo and have to be refreshed for the page now shown.
    updateNavigation();
}

// --- Delete

void CloudPhotoBrowser::deleteOriginImg() {
    std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::string("确认删除?"), {}, "删除", [weak](std::int64_t index) {
        // Index 0 is the delete button, the sole action passed to the sheet; any other index
        // leaves the photo alone.
        if (const auto self = weak.lock(); self && index == 0) self->handleDelete();
    });
}

void CloudPhotoBrowser::toastOnView(const std::string& text, bool ok) {
    if (ok) CloudToast::makeOKToast(view(), text);
    else CloudToast::makeFailToast(view(), text);
}

void CloudPhotoBrowser::handleDelete() {
    // These two group rights don't include deletion, so the request is refused here without asking
    // the service. An empty rightStr lets the deletion go on.
    if (rightStr == "read" || rightStr == "upload") {
        toastOnView("权限不足", false);
        return;
    }
    const auto file = respFile();
    // Photos leave the list only after deleteFiles() accepts the request; if it returns false the
    // list stays untouched.
    if (!file || !FileSystemManager::instance().deleteFiles({file}, currentFolderId)) {
        toastOnView("删除失败", false);
        return;
    }
    // A copy is edited and then handed to replacePhotos(), so the base's list and its pages change
    // together. The photo is found by the identity of its record, not by its id.
    auto list = photos();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& photo) {
        const auto record = std::dynamic_pointer_cast<BrowserPhoto>(photo);
        return record && record->photoFile() == file;
    });
    if (it != list.end()) list.erase(it);
    replacePhotos(std::move(list));
}

void CloudPhotoBrowser::handleDeleteFileId(std::int64_t fileId) {
    auto list = photos();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& photo) {
        const auto record = std::dynamic_pointer_cast<BrowserPhoto>(photo);
        return record && record->photoFile() && record->photoFile()->fileId == fileId;
    });
    // Nothing is found when the photo is not part of this list or handleDelete() has already taken
    // it out; returning here avoids a needless reload.
    if (it == list.end()) return;
    list.erase(it);
    replacePhotos(std::move(list));
}

void CloudPhotoBrowser::replacePhotos(std::vector<std::shared_ptr<platform::kits::PhotoBrowserPhoto>> list) {
    // Has to be read before the list is moved into setPhotos(), after which its content is no
    // longer dependable.
    const bool empty = list.empty();
    setPhotos(std::move(list));
    if (!empty) {
        reloadData();
    } else if (platform::Device::isTablet()) {
        showEmpty();
    } else if (const auto nav = navigationController()) {
        // A phone browser without photos leaves the screen, while a tablet stays in place and
        // shows its empty state.
        nav->popViewController(true);
    }
}

// --- Star

void CloudPhotoBrowser::imgPre_starBtnSet() {
    const auto file = respFile();
    if (!file) {
        toastOnView("添加心标文件失败", false);
        return;
    }
    // The flag before the request, so that a failure can put it back.
    pendingStars_.emplace_back(file->fileId, file->starLabel);
    // The label changes right after the request is sent, before any answer, so the button reacts
    // at once. For a file with label 0, pendingStars_ holds (id, 0) and the label becomes 1;
    // starResult() keeps the 1 on success or writes the 0 back on failure.
    if (file->starLabel == 1) {
        FileSystemManager::instance().cancelStarFile(file->fileId);
        file->starLabel = 0;
    } else {
        FileSystemManager::instance().setStarFile(file->fileId);
        file->starLabel = 1;
    }
    updateNavigation();
}

void CloudPhotoBrowser::setStarFileResult(const platform::Notification& note) { starResult(note, true); }

void CloudPhotoBrowser::cancelStarFileResult(const platform::Notification& note) { starResult(note, false); }

// Shared end of both star notifications; `starred` tells which request was answered. It settles
// the pending entry, corrects the label and shows the outcome.
void CloudPhotoBrowser::starResult(const platform::Notification& note, bool starred) {
    const platform::Value& value = note.userInfo.at(STARFILEVALUE);
    // An answer without a file id counts as a failure, and so does a nonzero error code. A missing
    // error object counts as code 0.
    const bool failed = value.isNull() || cloudBrowserErrorCode(note).value_or(0) != 0;
    // The answer concerns the file it names, wherever it is in the list (not the page shown).
    std::shared_ptr<CARespFile> file;
    if (!value.isNull())
        for (std::uint64_t index = 0; index < photos().size() && !file; ++index)
            if (const auto candidate = getFile(index); candidate && candidate->fileId == value.toInt()) file = candidate;
    std::optional<std::int32_t> before;
    if (!value.isNull()) {
        // Entries are appended in request order, so the first match is the oldest open request for
        // this file. It is erased on success as well as on failure, so that a later answer doesn't
        // pick up an old value.
        const auto it = std::find_if(pendingStars_.begin(), pendingStars_.end(),
                                     [&](const auto& entry) { return entry.first == value.toInt(); });
        if (it != pendingStars_.end()) {
            before = it->second;
            pendingStars_.erase(it);
        }
    }
    if (failed) {
        // The label is put back only if the file is still in the list and its earlier value is
        // known; the failure toast appears in either case.
        if (file && before) {
            file->starLabel = *before;
            reloadData();
        }
        CloudToast::makeFailToast(Util::mainWindow(), starred ? "添加心标文件失败" : "取消心标文件失败");
        return;
    }
    // A success for a file that isn't in this list passes without a label change or a toast.
    if (!file) return;
    // Written again from the answer, so the label ends up matching the request that succeeded,
    // whatever was tapped in between.
    file->starLabel = starred ? 1 : 0;
    reloadData();
    CloudToast::makeOKToast(Util::mainWindow(), starred ? "添加心标文件成功" : "取消心标文件成功");
}

// --- Save to the photo album

namespace {

void cloudBrowserBottomToast(const std::string& text) {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text, 2, "bottom");
}

}  // namespace

void CloudPhotoBrowser::setSaveButtonEnabled(bool enabled) {
    if (!toolbar) return;
    for (const auto& item : toolbar->items())
        if (item->tag() == 3) {
            // Item and button are both switched, because the button is a custom view and handles
            // its touches itself.
            item->setEnabled(enabled);
            if (const auto button = std::dynamic_pointer_cast<platform::ui::Control>(item->customView()))
                button->setEnabled(enabled);
            return;
        }
}

void CloudPhotoBrowser::saveAlbum() {
    // While this flag is set, the toasts for a failed original are suppressed; the save reports
    // its own outcome.
    isSaveLocal = true;
    const auto photo = myPhoto();
    // An original already on the device is saved straight away, with no waiting view and no fetch.
    if (photo && photo->originalImage()) {
        isDownLoadToSave = true;
        saveToAlum();
        return;
    }
    if (!photo) {
        // Nothing to save: the save ends here (the flag would otherwise hide later failure toasts).
        isSaveLocal = false;
        cloudBrowserBottomToast("存本地失败");
        return;
    }
    std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    // The waiting view is made once and reused for later saves. Its cancel action is
    // stopSaveAlbum(), held weakly because the browser owns the view.
    if (!t_WaitHub) {
        t_WaitHub = std::make_shared<WaitHub>(*view());
        t_WaitHub->setTitleText("下载中...");
        t_WaitHub->addTarget(shared_from_this(), "stopSaveAlbum", [weak] {
            if (const auto self = weak.lock()) self->stopSaveAlbum();
        });
    }
    t_WaitHub->setMode(0);
    view()->addSubview(t_WaitHub);
    // saveToAlum() writes only while this is set. It has to be set before the fetch starts, since
    // the follow-up checks it, and a cancel clears it.
    isDownLoadToSave = true;
    const auto file = photo->photoFile();
    // An md5 in the record means the fetch can start. A record without one is completed through
    // getFileInfoWithCallback() first, and then the save starts over.
    if (file && !file->md5.empty()) {
        // The cast holds because downPhotoWithCallbackSelect() passes this very browser to the
        // fetch.
        downPhotoWithCallbackSelect([](OriginImageBrowser& browser) { static_cast<CloudPhotoBrowser&>(browser).saveToAlum(); });
        return;
    }
    photo->getFileInfoWithCallback([weak, photo](std::shared_ptr<CARespFile> info, const CloudAPIError& error) {
        // The answer comes on the API queue's thread, so the work hops to the main queue. The code
        // is copied out because `error` is a reference that may be gone by then.
        platform::DispatchQueue::main()->async([weak, photo, info, code = error.code] {
            const auto self = weak.lock();
            if (!self) return;
            if (code != 0 || !info) {
                cloudBrowserBottomToast("存本地失败");
                self->stopSpinner();
                return;
            }
            // The new record has to be stored before saveAlbum() runs again, as that call reads
            // the md5 from the photo.
            photo->setPhotoFile(info);
            self->saveAlbum();
        });
    });
}

void CloudPhotoBrowser::saveToAlum() {
    // Runs when the fetch ends, and a cancelled save ends here: stopSaveAlbum() has cleared the
    // flag, so a late result is not written to the album.
    if (!isDownLoadToSave) return;
    const auto photo = myPhoto();
    // Read from the device again, because the fetch reports through this method whether it
    // succeeded or not. A null image leads down to the failure report.
    const platform::Image image = photo ? photo->originalImage() : platform::Image{};
    std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    const auto done = [weak](const std::optional<std::string>& url, const std::optional<platform::Error>& error) {
        if (const auto self = weak.lock()) self->ShowSaveState(url, error);
    };
    // An animated GIF keeps its own bytes (and so its animation); other images go as bitmaps.
    const auto bytes = image ? photo->originalImageData() : std::nullopt;
    // Either sign is enough: the suffix 3 noted on the photo, or bytes that typeForImageData()
    // recognizes as GIF.
    const bool gif = image && (photo->picSuffix() == 3 || (bytes && BrowserPhoto::typeForImageData(*bytes) == 3));
    if (gif) {
        // A GIF whose bytes can't be read falls through to the failure below rather than being
        // written as a still bitmap.
        if (bytes) {
            platform::PhotoAlbumWriter::writeImageData(*bytes, done);
            return;
        }
    } else if (image) {
        platform::PhotoAlbumWriter::writeImage(image, image.orientation(), done);
        return;
    }
    closeSaveAlum();
    showSaveResult(false);
}

void CloudPhotoBrowser::ShowSaveState(const std::optional<std::string>& assetUrl, const std::optional<platform::Error>& error) {
    // Success needs both signs: no error, and a URL for the new album entry. A missing URL without
    // an error still counts as failed.
    const bool saved = !error && assetUrl.has_value();
    closeSaveAlum();
    showSaveResult(saved);
}

void CloudPhotoBrowser::showSaveResult(bool saved) {
    // The album writer's answer may come on another thread, and an alert has to be shown from the
    // main one, so the call repeats itself there.
    if (!platform::RunLoop::isMainThread()) {
        std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
        platform::DispatchQueue::main()->async([weak, saved] {
            if (const auto self = weak.lock()) self->showSaveResult(saved);
        });
        return;
    }
    // Just a failure brings up an alert; a successful save shows no message here.
    if (!saved) Util::showAlertWithTitleCancelButtonTitle("保存失败", std::string("保存"), "确定");
}

void CloudPhotoBrowser::stopSaveAlbum() {
    // Cancelling stops the fetch task; closeSaveAlum() then clears isDownLoadToSave, so a
    // follow-up that still arrives returns at once.
    if (const auto photo = myPhoto()) photo->cancelObtainImgTask();
    closeSaveAlum();
}

// The common end of success, failure and cancel. It resets both flags, closes the waiting view and
// enables the save button again, so it may run more than once without harm.
void CloudPhotoBrowser::closeSaveAlum() {
    isSaveLocal = false;
    if (t_WaitHub) t_WaitHub->closeHub();
    isDownLoadToSave = false;
    setSaveButtonEnabled(true);
}

// --- Original image

// The save button is off while the original is fetched. When the fetch ends, well or not, the
// follow-up runs and the button comes back, unless a save still runs (its end enables it).
void CloudPhotoBrowser::downPhotoWithCallbackSelect(OriginImageCallback callback) {
    setSaveButtonEnabled(false);
    if (const auto photo = myPhoto())
        photo->obtainImageInBackgroundAndNotifyWithPhotoBrowser(
            std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this()),
            [callback = std::move(callback)](OriginImageBrowser& browser) {
                // The follow-up has to run before the flag is tested. If saveToAlum() starts an
                // album write, isDownLoadToSave is still true and the button stays off until
                // ShowSaveState(); if it fails at once, closeSaveAlum() has already enabled the
                // button.
                if (callback) callback(browser);
                auto& self = static_cast<CloudPhotoBrowser&>(browser);
                if (!self.isDownLoadToSave) self.setSaveButtonEnabled(true);
            });
}

void CloudPhotoBrowser::startSpinner() {
    // Made at the first use and centered in the bounds of that moment; later calls just start it
    // again, as it hides itself when stopped.
    if (!spinner) {
        spinner = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::WhiteLarge);
        spinner->setHidesWhenStopped(true);
        const platform::Rect bounds = view()->bounds();
        spinner->setCenter({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
        view()->addSubview(spinner);
    }
    spinner->startAnimating();
}

void CloudPhotoBrowser::stopSpinner() {
    if (spinner) spinner->stopAnimating();
}

void CloudPhotoBrowser::downOriginImg() {
    const auto photo = myPhoto();
    if (!photo) {
        cloudBrowserBottomToast("原图加载失败");
        return;
    }
    const auto file = photo->photoFile();
    // As in saveAlbum(), a record without an md5 is completed first, and the method then starts
    // over with the new record.
    if (!file || file->md5.empty()) {
        startSpinner();
        std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
        photo->getFileInfoWithCallback([weak, photo](std::shared_ptr<CARespFile> info, const CloudAPIError& error) {
            platform::DispatchQueue::main()->async([weak, photo, info, code = error.code] {
                const auto self = weak.lock();
                if (!self) return;
                if (code != 0 || !info) {
                    // The flag is read when the answer arrives, so a save begun in the meantime
                    // also keeps this toast away.
                    if (!self->isSaveLocal) cloudBrowserBottomToast("原图加载失败");
                    self->stopSpinner();
                    return;
                }
                photo->setPhotoFile(info);
                self->downOriginImg();
            });
        });
        return;
    }
    // Tested after the md5 check and before the spinner starts, so an original already on screen
    // costs no second fetch.
    if (isShowedOriginPhoto(photo)) {
        platform::ui::ToastOverlay::makeToast(view(), "已加载原图", 2, "bottom");
        return;
    }
    startSpinner();
    // The follow-up runs for a failed fetch too, so the spinner stops either way.
    downPhotoWithCallbackSelect([](OriginImageBrowser& browser) { static_cast<CloudPhotoBrowser&>(browser).stopSpinner(); });
}

// Type 1 is an original held as one image, so the photo's own image answers. Type 2 is shown as
// tiles, which live in the page's view; the photo therefore counts as shown only while its page
// exists and holds a tiling view. Other types mean that no original has been shown.
bool CloudPhotoBrowser::isShowedOriginPhoto(const std::shared_ptr<BrowserPhoto>& photo) {
    if (!photo) return false;
    switch (photo->showOriginType()) {
    case 1: return static_cast<bool>(photo->underlyingImage());
    case 2: {
        const auto page = pageDisplayingPhoto(photo);
        if (!page) return false;
        for (const auto& sub : page->photoImageView()->subviews())
            if (std::dynamic_pointer_cast<LargeImageTilingView>(sub)) return true;
        return false;
    }
    default: return false;
    }
}

void CloudPhotoBrowser::showOriginPhotoByCut(const std::shared_ptr<BrowserPhoto>& photo) {
    const auto page = pageDisplayingPhoto(photo);
    // Needs a page on screen for the photo, the original's path and tiles already cut; if one is
    // missing the page stays as it is.
    if (!page || !photo->originImagePath() || !LargeImageManager::instance().checkIsCutWithPhoto(photo)) return;
    const auto imageView = page->photoImageView();
    // A copy of the list, since removing a view changes the list being walked. Old tiling views go
    // first, so that showing the photo again doesn't stack them.
    const auto subviews = imageView->subviews();
    for (const auto& sub : subviews)
        if (std::dynamic_pointer_cast<LargeImageTilingView>(sub)) sub->removeFromSuperview();
    // Zoom goes back to 1 before the sizes below are set, because frame and content size are meant
    // for the unzoomed view. The zoom limits come last, as they are computed from the new size.
    page->setZoomScale(1);
    const auto tiling = LargeImageManager::instance().tilingViewWithPhoto(photo);
    if (!tiling) return;
    imageView->addSubview(tiling);
    imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    imageView->setFrame({{0, 0}, tiling->frame().size});
    page->setContentSize(tiling->frame().size);
    page->setMaxMinZoomScalesForCurrentBounds();
}

void CloudPhotoBrowser::showOriginPhotoFailure(const std::shared_ptr<BrowserPhoto>& photo) {
    // A photo that has no page gets no toast, and during a save saveToAlum() reports the failure
    // instead.
    if (pageDisplayingPhoto(photo) && !isSaveLocal) cloudBrowserBottomToast("原图加载失败");
}

// --- Share

void CloudPhotoBrowser::popShareOption(const std::shared_ptr<platform::ui::View>& sender) {
    const auto file = respFile();
    if (!file) {
        cloudBrowserBottomToast("分享失败");
        return;
    }
    auto& facade = FileSystemManager::instance();
    const bool image = facade.getFileMediaType(*file) == 1;
    std::string url, cache, icon;
    // Picks the preview for the share: the large thumbnail, else the medium one, else a file icon,
    // which also serves files that are not images. Each URL goes with its own cache key, so an
    // image with a large URL uses "max600"; mixing the two would look up the wrong cached picture.
    if (image && !file->iconLargeUrl.empty()) {
        url = file->iconLargeUrl;
        cache = Util::iconCacheURLWithFileId(file->fileId, "max600");
    } else if (image && !file->iconMediumUrl.empty()) {
        url = file->iconMediumUrl;
        cache = Util::iconCacheURLWithFileId(file->fileId, "iconMediumUrl");
    } else {
        icon = facade.getIconWithFile(*file, 0);
    }
    if (platform::Device::isTablet()) {
        // The sheet is kept until the popover is dismissed, and
        // popoverControllerDidDismissPopover() drops it, so the next share builds one for the file
        // current at that time.
        if (!cmnShareVct)
            if (const auto& maker = FileListHandOffs::installed().shareSheet)
                cmnShareVct = maker({file}, icon, url, cache, {file}, true);
        if (!cmnShareVct) return;
        popvCtl = std::make_shared<platform::ui::PopoverController>(cmnShareVct);
        cmnShareVct->setPopoverCtr(popvCtl);
        popvCtl->setDelegate(std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this()));
        popvCtl->setPopoverContentSize({390, 483});
        // With a button the popover points at its place in the toolbar; without one it is placed
        // against the whole view.
        if (sender && toolbar)
            popvCtl->presentPopoverFromRect(sender->frame(), *toolbar, platform::ui::PopoverArrowDirectionAny, true);
        else
            popvCtl->presentPopoverFromRect(view()->bounds(), *view(), platform::ui::PopoverArrowDirectionAny, true);
        return;
    }
    // On a phone sharing is a pushed screen. It needs an installed maker and a navigation
    // controller, and without either of them nothing opens.
    const auto& maker = FileListHandOffs::installed().shareScreen;
    if (!maker) return;
    // The share screen takes the viewer's photos as cloud file records.
    std::vector<std::shared_ptr<CARespFile>> sources;
    for (std::uint64_t index = 0; index < photos().size(); ++index)
        if (auto record = getFile(index)) sources.push_back(std::move(record));
    if (const auto nav = navigationController())
        if (auto screen = maker(file, std::move(sources))) nav->pushViewController(screen, true);
}

void CloudPhotoBrowser::popoverControllerDidDismissPopover(platform::ui::PopoverController&) {
    popvCtl.reset();
    if (cmnShareVct) {
        // The sheet is told to hide and loses its link to the popover before it is released, so
        // that it doesn't keep a controller that is already dismissed.
        cmnShareVct->hidePopoverController();
        cmnShareVct->setPopoverCtr(nullptr);
    }
    cmnShareVct.reset();
}

// --- Group-space rights, casting, the download prompt and the bubble tip

void CloudPhotoBrowser::getCacheGroupSpaceList() {
    std::weak_ptr<CloudPhotoBrowser> weak = std::dynamic_pointer_cast<CloudPhotoBrowser>(shared_from_this());
    // The cached group list's records carry no rights: a group found there leaves rightStr empty.
    GroupSpaceListManager::instance().getGroupSpaceList([weak](platform::Value cached) {
        const auto self = weak.lock();
        // The file is looked up when the list arrives, so the group is matched for the page shown
        // then, not for the one shown at the call.
        const auto file = self ? self->respFile() : nullptr;
        if (!file) return;
        for (const auto& space : GroupSpaceListManager::groupsOf(cached))
            if (space->groupSpaceId == file->groupSpaceId) {
                // handleDelete() reads this field, so an empty value lifts its refusal for the
                // current group. If the group is not in the cached list, the earlier value stays.
                self->rightStr.clear();
                return;
            }
    });
}

void CloudPhotoBrowser::DlnaDeviceSelectedRes(const platform::Dictionary& result) {
    if (floatingController) {
        // The device panel goes away without animation, so that its closing doesn't overlap the
        // push of the control screen.
        floatingController->dismissAnimated(false);
        floatingController.reset();
    }
    const auto& maker = FileListHandOffs::installed().dlnaControlScreen;
    if (!maker) return;
    const auto cast = maker(result, true);
    if (const auto nav = navigationController(); nav && cast) nav->pushViewController(cast, true);
}

void CloudPhotoBrowser::favoriteAlertClickedAlertTag(FavoriteAlert& alert, std::int64_t tag) {
    // Reacts only to the shared alert and its download button. The file record is then fetched if
    // its md5 is still empty; a complete record needs no request.
    if (&alert != &FavoriteAlert::instance() || tag != FavoriteAlert::kDownloadTag) return;
    const auto photo = myPhoto();
    const auto file = respFile();
    if (photo && file && file->md5.empty()) photo->getFileInfo();
}

void CloudPhotoBrowser::onClickView(BubbleTipView& tip) {
    tip.dismissAnimated(false);
    // On a phone there is no shareItem, so the sender is null, which popShareOption() accepts.
    popShareOption(shareItem ? shareItem->customView() : nullptr);
}

void CloudPhotoBrowser::popTipViewWasDismissedByUser(BubbleTipView&) { popTipView.reset(); }
