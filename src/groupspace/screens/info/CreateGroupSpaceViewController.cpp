/*
 * Implements two forms that create a group: one with a single name field, and one with a portrait,
 * capacity choices and a button that changes its job after success, which also has a tablet
 * variant. Both pass the name to GroupSpaceListManager and learn the outcome from
 * NEWCREATEGROUPSPACENOTIFICATION, which is moved to the main loop and handled in
 * createGroupSpaceRecode. The layout builders near the top fill the screens' view members that the
 * later methods use. On success the first form replaces itself with the new group's screens, while
 * the second stays open to pick members.
 */
#include "groupspace/screens/info/CreateGroupSpaceViewController.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "CmnLib/StoredNames.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "account/UserManagerNotifications.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/files/GroupSpaceContainerVariants.h"
#include "groupspace/screens/info/GroupSpaceMemberPickers.h"
#include "groupspace/screens/info/NewCreateGroupViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/net/http.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast_overlay.h"
#include "shell/base/CustomBarNavationController.h"
#include "shell/base/IconTitleTipViewController.h"
#include "storage/Util.h"
#include "UI/CommonUI/popups/UICustomModal.h"

CV_REGISTER_CLASS(CreateGroupController, "CreateGroupController", "CloudBaseController");
CV_REGISTER_CLASS(CreateGroupSpaceViewController, "CreateGroupSpaceViewController", "CloudBaseController");
CV_REGISTER_CLASS(CreateGroupSpaceViewController_iPad, "CreateGroupSpaceViewController_iPad",
                  "CreateGroupSpaceViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

// Where the navigation bar ends in the screen's view (0 without a shown bar).
double creationBarBottom(platform::ui::ViewController& screen) {
    // The result is in the screen's own coordinates, so callers can use it directly as a y
    // position inside their view.
    const auto navigation = screen.navigationController();
    if (!navigation || navigation->isNavigationBarHidden() || !screen.isViewLoaded()) return 0;
    const auto& bar = navigation->navigationBar();
    const auto& view = screen.view();
    // Without a window there is no common coordinate system to compare in, so the bar's own frame
    // has to serve as an estimate.
    if (!view->window() || !bar->window()) return bar->frame().maxY();
    const double barBottom = bar->convertRectToView(bar->bounds(), nullptr).maxY();
    // Both edges are taken in window coordinates. A bar ending at 64 over a view that starts at 0
    // gives 64; a view that already starts at 64 gives 0. The clamp keeps a view that starts lower
    // still from getting a negative offset.
    return std::max(0.0, barBottom - view->convertRectToView(view->bounds(), nullptr).y());
}

// A notification without an error object reads as code 0, which both forms take as success.
std::int64_t creationErrorCode(const platform::Notification& note) {
    const auto error = groupspace::errorOf(note.userInfo);
    return error ? error->code : 0;
}

std::shared_ptr<Label> creationLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

// One bordered line for the name.
Nib::Objects buildCreateGroup(const std::shared_ptr<platform::Object>& owner) {
    // An owner of another type leaves this null; the layout is still built, but no members are
    // filled.
    const auto screen = std::dynamic_pointer_cast<CreateGroupController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    // The x, width and height are kept later on, but y is a starting value that
    // viewWillLayoutSubviews replaces once the bar's position is known.
    auto content = std::make_shared<View>(Rect(10, 15, 300, 44));
    content->setBackgroundColor(Color::white());
    content->setAutoresizingMask(View::FlexibleWidth);
    content->layer()->setBorderWidth(0.5);
    content->layer()->setBorderColor(Color::white(0.8));
    auto field = std::make_shared<platform::ui::TextField>(Rect(8, 0, 284, 44));
    field->setFont(platform::Font::system(15));
    field->setPlaceholder("请输入群名称");
    field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    field->setAutoresizingMask(View::FlexibleWidth);
    field->setAccessibilityLabel("群名称");
    content->addSubview(field);
    // The hint sits 49 below the top of the name box, 15 + 49 = 64: the box is 44 high and the gap
    // is 5. viewWillLayoutSubviews uses the same 49, so the two must change together.
    auto placeholder = creationLabel({10, 64, 300, 20}, 12, Color::rgb(153, 153, 153));
    placeholder->setText("群名称最多255字节(一个汉字占3字节)");
    root->addSubview(content);
    root->addSubview(placeholder);
    if (screen) {
        screen->setView(root);
        screen->contentView = content;
        screen->groupName = field;
        screen->placeholderNameLable = placeholder;
    }
    return Nib::Objects{root};
}

// The portrait at the left, the name field and the quota choices at its right, the one button below.
Nib::Objects buildCreateGroupSpace(const std::shared_ptr<platform::Object>& owner, bool tablet) {
    // The phone and tablet layouts share their controls and differ here in the root's height and
    // background; the tablet class adds its own styling in viewDidLoad.
    const auto screen = std::dynamic_pointer_cast<CreateGroupSpaceViewController>(owner);
    const double width = 320, height = tablet ? 260 : 568;
    auto root = std::make_shared<View>(Rect(0, 0, width, height));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(tablet ? Color::white() : Color::rgb(248, 248, 248));
    auto child = std::make_shared<View>(Rect(0, 0, width, 250));
    child->setAutoresizingMask(View::FlexibleWidth);
    auto portrait = std::make_shared<platform::ui::ImageView>(Rect(15, 15, 60, 60));
    portrait->setAccessibilityLabel("头像");
    child->addSubview(portrait);
    // Starts at 90, right of the portrait, and leaves a margin of 15: at width 320 the field is
    // 215 wide and ends at 305.
    auto field = std::make_shared<platform::ui::TextField>(Rect(90, 28, width - 105, 34));
    field->setFont(platform::Font::system(15));
    field->setPlaceholder("请输入群空间名字");
    field->setAccessibilityLabel("群空间名字");
    field->setBackgroundColor(Color::white());
    field->layer()->setBorderWidth(1);
    field->layer()->setBorderColor(Color::white(0.8));
    field->setAutoresizingMask(View::FlexibleWidth);
    // An empty view at the left serves as padding, so the text doesn't touch the border.
    field->setLeftView(std::make_shared<View>(Rect(0, 0, 8, 8)));
    field->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
    child->addSubview(field);
    auto quota = std::make_shared<View>(Rect(15, 90, width - 30, 60));
    quota->setAutoresizingMask(View::FlexibleWidth);
    auto quotaLabel = creationLabel({0, 0, 200, 20}, 13, Color::rgb(153, 153, 153));
    quotaLabel->setText("群空间容量");
    quota->addSubview(quotaLabel);
    std::vector<std::shared_ptr<Button>> choices;
    const char* titles[] = {"1G", "5G", "10G", "无限制"};
    // Titles and tags are paired by index. A tag is the capacity in megabytes, so 5G is 5120, and
    // 0 stands for no limit.
    const std::int64_t tags[] = {1024, 5120, 10240, 0};
    for (int i = 0; i < 4; ++i) {
        // The buttons start at 0, 72.5, 145 and 217.5. The last one ends at 281.5, inside the 290
        // points of the quota view.
        auto choice = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(i * 72.5, 26, 64, 28));
        choice->setTitle(titles[i]);
        choice->setTag(tags[i]);
        choice->titleLabel()->setFont(platform::Font::system(13));
        quota->addSubview(choice);
        choices.push_back(std::move(choice));
    }
    child->addSubview(quota);
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(15, 170, width - 30, 44));
    button->setTitle("创建");
    button->setTitleColor(Color::white());
    button->setBackgroundColor(Util::defaultNavigationBtnColor());
    button->layer()->setCornerRadius(4);
    button->setAutoresizingMask(View::FlexibleWidth);
    child->addSubview(button);
    root->addSubview(child);
    if (screen) {
        screen->setView(root);
        screen->childView = child;
        screen->personImageView = portrait;
        screen->txtField_Name = field;
        screen->twoGSView = quota;
        screen->lblgs = quotaLabel;
        screen->capacityButtons = choices;
        screen->selectContact = button;
        // The screen owns these buttons, directly and through its view, so their actions hold it
        // weakly to avoid a cycle.
        const std::weak_ptr<CreateGroupSpaceViewController> weak = screen;
        button->addAction("contactClickMethod:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->contactClickMethod();
        });
        // One handler serves all four choices and tells them apart by the sender's tag, so the
        // tags must stay distinct.
        for (const auto& choice : choices)
            choice->addAction("click_capacity:", platform::ui::ControlEvents::TouchUpInside, [weak](auto& sender, const auto*) {
                if (const auto self = weak.lock()) self->click_capacity(sender.tag());
            });
    }
    return Nib::Objects{root};
}

}  // namespace

