// The audit of join requests: the block requests (list the waiting requests of a group, accept or
// reject one), the tips bar "申请加入 (n)" the activity feed shows to the creator and administrators,
// and the list screen "申请加入" where each request is accepted or rejected; an acceptance leads on
// to the remark-name editor. Nothing here goes through the group request manager. Main thread,
// except the request blocks (API thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "groupspace/CloudDisplayNameRule.h"
#include "groupspace/GroupSpaceUIHooks.h"
#include "groupspace/GroupSpaceModels.h"
#include "platform/ui/table_view_cell.h"
#include "shell/base/CloudBaseController.h"

class AUListWorkerAdapter;
class CARespAuditMember;
class CARespGetNewGroupSpaceInfo;
class CloudAPIError;
class RefreshHeader;
class RemoteImageView;

namespace platform::ui {
class Button;
class Label;
class NavigationController;
}  // namespace platform::ui

using AuditMemberPtr = std::shared_ptr<CARespAuditMember>;
using AuditMemberList = std::vector<AuditMemberPtr>;

class GroupSpaceAuditWorker {
public:
    GroupSpaceAuditWorker() = delete;
    // The first 100 waiting requests (none on failure) and the error; on the API thread.
    static void listAudit(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& group,
                          std::function<void(std::optional<AuditMemberList>, const CloudAPIError&)> resultBlock);
    // Status 1 to accept, 2 to reject; the block hears the error on the API thread.
    static void auditGroupMember(const AuditMemberPtr& member, bool isAccept,
                                 std::function<void(const CloudAPIError&)> resultBlock);
};

// Audit states of a row.
enum GroupSpaceAuditState : std::int64_t { kAuditWaiting = 1, kAuditAccepted = 2, kAuditRejected = 3, kAuditSending = 4 };

class GroupSpaceAuditLisWorkerDelegate {
public:
    virtual ~GroupSpaceAuditLisWorkerDelegate() = default;
    virtual void accept(std::uint64_t index) = 0;
    virtual void reject(std::uint64_t index) = 0;
};

class GroupSpaceAuditDisplayData : public platform::Object {
public:
    std::string userAccount, joinMsg, nickName, iconUrl;
    std::int64_t state = kAuditWaiting;
    std::uint64_t index = 0;
    std::weak_ptr<GroupSpaceAuditLisWorkerDelegate> delegate;
};

// contact name, nickname, else the account without the operator's mail-domain suffix.
class GroupSpaceAuditListRule : public CloudDisplayNameRule {
public:
    static std::shared_ptr<CloudDisplayNameRule> rule() { return std::make_shared<GroupSpaceAuditListRule>(); }
    std::optional<std::string> applyParam(const CloudDisplayNameParam& param) const override;
};

class GroupSpaceAuditCell : public platform::ui::TableViewCell {
public:
    GroupSpaceAuditCell() : TableViewCell(Style::Default, "GroupSpaceAuditCell") {}
    static double heightForCell() { return 65; }
    void awakeFromNib();
    // A state text hides the buttons; none shows them.
    void showState(const std::optional<std::string>& text);
    void acceptAction() {
        if (acceptBlock) acceptBlock();
    }
    void rejectAction() {
        if (rejectBlock) rejectBlock();
    }
    void prepareForReuse() override;

    std::shared_ptr<RemoteImageView> iconView;
    std::shared_ptr<platform::ui::Label> userName, joinMsg, labelState;
    std::shared_ptr<platform::ui::Button> btnAccept, btnReject;
    std::function<void()> acceptBlock, rejectBlock;
    std::weak_ptr<GroupSpaceAuditDisplayData> shownData;
};

class GroupSpaceAuditItemWorker : public RowItemWorker {
public:
    static constexpr const char* cellNibName() { return "GroupSpaceAuditCell"; }
    CellPtr newItemView(const IndexPath&) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr&) override { return GroupSpaceAuditCell::heightForCell(); }
    static std::string getUserName(const GroupSpaceAuditDisplayData& data);
};

