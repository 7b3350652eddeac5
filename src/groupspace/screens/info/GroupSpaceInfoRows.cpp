/*
 * Rows of a group's information page are built and filled here, together with the grid of its
 * members. Each cell lays out its views once, against a fixed starting width, and a setter then
 * fills them from a row record; since cells are reused, the setters and prepareForReuse must
 * between them undo what the previous row showed. buildGroupSpaceMemberGrid turns the member list
 * into row records with a few places each, and GroupSpaceMemberCell hands every place to one
 * MemberView. Taps travel back the other way, through the blocks that the grid builder copied from
 * its input into the records.
 */
#include "groupspace/screens/info/GroupSpaceInfoRows.h"

#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "groupspace/CloudDisplayNameRule.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/switch.h"
#include "storage/UtilUI.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::View;

namespace {

// Starting width for the frames below; the autoresizing masks carry the layout over to the real
// width of the table.
constexpr double kRowWidth = 320;

// Shared look of the labels in this file: system font in the given size and colour, with alignment
// and resizing left to the caller.
std::shared_ptr<Label> infoLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    return label;
}

// Hairline from the 15 point margin to the right edge. The flexible top margin holds it at a fixed
// distance from the bottom: a line at 49.5 in a 50 point row moves to 79.5 when the row grows to
// 80. A line for the top edge has to replace this mask.
std::shared_ptr<View> separator(double y, double height) {
    auto line = std::make_shared<View>(Rect(15, y, kRowWidth - 15, 0.5));
    line->setBackgroundColor(Color::rgb(220, 220, 220));
    line->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    (void)height;
    return line;
}

// These names must match what the row records return from getNibIdentify, as that string is what
// picks the cell. Every call of a block makes a new cell.
CV_REGISTER_NIB("GroupSpaceInfoCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<GroupSpaceInfoCell>()};
});
CV_REGISTER_NIB("GroupSpaceNameCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<GroupSpaceNameCell>()};
});
CV_REGISTER_NIB("GroupSpaceMemoCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<GroupSpaceMemoCell>()};
});
CV_REGISTER_NIB("GroupSpaceOptionCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<GroupSpaceOptionCell>()};
});
CV_REGISTER_NIB("GroupSpaceOptionPublicCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<GroupSpaceOptionPublicCell>()};
});
CV_REGISTER_NIB("GroupSpaceMemberCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<GroupSpaceMemberCell>()};
});
CV_REGISTER_NIB("MoreGroupSpaceMemberCell", [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<MoreGroupSpaceMemberCell>()};
});

// An absent value becomes an empty string, so that a label is overwritten and does not keep the
// previous row's text.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

}  // namespace

// --- Information rows

std::string GroupSpaceInfoCellData::getNibIdentify() const {
    // A name set on the record itself wins over the default of its class.
    return nibIdentify.empty() ? defaultNibIdentify() : nibIdentify;
}

// All possible parts of an information row are created up front, and the setter shows those its
// type needs. The two grey value labels start hidden because several types have no value.
GroupSpaceInfoCell::GroupSpaceInfoCell(std::string reuseIdentifier) : TableViewCell(Style::Default, std::move(reuseIdentifier)) {
    setFrame({0, 0, kRowWidth, 50});
    contentView()->setFrame(bounds());   // the lines below are placed in the row's own height
    const auto& content = contentView();
    content->setBackgroundColor(Color::white());
    nameLabel = infoLabel({15, 0, 180, 50}, 15, Color::rgb(51, 51, 51));
    nameLabel->setAutoresizingMask(View::FlexibleHeight);
    memberConut = infoLabel({150, 0, 140, 50}, 14, Color::rgb(153, 153, 153));
    memberConut->setTextAlignment(platform::TextAlignment::Right);
    memberConut->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleHeight);
    memberConut->setHidden(true);
    verifyLabel = infoLabel({130, 0, 160, 50}, 14, Color::rgb(153, 153, 153));
    verifyLabel->setTextAlignment(platform::TextAlignment::Right);
    verifyLabel->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleHeight);
    verifyLabel->setHidden(true);
    editBut = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(kRowWidth - 26, 17, 16, 16));
    editBut->setImage(platform::Image::named("setting_leftArrows.png"));
    // Without interaction the arrow lets a touch through to the row, so tapping it selects the row
    // like any other spot.
    editBut->setUserInteractionEnabled(false);
    editBut->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin | View::FlexibleBottomMargin);
    topLine = separator(0, 50);
    topLine->setAutoresizingMask(View::FlexibleWidth);
    bottomLine = separator(49.5, 50);
    for (const auto& view : std::vector<std::shared_ptr<View>>{nameLabel, memberConut, verifyLabel, editBut, topLine, bottomLine})
        content->addSubview(view);
}

