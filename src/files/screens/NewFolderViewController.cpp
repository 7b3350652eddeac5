/*
 * Runs the dialog that asks for a folder name and creates the folder on the server. The registered
 * nib builder makes the controls and stores them in the screen, OKClicked checks the name and
 * starts the request, and the answer passes through createFolderResponse to handleCreateAnswer on
 * the main queue. The member task marks the request still wanted: it is set when one starts and
 * cleared by an answer or a cancel. The caller's block is called once at most, with the folder or
 * with null, and NewFolder::newFolder decides whether the screen is pushed or presented.
 */
#include "files/screens/NewFolderViewController.h"
#include "files/FileNameRules.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIErrorCodes.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast_overlay.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(NewFolderViewController, "NewFolderViewController", "CloudBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;

namespace {

// The framed input with the folder picture, and the two bar buttons.
platform::ui::Nib::Objects buildNewFolder(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 568));
    root->setBackgroundColor(Color::rgb(242, 242, 242));
    root->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    auto content = std::make_shared<platform::ui::View>(Rect(10, 20, 300, 60));
    content->setBackgroundColor(Color::white());
    content->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    auto picture = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 40, 40));
    picture->setImage(platform::Image::named("folder_icon"));
    // 60 + 230 ends 10 points short of the 300-point frame. Flexible widths keep that margin: on a
    // 375-point screen the frame grows to 355 and the field to 285.
    auto field = std::make_shared<platform::ui::TextField>(Rect(60, 10, 230, 40));
    field->setFont(platform::Font::system(16));
    field->setPlaceholder("请输入文件夹名称");
    field->setAccessibilityLabel("文件夹名");
    field->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    auto count = std::make_shared<platform::ui::Label>(Rect(10, 90, 300, 20));
    content->addSubview(picture);
    content->addSubview(field);
    root->addSubview(content);
    root->addSubview(count);
    // The two buttons are not added to root. The screen's btnOK and btnCancel hold them until
    // viewWillAppear puts them in the navigation bar.
    auto ok = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 30));
    ok->setTitle("确定");
    ok->setTitleColor(Util::defaultNavigationTitleColor());
    ok->setTitleColor(Color::rgb(180, 180, 180), platform::ui::ControlState::Disabled);
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 30));
    cancel->setTitle("取消");
    cancel->setTitleColor(Util::defaultNavigationTitleColor());
    // For an owner of another type the views are still returned, but nothing is connected to them.
    if (const auto screen = std::dynamic_pointer_cast<NewFolderViewController>(owner)) {
        screen->folderName = field;
        screen->btnOK = ok;
        screen->btnCancel = cancel;
        screen->folderImageView = picture;
        screen->countLabel = count;
        screen->contentView = content;
        // The screen owns the buttons and the buttons own their actions, so a strong pointer here
        // would close a cycle and the screen would never be freed.
        std::weak_ptr<NewFolderViewController> weak = screen;
        ok->addAction("OKClicked:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->OKClicked();
        });
        cancel->addAction("CancelClicked:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->CancelClicked();
        });
    }
    return {root};
}

CV_REGISTER_NIB("NewFolderViewController", buildNewFolder);

}  // namespace

NewFolderViewController::NewFolderViewController() : CloudBaseController("NewFolderViewController") {}

NewFolderViewController::~NewFolderViewController() {
    // A request still running when the screen goes away has nobody left to report to.
    if (task) task->cancel();
}

std::shared_ptr<NewFolderViewController> NewFolderViewController::initWithParam(const std::shared_ptr<NewFolderParam>& param,
                                                                               ResultBlock resultBlock) {
    auto screen = std::make_shared<NewFolderViewController>();
    // Loaded only once a shared pointer owns the screen, because viewDidLoad calls
    // shared_from_this. The block and the parent folder are set afterwards, so viewDidLoad can't
    // rely on them.
    screen->view();
    screen->resultBlock = std::move(resultBlock);
    if (param) screen->parentFolder = param->parentFolderObject;
    return screen;
}

void NewFolderViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    if (contentView) {
        contentView->setClipsToBounds(true);
        contentView->layer()->setBorderWidth(1);
        contentView->layer()->setBorderColor(Color{0.8, 0.8, 0.8, 1});
        // One hundredth of the width: 3 points for the 300-point frame of the layout.
        contentView->layer()->setCornerRadius(contentView->bounds().width() * 0.01);
    }
    if (folderName) {
        folderName->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
        // An empty 8-point view serves as left padding for the text; it needs the Always mode
        // below to take up its space.
        folderName->setLeftView(std::make_shared<platform::ui::View>(Rect(0, 0, 8, 40)));
        folderName->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
    }
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), false, platform::Image{},
        Util::defaultNavigationBarImage());
    setTitle("新建文件夹");
}

void NewFolderViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    const auto& item = navigationItem();
    // The cancel button takes the place of the back button, so leaving goes through CancelClicked,
    // which first stops a running request.
    item->setHidesBackButton(true);
    item->setRightBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(btnOK)});
    item->setLeftBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(btnCancel)});
    if (folderName) folderName->becomeFirstResponder();
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
}

void NewFolderViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidDisappear", [&](bool a) { CloudBaseController::viewDidDisappear(a); }, animated);
    // Going away without a created folder is reported as null. After a success folder is already
    // set, and handleCreateAnswer reports it instead.
    if (!folder) callResultBlock(nullptr);
}

void NewFolderViewController::callResultBlock(std::shared_ptr<CARespFile> result) {
    // The caller hears of the screen once, whichever way it ends.
    if (!resultBlock) return;
    // The block is taken out of the member before it runs, so a call that comes back here while it
    // runs finds nothing to call. The explicit null is needed because a move need not empty its
    // source.
    const auto block = std::move(resultBlock);
    resultBlock = nullptr;
    block(std::move(result));
}

