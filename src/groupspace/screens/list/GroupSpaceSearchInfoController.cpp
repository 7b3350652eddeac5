/*
 * Shows one group looked up by its number and lets the user enter it or ask to join, with a second
 * screen for groups that want a verification message. Requests go to GroupSpaceListManager;
 * answers come back as notifications and are handled one main-loop turn later. The record's answer
 * fills the page and rebuilds the table, whose button depends on the user's role in the group.
 * Joining either sends the request at once or opens the message screen, and both screens read the
 * same join notification with the same two helpers.
 */
#include "groupspace/screens/list/GroupSpaceSearchInfoController.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "UI/CommonUI/BaseListController/ButtonViewCell.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/files/GroupSpaceFileManageController.h"
#include "groupspace/screens/info/GroupSpaceInfoRows.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(GroupSpaceSearchInfoController, "GroupSpaceSearchInfoController", "GroupSpaceInfoController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// An answer without an error object gives 0, which the callers treat as success.
std::int64_t joinErrorCode(const platform::Notification& note) {
    const auto error = groupspace::errorOf(note.userInfo);
    return error ? error->code : 0;
}

// Uses find, so a missing value is allowed. A missing or differently typed answer gives 0, which
// the callers show with the plain success text.
std::int64_t joinResult(const platform::Notification& note) {
    const auto* value = note.userInfo.find(GROUPSPACEVALUE);
    const auto answer = value ? value->asObject<CARespNewJoinGroupSpace>() : nullptr;
    return answer ? answer->result : 0;
}

// Builds the message screen's view in code under the name that the screen's constructor passes to
// its base class. The sizes are laid out for a width of 320 and stretch through the autoresizing
// masks.
CV_REGISTER_NIB(GroupSpaceAuthenticationView::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    const auto screen = std::dynamic_pointer_cast<GroupSpaceAuthenticationView>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    auto frame = std::make_shared<View>(Rect(10, 15, 300, 100));
    frame->setBackgroundColor(Color::white());
    frame->setAutoresizingMask(View::FlexibleWidth);
    auto text = std::make_shared<platform::ui::TextView>(Rect(5, 5, 290, 70));
    text->setFont(platform::Font::system(15));
    text->setAutoresizingMask(View::FlexibleWidth);
    text->setAccessibilityLabel("验证消息");
    auto placeholder = std::make_shared<platform::ui::Label>(Rect(8, 10, 270, 20));
    placeholder->setFont(platform::Font::system(15));
    // The placeholder is added after the text view and lies on top of it, so it must let touches
    // through or a tap on the hint would not reach the text.
    placeholder->setUserInteractionEnabled(false);
    // The text view ends at 5 + 70 = 75 and the counter starts at 76, so they do not overlap. Its
    // right edge is at 200 + 92 = 292, 8 short of the 300 wide frame, and the flexible left margin
    // keeps that gap when the frame widens.
    auto counter = std::make_shared<platform::ui::Label>(Rect(200, 76, 92, 20));
    counter->setFont(platform::Font::system(13));
    counter->setTextColor(Color::rgb(153, 153, 153));
    counter->setTextAlignment(platform::TextAlignment::Right);
    counter->setAutoresizingMask(View::FlexibleLeftMargin);
    frame->addSubview(text);
    frame->addSubview(placeholder);
    frame->addSubview(counter);
    root->addSubview(frame);
    // The views are handed over only when the owner is the message screen. For another owner the
    // tree is still returned, just not connected.
    if (screen) {
        screen->setView(root);
        screen->inputContentView = frame;
        screen->textView = text;
        screen->placeholderLable = placeholder;
        screen->valueLable = counter;
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

// --- GroupSpaceSearchInfoController

std::shared_ptr<GroupSpaceSearchInfoController> GroupSpaceSearchInfoController::initWithGroupNumber(const std::string& number) {
    // Only the number is known at this point, so the group id starts as 0 and the number
    // identifies the group in the request.
    auto page = std::make_shared<GroupSpaceSearchInfoController>(0);
    page->groupNumber = number;
    return page;
}

void GroupSpaceSearchInfoController::getGroupSpaceInfos() {
    GroupSpaceListManager::instance().NewGroupSpaceInfoGroupNumber(groupSpaceId, groupNumber);
}

void GroupSpaceSearchInfoController::viewWillAppear(bool animated) {
    callSuper(typeid(GroupSpaceInfoController), "viewWillAppear", [&](bool a) { GroupSpaceInfoController::viewWillAppear(a); }, animated);
    // The bar is shown only if this page is the one visible, so an appearance call for a page that
    // is not on top leaves the bar of the other page alone.
    if (const auto navigation = navigationController(); navigation && navigation->visibleViewController().get() == this)
        navigation->setNavigationBarHidden(false);
}

void GroupSpaceSearchInfoController::viewDidAppear(bool animated) {
    callSuper(typeid(GroupSpaceInfoController), "viewDidAppear", [&](bool a) { GroupSpaceInfoController::viewDidAppear(a); }, animated);
    // Asks only while there is no record and no load is running, so coming back from a pushed page
    // does not fetch the group again.
    if (!cachedRecord() && !reloading) getGroupSpaceInfos();
}

void GroupSpaceSearchInfoController::addNotification() {
    GroupSpaceInfoController::addNotification();
    const std::weak_ptr<GroupSpaceSearchInfoController> weak =
        std::static_pointer_cast<GroupSpaceSearchInfoController>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        JOINGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            // Always posted, even from the main thread, so other observers of the notification run
            // first. The notification is copied into the task and the page is held weakly.
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->joinGroupSpaceNotification(note);
            });
        }));
}