// Types 5, 6 and 8 do not touch the value labels in the setter, so a cell that last showed a count
// or join mode would keep showing it without this.
void GroupSpaceInfoCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    memberConut->setHidden(true);
    verifyLabel->setHidden(true);
}

// infType selects caption, value label and arrow. With 12 members of at most 200, type 3 puts the
// count in the caption, "群成员(12/200)", while type 4 shows "12/200" in the label on the right.
// Without a group record both read "0/0".
void GroupSpaceInfoCell::setGroupSpaceInfoCellData(const GroupSpaceInfoCellData& data) {
    topLine->setHidden(!data.showTopLine());
    bottomLine->setHidden(data.hideBtmLine);
    // Shown before the switch, because types 4 and 8 hide the arrow and a reused cell may still
    // have it hidden from such a row.
    editBut->setHidden(false);
    const auto& group = data.groupInf;
    const std::string count = group ? std::to_string(group->memberCount) + "/" + std::to_string(group->maxMemberCount) : "0/0";
    switch (data.infType) {
    case 3:
        memberConut->setHidden(true);
        nameLabel->setText("群成员(" + count + ")");
        break;
    case 4:
        nameLabel->setText("群成员");
        memberConut->setHidden(false);
        memberConut->setText(count);
        editBut->setHidden(true);
        break;
    case 5: nameLabel->setText("分享该群"); break;
    case 6: nameLabel->setText("群二维码"); break;
    case 8:
        nameLabel->setText("复制群链接");
        editBut->setHidden(true);
        break;
    case 9:
        nameLabel->setText("身份验证");
        memberConut->setHidden(true);
        verifyLabel->setHidden(false);
        if (group && group->joinType == 1) verifyLabel->setText("允许任何人加入");
        else if (group && group->joinType == 2) verifyLabel->setText("需要身份验证");
        break;
    case 12:
        nameLabel->setText("我在本群的昵称");
        memberConut->setHidden(true);
        verifyLabel->setHidden(false);
        verifyLabel->setText(data.myGroupNickName);
        break;
    default: break;
    }
}

// Reuses the base row's nameLabel for the value instead of the caption, and adds a caption label
// of its own. The value spans 80 to 280, which leaves the arrow at 294 free.
GroupSpaceNameCell::GroupSpaceNameCell() : GroupSpaceInfoCell("GroupSpaceNameCell") {
    nameTipLabel = infoLabel({15, 12, 60, 21}, 15, Color::rgb(51, 51, 51));
    nameTipLabel->setText("群名称");
    nameTipLabel->setAutoresizingMask(View::FlexibleBottomMargin);
    // The name sits right of the caption and wraps up to three lines.
    nameLabel->setFrame({80, 12, 200, 21});
    nameLabel->setFont(platform::Font::system(13));
    nameLabel->setNumberOfLines(3);
    // Flexible height keeps the 29 points around the label constant: it is 21 high in a 50 point
    // row and 57 in an 86 point one, so the row must be made taller for a long name to wrap.
    nameLabel->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    btmLine = separator(49.5, 50);
    contentView()->addSubview(nameTipLabel);
    contentView()->addSubview(btmLine);
}

// The alignment follows the size measured beforehand and stored in the record: a height above 20
// counts as more than one line and reads from the left, while a single line sits at the right
// edge. The stored size must therefore belong to the name being shown.
void GroupSpaceNameCell::setGroupSpaceNameCellData(const GroupSpaceNameCellData& data) {
    topLine->setHidden(true);
    nameLabel->setText(data.groupInf ? text(data.groupInf->groupName) : "");
    memberConut->setHidden(true);
    nameLabel->setTextAlignment(data.nameLabelSize.height > 20 ? platform::TextAlignment::Left
                                                               : platform::TextAlignment::Right);
}

