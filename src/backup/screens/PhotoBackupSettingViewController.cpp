/*
 * Builds one column of setting rows for both backup modes and trims it to the current mode once
 * the screen has appeared. The switch states are loaded from PhotoAutoBackupService at each
 * viewWillAppear, and each switch writes its change back at once, so the screen keeps no copy of
 * the settings. Videos and charging are single bits in option words whose other bits must survive
 * a change. The mobile-data value is the exception in that it goes to the automatic and the manual
 * service together.
 */
#include "backup/screens/PhotoBackupSettingViewController.h"

#include <cstdint>
#include <functional>
#include <string>

#include "backup/PhotoAutoBackupService.h"
#include "backup/PhotoManualBackupService.h"
#include "backup/screens/BackupGroupSelectViewController.h"
#include "platform/device/device.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/switch.h"
#include "platform/ui/view.h"
#include "storage/Util.h"

namespace {

constexpr double kSettingRowHeight = 44;
constexpr double kSettingPromptHeight = 40;

// An exact match on the model name. Both adjust methods use it to drop the mobile-data row on this
// device.
bool isIPodTouch() { return platform::Device::profile().model == "iPod touch"; }

// A row with its text and, when given, a switch at its end.
std::shared_ptr<platform::ui::View> makeSettingRow(double y, double width, const std::string& text,
                                                   const std::shared_ptr<platform::ui::Switch>& toggle) {
    auto row = std::make_shared<platform::ui::View>(platform::Rect{0, y, width, kSettingRowHeight});
    row->setBackgroundColor(platform::Color::white());
    // The label starts at 15 and is 90 narrower than the row, so it ends 75 points before the
    // row's end and leaves that space for the switch.
    auto label = std::make_shared<platform::ui::Label>(platform::Rect{15, 0, width - 90, kSettingRowHeight});
    label->setText(text);
    row->addSubview(label);
    if (toggle) {
        // Puts the switch's right edge 15 points from the row's end and centres it vertically,
        // whatever size kSize gives.
        toggle->setFrame({width - 15 - platform::ui::Switch::kSize.width, (kSettingRowHeight - platform::ui::Switch::kSize.height) / 2,
                          platform::ui::Switch::kSize.width, platform::ui::Switch::kSize.height});
        row->addSubview(toggle);
    }
    return row;
}

void moveUp(const std::shared_ptr<platform::ui::View>& view, double by) {
    auto frame = view->frame();
    frame.origin.y -= by;
    view->setFrame(frame);
}

// Changes the height alone: subviews keep their frames, so rows have to be moved separately with
// moveUp.
void shrink(const std::shared_ptr<platform::ui::View>& view, double by) {
    auto frame = view->frame();
    frame.size.height -= by;
    view->setFrame(frame);
}

}  // namespace

std::shared_ptr<PhotoBackupSettingViewController> PhotoBackupSettingViewController::initSetting(bool manual) {
    auto screen = std::make_shared<PhotoBackupSettingViewController>();
    // The mode has to be set before the first viewDidAppear, which picks the layout once and never
    // looks again.
    screen->isManualBackup = manual;
    return screen;
}

PhotoBackupSettingViewController::PhotoBackupSettingViewController() : CloudBaseController("PhotoBackupSettingViewController") {}

void PhotoBackupSettingViewController::loadView() {
    auto root = makeControllerView();
    root->setBackgroundColor(Util::colorFromHexRGB("f0f0f0"));
    const double width = root->bounds().size.width;
    switch2G = std::make_shared<platform::ui::Switch>();
    switchVideo = std::make_shared<platform::ui::Switch>();
    switchCharge = std::make_shared<platform::ui::Switch>();
    // Tall enough for the prompt and all four rows: 40 + 4 * 44 = 216. The rows start at 40, 84,
    // 128 and 172, and the adjust methods work from these positions.
    viewTop = std::make_shared<platform::ui::View>(
        platform::Rect{0, 15, width, kSettingPromptHeight + 4 * kSettingRowHeight});
    promptView = std::make_shared<platform::ui::View>(platform::Rect{0, 0, width, kSettingPromptHeight});
    auto prompt = std::make_shared<platform::ui::Label>(platform::Rect{15, 0, width - 30, kSettingPromptHeight});
    prompt->setText("手动备份时，可选择是否使用移动网络");
    prompt->setTextColor(Util::colorFromHexRGB("888888"));
    promptView->addSubview(prompt);
    DirView = makeSettingRow(kSettingPromptHeight, width, "选择要备份的相册", nullptr);
    chargeView = makeSettingRow(kSettingPromptHeight + kSettingRowHeight, width, "仅在充电时自动备份", switchCharge);
    VideoView = makeSettingRow(kSettingPromptHeight + 2 * kSettingRowHeight, width, "备份视频", switchVideo);
    view2g = makeSettingRow(kSettingPromptHeight + 3 * kSettingRowHeight, width, "允许使用移动网络备份", switch2G);
    for (const auto& view : {promptView, DirView, chargeView, VideoView, view2g}) viewTop->addSubview(view);
    root->addSubview(viewTop);
    setView(root);

    // The handlers below are stored in controls that this screen owns, so they hold the screen
    // weakly; a strong capture would form a cycle and keep it alive.
    std::weak_ptr<PhotoBackupSettingViewController> weak =
        std::static_pointer_cast<PhotoBackupSettingViewController>(shared_from_this());
    const auto bind = [&](const std::shared_ptr<platform::ui::Switch>& toggle, std::string action,
                          void (PhotoBackupSettingViewController::*handler)(platform::ui::Switch&)) {
        // The handler also keeps the switch weakly, as it is stored inside that same switch. It
        // runs only if both the screen and the switch still exist.
        toggle->addTarget(shared_from_this(), std::move(action), platform::ui::ControlEvents::ValueChanged,
                          [weak, handler, sender = std::weak_ptr(toggle)](auto&&...) {
                              auto self = weak.lock();
                              auto control = sender.lock();
                              if (self && control) ((*self).*handler)(*control);
                          });
    };
    bind(switch2G, "swtich2GAction:", &PhotoBackupSettingViewController::swtich2GAction);
    bind(switchVideo, "switchVideoAction:", &PhotoBackupSettingViewController::switchVideoAction);
    bind(switchCharge, "switchChargeAction:", &PhotoBackupSettingViewController::switchChargeAction);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(shared_from_this(), [weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->selectGroupAction();
    });
    DirView->addGestureRecognizer(tap);
}

void PhotoBackupSettingViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("设置");
}

void PhotoBackupSettingViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), false, {}, Util::defaultNavigationBarImage());
    // Read again at every appearance, so a value changed while another screen was on top shows up
    // here.
    auto& service = PhotoAutoBackupService::instance();
    switch2G->setOn(service.supportNetWorkType() == 1, false);
    // Bit 0 of the option means that videos are left out, so the switch shows its inverse: an
    // option of 1 turns it off, 0 or 2 turns it on.
    switchVideo->setOn((service.ignoreAssetOption() & 1U) == 0, false);
    // Here bit 0 has the direct sense: set means charging only, and the switch is on.
    switchCharge->setOn((service.autoBackupCondition() & 1U) != 0, false);
}

void PhotoBackupSettingViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    // The adjustments are relative to the current frames, so a second run, for instance after
    // returning from the album choice, would move and shrink everything again.
    if (alreadyAdjustSubview) return;
    alreadyAdjustSubview = true;
    if (isManualBackup) adjustManualBackupSubview();
    else adjustSubview();
}

// The automatic layout closes the gap left by the hidden prompt. With 40 for the prompt, the
// container goes from 216 to 176 and the rows move to 0, 44, 88 and 132. On an iPod touch the last
// row is hidden instead of moved, and the container loses another 44, ending at 132.
void PhotoBackupSettingViewController::adjustSubview() {
    const double prompt = promptView->frame().size.height;
    promptView->setHidden(true);
    shrink(viewTop, prompt);
    for (const auto& view : {DirView, chargeView, VideoView}) moveUp(view, prompt);
    if (isIPodTouch()) {
        view2g->setHidden(true);
        shrink(viewTop, view2g->frame().size.height);
    } else {
        moveUp(view2g, prompt);
    }
}

void PhotoBackupSettingViewController::adjustManualBackupSubview() {
    promptView->setHidden(false);
    for (const auto& view : {DirView, chargeView, VideoView}) view->setHidden(true);
    const double rows = DirView->frame().size.height + chargeView->frame().size.height;
    if (isIPodTouch()) {
        view2g->setHidden(true);
        shrink(viewTop, rows + view2g->frame().size.height);
    } else {
        view2g->setHidden(false);
        shrink(viewTop, rows);
        // The mobile-data row takes over the place of the hidden album row, directly under the
        // prompt at y 40. DirView was not moved in this mode, so its frame is still the one from
        // loadView.
        view2g->setFrame(DirView->frame());
    }
}

void PhotoBackupSettingViewController::selectGroupAction() {
    // Without a navigation controller the tap does nothing.
    if (const auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<BackupGroupSelectViewController>(), true);
}

void PhotoBackupSettingViewController::swtich2GAction(platform::ui::Switch& sender) {
    // Both services get the same value, because this one switch stands for both modes while
    // viewWillAppear reads only the automatic service back. Setting just one would let them drift
    // apart unnoticed.
    const std::int32_t type = sender.isOn() ? 1 : 0;
    PhotoAutoBackupService::instance().setSupportNetWorkType(type);
    PhotoManualBackupService::instance().setSupportNetWorkType(type);
}

void PhotoBackupSettingViewController::switchVideoAction(platform::ui::Switch& sender) {
    auto& service = PhotoAutoBackupService::instance();
    const std::uint64_t option = service.ignoreAssetOption();
    // Switching videos on clears bit 0 and switching them off sets it; the other bits stay. An
    // option of 5 becomes 4 when on and stays 5 when off. The mask must be 64 bits wide: ~1U would
    // widen to a value with zero upper bits and wipe the upper half of the option.
    service.setIgnoreAssetOption(sender.isOn() ? (option & ~std::uint64_t{1}) : (option | 1U));
}

void PhotoBackupSettingViewController::switchChargeAction(platform::ui::Switch& sender) {
    auto& service = PhotoAutoBackupService::instance();
    const std::uint64_t condition = service.autoBackupCondition();
    // The opposite polarity to the video switch: on sets bit 0 and off clears it. A condition of 2
    // becomes 3 when on and goes back to 2 when off.
    service.setAutoBackupCondition(sender.isOn() ? (condition | 1U) : (condition & ~std::uint64_t{1}));
}