void GroupSpaceSearchInfoController::newGroupSpaceInfoRecode(const platform::Notification& note) {
    const auto* value = note.userInfo.find(GROUPSPACEVALUE);
    const auto record = value ? value->asObject<CARespGetNewGroupSpaceInfo>() : nullptr;
    // Checked before the wait progress is hidden, so a foreign answer does not end this page's own
    // wait.
    if (!isThisGroup(record)) return;   // another group's answer
    hideWaitProgress();
    if (joinErrorCode(note) != 0) {
        showFailToast("获取群空间属性失败");
        doneLoadingTableViewData(0);
        return;
    }
    // Both fields get the same record before reloadData, because the members row prefers
    // listSpaceInfo and would otherwise show an older one.
    spaceInf = record;
    listSpaceInfo = spaceInf;
    doneLoadingTableViewData(0);
    reloadData();
}

// Builds two sections: a spacer, the name, the members and the memo in the first, and the button
// in the second, pushed to the bottom of the visible area. It also works without a record; the
// texts are then empty and the rows keep their least heights.
std::shared_ptr<TableViewData> GroupSpaceSearchInfoController::prePareTableViewData() {
    const auto record = cachedRecord();
    auto table = std::make_shared<TableViewData>();
    auto first = std::make_shared<SectionData>();
    auto top = std::make_shared<ListBaseData>();
    top->height = 30;
    first->cellDataList.push_back(top);
    auto name = std::make_shared<GroupSpaceNameCellData>();
    name->groupInf = record;
    name->nameLabelSize = sizeForGroupName(record ? record->groupName.value_or("") : "");
    // The row grows by what the name needs beyond one default line, and never falls below 45. If
    // the default height were 20 and the name measured 40, the row would be 40 + 45 - 20 = 65.
    name->height = std::max(45.0, name->nameLabelSize.height + 45 - defGroupNameSize.height);
    name->setShowTopLine(true);
    first->cellDataList.push_back(name);
    auto members = std::make_shared<GroupSpaceInfoCellData>();
    members->infType = 4;
    // Falls back to spaceInf when listSpaceInfo has not been set.
    members->groupInf = listSpaceInfo ? listSpaceInfo : spaceInf;
    members->height = 50;
    first->cellDataList.push_back(members);
    auto memo = std::make_shared<GroupSpaceMemoCellData>();
    memo->groupInf = record;
    const std::string memoText = record ? record->memo.value_or("") : "";
    // An empty memo is not measured and gets the least height directly.
    if (memoText.empty()) memo->height = 45;
    else {
        memo->memoLabelSize = sizeForGroupMemo(memoText);
        memo->height = std::max(45.0, memo->memoLabelSize.height + 45 - defGroupMemoSize.height);
    }
    first->cellDataList.push_back(memo);
    table->sectionDataList.push_back(first);
    auto second = std::make_shared<SectionData>();
    // The 30 and 50 repeat the heights given to the spacer and the members row above, so a change
    // there has to be made here too.
    double rest = visibleTableHeight() - (30 + name->height + 50 + memo->height);
    // The filler takes the spare height beyond 74. With 500 visible and name and memo at 45 each,
    // 500 - 170 leaves 330, so the filler is 256 and the button row is asked for with 74. With 200
    // visible only 30 is left, and there is no filler.
    if (rest > 74) {
        auto filler = std::make_shared<ListBaseData>();
        filler->height = rest - 74;
        second->cellDataList.push_back(filler);
        rest = 74;
    }
    second->cellDataList.push_back(createButtonViewCellDataWithHeight(rest));
    table->sectionDataList.push_back(second);
    return table;
}