// Built directly on TableViewCell, so it has no arrow and no value labels to reset. As in the name
// row, the text grows with the row, here up to six lines.
GroupSpaceMemoCell::GroupSpaceMemoCell() : TableViewCell(Style::Default, "GroupSpaceMemoCell") {
    setFrame({0, 0, kRowWidth, 45});
    contentView()->setFrame(bounds());   // the lines below are placed in the row's own height
    contentView()->setBackgroundColor(Color::white());
    memoTipLabel = infoLabel({15, 12, 60, 21}, 15, Color::rgb(51, 51, 51));
    memoTipLabel->setText("群介绍");
    memoTextLabel = infoLabel({80, 12, 200, 21}, 13, Color::rgb(153, 153, 153));
    memoTextLabel->setNumberOfLines(6);
    memoTextLabel->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    btmLine = separator(44.5, 45);
    contentView()->addSubview(memoTipLabel);
    contentView()->addSubview(memoTextLabel);
    contentView()->addSubview(btmLine);
}

void GroupSpaceMemoCell::setGroupSpaceMemoCellData(const GroupSpaceMemoCellData& data) {
    memoTextLabel->setText(data.groupInf ? text(data.groupInf->memo) : "");
    // Same threshold as for the name: up to 20 points is one line, set to the right; anything
    // higher is wrapped text, set to the left.
    memoTextLabel->setTextAlignment(data.memoLabelSize.height > 20 ? platform::TextAlignment::Left
                                                                   : platform::TextAlignment::Right);
}

// An information row with a switch where the arrow would be. The switch ends at 305, leaving a 15
// point margin, and its flexible top and bottom margins let it shift as the row grows. The tip
// label ends at 60, so a row that shows it must be at least that high to hold it.
GroupSpaceOptionCell::GroupSpaceOptionCell(std::string reuseIdentifier) : GroupSpaceInfoCell(std::move(reuseIdentifier)) {
    editBut->setHidden(true);
    optionSwitch = std::make_shared<platform::ui::Switch>(Rect(kRowWidth - 66, 10, 51, 31));
    optionSwitch->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin | View::FlexibleBottomMargin);
    optionSwitch->setAccessibilityLabel("开关");
    optionTipLabel = infoLabel({15, 42, 220, 18}, 12, Color::rgb(153, 153, 153));
    optionTipLabel->setHidden(true);
    contentView()->addSubview(optionSwitch);
    contentView()->addSubview(optionTipLabel);
}

// The tip belongs to the public switch (type 11); hiding it here keeps it off a row of type 10
// that gets the same cell.
void GroupSpaceOptionCell::prepareForReuse() {
    GroupSpaceInfoCell::prepareForReuse();
    optionTipLabel->setHidden(true);
}

void GroupSpaceOptionCell::setGroupSpaceOptionCellData(const GroupSpaceOptionCellData& data) {
    topLine->setHidden(true);
    bottomLine->setHidden(data.hideBtmLine);
    editBut->setHidden(true);
    const auto& group = data.groupInf;
    if (data.infType == 10) {
        nameLabel->setText("接收群动态通知");
        optionSwitch->setAccessibilityLabel("群动态通知开关");
        // The caption speaks of receiving notices but the field of rejecting them, so the sense is
        // turned round: 2 shows the switch on, 1 shows it off.
        if (group && group->rejectGroupNotice == 2) optionSwitch->setOn(true);
        else if (group && group->rejectGroupNotice == 1) optionSwitch->setOn(false);
    } else if (data.infType == 11) {
        nameLabel->setText("公开群");
        // Lifted and shortened to end at 38, which makes room for the tip line that starts at 42.
        nameLabel->setFrame({15, 8, 180, 30});
        optionSwitch->setAccessibilityLabel("公开群开关");
        optionTipLabel->setHidden(false);
        if (group && group->pubType == 1) {
            optionTipLabel->setText("任何人可查找到该群");
            optionSwitch->setOn(true);
        } else if (group && group->pubType == 2) {
            optionTipLabel->setText("该群不可查找");
            optionSwitch->setOn(false);
        }
    }
}

