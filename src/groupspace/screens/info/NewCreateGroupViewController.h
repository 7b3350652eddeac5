// Creating a group from a name ("新建群") and, on the same form, changing an existing group's name
// ("群名称") or introduction ("群介绍"). Names hold at most 255 characters, introductions 200
// (UTF-16 units). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/text_view.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class Button;
class Label;
class ProgressHUD;
}  // namespace platform::ui
class CARespGetNewGroupSpaceInfo;
class IconTitleTipViewController;

// Shows the "sensitive words" tip over the main window, made once into `tip`; shown once at a time.
void showSensitiveWordTip(std::shared_ptr<IconTitleTipViewController>& tip);

class NewCreateGroupViewController : public CloudBaseController, public platform::ui::TextViewDelegate {
public:
    static constexpr const char* kNibName = "NewCreateGroupViewController";
    static constexpr std::size_t kNameLimit = 255;   // bytes (UTF-8), as the service counts a name
    static constexpr std::size_t kMemoLimit = 200;

    explicit NewCreateGroupViewController(std::string nibName = kNibName);
    ~NewCreateGroupViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    virtual void createRightItem();
    virtual void groupNameChanged();
    virtual void groupIntroduceChanged();
    void hiddenGroupIntroduce();
    void SubmitAction();
    void createGroupSpaceRecode(const platform::Notification& note);
    virtual void addNotification();
    void removeNotification();
    void showSensitiveTip();
    virtual std::string introducePlaceholder() const { return " 请编辑您的群资料"; }

    void textViewDidChange(platform::ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(platform::ui::TextView& view, platform::ui::TextRange range,
                                         const std::string& replacement) override;

    std::shared_ptr<platform::ui::TextView> groupName, groupIntroduce;
    std::shared_ptr<platform::ui::Label> nameLabel, introduceLabel, placeholderNameLable, placeholderLable;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::shared_ptr<platform::ui::View> contentView;
    std::int64_t groupSpaceId = 0;
    std::shared_ptr<CARespGetNewGroupSpaceInfo> groupSpaceInfo;
    std::shared_ptr<IconTitleTipViewController> tipController;

protected:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

class SetGroupInfoViewController : public NewCreateGroupViewController {
public:
    // From "SetGroupSpaceNameViewController" (name) or "SetGroupIntroductionViewController".
    static std::shared_ptr<SetGroupInfoViewController> make(bool name);
    explicit SetGroupInfoViewController(std::string nibName) : NewCreateGroupViewController(std::move(nibName)) {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void createRightItem() override;
    void addNotification() override;
    void groupNameChanged() override;
    std::string introducePlaceholder() const override { return " 请输入群介绍"; }
    void mobileGroupIntroduce();
    void changeGroupInfo();
    void newGroupSpaceInfoRecode(const platform::Notification& note);
    void setGroupSpaceInfoRecode(const platform::Notification& note);
    void fillFields();

    bool isSetGroupName = true;
};
