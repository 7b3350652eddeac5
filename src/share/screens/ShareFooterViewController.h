// The file share sheet ("分享"): a grid of the ways to share one cloud file, packed in the order of
// the device (the marketing action list decides which are offered), a cancel button and the link to
// the service agreement. The phone sheet is pushed; the tablet variant lives in a 390 x 483 popover
// and shows what it opens as custom modals. An upload-mode sheet waits for the upload before its
// Weibo way shares. Main thread only, except the link answers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "discovery/web/CustomWebViewController.h"
#include "files/browser/HandOffScreens.h"

class UploadObject;
class WaitHub;

namespace platform {
struct Notification;
class NotificationCenter;
}  // namespace platform
namespace platform::ui {
class Button;
class NavigationController;
}  // namespace platform::ui

class ShareFooterViewController : public ShareFooterSheet,
                                  public CustomWebViewDelegate,
                                  public CADlnaDeviceDelegate {
public:
    // The share-options bits of the ways, in the phone's place order.
    enum Way : std::uint64_t {
        kContact = 1, kGroupSpace = 2, kDlna = 4, kYixin = 8, kYixinFriend = 16, kWeixin = 32,
        kFriend = 64, kWeibo = 128, kEmail = 256, kActivity = 512, kPublicShare = 1024,
    };

    ShareFooterViewController();
    ~ShareFooterViewController() override;
    static std::shared_ptr<ShareFooterViewController> initWithFileId(std::vector<std::shared_ptr<CARespFile>> files,
                                                                      std::string img, std::string url, std::string cache,
                                                                      std::vector<std::shared_ptr<CARespFile>> totalFileList);
    static std::shared_ptr<ShareFooterViewController> initWithUploadObject(std::shared_ptr<UploadObject> upload);
    virtual std::string nibString() const { return "ShareFooterViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    // --- Actions (the layout's buttons).
    void contactBtn_Click();
    void groupSpaceBtn_Click();
    void dlnaBtn_Click();
    void yixinBtn_Click() { shareManage(7); }
    void yixinPYQBtn_Click() { shareManage(8); }
    void weixinBtn_Click() { shareManage(5); }
    void PYQBtn_Click() { shareManage(6); }
    void weiboBtn_Click() { showUploadTip(4); }
    void eMailBtn_Click() { customShare(1, 3); }
    void activityBtn_Click();
    virtual void publicShare();
    virtual void copyUrl() {}
    virtual void shareProtocol();
    void cancelBtn_Click();

    // --- Inner operations.
    // Way code 2 contacts, 3 e-mail; other codes do nothing.
    virtual void customShare(std::int64_t unused, std::int64_t type);
    void shareManage(std::int64_t type);
    virtual void showUploadTip(std::int64_t type);
    void executeShareToBlog();
    void shareToSpecifyType(const std::shared_ptr<CARespFile>& target);
    void getShareFileUrl(const std::shared_ptr<CARespFile>& target);
    void shareFileToExtractType(const std::string& url);
    std::optional<std::string> getServiceImageUrl(const std::shared_ptr<CARespFile>& target) const;
    void SaveAllObjPositons();
    void SaveChangObject(std::uint64_t mask);
    void changFrameView(const std::vector<std::shared_ptr<platform::ui::View>>& shown);
    // The option views in the device's place order.
    std::vector<std::shared_ptr<platform::ui::View>> optionViewsInPlaceOrder() const;

    // --- Notifications.
    void extractShareRequestUrlFinishNotification(const platform::Notification& note);
    virtual void publicShareRequestUrlFinishNotification(const platform::Notification& note);
    void actionListUpdateNotification();

    // --- Delegates.
    void DlnaDeviceSelectedRes(const platform::Dictionary& result) override;
    std::optional<bool> handleCustomURI(const std::string& url) override;

    std::shared_ptr<UploadObject> uploadObject;
    std::shared_ptr<platform::ui::ViewController> floatingController;
    std::int64_t curShareType = 0;
    std::shared_ptr<platform::ui::View> contactView, groupSpaceView, dlnaView, yixinView, yixinFriendView, weixinView,
        friendView, weiboView, emailView, activityView, publicshareView;
    std::optional<std::vector<platform::Rect>> allPositons;
    std::shared_ptr<platform::ui::Button> grantCoinTip;
    std::shared_ptr<WaitHub> t_WaitHub;

protected:
    explicit ShareFooterViewController(std::string nibName);
    // Opens a screen the sheet leads to: pushed on a phone; the tablet variant shows it otherwise.
    virtual void openScreen(const std::shared_ptr<platform::ui::ViewController>& screen);
    void addNotification();
    void removeNotification();
    void layoutOfferedWays();
    void closeHub();

    std::vector<std::shared_ptr<void>> observers_;
};

class ShareFooterViewController_iPad : public ShareFooterViewController {
public:
    ShareFooterViewController_iPad();
    static std::shared_ptr<ShareFooterViewController_iPad> initWithFileId(std::vector<std::shared_ptr<CARespFile>> files,
                                                                          std::string img, std::string url, std::string cache,
                                                                          std::vector<std::shared_ptr<CARespFile>> totalFileList);
    std::string nibString() const override { return "ShareFooterViewController_iPad"; }

    void publicShare() override;
    void copyUrl() override;
    void shareProtocol() override;
    void customShare(std::int64_t unused, std::int64_t type) override;
    void showUploadTip(std::int64_t type) override;
    void publicShareRequestUrlFinishNotification(const platform::Notification& note) override;
    void DlnaDeviceSelectedRes(const platform::Dictionary& result) override;
    // The layout's navigation controller ("CustomBarNavationController").
    std::shared_ptr<platform::ui::NavigationController> getNavigationController();

    std::shared_ptr<platform::ui::ViewController> curDlnaCtrl;

protected:
    void openScreen(const std::shared_ptr<platform::ui::ViewController>& screen) override;
};