void GroupSpaceSearchInfoController::updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const ObjectPtr& item) {
    // Rows do not highlight on a tap, as the page acts through its button. It is set before the
    // base class fills the cell, so the base can still change it.
    if (cell) cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    GroupSpaceInfoController::updateCell(cell, item);
}

std::shared_ptr<ButtonViewCellData> GroupSpaceSearchInfoController::createButtonViewCellDataWithHeight(double height) {
    auto data = std::make_shared<ButtonViewCellData>();
    // The caller may pass a small or even negative rest when the rows above fill the screen; the
    // row is 75 high at the least. A rest of 74 or 30 both become 75.
    data->height = std::max(height, 75.0);
    data->btnBgImageName = "gSetting_sure.png";
    data->btnHightlightBgImageName = "gSetting_sure_h.png";
    const std::int64_t role = cachedRole();
    const std::weak_ptr<GroupSpaceSearchInfoController> weak =
        std::static_pointer_cast<GroupSpaceSearchInfoController>(shared_from_this());
    // Roles 1, 2 and 3 get the button that enters the group; any other role gets the one that
    // applies to join. The role is read when the row data is built, so a change shows only after
    // the table is rebuilt.
    if (role == 1 || role == 2 || role == 3) {
        data->btnTitle = "进入该群";
        // The page is held weakly, so the row data does not keep it alive and a tap after it has
        // gone does nothing.
        data->btnClickBlock = [weak](platform::ui::Button&) {
            if (const auto self = weak.lock()) self->enterButtonClick();
        };
    } else {
        data->btnTitle = "申请加入群";
        data->btnClickBlock = [weak](platform::ui::Button&) {
            if (const auto self = weak.lock()) self->joinButtonClick();
        };
    }
    return data;
}

void GroupSpaceSearchInfoController::enterButtonClick() {
    const auto record = cachedRecord();
    if (!record) return;
    if (const auto navigation = navigationController())
        navigation->pushViewController(GroupSpaceFileManageController::initWithListSpaceInfo(record), true);
}

