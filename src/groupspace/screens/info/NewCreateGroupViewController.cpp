/*
 * Builds one shared form and runs it either to create a group or to edit the name or introduction
 * of an existing one. The nib builder writes its widgets into the screen's fields, viewDidLoad
 * hides the half that is not edited, and text changes go through handlers that keep counter, hint
 * and length limit in step. A submit hands the request to GroupSpaceListManager; the outcome comes
 * back as a notification, which is posted to the main run loop before the screen is touched. The
 * editor reuses the base viewDidLoad, which reaches the editor's own button and observers through
 * virtual calls, so groupSpaceId must be set before the view loads.
 */
#include "groupspace/screens/info/NewCreateGroupViewController.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CmnLib/StoredNames.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/files/GroupSpaceContainerVariants.h"
#include "groupspace/screens/info/GroupSpaceMemberPickers.h"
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
#include "shell/base/IconTitleTipViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(NewCreateGroupViewController, "NewCreateGroupViewController", "CloudBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

std::shared_ptr<platform::ui::Label> smallLabel(const Rect& frame, Color color) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::Font::system(14));
    label->setTextColor(color);
    return label;
}

// The one form of the three descriptions: a name and an introduction field with their counters and
// placeholders; the screens show the ones they edit.
platform::ui::Nib::Objects buildForm(const std::shared_ptr<platform::Object>& owner) {
    // Null when the owner is not one of these screens; the tree is still built and returned, and
    // just the wiring at the end is skipped.
    const auto screen = std::dynamic_pointer_cast<NewCreateGroupViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    // Leaves 10 points on both sides of the 320 wide root (10 + 300 + 10); the flexible width
    // keeps these margins on a wider screen.
    auto content = std::make_shared<View>(Rect(10, 15, 300, 240));
    content->setBackgroundColor(Color::white());
    content->setAutoresizingMask(View::FlexibleWidth);
    auto name = std::make_shared<platform::ui::TextView>(Rect(5, 5, 290, 80));
    name->setFont(platform::Font::system(15));
    name->setAutoresizingMask(View::FlexibleWidth);
    name->setAccessibilityLabel("群名称");
    // The hint is a label lying over the text view. The change handlers give it a text while the
    // field is empty and clear it once something is typed.
    auto namePlaceholder = smallLabel({8, 10, 280, 20}, Color::rgb(170, 170, 170));
    auto nameCount = smallLabel({200, 88, 92, 18}, Color::rgb(153, 153, 153));
    nameCount->setTextAlignment(platform::TextAlignment::Right);
    nameCount->setAutoresizingMask(View::FlexibleLeftMargin);
    // The introduction half sits under the name half: the name counter ends at 88 + 18 = 106, this
    // field runs from 115 to 215, and its counter ends at 236, inside the content's 240.
    auto memo = std::make_shared<platform::ui::TextView>(Rect(5, 115, 290, 100));
    memo->setFont(platform::Font::system(15));
    memo->setAutoresizingMask(View::FlexibleWidth);
    memo->setAccessibilityLabel("群介绍");
    auto memoPlaceholder = smallLabel({8, 120, 280, 20}, Color::rgb(170, 170, 170));
    auto memoCount = smallLabel({200, 218, 92, 18}, Color::rgb(153, 153, 153));
    memoCount->setTextAlignment(platform::TextAlignment::Right);
    memoCount->setAutoresizingMask(View::FlexibleLeftMargin);
    // The order sets what is drawn on top: a hint has to come after its text view, or the text
    // view would cover it.
    for (const auto& view : std::vector<std::shared_ptr<View>>{name, namePlaceholder, nameCount, memo, memoPlaceholder, memoCount})
        content->addSubview(view);
    // The hints lie over the start of the text views, so a touch must pass through them for a tap
    // there to begin editing.
    namePlaceholder->setUserInteractionEnabled(false);
    memoPlaceholder->setUserInteractionEnabled(false);
    root->addSubview(content);
    // The fields point at the same widgets that are in the tree, so later code moves and hides
    // them without a search. They are set together, which is why the handlers test a text view but
    // not its labels.
    if (screen) {
        screen->setView(root);
        screen->contentView = content;
        screen->groupName = name;
        screen->placeholderNameLable = namePlaceholder;
        screen->nameLabel = nameCount;
        screen->groupIntroduce = memo;
        screen->placeholderLable = memoPlaceholder;
        screen->introduceLabel = memoCount;
    }
    return platform::ui::Nib::Objects{root};
}