void NewFolderViewController::OKClicked() {
    const std::string name = folderName ? folderName->text() : std::string();
    if (!checkCanCreateFolder(name)) return;
    if (folderName) folderName->resignFirstResponder();
    // The empty test comes first to give that case its own message; file_names::refusal sees only
    // names that pass it. An empty optional means the name is accepted.
    if (const auto refused = Util::isEmptyStr(name) ? std::optional<std::string>("文件夹名不能为空")
                                                    : file_names::refusal(name, true)) {
        refuseName(*refused);
        return;
    }
    showWaitProgress({});
    const auto self = std::static_pointer_cast<NewFolderViewController>(shared_from_this());
    // Without a parent folder the request goes out with parent id 0.
    task = CloudAPI::instance().createFolder(parentFolder ? parentFolder->fileId : 0, std::nullopt, name, self);
    // Disabled while the request runs, so a second tap can't start another and overwrite task.
    // Both handleCreateAnswer and CancelClicked enable it again.
    if (btnOK) btnOK->setEnabled(false);
}

void NewFolderViewController::refuseName(const std::string& reason) {
    // The name stays in the field, which takes the keyboard again once the reason has been read.
    showNormalToast(reason, "icon_warning.png");
    std::weak_ptr<NewFolderViewController> weak = std::static_pointer_cast<NewFolderViewController>(shared_from_this());
    // The wait matches the toast's default duration, and the weak pointer keeps the delay from
    // holding a closed screen in memory.
    platform::RunLoop::main().postDelayed(CloudToast::getDefaultToastDuration(), [weak] {
        const auto self = weak.lock();
        if (self && self->folderName) self->folderName->becomeFirstResponder();
    });
}

void NewFolderViewController::createFolderResponse(CloudAPITask& answered, const std::string&,
                                                   std::shared_ptr<CARespFile> created, std::int64_t,
                                                   const CloudAPIError& error) {
    std::weak_ptr<NewFolderViewController> weak = std::static_pointer_cast<NewFolderViewController>(shared_from_this());
    // The address serves only for comparison and is never followed, as the task may be gone when
    // the job runs. The folder and the error are copied into the job for the same reason.
    const auto* answeredTask = &answered;
    platform::RunLoop::main().post([weak, answeredTask, created, error] {
        const auto self = weak.lock();
        // Only the answer of the request still running counts: a cancelled one was cleared.
        if (!self || self->task.get() != answeredTask) return;
        self->handleCreateAnswer(created, error);
    });
}

void NewFolderViewController::handleCreateAnswer(std::shared_ptr<CARespFile> answered, const CloudAPIError& error) {
    // The controls are restored before the result is looked at, so every failure below leaves a
    // screen on which the user can try again.
    if (btnOK) btnOK->setEnabled(true);
    hideWaitProgress();
    task.reset();
    folder = answered;
    if (error.code != 0) {
        // A folder that came along with an error is dropped; otherwise viewDidDisappear would take
        // the creation as done and not report null.
        folder.reset();
        if (error.code == CloudAPIError::kUserCancelled) {
            if (folderName) folderName->becomeFirstResponder();
        } else if (error.code == cloudapi::kFileAlreadyExists) {
            refuseName("已存在同名文件夹");
        } else {
            platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "创建文件夹失败，请稍后重试", 1.0, "bottom");
        }
        return;
    }
    // Leaving starts before the caller's block runs, so a block that navigates acts after this
    // screen has asked to go. The queued job's strong pointer keeps the screen alive meanwhile.
    dismissAnimated(false);
    // An answer without a creator gets one with the signed-in user's login name; with no user the
    // account stays at its default. A creator sent by the server is kept.
    if (folder && !folder->creator) {
        auto creator = std::make_shared<FileCreator>();
        if (const auto user = APIUtil::getUserInfo()) creator->userAccount = user->loginName;
        folder->creator = creator;
    }
    callResultBlock(folder);
}

void NewFolderViewController::CancelClicked() {
    if (btnOK) btnOK->setEnabled(true);
    // Cancel works in two stages. While a request runs, it stops only the request and keeps the
    // screen open; clearing task makes a late answer fail the comparison in createFolderResponse,
    // so the wait display has to be hidden here. With no request running, cancel leaves the
    // screen, and viewDidDisappear reports null.
    if (task) {
        task->cancel();
        task.reset();
        hideWaitProgress();
        if (folderName) folderName->becomeFirstResponder();
        return;
    }
    dismissAnimated(true);
}

void NewFolderViewController::dismissAnimated(bool animated) {
    const auto navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    // As the first screen of its stack it was presented with its own navigation controller, which
    // must be dismissed whole; further up it was pushed and is popped.
    if (!stack.empty() && stack.front().get() == this)
        navigation->dismissViewController(true);
    else
        navigation->popViewController(animated);
}

void NewFolder::newFolder(const std::shared_ptr<NewFolderParam>& param, NewFolderViewController::ResultBlock block) {
    auto screen = NewFolderViewController::initWithParam(param, std::move(block));
    // The cast gives null for a missing param, a missing controller and one that is not a
    // navigation controller, so all three cases present the screen instead of pushing it.
    if (const auto navigation =
            std::dynamic_pointer_cast<platform::ui::NavigationController>(param ? param->viewController : nullptr)) {
        navigation->pushViewController(screen, true);
        return;
    }
    // The new controller gives the screen the navigation bar its two buttons need, and makes it
    // the front of the stack, which dismissAnimated tests for.
    auto navigation = std::make_shared<platform::ui::NavigationController>(screen);
    Util::presentViewController(Util::rootViewController(), navigation, true);
}
