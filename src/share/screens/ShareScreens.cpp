/*
 * Connects the share screens to code that knows them only through hooks. installShareScreens fills
 * three kinds of slot: the maker of the contact picker's search bar, the presenter of share
 * toasts, and the file list's hand-offs. Nothing is shown at install time; each stored lambda
 * builds its screen or bar when it is called. Search events travel from the bar through
 * PickerSearchBar to the picker's weakly held events object, while the picker's commands go the
 * other way through SearchBarHandle.
 */
#include "share/screens/ShareScreens.h"

#include "files/browser/FileListWorkerViewController.h"
#include "platform/device/device.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "share/ShareToasts.h"
#include "contacts/screens/SearchBarController.h"
#include "platform/ui/text_field.h"
#include "share/screens/AddContactController.h"
#include "share/screens/SearchBarViewController.h"
#include "share/screens/ShareFooterViewController.h"
#include "share/screens/ShareMainViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

namespace {

// Where the share flow's messages stand: a phone's main window (the root screen's view for those
// said under the root); on a tablet, whose root screen has columns, the widest column, as the
// app's other messages there, so that none stands over the divider.
std::shared_ptr<platform::ui::View> shareToastHost(bool underRoot) {
    const auto root = Util::rootViewController();
    // Here underRoot makes no difference: a tablet with a root screen uses the widest column for
    // both values. A tablet without a root falls through to the main window.
    if (platform::Device::isTablet() && root) return CloudToast::widestColumn(root->view());
    if (underRoot && root) return root->view();
    return Util::mainWindow();
}

// Bottom and BottomOfRoot draw the same toast and differ only in the host chosen first. On a phone
// with a root screen, BottomOfRoot lands in the root's view and Bottom in the main window.
void presentShareToast(ShareToastKind kind, const std::string& text) {
    const auto host = shareToastHost(kind == ShareToastKind::BottomOfRoot);
    // With no host there is nowhere to draw, so the message is dropped silently.
    if (!host) return;
    switch (kind) {
        case ShareToastKind::OK: CloudToast::makeOKToast(host, text); break;
        case ShareToastKind::Fail: CloudToast::makeFailToast(host, text); break;
        case ShareToastKind::Bottom:
        case ShareToastKind::BottomOfRoot: platform::ui::ToastOverlay::makeToast(host, text, 1, "bottom"); break;
        case ShareToastKind::BottomLong: platform::ui::ToastOverlay::makeToast(host, text, 2, "bottom"); break;
        case ShareToastKind::OKLong: CloudToast::makeOKToastDuration(host, text, 3); break;
    }
}

// The contact picker's search bar: this bar, its events relayed to the picker's controller.
class PickerSearchBar : public SearchBarHandle, public SearchBarViewControllerDelegate {
public:
    PickerSearchBar(const SearchBarOptions& options, std::weak_ptr<SearchBarEvents> events) : events_(std::move(events)) {
        // bar_ already exists here, because its default member initializer runs before the
        // constructor body.
        bar_->setBCanSearch(options.canSearch);
        bar_->bNotSearchData = options.notSearchData;
        bar_->bisMail = options.isMail;
    }
    // Separate from the constructor because the delegate needs a shared_ptr to this object, which
    // exists only once make_shared has returned. Until it is called, the bar's events do not reach
    // this relay.
    void attach(const std::shared_ptr<PickerSearchBar>& self) { bar_->delegate = self; }
    std::shared_ptr<platform::ui::ViewController> controller() const override { return bar_; }
    void resignSearchField() override { bar_->tsearchBar->textField()->resignFirstResponder(); }
    void activateSearchField() override { bar_->tsearchBar->textField()->becomeFirstResponder(); }
    void SetSearchKeyEmpty() override { bar_->SetSearchKeyEmpty(); }
    void HasDataUpdate(const PersonContactList& results) override {
        // The picker may be gone by the time a result arrives; lock() then gives null and the
        // event is dropped. The other two relays follow the same rule.
        if (const auto events = events_.lock()) events->HasDataUpdate(results);
    }
    void NotDataUpdate() override {
        if (const auto events = events_.lock()) events->NotDataUpdate();
    }
    void searchPushViewController() override {
        if (const auto events = events_.lock()) events->searchPushViewController();
    }

private:
    std::shared_ptr<SearchBarViewController> bar_ = SearchBarViewController::initSearchBarView();
    std::weak_ptr<SearchBarEvents> events_;
};

}  // namespace

void installShareScreens() {
    SearchBarController::setSearchBarMaker([](const SearchBarOptions& options, std::weak_ptr<SearchBarEvents> events) {
        auto bar = std::make_shared<PickerSearchBar>(options, std::move(events));
        bar->attach(bar);
        return std::static_pointer_cast<SearchBarHandle>(bar);
    });
    setShareToastPresenter(presentShareToast);
    // Starts from the hand-offs already installed, so that installing the changed copy below
    // replaces three entries and keeps the rest.
    FileListHandOffs handOffs = FileListHandOffs::installed();
    handOffs.shareScreen = [](std::shared_ptr<CARespFile> file, std::vector<std::shared_ptr<CARespFile>> sameType) {
        // An empty list selects the overload without a list, so the screen is opened as having
        // none rather than an empty one; a cast then offers the file alone.
        auto screen = sameType.empty() ? ShareMainViewController::initShareMainView(std::move(file))
                                       : ShareMainViewController::initShareMainView(std::move(file), std::move(sameType));
        return std::static_pointer_cast<platform::ui::ViewController>(screen);
    };
    handOffs.addContactScreen = [](std::vector<std::shared_ptr<CARespFile>> files, std::weak_ptr<AddContactDelegate> delegate) {
        auto screen = AddContactController::initWithShareFile(files);
        screen->delegate = std::move(delegate);
        return std::static_pointer_cast<platform::ui::ViewController>(screen);
    };
    handOffs.shareSheet = [](std::vector<std::shared_ptr<CARespFile>> files, std::string img, std::string imgUrl,
                             std::string cacheUrl, std::vector<std::shared_ptr<CARespFile>> lists, bool tablet) {
        // Both branches cast to ShareFooterSheet because a lambda without a declared return type
        // needs the same type from every return.
        if (tablet)
            return std::static_pointer_cast<ShareFooterSheet>(ShareFooterViewController_iPad::initWithFileId(
                std::move(files), std::move(img), std::move(imgUrl), std::move(cacheUrl), std::move(lists)));
        return std::static_pointer_cast<ShareFooterSheet>(ShareFooterViewController::initWithFileId(
            std::move(files), std::move(img), std::move(imgUrl), std::move(cacheUrl), std::move(lists)));
    };
    // The changes above are made on a local copy and take effect only with this call.
    FileListHandOffs::install(std::move(handOffs));
}