CV_REGISTER_NIB(CreateGroupController::kNibName, buildCreateGroup);
CV_REGISTER_NIB(CreateGroupSpaceViewController::kNibName,
                [](const std::shared_ptr<platform::Object>& owner) { return buildCreateGroupSpace(owner, false); });
// The tablet screen derives from CreateGroupSpaceViewController, so the builder's cast and its
// wiring work for it unchanged.
CV_REGISTER_NIB(CreateGroupSpaceViewController_iPad::kNibName,
                [](const std::shared_ptr<platform::Object>& owner) { return buildCreateGroupSpace(owner, true); });

// --- CreateGroupController

CreateGroupController::CreateGroupController() : CloudBaseController(kNibName) {}

CreateGroupController::~CreateGroupController() { removeNotification(); }

std::shared_ptr<CreateGroupController> CreateGroupController::initCreateGroupController() {
    return std::make_shared<CreateGroupController>();
}

void CreateGroupController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("新建群");
    createRightItem();
    if (groupName) {
        // This belongs here and not in the constructor: shared_from_this needs the owning
        // shared_ptr, which doesn't exist until construction is done.
        groupName->setDelegate(std::dynamic_pointer_cast<platform::ui::TextFieldDelegate>(shared_from_this()));
        const std::weak_ptr<CreateGroupController> weak = std::static_pointer_cast<CreateGroupController>(shared_from_this());
        groupName->addAction("groupNameChanged", platform::ui::ControlEvents::EditingChanged, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->groupNameChanged();
        });
    }
    addNotification();
}

