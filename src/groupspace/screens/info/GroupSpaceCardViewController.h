// The card of one member ("群名片"): picture, display name, account and the actions the viewer's
// role allows on the member (make or unmake an administrator, remove, edit the name in the
// group). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
class CARespGetGroupSpaceMember_Group;
class RemoteImageView;

class GroupSpaceCardViewController : public CloudBaseController {
public:
    static constexpr const char* kNibName = "GroupSpaceCardViewController";

    GroupSpaceCardViewController(std::shared_ptr<CARespGetGroupSpaceMember_Group> member, std::int64_t groupSpaceId);
    static std::shared_ptr<GroupSpaceCardViewController> initGroupCardController(
        std::shared_ptr<CARespGetGroupSpaceMember_Group> member, std::int64_t groupSpaceId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadMemberInfo();
    void ShowButInfo();
    void editNameBtnShow();
    void SetAdministrator_Click();
    void RemoveMember_Click();
    void editUserNameAction();
    // 0 make administrator, 1 remove, 2 take the role away.
    void groupSetAuthoriey(int action);
    void updateGroupSpaceMember(const platform::Notification& note);
    // The viewer's role from the cached group record; 0 without one.
    std::int64_t viewerRole() const;

    std::shared_ptr<CARespGetGroupSpaceMember_Group> memberInfo;
    std::int64_t groupSpaceId = 0;
    std::shared_ptr<RemoteImageView> imageView;
    std::shared_ptr<platform::ui::Label> nameLabel, mailLabel;
    std::shared_ptr<platform::ui::Button> setAdministratorBut, removeMemberBut, editUserNameButton;
    std::shared_ptr<platform::ui::View> contentView;

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