// The same builder serves all three names, because the editor is loaded under two names of its
// own. Which half is visible is decided in viewDidLoad, not by the nib.
CV_REGISTER_NIB(NewCreateGroupViewController::kNibName, buildForm);
CV_REGISTER_NIB("SetGroupSpaceNameViewController", buildForm);
CV_REGISTER_NIB("SetGroupIntroductionViewController", buildForm);

// A note without an error object gives 0, which the callers take as success.
std::int64_t formErrorCode(const platform::Notification& note) {
    const auto error = groupspace::errorOf(note.userInfo);
    return error ? error->code : 0;
}

// For example, counter(12, 255) gives "12/255".
std::string counter(std::size_t length, std::size_t limit) {
    return std::to_string(length) + "/" + std::to_string(limit);
}

}  // namespace

NewCreateGroupViewController::NewCreateGroupViewController(std::string nibName) : CloudBaseController(std::move(nibName)) {}

// The observer closures hold the screen weakly, so a task that is still queued when the screen
// goes finds nothing to lock and does nothing.
NewCreateGroupViewController::~NewCreateGroupViewController() { removeNotification(); }

void NewCreateGroupViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("新建群");
    // Virtual, as is addNotification below: when the screen is an editor, its own versions run
    // here. Both use shared_from_this, so the screen must already be held by a shared pointer.
    createRightItem();
    hiddenGroupIntroduce();
    const auto delegate = std::dynamic_pointer_cast<platform::ui::TextViewDelegate>(shared_from_this());
    if (groupName) groupName->setDelegate(delegate);
    if (groupIntroduce) groupIntroduce->setDelegate(delegate);
    addNotification();
}

void NewCreateGroupViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // A hidden introduction means the name is the field in use. Running its handler once sets the
    // hint and the counter, and gives an empty field the keyboard.
    if (groupIntroduce && groupIntroduce->isHidden()) groupNameChanged();
}

void NewCreateGroupViewController::createRightItem() {
    rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 50));
    rightButton->setTitle("提交");
    rightButton->setTintColor(Color::white());
    rightButton->setTitleColor(Util::defaultNavigationBtnColor());
    // The screen holds the button and the button holds its action, so a strong pointer in the
    // action would keep the screen alive for good.
    const std::weak_ptr<NewCreateGroupViewController> weak =
        std::static_pointer_cast<NewCreateGroupViewController>(shared_from_this());
    rightButton->addAction("SubmitAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->SubmitAction();
    });
    navigationItem()->setRightBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(rightButton)});
}

// Hides the field together with its counter and hint, since these are siblings in the content view
// and would otherwise stay visible without it.
void NewCreateGroupViewController::hiddenGroupIntroduce() {
    for (const auto& view : std::vector<std::shared_ptr<View>>{groupIntroduce, introduceLabel, placeholderLable})
        if (view) view->setHidden(true);
}

// The name is counted and cut in bytes, as the service stores it and as the refusal says.
void NewCreateGroupViewController::groupNameChanged() {
    if (!groupName) return;
    const std::string text = groupName->text();
    // A Chinese character usually takes three bytes in UTF-8, so 85 of them fill the limit exactly
    // and the counter reads 255/255.
    const std::size_t length = text.size();
    if (length == 0) {
        placeholderNameLable->setText(" 请输入群名称");
        nameLabel->setText(counter(0, kNameLimit));
        groupName->becomeFirstResponder();
    } else if (length <= kNameLimit) {
        nameLabel->setText(counter(length, kNameLimit));
        placeholderNameLable->setText("");
    } else {
        // The counter below is taken from the text that was kept, not from the limit, so it is
        // right even if the cut ends short of 255 bytes.
        const std::string cut = stored_names::utf8Prefix(text, kNameLimit);
        groupName->setText(cut);
        nameLabel->setText(counter(cut.size(), kNameLimit));
        placeholderNameLable->setText("");
        // Going over the limit also ends editing, so the user sees that the text was cut instead
        // of typing on.
        groupName->resignFirstResponder();
    }
}