void CreateGroupController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    const auto navigation = navigationController();
    // The bar is touched only when this screen is the top of the stack, so a screen embedded in
    // another one leaves the bar to its host.
    if (navigation && navigation->topViewController().get() == this) navigation->setNavigationBarHidden(false, false);
    // Placed after the bar is shown, because creationBarBottom answers 0 for a hidden bar and the
    // name box would then lie under it.
    viewWillLayoutSubviews();
    if (groupName) groupName->becomeFirstResponder();
}

void CreateGroupController::viewWillLayoutSubviews() {
    if (!contentView) return;
    // With the bar ending at 64 the box goes to 79 and the hint to 79 + 49 = 128. Only y changes;
    // the widths already follow the view through their resizing masks.
    const double top = creationBarBottom(*this) + 15;
    contentView->setFrame({contentView->frame().x(), top, contentView->frame().width(), contentView->frame().height()});
    if (placeholderNameLable)
        placeholderNameLable->setFrame({placeholderNameLable->frame().x(), top + 49, placeholderNameLable->frame().width(),
                                        placeholderNameLable->frame().height()});
}

// Makes both bar buttons, the cancel button at the left as well as the submit button. Their
// actions hold the screen weakly, since the screen holds the buttons.
void CreateGroupController::createRightItem() {
    const std::weak_ptr<CreateGroupController> weak = std::static_pointer_cast<CreateGroupController>(shared_from_this());
    rightButton = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 44));
    rightButton->setTitle("提交");
    rightButton->titleLabel()->setFont(platform::Font::system(13));
    rightButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
    rightButton->setTitleColor(Util::defaultNavigationBtnColor());
    rightButton->setTintColor(Color::white());
    rightButton->addAction("SubmitAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->SubmitAction();
    });
    leftButton = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 44));
    leftButton->setTitle("取消");
    leftButton->titleLabel()->setFont(platform::Font::system(13));
    leftButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
    leftButton->setTitleColor(Util::defaultNavigationBtnColor());
    leftButton->addAction("cancelAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->cancelAction();
    });
    navigationItem()->setRightBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(rightButton)});
    navigationItem()->setLeftBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(leftButton)});
}

// The name is cut in bytes, as the service stores it and as the refusal counts it.
void CreateGroupController::groupNameChanged() {
    if (!groupName) return;
    const std::string text = groupName->text();
    if (text.size() <= kNameLimit) return;   // the focus stays in the field
    groupName->setText(stored_names::utf8Prefix(text, kNameLimit));
    groupName->resignFirstResponder();
}

bool CreateGroupController::textFieldShouldReturn(platform::ui::TextField& field) {
    field.resignFirstResponder();
    // The return key just closes the keyboard; submitting is left to the bar button.
    return false;
}

void CreateGroupController::cancelAction() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

