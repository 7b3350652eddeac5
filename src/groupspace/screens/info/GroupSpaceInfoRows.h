// The rows of the group information page and of the found-group page (name, introduction, member
// count, link, QR code, share, join mode, own name, the two switches) and the member grid rows with
// their member views. Each row is a ListBaseData naming the description its cell loads from.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListViewController.h"
#include "groupspace/GroupSpaceModels.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/table_view_cell.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class Switch;
class TapGestureRecognizer;
}  // namespace platform::ui
class RemoteImageView;

// --- Information rows.

class GroupSpaceInfoCellData : public ListBaseData {
public:
    std::string getNibIdentify() const override;
    virtual std::string defaultNibIdentify() const { return "GroupSpaceInfoCell"; }
    // Stored, but no row of this family shows its top separator.
    bool showTopLine() const { return false; }
    void setShowTopLine(bool show) { showTopLine_ = show; }

    std::shared_ptr<CARespGetNewGroupSpaceInfo> groupInf;
    std::int64_t infType = 0;
    bool hideBtmLine = false;
    std::string myGroupNickName;

private:
    bool showTopLine_ = false;
};

class GroupSpaceNameCellData : public GroupSpaceInfoCellData {
public:
    GroupSpaceNameCellData() { infType = 1; }
    std::string defaultNibIdentify() const override { return "GroupSpaceNameCell"; }
    platform::Size nameLabelSize;
};

class GroupSpaceMemoCellData : public GroupSpaceInfoCellData {
public:
    GroupSpaceMemoCellData() { infType = 2; }
    std::string defaultNibIdentify() const override { return "GroupSpaceMemoCell"; }
    platform::Size memoLabelSize;
};

class GroupSpaceOptionCellData : public GroupSpaceInfoCellData {
public:
    std::string defaultNibIdentify() const override { return "GroupSpaceOptionCell"; }
};

class GroupSpaceOptionPublicCellData : public GroupSpaceOptionCellData {
public:
    std::string defaultNibIdentify() const override { return "GroupSpaceOptionPublicCell"; }
};

class GroupSpaceInfoCell : public platform::ui::TableViewCell {
public:
    explicit GroupSpaceInfoCell(std::string reuseIdentifier = "GroupSpaceInfoCell");
    void setGroupSpaceInfoCellData(const GroupSpaceInfoCellData& data);
    void prepareForReuse() override;

    std::shared_ptr<platform::ui::Label> nameLabel, memberConut, verifyLabel;
    std::shared_ptr<platform::ui::Button> editBut;
    std::shared_ptr<platform::ui::View> topLine, bottomLine;
};

class GroupSpaceNameCell : public GroupSpaceInfoCell {
public:
    GroupSpaceNameCell();
    void setGroupSpaceNameCellData(const GroupSpaceNameCellData& data);
    std::shared_ptr<platform::ui::View> btmLine;
    std::shared_ptr<platform::ui::Label> nameTipLabel;
};

class GroupSpaceMemoCell : public platform::ui::TableViewCell {
public:
    GroupSpaceMemoCell();
    void setGroupSpaceMemoCellData(const GroupSpaceMemoCellData& data);
    std::shared_ptr<platform::ui::Label> memoTextLabel, memoTipLabel;
    std::shared_ptr<platform::ui::View> btmLine;
};

class GroupSpaceOptionCell : public GroupSpaceInfoCell {
public:
    explicit GroupSpaceOptionCell(std::string reuseIdentifier = "GroupSpaceOptionCell");
    void setGroupSpaceOptionCellData(const GroupSpaceOptionCellData& data);
    void prepareForReuse() override;
    std::shared_ptr<platform::ui::Label> optionTipLabel;
    std::shared_ptr<platform::ui::Switch> optionSwitch;
};

class GroupSpaceOptionPublicCell : public GroupSpaceOptionCell {
public:
    GroupSpaceOptionPublicCell() : GroupSpaceOptionCell("GroupSpaceOptionPublicCell") {}
};

// --- Member grid rows.

class GroupSpaceMemberCellData : public ListBaseData {
public:
    // "MoreGroupSpaceMemberCell" on 667- and 736-point phones, else "GroupSpaceMemberCell".
    std::string getNibIdentify() const override;
    // The places, left to right.
    std::shared_ptr<GroupSpaceMemberData>& place(std::size_t index);
    std::shared_ptr<GroupSpaceMemberData> firstMemData, secondMemData, thirdMemData, fourthMemData, fivethMemData;
    std::int64_t memberMode = 0;
    bool isCreator = false;
    bool showBottomLine = false;
    std::function<void()> onCancelRemoveBlock;
};

// Members a row: 5 on 667- and 736-point phones, else 4.
std::size_t groupSpaceMembersPerRow();

// The grid of a member list. `maxRows` 3 is the information page's grid (a full one ends with the
// add or more item); 0 is the member list's (every member, then add and, from two members, remove).
struct GroupSpaceMemberGrid {
    std::vector<std::shared_ptr<GroupSpaceMemberCellData>> rows;
    bool creator = false;   // C
    bool manages = false;   // M
};
struct GroupSpaceMemberGridInput {
    const CAList<CARespGetGroupSpaceMember_Group>* members = nullptr;
    std::int64_t role = 0;                  // the group record's role
    std::optional<std::string> creatorAccount;   // the record's userAccount
    std::string loginName;
    std::size_t perRow = 4;
    std::size_t maxRows = 3;
    std::int64_t memberMode = 0;
    std::function<void(GroupSpaceMemberData&)> onMember, onDelete;
    std::function<void()> onCancelRemove;
};
GroupSpaceMemberGrid buildGroupSpaceMemberGrid(const GroupSpaceMemberGridInput& input);

class MemberView : public platform::ui::View {
public:
    explicit MemberView(const platform::Rect& frame);
    void layoutSubviews() override;
    void setGroupSpaceMemberData(const std::shared_ptr<GroupSpaceMemberData>& data, bool creator);
    void clearMemberData();
    static std::optional<std::string> imageForRoleType(std::int64_t role);
    void clickMember();
    void clickDeleteMember();

    std::shared_ptr<RemoteImageView> memberImgView;
    std::shared_ptr<platform::ui::ImageView> rightImgView;
    std::shared_ptr<platform::ui::Button> delBtn, imgBtn;
    std::shared_ptr<platform::ui::Label> memNameLabel;
    std::shared_ptr<GroupSpaceMemberData> curMemData;
};

class GroupSpaceMemberCell : public platform::ui::TableViewCell {
public:
    explicit GroupSpaceMemberCell(std::size_t places = 4, std::string reuseIdentifier = "GroupSpaceMemberCell");
    void setGroupSpaceMemberCellData(const GroupSpaceMemberCellData& data);
    void handlePan();
    void prepareForReuse() override;

    std::vector<std::shared_ptr<MemberView>> memberViews;   // first … fourth (… fifth)
    std::shared_ptr<platform::ui::View> btmLine;
    std::function<void()> onCancelRemoveBlock;
    std::shared_ptr<platform::ui::TapGestureRecognizer> maskTapGesture;
};

class MoreGroupSpaceMemberCell : public GroupSpaceMemberCell {
public:
    MoreGroupSpaceMemberCell() : GroupSpaceMemberCell(5, "MoreGroupSpaceMemberCell") {}
};