void NewCreateGroupViewController::groupIntroduceChanged() {
    if (!groupIntroduce) return;
    const std::string& text = groupIntroduce->text();
    // Unlike the name, this counts UTF-16 units: a common Chinese character is one unit, an emoji
    // outside the basic plane two, so 100 such emoji already reach the limit of 200.
    const std::size_t length = platform::text::utf16Length(text);
    if (length == 0) {
        // Virtual, so the editor shows its own hint here without a handler of its own.
        placeholderLable->setText(introducePlaceholder());
        introduceLabel->setText(counter(0, kMemoLimit));
        groupIntroduce->becomeFirstResponder();
    } else if (length <= kMemoLimit) {
        introduceLabel->setText(counter(length, kMemoLimit));
        placeholderLable->setText("");
    } else {
        groupIntroduce->setText(platform::text::utf16Prefix(text, kMemoLimit));
        placeholderLable->setText("");
        groupIntroduce->resignFirstResponder();
    }
}

void NewCreateGroupViewController::textViewDidChange(platform::ui::TextView& view) {
    // The sender is told apart by address; a text view other than the name field is treated as the
    // introduction.
    if (groupName && &view == groupName.get()) groupNameChanged();
    else groupIntroduceChanged();
}

bool NewCreateGroupViewController::textViewShouldChangeTextInRange(platform::ui::TextView&, platform::ui::TextRange,
                                                                  const std::string& replacement) {
    // Refuses a replacement that is exactly one newline, as the return key sends it, so return
    // adds no line. Other text passes and is measured afterwards in the change handlers.
    return replacement != "\n";
}

void NewCreateGroupViewController::SubmitAction() {
    // Both fields give up the keyboard first, so it does not cover the toasts or the progress that
    // may follow.
    if (groupName) groupName->resignFirstResponder();
    if (groupIntroduce) groupIntroduce->resignFirstResponder();
    const std::string name = groupName ? groupName->text() : "";
    if (APIUtil::isEmptyStr(name)) {
        platform::ui::ToastOverlay::makeToast(view(), "请输入群空间名字", 2.0, "center");
        return;
    }
    // The change handler already cuts the field at kNameLimit. This second check uses the limit
    // shared through stored_names and stops a longer text with a message instead of cutting it.
    if (name.size() > stored_names::kMaxNameBytes) {
        platform::ui::ToastOverlay::makeToast(view(), stored_names::tooLongText("群名称"), 2.0, "center");
        return;
    }
    // Stays up until the answer: createGroupSpaceRecode takes it down on each of its paths.
    showWaitProgress("正在创建群空间");
    GroupSpaceListManager::instance().newCreatGroupSpace(name, -1, groupIntroduce ? groupIntroduce->text() : "");
}

void NewCreateGroupViewController::addNotification() {
    const std::weak_ptr<NewCreateGroupViewController> weak =
        std::static_pointer_cast<NewCreateGroupViewController>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        NEWCREATEGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            // The note is captured by value because the task runs after the observer's call has
            // returned. The weak pointer is locked inside the task, as the screen may close in
            // between.
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->createGroupSpaceRecode(note);
            });
        }));
}

void NewCreateGroupViewController::removeNotification() { observers_.clear(); }

void showSensitiveWordTip(std::shared_ptr<IconTitleTipViewController>& tip) {
    // Made at the first refusal and then kept in the caller's pointer, so later refusals show the
    // same tip again.
    if (!tip) {
        tip = IconTitleTipViewController::initWithIconName("icon_warning", "输入敏感词啦，请更换");
        tip->setSureBtnTitle("知道了");
    }
    const auto window = Util::mainWindow();
    // A tip that is already on screen is left as it is. isViewLoaded is asked first, so the view
    // is not touched before it exists.
    if (!window || (tip->isViewLoaded() && tip->view()->superview())) return;
    tip->popFillInView(window);
}

void NewCreateGroupViewController::showSensitiveTip() { showSensitiveWordTip(tipController); }

