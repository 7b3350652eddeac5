// The share screen of one cloud file or folder ("分享"): the contact search bar, the bar of three
// share ways (QR save, to a group space, other ways), the entry for adding a contact and the
// device's contacts. A group chosen in the group picker is confirmed on a phone and the file is
// copied into the group's root. A help button shows the help mask. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "contacts/screens/AddContactsInfoViewController.h"
#include "contacts/screens/ContactSelectViewController.h"
#include "contacts/screens/ContactViewController.h"
#include "files/browser/HandOffScreens.h"
#include "share/BNShareManager.h"
#include "share/screens/OtherShareViewController.h"
#include "share/screens/SearchBarViewController.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/MaskLayerInfoViewController.h"

class CARespFile;
class CARespGetNewGroupSpaceInfo;
class CloudAPIError;

namespace platform {
struct Notification;
}
namespace platform::ui {
class Button;
}

class ShareWayViewControllerDelegate {
public:
    virtual ~ShareWayViewControllerDelegate() = default;
    // 1 QR save, 2 to a group space, 3 other ways.
    virtual void ShareToSelectType(std::int64_t code) = 0;
};

// The bar of three share ways: buttons tagged 1, 2 and 3.
class ShareWayViewController : public platform::ui::ViewController {
public:
    static constexpr double kHeight = 80;
    ShareWayViewController();
    static std::shared_ptr<ShareWayViewController> initShareWayView(std::int64_t fileId);
    // The sender's tag when it is 1, 2 or 3; 3 for any other tag or none.
    void btn_Click(const platform::ui::View* sender);

    std::int64_t fileId = 0;
    std::weak_ptr<ShareWayViewControllerDelegate> delegate;
    std::shared_ptr<platform::ui::Button> QrcodeBtn;
};

// The help mask of the share screen.
class PromptMsakViewController : public MaskLayerInfoViewController {
public:
    PromptMsakViewController();
};

// The group picker reports the group tapped.
class ShareToGroupSpaceViewDelegate {
public:
    virtual ~ShareToGroupSpaceViewDelegate() = default;
    virtual void showConfirmSmgView(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& group) = 0;
};

class ShareMainViewController : public CloudBaseController,
                                public SearchBarViewControllerDelegate,
                                public ShareWayViewControllerDelegate,
                                public AddContactsInfoViewControllerDelegate,
                                public ContactShowViewControllerDelegate,
                                public ShareToGroupSpaceViewDelegate,
                                public CADelegateTransGroupSpaceFile,
                                public OtherShareViewDelegate,
                                public BNShareAuthDelegate,
                                public BNShareContentDelegate,
                                public CADlnaDeviceDelegate {
public:
    // The group picker, made by the group screens (they install it at start).
    using GroupPickerMaker =
        std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<ShareToGroupSpaceViewDelegate>)>;
    static void setGroupPickerMaker(GroupPickerMaker maker);

    ShareMainViewController();
    ~ShareMainViewController() override;
    static std::shared_ptr<ShareMainViewController> initShareMainView(std::shared_ptr<CARespFile> file);
    static std::shared_ptr<ShareMainViewController> initShareMainView(std::shared_ptr<CARespFile> file,
                                                                      std::vector<std::shared_ptr<CARespFile>> dataSources);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void addControlVeiw();
    void adjustControls();
    void showPromptMaskView();
    void ShowContactSelectView(const std::shared_ptr<PersonContact>& contact, bool custom = false);

    void searchPushViewController() override;
    void contactPushViewController(const std::shared_ptr<PersonContact>& contact) override;
    void addContact_Click() override;
    void ShareToSelectType(std::int64_t code) override;
    void showConfirmSmgView(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& group) override;
    // Sends the file into the stored group's root folder.
    void transGroupSpaceFile();
    void transGroupSpaceFilesResponse(CloudAPITask& task, const CloudAPIError& error) override;
    // The result toast of a group transfer; moves itself to the main thread.
    void showResult(std::int64_t code);
    static std::string groupResultText(std::int64_t code);

    // The other ways: the panel, the chosen way and its channels.
    void showShareMenuOtherView();
    bool checkCanShareDlna() const;
    // The files a cast from the other ways offers: the list the file came from, or the file alone
    // when it was opened without one.
    std::vector<std::shared_ptr<CARespFile>> dlnaFiles() const;
    void ShareSelOtherType(std::int64_t code) override;
    void extractShareRequestUrlFinishNotification(const platform::Notification& note);
    void publicShareRequestUrlFinishNotification(const platform::Notification& note);
    void shareFileToExtractType(const std::string& url);
    // The first icon address of the file, or none.
    std::optional<std::string> getServiceImageUrl() const;
    void sendWeiChatLinkContent(const std::string& url, const std::optional<std::string>& imageUrl);
    void sendYiXinLinkContent(const std::string& url, const std::optional<std::string>& imageUrl);
    void sendTencentLinkContent(const std::string& url, const std::optional<std::string>& imageUrl);
    void shareSDKLoginResponse(int platformType, const std::optional<platform::Dictionary>& info, bool success) override;
    void shareSDKResponse(int platformType, bool success) override;
    void DlnaDeviceSelectedRes(const platform::Dictionary& result) override;

    std::shared_ptr<CARespFile> file;
    std::optional<std::vector<std::shared_ptr<CARespFile>>> dataSources;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<SearchBarViewController> searchBarView;
    std::shared_ptr<ShareWayViewController> shareWayView;
    std::shared_ptr<AddContactsInfoViewController> addContactsInfoView;
    std::shared_ptr<ContactShowViewController> contactShowView;
    std::shared_ptr<ShareMenuOtherViewController> shareMenuOtherView;
    std::shared_ptr<PromptMsakViewController> promptMaskView;
    std::int64_t groupSpaceId = 0;
    std::int64_t curShareType = 0;

private:
    std::shared_ptr<void> socialObserver_, publicObserver_;
};
