// The creation screens of the group lists. CreateGroupController ("新建群") makes a group of a name
// typed in one line. CreateGroupSpaceViewController ("创建群空间") makes a group of a typed name or
// of a cloud folder, then turns its button into the number picker that adds members; it shows the
// user's portrait beside the form. Its tablet form is a small custom modal panel. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CmnLib/StoredNames.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/text_field.h"
#include "shell/base/CloudBaseController.h"

class CARespFile;
class CARespUserInfoExt;
class IconTitleTipViewController;

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class CreateGroupController : public CloudBaseController, public platform::ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "CreateGroupController";
    static constexpr std::size_t kNameLimit = stored_names::kMaxNameBytes;   // bytes (UTF-8)

    CreateGroupController();
    ~CreateGroupController() override;
    static std::shared_ptr<CreateGroupController> initCreateGroupController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    void createRightItem();
    void groupNameChanged();
    void SubmitAction();
    void cancelAction();
    void createGroupSpaceRecode(const platform::Notification& note);
    void addNotification();
    void removeNotification();
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

    std::shared_ptr<platform::ui::TextField> groupName;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::Label> placeholderNameLable;
    std::shared_ptr<platform::ui::Button> rightButton, leftButton;

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

class CreateGroupSpaceViewController : public CloudBaseController, public platform::ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "CreateGroupSpaceViewController";

    explicit CreateGroupSpaceViewController(std::string nibName = kNibName);
    ~CreateGroupSpaceViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // The folder the group is made of (before the view loads).
    void setResFile(std::shared_ptr<CARespFile> folder) { resFile = std::move(folder); }
    // The one button: create, then pick members.
    void contactClickMethod();
    virtual void openMemberPicker();
    void createGroupSpaceRecode(const platform::Notification& note);
    void loginFinishedNotification();
    // Shows the portrait of the record (none: the stored one is asked for).
    void initUserInfo(const std::shared_ptr<CARespUserInfoExt>& info);
    void refreshPortrait();
    void click_capacity(std::int64_t tag);
    virtual void setBtnBackground(const std::shared_ptr<platform::ui::Button>& button, bool selected);
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    void cancelBtn_Click();
    void showSensitiveTip();

    std::shared_ptr<platform::ui::TextField> txtField_Name;
    std::shared_ptr<platform::ui::Button> selectContact;
    std::shared_ptr<CARespFile> resFile;
    bool bCanCreateGroup = true;
    std::int32_t createBtnType = 0;
    std::int64_t spaceId = 0;
    std::int64_t spaceCapacity = 0;
    std::vector<std::shared_ptr<platform::ui::Button>> capacityButtons;   // 1G, 5G, 10G, no limit
    std::shared_ptr<platform::ui::ImageView> personImageView;
    std::shared_ptr<platform::ui::ActivityIndicatorView> progressInd;
    std::shared_ptr<IconTitleTipViewController> tipController;
    std::shared_ptr<platform::ui::View> childView, twoGSView;
    std::shared_ptr<platform::ui::Label> lblgs;
    // How many portraits were asked for by address (for the tests of the portrait's source).
    std::int64_t portraitFetches = 0;

protected:
    virtual bool isTabletForm() const { return false; }
    bool _hasAddNotification = false;

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    std::shared_ptr<class CreateGroupSpaceProfileAsk> profileAsk_;
};

class CreateGroupSpaceViewController_iPad : public CreateGroupSpaceViewController {
public:
    static constexpr const char* kNibName = "CreateGroupSpaceViewController_iPad";
    CreateGroupSpaceViewController_iPad() : CreateGroupSpaceViewController(kNibName) {}

    void viewDidLoad() override;
    void openMemberPicker() override;
    void setBtnBackground(const std::shared_ptr<platform::ui::Button>& button, bool selected) override;

    // Whether the name may be edited (not for a folder from the file browser).
    bool txtCanEdit = true;

protected:
    bool isTabletForm() const override { return true; }
};