void CreateGroupController::SubmitAction() {
    if (groupName) groupName->resignFirstResponder();
    const std::string name = groupName ? groupName->text() : "";
    if (Util::isEmptyStr(name)) {
        platform::ui::ToastOverlay::makeToast(view(), "请输入群空间名字", 2.0, "center");
        return;
    }
    // Checked again here because groupNameChanged runs on editing events, and a name that reaches
    // the field in another way would miss the cut.
    if (name.size() > stored_names::kMaxNameBytes) {
        platform::ui::ToastOverlay::makeToast(view(), stored_names::tooLongText("群名称"), 2.0, "center");
        return;
    }
    // The progress stays up after this method returns; createGroupSpaceRecode takes it down when
    // the notification arrives.
    showWaitProgress("正在创建群空间");
    // The second argument is where the other form passes a folder's id; -1 means that the group
    // isn't made from a folder.
    GroupSpaceListManager::instance().newCreatGroupSpace(name, -1, "");
}

void CreateGroupController::addNotification() {
    // A second registration would handle one answer twice, and so change the navigation stack
    // twice.
    if (!observers_.empty()) return;
    const std::weak_ptr<CreateGroupController> weak = std::static_pointer_cast<CreateGroupController>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        NEWCREATEGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            // The handler works on views, so it is moved to the main loop whatever thread posts
            // the notification. The note is copied, as the reference isn't valid beyond the
            // callback.
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->createGroupSpaceRecode(note);
            });
        }));
}

void CreateGroupController::removeNotification() { observers_.clear(); }

void CreateGroupController::createGroupSpaceRecode(const platform::Notification& note) {
    // Runs before any code is looked at, so each of the early returns below leaves the form usable
    // again with its text kept.
    hideWaitProgress();
    const std::int64_t code = creationErrorCode(note);
    if (code == 6000) {
        showFailToast("创建群空间数目超出限制");
        return;
    }
    if (code == 6022) {
        // The tip is shown through a hook that may be unset, so it is tested before the call.
        if (const auto& tip = groupSpaceUIHooks().showSensitiveWordTip) tip();
        return;
    }
    if (code != 0) {
        showFailToast("创建群空间失败");
        return;
    }
    const auto space = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespGetNewGroupSpaceInfo>();
    // Fetched before the pop, since a screen that has left the stack no longer leads to its
    // navigation controller.
    const auto navigation = navigationController();
    if (!navigation || !space) return;
    const auto self = shared_from_this();   // kept while the stack changes
    // The form goes first, then the group's screen is put in without animation, and only the
    // member picker slides in. The user sees one transition, and going back from the picker leads
    // to the group and not to this form.
    navigation->popViewController(false);
    // If no container can be made, the picker is still pushed, directly above the screen that
    // opened the form.
    if (auto container = NewSpaceFileManageController::initWithListSpaceInfo(space)) navigation->pushViewController(container, false);
    navigation->pushViewController(CreateSpaceSelectMemberViewController::initCreateSpaceSelectView(space), true);
}

// --- CreateGroupSpaceViewController

// Hands the API client's answer for the extended user record to the screen, on the main thread.
class CreateGroupSpaceProfileAsk : public CADelegateGetUserInfoExt {
public:
    explicit CreateGroupSpaceProfileAsk(std::weak_ptr<CreateGroupSpaceViewController> screen) : screen_(std::move(screen)) {}
    void getUserInfoExtResponse(CloudAPITask&, std::shared_ptr<CARespUserInfoExt> info, const CloudAPIError& error) override {
        // A failed request falls back to the locally stored record. That may be null too, and
        // initUserInfo then shows the default portrait.
        if (error.code != 0) info = APIUtil::getUserInfoExt();
        // The task takes its own copy of the weak pointer, so it depends neither on this object
        // nor on the screen still being there when it runs.
        platform::RunLoop::main().post([screen = screen_, info] {
            if (const auto self = screen.lock()) self->initUserInfo(info);
        });
    }

private:
    std::weak_ptr<CreateGroupSpaceViewController> screen_;
};

CreateGroupSpaceViewController::CreateGroupSpaceViewController(std::string nibName) : CloudBaseController(std::move(nibName)) {}

CreateGroupSpaceViewController::~CreateGroupSpaceViewController() { observers_.clear(); }

void CreateGroupSpaceViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    // Stays true until a group has been created; viewWillAppear derives the button's job from it
    // each time the screen shows.
    bCanCreateGroup = true;
    spaceCapacity = 0;
    setTitle("创建群空间");
    if (lblgs) lblgs->setTextColor(Color::rgb(153, 153, 153));
    if (personImageView) {
        // Half of the portrait's 60 points, which makes the square a circle. The clipping below is
        // needed for the image to follow the rounded edge.
        personImageView->layer()->setCornerRadius(30);
        personImageView->setClipsToBounds(true);
    }
    if (txtField_Name) {
        txtField_Name->setDelegate(std::dynamic_pointer_cast<platform::ui::TextFieldDelegate>(shared_from_this()));
        txtField_Name->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    }
    // The tablet size matches the 320 by 260 root of the tablet layout; a phone keeps the width of
    // its view.
    setPreferredContentSize({isTabletForm() ? 320.0 : view()->bounds().width(), 260});
}

void CreateGroupSpaceViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // This method runs again whenever the screen comes back, for example from the member picker.
    // Without the flag each return would add another pair of observers, and one answer would be
    // handled several times.
    if (!_hasAddNotification) {
        _hasAddNotification = true;
        const std::weak_ptr<CreateGroupSpaceViewController> weak =
            std::static_pointer_cast<CreateGroupSpaceViewController>(shared_from_this());
        auto& center = platform::NotificationCenter::defaultCenter();
        // A finished login can change whose portrait belongs here, so the picture is looked up
        // again.
        observers_.push_back(center.observe(UMUserLoginDidFinishedNotification, nullptr, [weak](const platform::Notification&) {
            platform::RunLoop::main().post([weak] {
                if (const auto self = weak.lock()) self->loginFinishedNotification();
            });
        }));
        observers_.push_back(center.observe(NEWCREATEGROUPSPACENOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->createGroupSpaceRecode(note);
            });
        }));
    }
    // Worked out again on each appearance: 0 creates a group and 1 picks members. After a success
    // bCanCreateGroup is false, so a return from the picker keeps the button at 1.
    createBtnType = bCanCreateGroup ? 0 : 1;
    // On phones the builder's y of 170 gives way to 194 on screens at least 568 points high and to
    // 120 on shorter ones. The tablet form keeps 170.
    if (selectContact && !isTabletForm())
        selectContact->setFrame({selectContact->frame().x(), platform::ui::Screen::main().bounds().height() >= 568 ? 194.0 : 120.0,
                                 selectContact->frame().width(), selectContact->frame().height()});
    const auto navigation = navigationController();
    if (navigation && navigation->topViewController().get() == this) navigation->setNavigationBarHidden(false, false);
    // Selects the first choice, 1G with tag 1024, on each appearance. It also gives all four
    // buttons their colours, which the builder leaves unset.
    if (!capacityButtons.empty()) click_capacity(capacityButtons.front()->tag());
    viewWillLayoutSubviews();
    refreshPortrait();
}

void CreateGroupSpaceViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    // The layout is repeated because the view is in a window by now, so creationBarBottom can
    // compare real positions and needn't use its estimate.
    viewWillLayoutSubviews();
    // After a success the field is disabled, so coming back from the picker doesn't raise the
    // keyboard.
    if (txtField_Name && txtField_Name->isEnabled()) txtField_Name->becomeFirstResponder();
}

void CreateGroupSpaceViewController::viewWillLayoutSubviews() {
    // The form stands below the navigation bar.
    if (childView) childView->setFrame({0, creationBarBottom(*this), view()->bounds().width(), childView->frame().height()});
}

bool CreateGroupSpaceViewController::textFieldShouldReturn(platform::ui::TextField& field) {
    field.resignFirstResponder();
    return false;
}

void CreateGroupSpaceViewController::click_capacity(std::int64_t tag) {
    spaceCapacity = tag;   // shown only: no request carries it
    // All the buttons are redrawn, not just the tapped one, so the earlier choice loses its
    // highlight.
    for (const auto& button : capacityButtons) setBtnBackground(button, button->tag() == tag);
}

void CreateGroupSpaceViewController::setBtnBackground(const std::shared_ptr<Button>& button, bool selected) {
    button->setBackgroundColor(selected ? Util::defaultNavigationBtnColor() : Color::rgb(230, 230, 230));
    button->setTitleColor(selected ? Color::white() : Color::rgb(102, 102, 102));
}