// --- Member grid rows

std::size_t groupSpaceMembersPerRow() { return (isRunningOniPhone6() || isRunningOniPhone6Plus()) ? 5 : 4; }

// The device test is the same as in groupSpaceMembersPerRow and has to stay in step with it: one
// decides how many places a record fills, the other which cell draws them.
std::string GroupSpaceMemberCellData::getNibIdentify() const {
    if (!nibIdentify.empty()) return nibIdentify;
    return (isRunningOniPhone6Plus() || isRunningOniPhone6()) ? "MoreGroupSpaceMemberCell" : "GroupSpaceMemberCell";
}

// Returns a reference into the record, so callers can assign a place as well as read it. Index 4
// and everything above it map to the fifth place; with more than five members per row, later ones
// would overwrite earlier ones there.
std::shared_ptr<GroupSpaceMemberData>& GroupSpaceMemberCellData::place(std::size_t index) {
    switch (index) {
    case 0: return firstMemData;
    case 1: return secondMemData;
    case 2: return thirdMemData;
    case 3: return fourthMemData;
    default: return fivethMemData;
    }
}

// Lays out the members in rows of k places and adds the action marks. A maxRows above 0 gives a
// capped preview, 0 the full list. A missing or empty list returns no rows at all, which the later
// uses of rows.back() rely on.
GroupSpaceMemberGrid buildGroupSpaceMemberGrid(const GroupSpaceMemberGridInput& in) {
    GroupSpaceMemberGrid grid;
    const std::size_t n = in.members ? in.members->size() : 0;
    if (n == 0) return grid;
    // A row length of 0 falls back to 4; it would otherwise be a division by zero in the
    // remainders below.
    const std::size_t k = in.perRow == 0 ? 4 : in.perRow;
    // Either the caller's role or a match of the creator's account is enough. The value is final
    // before the first row is opened, since each row copies it; manages, in contrast, can still
    // turn true in the loop when the signed-in member is found there with role 1 or 2.
    grid.creator = in.role == 1 || (in.creatorAccount && *in.creatorAccount == in.loginName);
    grid.manages = grid.creator;
    // The record is shared between the grid and the caller, so places filled later show up in the
    // grid. The height must agree with the 89 points that GroupSpaceMemberCell is laid out for.
    const auto openRow = [&] {
        auto row = std::make_shared<GroupSpaceMemberCellData>();
        row->height = 89;
        row->memberMode = in.memberMode;
        row->isCreator = grid.creator;
        row->onCancelRemoveBlock = in.onCancelRemove;
        grid.rows.push_back(row);
        return row;
    };
    std::shared_ptr<GroupSpaceMemberCellData> open;
    std::size_t placed = 0;
    for (const auto& member : *in.members) {
        if (member && (member->role == 1 || member->role == 2) && member->userAccount == in.loginName) grid.manages = true;
        // The cap is tested just where a new row would start, so the last row is filled first.
        // With maxRows 2 and k 4, eight members are placed and the loop stops at the ninth.
        if (!open && in.maxRows > 0 && grid.rows.size() >= in.maxRows) break;
        if (!open) open = openRow();
        auto item = std::make_shared<GroupSpaceMemberData>();
        item->memType = 0;
        item->memberInf = member;
        item->memberMode = in.memberMode;
        item->memberClickBlock = in.onMember;
        item->deleteMemberClickBlock = in.onDelete;
        open->place(placed % k) = item;
        // Closing a full row without opening the next one means that a member count divisible by k
        // leaves no blank row behind.
        if (placed % k == k - 1) open.reset();
        ++placed;
    }
    // A mark has no member and no delete block. It shares the members' click block, so the
    // receiver must look at memType before using memberInf: 1 adds, 2 removes, 3 shows more.
    const auto trailing = [&](std::int64_t type) {
        auto item = std::make_shared<GroupSpaceMemberData>();
        item->memType = type;
        item->memberMode = in.memberMode;
        item->memberClickBlock = in.onMember;
        return item;
    };
    if (in.maxRows > 0) {
        // With maxRows 2 and k 4, full is 8. A manager with 7 members gets the add mark in the
        // free place 3 of the second row; with 4 members a second row is opened for it; with 8 or
        // more it replaces the eighth member. Others see all 8 members, and from 9 on the "more"
        // mark takes the last place.
        const std::size_t full = in.maxRows * k;
        if (grid.manages) {
            if (n >= full) grid.rows.back()->place(k - 1) = trailing(1);
            else {
                if (n % k == 0) openRow();
                grid.rows.back()->place(n % k) = trailing(1);
            }
        } else if (n > full) {
            grid.rows.back()->place(k - 1) = trailing(3);
        }
    } else if (grid.manages) {
        // The full list puts the add mark at position n and the remove mark at n + 1, each opening
        // a row if it falls on a boundary. For 7 members and k 4, add takes place 3 of the second
        // row and remove place 0 of a third. A single member gets no remove mark.
        if (n % k == 0) openRow();
        grid.rows.back()->place(n % k) = trailing(1);
        if (n >= 2) {
            if ((n + 1) % k == 0) openRow();
            grid.rows.back()->place((n + 1) % k) = trailing(2);
        }
    }
    grid.rows.back()->showBottomLine = true;
    return grid;
}