class GroupSpaceAuditListWorker : public BaseListWorker {
public:
    // Every row waits again.
    void updateSourceList(const AuditMemberList& list);
    // Stored only for an index inside the list; the list is rebuilt either way.
    void setAuditState(std::int64_t state, std::uint64_t index);
    // 1 outside the list.
    std::int64_t getAuditStateWithIndex(std::uint64_t index) const;
    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;

    std::vector<std::int64_t> auditStateArray;
    std::weak_ptr<GroupSpaceAuditLisWorkerDelegate> delegate;

private:
    void rebuildAndReport();
};

class GroupSpaceAuditListViewController : public CloudBaseController,
                                          public GroupSpaceAuditLisWorkerDelegate,
                                          public GroupSpaceIdScreen {
public:
    static constexpr const char* kTitle = "申请加入";

    GroupSpaceAuditListViewController(std::shared_ptr<CARespGetNewGroupSpaceInfo> group = nullptr,
                                      std::optional<AuditMemberList> list = std::nullopt);
    // A push message's opening: a record holding only the id, the list loaded on appearance.
    void initWithGroupSpaceId(std::int64_t groupSpaceId) override;
    static std::shared_ptr<GroupSpaceAuditListViewController> initWithGroupSpaceInfo(
        std::shared_ptr<CARespGetNewGroupSpaceInfo> group, std::optional<AuditMemberList> list);
    ~GroupSpaceAuditListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void refresh();
    AuditMemberPtr getMemberByIndex(std::int64_t index) const;
    void accept(std::uint64_t index) override;
    void reject(std::uint64_t index) override;
    // The remark-name proposal (the edit-memo rule); none for no member.
    static std::optional<std::string> getUserName(const AuditMemberPtr& member);

    std::shared_ptr<CARespGetNewGroupSpaceInfo> groupSpaceInfo;
    std::optional<AuditMemberList> auditList;
    std::shared_ptr<GroupSpaceAuditListWorker> groupSpaceAuditListWorker;
    std::shared_ptr<AUListWorkerAdapter> listAdapter;
    std::shared_ptr<RefreshHeader> refreshHeader;
    std::vector<AuditObject> stateArray;
    bool bCanSetState = false;

private:
    void decide(std::uint64_t index, bool isAccept);
    // The list now shown, to tell whether an answer still belongs to it.
    std::shared_ptr<int> listGeneration_ = std::make_shared<int>(0);
};

class GroupSpaceAuditTipsView : public platform::ui::View {
public:
    // The view of the interface description, with a tap that runs the block.
    static std::shared_ptr<GroupSpaceAuditTipsView> initWithTapResultBlock(std::function<void()> block);
    void handleTapGesture() {
        if (tapResultBlock) tapResultBlock();
    }

    std::shared_ptr<platform::ui::Label> labelEnter;
    std::function<void()> tapResultBlock;
};

struct GroupSpaceAuditListParam {
    std::shared_ptr<platform::ui::NavigationController> navigationController;
};

class GroupSpaceAudit : public platform::Object, public std::enable_shared_from_this<GroupSpaceAudit> {
public:
    explicit GroupSpaceAudit(std::shared_ptr<CARespGetNewGroupSpaceInfo> group) : groupSpaceInfo(std::move(group)) {}
    // A list screen that loads the requests itself.
    std::shared_ptr<GroupSpaceAuditListViewController> getAuditListController();
    // On the main queue: the tips view for at least one waiting request, else none.
    void getAuditTipsView(const GroupSpaceAuditListParam& param,
                          std::function<void(std::shared_ptr<GroupSpaceAuditTipsView>)> resultBlock);

    std::shared_ptr<CARespGetNewGroupSpaceInfo> groupSpaceInfo;
    std::shared_ptr<GroupSpaceAuditTipsView> auditTipsView;
};