void CreateGroupSpaceViewController::contactClickMethod() {
    if (txtField_Name) txtField_Name->resignFirstResponder();
    // The button has two jobs. Once the group exists it opens the member picker, and this early
    // return keeps a further tap from creating a second group.
    if (createBtnType == 1) {
        openMemberPicker();
        return;
    }
    const std::string name = txtField_Name ? txtField_Name->text() : "";
    // A folder's group takes the folder's name; the field may be empty then.
    if (!resFile && Util::isEmptyStr(name)) {
        platform::ui::ToastOverlay::makeToast(view(), "请输入群空间名字", 2.0, "center");
        return;
    }
    // The service stores at most 255 bytes: the form keeps the name and says so.
    if ((resFile ? resFile->fileName : name).size() > stored_names::kMaxNameBytes) {
        platform::ui::ToastOverlay::makeToast(view(), stored_names::tooLongText("群名称"), 2.0, "center");
        return;
    }
    // Made on the first request and reused by later ones; createGroupSpaceRecode stops it and
    // takes it off its host.
    if (!progressInd) {
        progressInd = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
        progressInd->setFrame({0, 0, 20, 20});
    }
    const auto navigation = navigationController();
    // The navigation's view is preferred, so the indicator is centred over the whole area, bar
    // included. Without a navigation the form's own view takes it.
    const auto host = navigation ? navigation->view() : view();
    progressInd->setCenter(host->bounds().center());
    host->addSubview(progressInd);
    progressInd->startAnimating();
    // With a folder, its name and id are sent and the typed text is ignored; otherwise the typed
    // name goes with -1 for no folder.
    if (resFile) GroupSpaceListManager::instance().newCreatGroupSpace(resFile->fileName, resFile->fileId, "");
    else GroupSpaceListManager::instance().newCreatGroupSpace(name, -1, "");
}

void CreateGroupSpaceViewController::openMemberPicker() {
    const auto navigation = navigationController();
    if (!navigation) return;
    // spaceId is the id that createGroupSpaceRecode kept from the successful answer, so the picker
    // must not open before that.
    navigation->pushViewController(SpaceSelectTelViewController::initWithParamSpaceIdViewType(spaceId, 1), true);
}

void CreateGroupSpaceViewController::showSensitiveTip() { showSensitiveWordTip(tipController); }

void CreateGroupSpaceViewController::createGroupSpaceRecode(const platform::Notification& note) {
    // Null until a first request is sent, so a notification that comes earlier finds nothing to
    // stop.
    if (progressInd) {
        progressInd->stopAnimating();
        progressInd->removeFromSuperview();
    }
    const std::int64_t code = creationErrorCode(note);
    const auto toast = [this](const char* text) { platform::ui::ToastOverlay::makeToast(view(), text, 2.0, "center"); };
    // Any nonzero code leaves the button's job and the name field as they were, so the user can
    // change the name and try again.
    if (code == 6000) {
        toast("创建群空间数目超出限制");
    } else if (code == 6022) {
        showSensitiveTip();
    } else if (code != 0) {
        toast("创建群空间失败");
    } else {
        const auto space = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespGetNewGroupSpaceInfo>();
        toast("创建群空间成功");
        // Success moves the form to its second stage. createBtnType changes the button at once,
        // and bCanCreateGroup below makes the next viewWillAppear arrive at the same value; with
        // only one of them set, the button would go wrong now or after a return.
        createBtnType = 1;
        if (space) spaceId = space->groupSpaceId;
        if (selectContact) selectContact->setTitle("选择联系人");
        // The name is already sent and the group exists, so further typing would have no effect.
        if (txtField_Name) txtField_Name->setEnabled(false);
        bCanCreateGroup = false;
    }
}

void CreateGroupSpaceViewController::loginFinishedNotification() { refreshPortrait(); }

void CreateGroupSpaceViewController::refreshPortrait() {
    // The stored record is used straight away when there is one; the service is asked only without
    // it, and its answer comes later through initUserInfo.
    if (const auto stored = APIUtil::getUserInfoExt()) {
        initUserInfo(stored);
        return;
    }
    // One ask object is kept for the screen's lifetime and reused. The screen owns it, while it
    // points back weakly, so the two don't keep each other alive.
    if (!profileAsk_)
        profileAsk_ = std::make_shared<CreateGroupSpaceProfileAsk>(
            std::static_pointer_cast<CreateGroupSpaceViewController>(shared_from_this()));
    CloudAPI::instance().getUserInfoExt(profileAsk_);
}