// One place of the grid. In an 80 point wide place the picture spans 15 to 65, the role badge sits
// on its lower right corner at 51 to 65, and the delete mark starts at 9. The view stays hidden
// until it gets data.
MemberView::MemberView(const Rect& frame) : View(frame) {
    const double w = frame.width();
    memberImgView = std::make_shared<RemoteImageView>(Rect((w - 50) / 2, 8, 50, 50));
    memberImgView->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    imgBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, memberImgView->frame());
    imgBtn->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    // The block captures a plain this: the view holds the button, so a shared pointer back to the
    // view would keep both alive for good.
    imgBtn->addAction("clickMember:", platform::ui::ControlEvents::TouchUpInside,
                      [this](auto&, const auto*) { clickMember(); });
    rightImgView = std::make_shared<platform::ui::ImageView>(Rect((w + 50) / 2 - 14, 44, 14, 14));
    rightImgView->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    delBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect((w - 50) / 2 - 6, 2, 20, 20));
    delBtn->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    // A small round mark on the picture's top-left corner, inside the row.
    delBtn->setImage(platform::Image::named("gSetting_member_delete.png"));
    delBtn->setAccessibilityLabel("移除");
    delBtn->addAction("clickDeleteMember:", platform::ui::ControlEvents::TouchUpInside,
                      [this](auto&, const auto*) { clickDeleteMember(); });
    memNameLabel = infoLabel({2, 62, w - 4, 18}, 12, Color::rgb(102, 102, 102));
    memNameLabel->setTextAlignment(platform::TextAlignment::Center);
    memNameLabel->setAutoresizingMask(View::FlexibleWidth);
    // The order decides who gets a touch. The button covers the picture, and the delete mark comes
    // after it, so it wins where the two overlap.
    for (const auto& view : std::vector<std::shared_ptr<View>>{memberImgView, imgBtn, rightImgView, delBtn, memNameLabel}) addSubview(view);
    setHidden(true);
}

// Roles 1 and 2 have a badge; for any other role the caller clears the image.
std::optional<std::string> MemberView::imageForRoleType(std::int64_t role) {
    if (role == 1) return "gSetting_member_main";
    if (role == 2) return "gSetting_member_admin";
    return std::nullopt;
}

// Recomputes the constructor's frames for the current width, so the picture stays 50 points wide
// and centred. A change to these numbers must be made in both places.
void MemberView::layoutSubviews() {
    const double w = bounds().width();
    memberImgView->setFrame({(w - 50) / 2, 8, 50, 50});
    imgBtn->setFrame(memberImgView->frame());
    rightImgView->setFrame({(w + 50) / 2 - 14, 44, 14, 14});
    delBtn->setFrame({(w - 50) / 2 - 6, 2, 20, 20});
    memNameLabel->setFrame({2, 62, w - 4, 18});
}