void GroupSpaceSearchInfoController::joinButtonClick() {
    const auto record = cachedRecord();
    if (!record) return;
    // Type 1 sends the request at once with an empty message, and joinGroupSpaceNotification hides
    // the progress shown here. Type 2 opens the message screen, which sends its own request. Other
    // types do nothing.
    if (record->joinType == 1) {
        showWaitProgress("正在申请加入");
        GroupSpaceListManager::instance().joinGroup(record->groupSpaceId, "");
    } else if (record->joinType == 2) {
        authenticationView = GroupSpaceAuthenticationView::initSpaceAuthenticationView(record->groupSpaceId);
        if (const auto navigation = navigationController()) navigation->pushViewController(authenticationView, true);
    }
}

void GroupSpaceSearchInfoController::joinGroupSpaceNotification(const platform::Notification& note) {
    const auto* value = note.userInfo.find(GROUPSPACEVALUE);
    const auto answer = value ? value->asObject<CARespNewJoinGroupSpace>() : nullptr;
    const auto record = cachedRecord();
    // Only the answer for this page's group.
    if (answer && record && answer->groupSpaceId != 0 && answer->groupSpaceId != record->groupSpaceId) return;
    // Reached also when the answer is missing, names group 0 or there is no record to compare
    // with; only a clear mismatch is turned away above.
    hideWaitProgress();
    const std::int64_t code = joinErrorCode(note);
    // 6021 arrives as an error code but is shown as a success. It and 6013 have their own texts,
    // so both must be tested before the general non-zero check.
    if (code == 6021) return showOKToast("已发送验证，请耐心等待");
    if (code == 6013) return showFailToast("群空间成员数量超出限制");
    if (code != 0) return showFailToast("申请失败");
    const std::int64_t result = joinResult(note);
    // Result 1 tells that the request waits for approval and 2 that the user has joined; any other
    // value, including a missing answer, gets the plain text.
    showOKToast(result == 1 ? "申请成功,待验证" : result == 2 ? "加入成功" : "申请成功");
    enterButtonClick();
}

// --- GroupSpaceAuthenticationView

GroupSpaceAuthenticationView::GroupSpaceAuthenticationView(std::int64_t id) : CloudBaseController(kNibName), GroupSpaceId(id) {}

// Covers a screen that is released without having disappeared first. After a normal disappearance
// the list is already empty and this changes nothing.
GroupSpaceAuthenticationView::~GroupSpaceAuthenticationView() { removeNotification(); }

std::shared_ptr<GroupSpaceAuthenticationView> GroupSpaceAuthenticationView::initSpaceAuthenticationView(std::int64_t id) {
    return std::make_shared<GroupSpaceAuthenticationView>(id);
}

void GroupSpaceAuthenticationView::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("验证消息");
    if (placeholderLable) placeholderLable->setEnabled(false);
    if (textView) {
        textView->layer()->setBorderColor(Color::white(0.6));
        textView->layer()->setBorderWidth(0.5);
        textView->layer()->setCornerRadius(3);
        textView->layer()->setMasksToBounds(true);
        // Makes this screen hear each text change and approve each edit; without it the counter
        // and the length limit would not work.
        textView->setDelegate(std::dynamic_pointer_cast<platform::ui::TextViewDelegate>(shared_from_this()));
    }
    navigationItem()->setRightBarButtonItems({createRightItem()});
}

std::shared_ptr<platform::ui::BarButtonItem> GroupSpaceAuthenticationView::createRightItem() {
    // The button is made once and kept, while each call wraps it in a new bar item. Its action is
    // therefore added only once, and one tap sends one request.
    if (!rightButton) {
        rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 50));
        rightButton->setTitle("发送");
        rightButton->titleLabel()->setFont(platform::Font::system(13));
        rightButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
        rightButton->setTitleColor(Util::defaultNavigationBtnColor());
        const std::weak_ptr<GroupSpaceAuthenticationView> weak =
            std::static_pointer_cast<GroupSpaceAuthenticationView>(shared_from_this());
        rightButton->addAction("SubmitAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->SubmitAction();
        });
    }
    return std::make_shared<platform::ui::BarButtonItem>(rightButton);
}

