// The information page of one group ("群资料"): name, introduction, member count and grid, link,
// QR code, share, own name, notification and public switches, join mode and the role's button;
// and the full member list built on it. Settings changed on the page are sent once, when it
// closes. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListViewController.h"
#include "groupspace/GroupSpaceModels.h"
#include "groupspace/screens/list/GroupSpaceShareMenus.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/font.h"

class ButtonViewCellData;
class GroupSpaceAuthenticationView;
class GroupSpaceInfoCell;
class GroupSpaceOptionPublicCell;
class IconTitleConfirmViewController;

class GroupSpaceInfoController : public CloudListViewController,
                                 public GroupSpaceAuthenticationMenuDelegate,
                                 public OtherShareViewDelegate {
public:
    static constexpr const char* kNibName = "GroupSpaceInfoController";

    explicit GroupSpaceInfoController(std::int64_t groupSpaceId = 0);
    ~GroupSpaceInfoController() override;
    static std::shared_ptr<GroupSpaceInfoController> initWithSpaceId(std::int64_t groupSpaceId);
    static std::shared_ptr<GroupSpaceInfoController> initWithListSpaceInfo(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record);
    template <class Page>
    static std::shared_ptr<Page> makeWithListSpaceInfo(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) {
        auto page = std::make_shared<Page>(record ? record->groupSpaceId : 0);
        page->listSpaceInfo = record;
        if (record) page->groupNumber = record->groupNumber.value_or("");
        return page;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    // Table hooks.
    std::shared_ptr<TableViewData> prePareTableViewData() override;
    std::optional<std::string> getCellIdentifierByItem(const ObjectPtr& item) override;
    double heightForCellItem(const ObjectPtr& item) override;
    void updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const ObjectPtr& item) override;
    void onDidSelectCellItem(const ObjectPtr& item, TableView& tableView) override;
    std::int64_t pageSize() override { return 1000; }
    void addNotification() override;
    void removeNotification() override;
    void reloadTableViewDataSource(bool force) override;
    void refreshTableViewDataSource() override;

    // Loading.
    virtual void getGroupSpaceInfos();
    void getGroupSpaceMemberList();
    virtual void newGroupSpaceInfoRecode(const platform::Notification& note);
    void GroupSpaceMemberListRecode(const platform::Notification& note);
    virtual std::shared_ptr<SectionData> generateMemberlistSection();
    std::string getMyGroupNickName();
    // Looks the signed-in member up in the address book off the main thread; a name found there
    // rebuilds the table.
    void ownNameFromAddressBook();
    platform::Size sizeForGroupName(const std::string& name) const;
    platform::Size sizeForGroupMemo(const std::string& memo) const;
    void initGroupCellDefaultInfo();
    virtual std::shared_ptr<ButtonViewCellData> createButtonViewCellDataWithHeight(double height);
    virtual void clearMembersList();
    virtual void checkAndUpdateGroupSpaceInfo();
    void cancelRemoveMember();

    // Actions.
    void optionSwitchAction(bool on);
    void optionPublicSwitchAction(bool on);
    void groupSpaceAuthentication();
    void setAuthentication();
    void groupAuthenticationType(std::int64_t type) override;
    bool implementsDismissResponse() const override { return true; }
    void dismissWithAnimateResponse() override {}
    void copyGroupLink(const std::string& link);
    void groupQrCode();
    void showShareMenuOtherView();
    void ShareSelOtherType(std::int64_t type) override;
    void shareManage(std::int64_t type);
    void showAllMembers();
    void onClickMember(const GroupSpaceMemberData& item);
    void onClickDeleteMember(const GroupSpaceMemberData& item);
    void checkMemberInfo(const std::shared_ptr<CARespGetGroupSpaceMember_Group>& member, std::int64_t groupSpaceId);
    void addContactMember();
    void removeContactMember();
    void exitButtonClick();
    void removeButtonClick();
    virtual void joinButtonClick();
    void loadExitView(bool exit);
    void quitFromGroupSpace();
    void dissolveGroupSpace();
    void updateGroupmemberNotification(const platform::Notification& note);
    void exitGroupSpaceRecode(const platform::Notification& note);
    void cancelGroupSpaceRecode(const platform::Notification& note);

    std::int64_t groupSpaceId = 0;
    std::string groupNumber;
    std::shared_ptr<CARespGetNewGroupSpaceInfo> listSpaceInfo;
    std::int64_t isPublic = 0;
    std::int64_t rejectGroupNotice = 0;
    std::int64_t joinWay = 0;
    std::int64_t memberListMode = 0;
    double tempMembersHeight = 0;
    platform::Font defGroupNameFont, defGroupMemoFont;
    platform::Size defGroupNameSize, defGroupMemoSize;
    std::shared_ptr<GroupSpaceOptionPublicCell> groupOptionPublic;
    std::shared_ptr<GroupSpaceInfoCell> groupSpaceInfoCell;
    std::shared_ptr<GroupSpaceAuthenticationMenuView> groupAuthentication;
    std::shared_ptr<GroupSpaceAuthenticationView> authenticationView;
    std::shared_ptr<GroupSpaceShareMenuViewController> shareMenuOtherView;
    std::int64_t curShareType = 0;
    std::shared_ptr<IconTitleConfirmViewController> exitTitleMenuView;

protected:
    // The number the page's information request carries, which with the id keys the cached record:
    // none when the id is known; the found-group page sends its number whenever it has one.
    virtual std::string requestNumber() const { return groupSpaceId ? std::string() : groupNumber; }
    // The page's own role: the cached record's.
    std::int64_t cachedRole() const;
    std::shared_ptr<CARespGetNewGroupSpaceInfo> cachedRecord() const;
    std::string signedInLogin() const;
    // Blocks for the grid rows, holding the page weakly.
    void fillGridInput(struct GroupSpaceMemberGridInput& input);
    // The table's height that the screen shows, below its insets.
    double visibleTableHeight() const;
    bool isThisGroup(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) const;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    std::optional<std::pair<std::string, std::string>> ownContactName_;   // login name and contact name
};

class GroupSpaceMemberListViewController : public GroupSpaceInfoController {
public:
    using GroupSpaceInfoController::GroupSpaceInfoController;
    static std::shared_ptr<GroupSpaceMemberListViewController> initWithListSpaceInfo(
        const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) {
        return makeWithListSpaceInfo<GroupSpaceMemberListViewController>(record);
    }

    void viewDidLoad() override;
    void tapOnView();
    void reloadTableViewDataSource(bool force) override;
    std::shared_ptr<TableViewData> prePareTableViewData() override;
    std::shared_ptr<SectionData> generateMemberlistSection() override;
    void updateTitleWithMemberCount(std::int64_t count);
    void clearMembersList() override {}
};