// Without data the place is hidden. Otherwise memType 0 draws a member, and the other types draw a
// mark with a fixed picture and no name. The view must already be held by a shared pointer,
// because shared_from_this is used for the member's name.
void MemberView::setGroupSpaceMemberData(const std::shared_ptr<GroupSpaceMemberData>& data, bool creator) {
    if (!data) {
        setHidden(true);
        return;
    }
    // Half the width of 50 as radius, with clipping, makes the picture round.
    memberImgView->layer()->setCornerRadius(memberImgView->frame().width() / 2);
    memberImgView->layer()->setMasksToBounds(true);
    setHidden(false);
    curMemData = data;
    const bool removing = data->memberMode == 1;
    if (data->memType == 0) {
        const auto& member = data->memberInf;
        const std::string icon = member ? text(member->icon) : "";
        // The default head picture stays under the download, and in its place when it fails.
        memberImgView->setImage(platform::Image::named("setting_user_icon.png"));
        if (!icon.empty()) memberImgView->loadImageFromURLWithCacheURLShowLoading(icon, icon, true);
        const std::int64_t role = member ? member->role : 0;
        // Role 3 can be removed by whoever is in removing mode, role 2 by the creator alone. Role
        // 1, and a place without a member record (role 0), get no delete mark. While the mark is
        // shown, the badge is hidden.
        const bool removable = role == 3 || (creator && role == 2);
        rightImgView->setHidden(removable && removing);
        delBtn->setHidden(!(removable && removing));
        const auto badge = imageForRoleType(role);
        // An empty image is set for members without a badge, so that a reused view drops the last
        // one.
        rightImgView->setImage(badge ? platform::Image::named(*badge) : platform::Image());
        CloudDisplayNameParam param;
        if (member) {
            param.memo = member->userName;
            param.userAccount = member->userAccount;
            param.nickName = member->nickname;
        }
        // The rule without the address book at once; with it once the book is read (which may
        // wait for the user's answer to the access prompt, so never on the main thread).
        memNameLabel->setText(GroupSpaceNameCardRule().applyParam(param).value_or(""));
        imgBtn->setAccessibilityLabel(memNameLabel->text());
        // The result may arrive after the view is gone or shows someone else, so both are held
        // weakly and compared when it does.
        const std::weak_ptr<GroupSpaceMemberData> shown = data;
        const std::weak_ptr<View> weakView = std::static_pointer_cast<View>(shared_from_this());
        CloudDisplayNameRuleContext::contextWithRule(GroupSpaceNameCardRule::rule())
            ->applyParamResultBlock(param, [weakView, shown](std::optional<std::string> name) {
                // The expired test is needed besides the comparison: after clearMemberData the
                // current record is null, and so is an expired one when locked, so the two would
                // count as equal. Without a result the name set above stays.
                const auto view = std::static_pointer_cast<MemberView>(weakView.lock());
                if (!view || shown.expired() || view->curMemData != shown.lock() || !name) return;
                view->memNameLabel->setText(*name);
                view->imgBtn->setAccessibilityLabel(*name);
            });
        return;
    }
    const char* image = data->memType == 1 ? "gSetting_member_add_nor" : data->memType == 2 ? "gSetting_member_remove_nor"
                                                                                          : "gSetting_member_more_nor";
    memberImgView->loadImage(platform::Image::named(image));
    imgBtn->setAccessibilityLabel(data->memType == 1 ? "添加成员" : data->memType == 2 ? "移除成员" : "更多成员");
    rightImgView->setHidden(true);
    delBtn->setHidden(true);
    // While members are being removed, the marks disappear and just the members remain. This must
    // come after the setHidden(false) above.
    if (removing) setHidden(true);
    memNameLabel->setText("");
}

// Dropping the record does more than empty the place: clicks then do nothing, and a name still on
// its way no longer matches and is ignored.
void MemberView::clearMemberData() {
    setHidden(true);
    memberImgView->loadImage(platform::Image());
    rightImgView->setImage(platform::Image());
    curMemData.reset();
}