void CreateGroupSpaceViewController::initUserInfo(const std::shared_ptr<CARespUserInfoExt>& info) {
    if (!personImageView) return;
    const std::string address = info ? info->headPortraitUrl : std::string();
    // A missing record and an empty address end the same way, with the bundled picture and no
    // download.
    if (Util::isEmptyStr(address)) {
        personImageView->setImage(platform::Image::named("man.png"));
        return;
    }
    ++portraitFetches;
    // The download holds just the image view, and weakly, so a slow answer keeps neither the view
    // nor the screen alive.
    const std::weak_ptr<platform::ui::ImageView> weak = personImageView;
    // perform returns the finished result and so blocks its caller; on the main thread it would
    // freeze the screen.
    platform::DispatchQueue::global()->async([weak, address] {
        platform::http::Exchange exchange;
        platform::http::Request request;
        request.url = address;
        const auto result = exchange.perform(request);
        // A failed request, a status other than 200 or an empty body ends quietly, without a
        // message to the user.
        if (!result.ok() || !result.response || result.response->status != 200 || result.body.empty()) return;
        const auto image = platform::Image::decode(result.body);
        if (!image) return;   // the previous picture stays
        // Decoding is done in the background, and only the change to the view goes to the main
        // thread.
        platform::RunLoop::main().post([weak, image] {
            if (const auto view = weak.lock()) view->setImage(image);
        });
    });
}

void CreateGroupSpaceViewController::cancelBtn_Click() { CustomModal::dismissCustomModal(); }

// --- The tablet form

void CreateGroupSpaceViewController_iPad::viewDidLoad() {
    callSuper(typeid(CreateGroupSpaceViewController), "viewDidLoad",
              [&] { callSuper(typeid(CreateGroupSpaceViewController), "viewDidLoad", [&] { CreateGroupSpaceViewController::viewDidLoad(); }); });
    // The lines from here on restyle what the builder and the base step set up, so they have to
    // come after the base call. The field's padding, for instance, goes from 8 to 10.
    view()->setBackgroundColor(Color::white());
    if (childView) childView->setBackgroundColor(Color::clear());
    if (txtField_Name) {
        // txtCanEdit and resFile are read here, so whoever opens the form must set them before its
        // view loads.
        txtField_Name->setEnabled(txtCanEdit);
        // The folder's name is put in for display; contactClickMethod sends the name from resFile
        // and not the field's text.
        if (resFile) txtField_Name->setText(resFile->fileName);
        txtField_Name->layer()->setBorderWidth(1);
        txtField_Name->layer()->setBorderColor(Color::white(0.6));
        txtField_Name->layer()->setCornerRadius(5);
        txtField_Name->setLeftView(std::make_shared<View>(Rect(0, 0, 10, 10)));
        txtField_Name->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
    }
    // The screen's navigation item holds the button, so its action keeps only a weak pointer back.
    const std::weak_ptr<CreateGroupSpaceViewController_iPad> weak =
        std::static_pointer_cast<CreateGroupSpaceViewController_iPad>(shared_from_this());
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 44));
    cancel->setTitle("取消");
    cancel->setTitleColor(Color::black());
    cancel->addAction("cancelBtn_Click:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->cancelBtn_Click();
    });
    navigationItem()->setLeftBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(cancel)});
}

// Differs from the base version in the selected colour alone: a fixed blue in place of the shared
// navigation colour.
void CreateGroupSpaceViewController_iPad::setBtnBackground(const std::shared_ptr<Button>& button, bool selected) {
    button->setBackgroundColor(selected ? Color::rgb(59, 143, 229) : Color::rgb(230, 230, 230));
    button->setTitleColor(selected ? Color::white() : Color::rgb(102, 102, 102));
}

void CreateGroupSpaceViewController_iPad::openMemberPicker() {
    // The creation panel closes first; the picker shows in a panel of its own.
    CustomModal::dismissCustomModal();
    auto picker = SpaceSelectTelViewController::initWithParamSpaceIdViewType(spaceId, 1);
    const auto navigation = CustomBarNavationController::load(shared_from_this());
    // The picker is the only screen in this new stack, so there is no way back to the form,
    // whereas the base version pushes the picker above it.
    navigation->setViewControllers({picker}, false);
    CustomModal::showCustomModal(navigation, true, false);
}