void GroupSpaceAuthenticationView::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    addNotification();
    // Sets the placeholder and the counter from the present text, so they are right before the
    // first key press and after a return to the screen.
    sendAuthenticationChanged();
    if (textView) textView->becomeFirstResponder();
}

void GroupSpaceAuthenticationView::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    removeNotification();
}

void GroupSpaceAuthenticationView::addNotification() {
    // The screen may appear again without having disappeared; a second observer would handle each
    // answer twice.
    if (!observers_.empty()) return;
    const std::weak_ptr<GroupSpaceAuthenticationView> weak =
        std::static_pointer_cast<GroupSpaceAuthenticationView>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        JOINGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->joinGroupSpaceNotification(note);
            });
        }));
}

void GroupSpaceAuthenticationView::removeNotification() { observers_.clear(); }

void GroupSpaceAuthenticationView::sendAuthenticationChanged() {
    if (!textView) return;
    const std::string text = textView->text();
    // The length is counted in UTF-16 units: a common Chinese character is 1, most emoji are 2 or
    // more. Counting the bytes of the string instead would make such a character 3.
    const std::size_t n = platform::text::utf16Length(text);
    if (n == 0) {
        placeholderLable->setText(" 我是...");
        valueLable->setText("0/18");
    } else if (n <= kMaxLength) {
        // The limit is also written out in the counter texts, so a change of kMaxLength means
        // changing both strings.
        valueLable->setText(std::to_string(n) + "/18");
        placeholderLable->setText("");
    } else {
        // Text beyond the limit, for example from a paste, is cut back to its first kMaxLength
        // units and the keyboard is closed.
        textView->setText(platform::text::utf16Prefix(text, kMaxLength));
        placeholderLable->setText("");
        textView->resignFirstResponder();
    }
}

void GroupSpaceAuthenticationView::textViewDidChange(platform::ui::TextView& view) {
    // Changes reported while the view does not have the focus are left alone.
    if (view.isFirstResponder()) sendAuthenticationChanged();
}

bool GroupSpaceAuthenticationView::textViewShouldChangeTextInRange(platform::ui::TextView&, platform::ui::TextRange,
                                                                  const std::string& replacement) {
    // The return key arrives as a replacement of just a newline and is refused, which keeps it
    // from adding a line. Any other replacement goes through, and the length is checked after the
    // change.
    return replacement != "\n";
}

void GroupSpaceAuthenticationView::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    CloudBaseController::touchesBegan(touches, event);
    if (textView) textView->resignFirstResponder();
}

void GroupSpaceAuthenticationView::SubmitAction() {
    const std::string text = textView ? textView->text() : "";
    // A missing text view counts as empty text. The user gets a hint for two seconds, the keyboard
    // stays open and no request is sent.
    if (APIUtil::isEmptyStr(text)) {
        platform::ui::ToastOverlay::makeToast(view(), "请输入验证消息", 2.0, "center");
        return;
    }
    if (textView) textView->resignFirstResponder();
    // Stays up until joinGroupSpaceNotification hides it, whatever the outcome.
    showWaitProgress("正在发送验证消息");
    GroupSpaceListManager::instance().joinGroup(GroupSpaceId, text);
}

void GroupSpaceAuthenticationView::joinGroupSpaceNotification(const platform::Notification& note) {
    hideWaitProgress();
    const std::int64_t code = joinErrorCode(note);
    // The special codes come first, as in the group page's handler, because the general check
    // below would catch them too.
    if (code == 6021) return showOKToast("已发送验证，请耐心等待");
    if (code == 6013) return showFailToast("群空间成员数量超出限制");
    if (code != 0) return showFailToast("申请发送失败");
    const std::int64_t result = joinResult(note);
    showOKToast(result == 1 ? "发送成功,待验证" : result == 2 ? "加入成功" : "发送成功");
    // Only an answer with code 0 gets this far and closes the screen. The other outcomes leave it
    // open with the typed message still there.
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}