// In removing mode a tap on the picture counts as a tap on the delete mark, provided the mark is
// showing; a member who can't be removed gets the ordinary click instead.
void MemberView::clickMember() {
    // The local copy keeps the record and its block alive during the call, even if the block
    // rebuilds the table and this view is cleared.
    const auto data = curMemData;
    if (!data || !data->memberClickBlock) return;
    if (data->memberMode == 1 && !delBtn->isHidden()) {
        if (data->deleteMemberClickBlock) data->deleteMemberClickBlock(*data);
        return;
    }
    data->memberClickBlock(*data);
}

// No test of the mode is needed, since a hidden mark receives no touches.
void MemberView::clickDeleteMember() {
    const auto data = curMemData;
    if (data && data->deleteMemberClickBlock) data->deleteMemberClickBlock(*data);
}

// Splits the row evenly: 320 points give places of 80 for four members and 64 for five. Width and
// both side margins are flexible, so the places stretch together with the row.
GroupSpaceMemberCell::GroupSpaceMemberCell(std::size_t places, std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier)) {
    setFrame({0, 0, kRowWidth, 89});
    contentView()->setFrame(bounds());   // the lines below are placed in the row's own height
    setSelectionStyle(SelectionStyle::None);
    contentView()->setBackgroundColor(Color::white());
    const double w = kRowWidth / static_cast<double>(places);
    for (std::size_t i = 0; i < places; ++i) {
        auto view = std::make_shared<MemberView>(Rect(w * static_cast<double>(i), 0, w, 89));
        view->setAutoresizingMask(View::FlexibleWidth | View::FlexibleLeftMargin | View::FlexibleRightMargin);
        contentView()->addSubview(view);
        memberViews.push_back(view);
    }
    btmLine = separator(88.5, 89);
    btmLine->setHidden(true);
    contentView()->addSubview(btmLine);
}

void GroupSpaceMemberCell::setGroupSpaceMemberCellData(const GroupSpaceMemberCellData& data) {
    onCancelRemoveBlock = data.onCancelRemoveBlock;
    // In removing mode a tap beside the members ends the mode. The recognizer is made on first
    // need and afterwards just switched on and off.
    if (data.memberMode == 1) {
        if (!maskTapGesture) {
            maskTapGesture = std::make_shared<platform::ui::TapGestureRecognizer>();
            // Touches must still reach the buttons below, or the tap would swallow the very clicks
            // that remove a member.
            maskTapGesture->setCancelsTouchesInView(false);
            maskTapGesture->addAction([this](platform::ui::GestureRecognizer& tap) {
                // Taps on a member's picture or delete mark belong to the member view.
                const auto hit = hitTest(tap.locationInView(this), nullptr);
                for (const auto& view : memberViews)
                    if (!view->isHidden() && (hit == view->imgBtn || hit == view->delBtn)) return;
                handlePan();
            });
            addGestureRecognizer(maskTapGesture);
        }
        maskTapGesture->setEnabled(true);
    } else if (maskTapGesture) {
        maskTapGesture->setEnabled(false);
    }
    btmLine->setHidden(true);
    // The cast is there because place() returns a writable reference; the record is only read here
    // and must stay that way. Places the grid left empty are null, which hides their views.
    auto& row = const_cast<GroupSpaceMemberCellData&>(data);
    for (std::size_t i = 0; i < memberViews.size(); ++i) memberViews[i]->setGroupSpaceMemberData(row.place(i), data.isCreator);
}

void GroupSpaceMemberCell::handlePan() {
    if (onCancelRemoveBlock) onCancelRemoveBlock();
}

void GroupSpaceMemberCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    for (const auto& view : memberViews) view->clearMemberData();
    btmLine->setHidden(true);
    // The recognizer is detached before its pointer is dropped. Together with clearing the block,
    // this leaves a waiting cell with nothing that could call back into the page; the next row in
    // removing mode makes a new one.
    if (maskTapGesture) removeGestureRecognizer(maskTapGesture.get());
    maskTapGesture.reset();
    onCancelRemoveBlock = nullptr;
}