void NewCreateGroupViewController::createGroupSpaceRecode(const platform::Notification& note) {
    const std::int64_t code = formErrorCode(note);
    // This refusal leaves the form open with its text, so the name can be changed and sent again.
    if (code == 6022) {
        hideWaitProgress();
        showSensitiveTip();
        return;
    }
    if (code != 0) {
        hideWaitProgress();
        // 6000 has a message of its own; the other nonzero codes share the general one. The form
        // stays open for these too.
        showFailToast(code == 6000 ? "创建群空间数目超出限制" : "创建群空间失败");
        return;
    }
    hideWaitProgress();
    showOKToast("创建群空间成功");
    const auto space = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespGetNewGroupSpaceInfo>();
    const auto navigation = navigationController();
    // Without a navigation controller or a record of the expected type there is no screen to move
    // to, and the form stays.
    if (!navigation || !space) return;
    const auto self = shared_from_this();   // kept while the stack changes
    // The form is replaced by the group's file screen with the member picker on top, so going back
    // from the picker leads into the new group and not to the form. Just the last step is
    // animated, so the user sees a single transition.
    navigation->popViewController(false);
    if (auto container = NewSpaceFileManageController::initWithListSpaceInfo(space)) navigation->pushViewController(container, false);
    navigation->pushViewController(CreateSpaceSelectMemberViewController::initCreateSpaceSelectView(space), true);
}

// --- SetGroupInfoViewController

std::shared_ptr<SetGroupInfoViewController> SetGroupInfoViewController::make(bool name) {
    // Both names lead to the same form. isSetGroupName picks the visible half and is read in
    // viewDidLoad, so it is set here, before a view can load. The caller still has to set
    // groupSpaceId.
    auto editor = std::make_shared<SetGroupInfoViewController>(name ? "SetGroupSpaceNameViewController"
                                                                    : "SetGroupIntroductionViewController");
    editor->isSetGroupName = name;
    return editor;
}

void SetGroupInfoViewController::viewDidLoad() {
    // Goes first because it sets the creating form's title and hides the introduction; the lines
    // below then replace the title and, for an introduction, swap the visible half.
    callSuper(typeid(NewCreateGroupViewController), "viewDidLoad", [&] { NewCreateGroupViewController::viewDidLoad(); });
    if (isSetGroupName) {
        hiddenGroupIntroduce();
        setTitle("群名称");
    } else {
        mobileGroupIntroduce();
        setTitle("群介绍");
    }
    if (contentView) {
        contentView->layer()->setBorderWidth(0.5);
        contentView->layer()->setBorderColor(Color::white(0.85));
    }
}

void SetGroupInfoViewController::mobileGroupIntroduce() {
    // Undoes what hiddenGroupIntroduce did in the base viewDidLoad and hides the name half in its
    // place.
    for (const auto& view : std::vector<std::shared_ptr<View>>{groupName, nameLabel, placeholderNameLable})
        if (view) view->setHidden(true);
    for (const auto& view : std::vector<std::shared_ptr<View>>{groupIntroduce, introduceLabel, placeholderLable})
        if (view) view->setHidden(false);
    if (groupIntroduce) {
        // Moves the introduction to where the name was. With a field height of 100 the counter
        // lands at 5 + 100 + 5 = 110. Widths are read from the current frames, as the layout may
        // have stretched them.
        groupIntroduce->setFrame({5, 5, groupIntroduce->frame().width(), groupIntroduce->frame().height()});
        placeholderLable->setFrame({8, 10, placeholderLable->frame().width(), 20});
        introduceLabel->setFrame({introduceLabel->frame().x(), groupIntroduce->frame().maxY() + 5,
                                  introduceLabel->frame().width(), 18});
    }
}

void SetGroupInfoViewController::createRightItem() {
    rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 50));
    rightButton->setTitle("完成");
    rightButton->titleLabel()->setFont(platform::Font::system(13));
    rightButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
    rightButton->setTitleColor(Util::defaultNavigationBtnColor());
    const std::weak_ptr<SetGroupInfoViewController> weak = std::static_pointer_cast<SetGroupInfoViewController>(shared_from_this());
    rightButton->addAction("changeGroupInfo", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->changeGroupInfo();
    });
    navigationItem()->setRightBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(rightButton)});
}

void SetGroupInfoViewController::addNotification() {
    // Leaves the base version out, so an editor does not react to the creation of a group. Without
    // a group id nothing is observed, and no answer would reach this screen.
    if (groupSpaceId <= 0) return;
    const std::weak_ptr<SetGroupInfoViewController> weak = std::static_pointer_cast<SetGroupInfoViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(GETNEWGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->newGroupSpaceInfoRecode(note);
        });
    }));
    observers_.push_back(center.observe(SETGROUPSPACEINFONOTIFICATION, nullptr, [weak](const platform::Notification& note) {
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->setGroupSpaceInfoRecode(note);
        });
    }));
}

