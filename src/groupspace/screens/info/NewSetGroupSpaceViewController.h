// The older settings panel of one group: the member grid (creator first, the members, and for the
// creator an add and a remove entry), rows of four; a delete mode in which the creator removes
// members one by one; and one button at the bottom that dissolves the group (creator) or leaves
// it (everyone else) after a confirmation. The tablet form is a custom modal panel. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "shell/base/CloudBaseController.h"

class CARespGroupSpaceMember;
class CARespListGroupSpace_GroupSpace;
class CloudAPIError;
class RemoteImageView;
class SetGroupSpaceManager;
struct GroupSpaceSysModel;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class ProgressHUD;
}  // namespace platform::ui

using GroupSpaceGridRow = std::vector<std::shared_ptr<CARespGroupSpaceMember>>;

// One grid row of up to four entries. Each column's picture, badge, name and delete button are
// found by tag (100, 110, 120, 130 + column); the add and remove entries are views tagged 1000 and
// 1001 with their labels 2000 and 2001.
class NewSetGroupSpaceCell : public platform::ui::TableViewCell {
public:
    static constexpr std::int64_t kColumns = 4;
    NewSetGroupSpaceCell();

    std::shared_ptr<RemoteImageView> imageAtIndex(std::int64_t column) const;
    std::shared_ptr<platform::ui::ImageView> rightsAtIndex(std::int64_t column) const;
    std::shared_ptr<platform::ui::Label> nameAtIndex(std::int64_t column) const;
    std::shared_ptr<platform::ui::Button> buttonAtIndex(std::int64_t column) const;
    void prepareForReuse() override;
    void OperButtonHidden(bool hidden);
    void setData(const GroupSpaceGridRow& row);
    void setMember(const std::shared_ptr<CARespGroupSpaceMember>& entry, std::int64_t column);
    // The delete look: members show their delete button and no badge; the creator and the add and
    // remove entries show none.
    void switchCellModel(const GroupSpaceGridRow& row);
    static std::string getMemberQutoe(const CARespGroupSpaceMember& member);
    static std::string getUsefulName(const CARespGroupSpaceMember& member);
    static bool isMainGroup(const CARespGroupSpaceMember& entry);
    static std::string defaultMemberHeaderImg() { return "setting_user_icon.png"; }

    std::string buttonImg;
    // The add (1000) and remove (1001) buttons.
    std::function<void(std::int64_t tag)> selAction;
    // A tap on a member's picture or delete button, with its column.
    std::function<void(NewSetGroupSpaceCell& cell, std::int64_t column)> panAction;
    // A tap elsewhere in the row while in delete mode.
    std::function<void()> rowAction;
    std::shared_ptr<platform::ui::View> lineUp, lineDown, lineLeft, lineRight;

private:
    std::shared_ptr<platform::ui::View> slotView(std::int64_t tag) const;
    void createOper(std::int64_t column, const std::string& image, std::int64_t tag, const std::string& name,
                    std::int64_t labelTag);
    unsigned wiredColumns_ = 0;   // columns whose picture and delete button answer taps
};

// An option row (only shown when the manager supplies a second section).
class setGroupSpaceCustomCell : public platform::ui::TableViewCell {
public:
    setGroupSpaceCustomCell();
    std::shared_ptr<platform::ui::Label> name, detailInfo;
    std::shared_ptr<platform::ui::ImageView> headerImg, arrorwImg;
    std::shared_ptr<platform::ui::View> lineUp, lineDown, lineRight, lineLeft;
};

class NewSetGroupSpaceViewController : public CloudBaseController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public platform::ui::AlertViewDelegate {
public:
    static constexpr const char* kNibName = "NewSetGroupSpaceViewController";
    enum Mode : unsigned { kNormalMode = 0, kDeleteMode = 1 };

    explicit NewSetGroupSpaceViewController(std::string nibName = kNibName);
    ~NewSetGroupSpaceViewController() override;

    void setGroupSpaceId(std::int64_t id) { groupSpaceId = id; }
    void setGSpaceName(std::string name) { groupSpaceName = std::move(name); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void initForAppear();
    void getCacheGroupSpaceList();
    void getGroupSpaceProperty();
    void updateGroupSpaceFileListRecode(const CloudAPIError& error);
    void addNotification();
    void removeNotification();

    // Table.
    std::int64_t numberOfSectionsInTableView(platform::ui::TableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, std::int64_t section) override;
    void tableViewWillDisplayCell(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                  const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    void createMemberListCell(const GroupSpaceGridRow& row, NewSetGroupSpaceCell& cell);

    // Grid actions.
    void operBtnAction(std::int64_t tag);
    virtual void addContactMember();
    // The member at the tapped cell's row and column, when the grid holds one there and it is not
    // the creator's entry.
    void deleteMemberaction(NewSetGroupSpaceCell& cell, std::int64_t column);
    void handlePan();
    void modifyMemberList(const CARespGroupSpaceMember& member);
    void modifyMemberGroupSpaceResp(const CloudAPIError& error);
    void capacityViewReturn(std::int64_t quota);
    static std::string getCapacity(std::int64_t quota);
    bool userHasRight() const;

    // Dissolve or leave.
    void logoutBtnClick(std::int64_t tag);
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    virtual void operBtnClick();
    void cancelGroupSpaceRecode(const platform::Notification& note);
    void exitGroupSpaceRecode(const platform::Notification& note);

    void addHudWithStr(const std::string& text);
    void hudWasHidden();
    void groupspaceHasNoMemberTip();
    void groupspaceHasNoRightsTip();
    static double getTitleHeight();
    // The grid rows of the manager's first section (none before the information came).
    std::vector<GroupSpaceGridRow> gridRows() const;

    std::int64_t groupSpaceId = 0;
    std::string groupSpaceName;
    std::shared_ptr<CARespListGroupSpace_GroupSpace> respFile;
    // The group's folder in the cached group list, sent with a dissolve (0 when not listed).
    std::int64_t respFolderId = 0;
    std::shared_ptr<SetGroupSpaceManager> setGSManager;
    std::vector<double> heightArr;
    std::vector<double> sectionSpaceArr;
    unsigned current_mode = kNormalMode;
    std::int64_t current_type = 0;
    std::int64_t currentlogout_type = 0;
    bool bAddNty = false;
    std::shared_ptr<platform::ui::TableView> setGSTableView;
    std::shared_ptr<platform::ui::Button> logoutBtn;
    std::shared_ptr<platform::ui::ProgressHUD> progressHud;
    // Option rows (section 1), when supplied.
    std::vector<GroupSpaceSysModel> optionRows;

protected:
    virtual bool isTabletForm() const { return false; }
    std::shared_ptr<platform::ui::AlertView> confirm_;

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    // Itself while an exit or cancellation is out, so that its outcome is told after the panel closed.
    std::shared_ptr<NewSetGroupSpaceViewController> awaitingAnswer_;
};

class NewSetGroupSpaceViewController_iPad : public NewSetGroupSpaceViewController {
public:
    NewSetGroupSpaceViewController_iPad() = default;
    void viewDidLoad() override;
    void navBackPoppverViewController();
    void operBtnClick() override;
    void addContactMember() override;

protected:
    bool isTabletForm() const override { return true; }
};
