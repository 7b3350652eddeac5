/*
 * Edits a remark name in one text field and saves it for one account in one group. The nib builder
 * creates the field, viewDidLoad fills it with the starting name and wires the callbacks, and
 * SubmitAction either finishes at once when nothing changed or sends an update request and
 * finishes in its main-queue reply. The opener is told through resultBlock, which runs on a
 * successful submit and again when the page disappears, so the block has to tolerate repeated
 * calls. Leaving the parent controller also clears the group's member list in the list manager.
 */
#include "groupspace/screens/info/GroupSpaceEditNameController.h"

#include "CloudAPI/Classes/CAGroupMemberTasks.h"
#include "groupspace/GroupSpaceListManager.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(GroupSpaceEditNameController, "GroupSpaceEditNameController", "CloudBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

// Builds the view tree in code. The owner gets its view, contentView and editName only if it is
// this controller; for another owner the tree is returned unattached. The methods below therefore
// test contentView and editName for null before using them.
CV_REGISTER_NIB(GroupSpaceEditNameController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    const auto editor = std::dynamic_pointer_cast<GroupSpaceEditNameController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    auto content = std::make_shared<View>(Rect(10, 20, 300, 44));
    content->setAutoresizingMask(View::FlexibleWidth);
    content->setBackgroundColor(Color::white());
    auto field = std::make_shared<platform::ui::TextField>(Rect(10, 0, 280, 44));
    field->setAutoresizingMask(View::FlexibleWidth);
    field->setFont(platform::Font::system(15));
    field->setAccessibilityLabel("备注名称");
    content->addSubview(field);
    root->addSubview(content);
    if (editor) {
        editor->setView(root);
        editor->contentView = content;
        editor->editName = field;
    }
    return platform::ui::Nib::Objects{root};
});

GroupSpaceEditNameController::GroupSpaceEditNameController(std::string name, std::string account, std::int64_t id,
                                                           std::function<void()> result)
    : CloudBaseController(kNibName),
      groupSpaceId(id),
      useName(std::move(name)),
      userAccount(std::move(account)),
      resultBlock(std::move(result)) {}

std::shared_ptr<GroupSpaceEditNameController> GroupSpaceEditNameController::initEditNameView(
    std::string name, std::string account, std::int64_t groupSpaceId, std::function<void()> result) {
    return std::make_shared<GroupSpaceEditNameController>(std::move(name), std::move(account), groupSpaceId,
                                                          std::move(result));
}

void GroupSpaceEditNameController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    createRightItem();
    setTitle("编辑备注");
    if (contentView) {
        contentView->layer()->setBorderWidth(0.5);
        contentView->layer()->setBorderColor(Color::white(0.8));
    }
    if (!editName) return;
    editName->setText(useName);
    editName->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    editName->setDelegate(std::dynamic_pointer_cast<platform::ui::TextFieldDelegate>(shared_from_this()));
    // The controller holds the field and the field holds this action, so a strong capture would
    // form a cycle and keep both alive.
    const std::weak_ptr<GroupSpaceEditNameController> weak =
        std::static_pointer_cast<GroupSpaceEditNameController>(shared_from_this());
    editName->addAction("textViewDidChange:", platform::ui::ControlEvents::EditingChanged, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->textViewDidChange();
    });
}

void GroupSpaceEditNameController::createRightItem() {
    rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 50));
    rightButton->setTitle("完成");
    rightButton->titleLabel()->setFont(platform::Font::system(13));
    rightButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
    rightButton->setTitleColor(Util::defaultNavigationBtnColor());
    rightButton->setTintColor(Color::white());
    const std::weak_ptr<GroupSpaceEditNameController> weak =
        std::static_pointer_cast<GroupSpaceEditNameController>(shared_from_this());
    rightButton->addAction("SubmitAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->SubmitAction();
    });
    navigationItem()->setRightBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(rightButton)});
}

void GroupSpaceEditNameController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // Taking the focus here rather than in viewDidLoad brings it back when the page reappears,
    // also after textViewDidChange or SubmitAction has given it up.
    if (editName) editName->becomeFirstResponder();
}

void GroupSpaceEditNameController::viewDidDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidDisappear", [&](bool a) { CloudBaseController::viewDidDisappear(a); }, animated);
    // Runs whether the edit was saved or abandoned. After a successful SubmitAction this is the
    // second call of the block.
    if (resultBlock) resultBlock();
}

void GroupSpaceEditNameController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    CloudBaseController::didMoveToParentViewController(parent);
    // A null parent means the page has left its container, so the clear does not happen while the
    // page is being added.
    if (!parent) GroupSpaceListManager::instance().clearMembersWithGroupId(groupSpaceId);
}

// The length is counted in UTF-16 units, so a character outside the basic plane, such as most
// emoji, counts as two. 255 units pass untouched and 256 are cut to 255. Changes that arrive while
// the field has no focus are ignored.
void GroupSpaceEditNameController::textViewDidChange() {
    if (!editName || !editName->isFirstResponder()) return;
    const std::string& text = editName->text();
    if (platform::text::utf16Length(text) < kMaxLength + 1) return;
    editName->setText(platform::text::utf16Prefix(text, kMaxLength));
    editName->resignFirstResponder();
}

void GroupSpaceEditNameController::SubmitAction() {
    if (!editName) return;
    editName->resignFirstResponder();
    const std::string name = editName->text();
    // Trimming serves this blank test alone. A name such as " A " passes and is sent with its
    // spaces.
    if (platform::text::trimWhitespaceAndNewlines(name).empty()) {
        platform::ui::ToastOverlay::makeToast(view(), "请输入备注的名称", 2.0, "center");
        return;
    }
    const auto self = std::static_pointer_cast<GroupSpaceEditNameController>(shared_from_this());
    // An unchanged name needs no request: it is reported as saved and the page closes at once.
    if (name == useName) {
        if (resultBlock) resultBlock();
        showOKToast("修改备注成功");
        if (const auto navigation = navigationController()) navigation->popViewController(true);
        return;
    }
    UpdateMemberInfoRequest request;
    request.groupSpaceId = groupSpaceId;
    request.userName = name;
    request.userAccount = userAccount;
    // The reply may come after the user has left. The page is then gone and the reply is dropped,
    // without toast, block or stored name.
    const std::weak_ptr<GroupSpaceEditNameController> weak = self;
    CAUpdateMemberInfoBlock().updateMemberInfoApi(request, [weak, name](const CloudAPIError& error) {
        // Toasts and navigation need the main thread. Just the code is copied out, because the
        // error is a reference that belongs to the callback.
        platform::DispatchQueue::main()->async([weak, name, code = error.code] {
            const auto editor = weak.lock();
            if (!editor) return;
            // On failure the page stays open with the typed text, so the user can submit again.
            if (code != 0) {
                editor->showFailToast("修改备注失败");
                return;
            }
            // The block runs before the defaults key is written, so a block that reads
            // kEditNameKey still finds the previous value. Without bBackUpdateDate a single space
            // is stored in place of the name.
            if (editor->resultBlock) editor->resultBlock();
            platform::UserDefaults::standard().setObject(platform::Value(editor->bBackUpdateDate ? name : std::string(" ")),
                                                         kEditNameKey);
            editor->showOKToast("修改备注成功");
            if (const auto navigation = editor->navigationController()) navigation->popViewController(true);
        });
    });
}
