// The two pickers that add people to a group by mobile number: CreateSpaceSelectMemberViewController
// (contact picker, newer member request) and SpaceSelectTelViewController (indexed number picker
// with a right, older group update), with its tablet form. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/screens/ContactSelectViewController.h"
#include "contacts/screens/SelectContactBaseViewCtr.h"
#include "platform/foundation/notification_center.h"

class CARespGetNewGroupSpaceInfo;
class CARespGroupSpaceMember;
class CloudAPIError;

// A number from the address book or typed, as it may enter a member list: digits only, and a
// mobile number; none otherwise (an entry holding ":" or ";" never passes).
std::optional<std::string> groupSpaceMemberNumber(const std::string& number);

class CreateSpaceSelectMemberViewController : public ContactSelectViewController {
public:
    explicit CreateSpaceSelectMemberViewController(std::shared_ptr<CARespGetNewGroupSpaceInfo> space = nullptr);
    ~CreateSpaceSelectMemberViewController() override;
    static std::shared_ptr<CreateSpaceSelectMemberViewController> initCreateSpaceSelectView(
        std::shared_ptr<CARespGetNewGroupSpaceInfo> space);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void rightBun() override;
    void addMemberList(const PersonContactList& contacts);
    void updateGroupmemberNotification(const platform::Notification& note);
    void updateGroupmemberSuccess();
    void showGroupSpaceFileManage(bool animated);
    void addNotify();
    void rmvNotify();

    std::shared_ptr<CARespGetNewGroupSpaceInfo> groupSpaceInfo;
    bool addNty = false;

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

class SpaceSelectTelViewController : public SelectContactBaseViewCtr {
public:
    SpaceSelectTelViewController() = default;
    static std::shared_ptr<SpaceSelectTelViewController> initWithParamSpaceIdViewType(std::int64_t groupSpaceId,
                                                                                     std::int32_t viewType);
    void viewDidLoad() override;

    std::optional<std::string> _getViewTitle() const override { return "添加联系人"; }
    std::optional<std::string> _getRightItemTitle() const override { return std::nullopt; }
    void _getDataSource() override;
    std::shared_ptr<PersonContact> createCustomPsrsonWithSearchItem(const std::string& text) override;
    void confirmAction() override;
    void selectOpType(std::int64_t tag);
    virtual void getEditType(std::int64_t type);
    static std::optional<std::string> getOpRight(std::int64_t type);
    void addMemberList(const PersonContactList& contacts);
    void setGroupSpaceResp(const CloudAPIError& error);

    std::int64_t groupSpaceId = 0;
    std::int32_t viewType = 0;
    std::int64_t editType = 0;
    std::vector<std::shared_ptr<CARespGroupSpaceMember>> listArr;
};

class SpaceSelectTelViewController_iPad : public SpaceSelectTelViewController {
public:
    void viewDidLoad() override;
    void getEditType(std::int64_t type) override;
    std::shared_ptr<platform::ui::View> editClickBtn, uploadClickBtn, readClickBtn;
};