void SetGroupInfoViewController::groupNameChanged() { NewCreateGroupViewController::groupNameChanged(); }

void SetGroupInfoViewController::fillFields() {
    if (!groupSpaceInfo) return;
    if (groupName) groupName->setText(groupSpaceInfo->groupName.value_or(""));
    if (groupIntroduce) groupIntroduce->setText(groupSpaceInfo->memo.value_or(""));
    // Both fields are filled, but just the visible one's handler runs. The handler of an empty
    // hidden field would otherwise ask for the keyboard.
    if (isSetGroupName) groupNameChanged();
    else groupIntroduceChanged();
}

void SetGroupInfoViewController::viewWillAppear(bool animated) {
    // Skips NewCreateGroupViewController's version on purpose of order: that one would run the
    // name handler on a field not filled yet, and an empty field would take the keyboard before
    // the record arrives.
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // A record that is already held fills the form without a request; otherwise the answer comes
    // to newGroupSpaceInfoRecode, which fills it.
    if (groupSpaceInfo) fillFields();
    else if (groupSpaceId > 0) GroupSpaceListManager::instance().NewGroupSpaceInfo(groupSpaceId);
}

void SetGroupInfoViewController::newGroupSpaceInfoRecode(const platform::Notification& note) {
    // find gives null for a missing key, so a note without a record leads to a null record here
    // instead of a failed lookup.
    const auto* value = note.userInfo.find(GROUPSPACEVALUE);
    const auto record = value ? value->asObject<CARespGetNewGroupSpaceInfo>() : nullptr;
    if (record && record->groupSpaceId != groupSpaceId) return;   // another group's answer
    groupSpaceInfo = record;
    // On an error the fields keep what they show; fillFields itself returns when there is no
    // record.
    if (formErrorCode(note) == 0) fillFields();
}

void SetGroupInfoViewController::changeGroupInfo() {
    if (groupName) groupName->resignFirstResponder();
    // Just the edited property is written into the request, next to the group id.
    CAReqSetGroupSpaceInfo request;
    request.groupSpaceId = groupSpaceId;
    const auto pop = [this] {
        if (const auto navigation = navigationController()) navigation->popViewController(true);
    };
    if (isSetGroupName) {
        const std::string name = groupName ? groupName->text() : "";
        if (APIUtil::isEmptyStr(name)) {
            platform::ui::ToastOverlay::makeToast(view(), "请输入群空间名字", 2.0, "center");
            return;
        }
        if (name.size() > stored_names::kMaxNameBytes) {
            platform::ui::ToastOverlay::makeToast(view(), stored_names::tooLongText("群名称"), 2.0, "center");
            return;
        }
        // An unchanged name closes the editor without a request. The comparison needs the loaded
        // record; without it the name is sent as typed.
        if (groupSpaceInfo && groupSpaceInfo->groupName.value_or("") == name) return pop();
        request.groupName = name;
    } else {
        const std::string memo = groupIntroduce ? groupIntroduce->text() : "";
        if (groupSpaceInfo && groupSpaceInfo->memo.value_or("") == memo) return pop();
        // An introduction that counts as empty goes out as a single space, so clearing it still
        // sends a text. The comparison above uses the typed text, before this replacement.
        request.memo = APIUtil::isEmptyStr(memo) ? std::string(" ") : memo;
    }
    showWaitProgress("");
    GroupSpaceListManager::instance().setGroupSpaceInfo(request, false);
}

void SetGroupInfoViewController::setGroupSpaceInfoRecode(const platform::Notification& note) {
    // Comes before the code is looked at, so the progress is gone on success and on failure alike.
    hideWaitProgress();
    const std::int64_t code = formErrorCode(note);
    if (code == 0) {
        showOKToast("设置群空间属性成功");
        if (const auto navigation = navigationController()) navigation->popViewController(true);
    } else if (code == 6022) {
        // Like the general failure below, this keeps the editor open with the typed text, so it
        // can be corrected and sent again.
        showSensitiveTip();
    } else {
        showFailToast("设置群空间属性失败");
    }
}
