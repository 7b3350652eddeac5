/*
 * Builds the contact backup screen in code and ties it to the shared ContactManager, which does
 * the work. A tap disables both buttons and raises a confirm view; selClickBtn takes the answer
 * and starts the backup or restore, or enables the buttons again. Counts, progress and results
 * come back through the delegate methods, which move to the main thread before touching a view.
 * The panel shows either the counts or a turning ring with a percentage, and upDateProgress swaps
 * the two. With address-book access the screen becomes the engine's delegate when it appears, and
 * it steps down when it disappears.
 */
#include "contacts/screens/BackupViewController.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "CmnLib/AnimationBlocks.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

namespace {

CV_REGISTER_CLASS(BackupViewController, "BackupViewController", "CloudBaseController");
// The same two strings are passed to Interceptors::run in the click methods; a name changed in one
// place must be changed in the other.
CV_DECLARE_METHODS("BackupViewController::click_backup", "BackupViewController::click_recovery");

const platform::Color kBlue = platform::Color::rgb(59, 143, 229);
const platform::Color kGrey = platform::Color::rgb(136, 136, 136);

// Makes the view tree first and hands the views to the screen at the end. The screen's other
// methods use these members without a null check, so a view left out here would crash them.
platform::ui::Nib::Objects buildBackupScreen(const std::shared_ptr<platform::Object>& owner) {
    using namespace platform::ui;
    const auto bounds = Screen::main().bounds();
    const double width = bounds.size.width;
    auto root = std::make_shared<View>(platform::Rect{0, 0, width, bounds.size.height - 64});
    root->setBackgroundColor(platform::Color::rgb(242, 242, 242));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);

    // The counts' panel, with the ring in its middle while an operation runs.
    auto panel = std::make_shared<View>(platform::Rect{0, 0, width, 240});
    panel->setBackgroundColor(platform::Color::white());
    panel->setAutoresizingMask(View::FlexibleWidth);
    root->addSubview(panel);
    // Each label joins the panel as it is made, so the order of the calls is also the drawing
    // order. Text is centred unless the caller changes it afterwards, as the percentage and its
    // sign do.
    const auto label = [&](platform::Rect frame, double size, platform::Color color) {
        auto text = std::make_shared<Label>(frame);
        text->setFont(platform::Font::system(size));
        text->setTextColor(color);
        text->setTextAlignment(platform::TextAlignment::Center);
        panel->addSubview(text);
        return text;
    };
    // The panel is split into two equal columns, local count on the left and cloud count on the
    // right. At a width of 320 each is 160 wide, and the dividing line runs from 159.5 to 160.5.
    const double half = width / 2;
    auto nativeText = label({0, 50, half, 50}, 40, kBlue);
    nativeText->setText("0");
    auto nativeLable = label({0, 105, half, 20}, 14, kGrey);
    nativeLable->setText("本机联系人");
    auto cloudText = label({half, 50, half, 50}, 40, kBlue);
    cloudText->setText("0");
    auto cloudLable = label({half, 105, half, 20}, 14, kGrey);
    cloudLable->setText("云端联系人");
    // When the panel widens, the right column keeps its distance from the right edge, while the
    // left one stays where it is.
    for (const auto& right : {cloudText, cloudLable}) right->setAutoresizingMask(View::FlexibleLeftMargin);
    auto line = std::make_shared<ImageView>(platform::Rect{half - 0.5, 45, 1, 85});
    line->setImage(platform::Image::fromColor(platform::Color::rgb(221, 221, 221), {1, 85}));
    line->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    panel->addSubview(line);
    auto backupsTime = label({15, 180, width - 30, 20}, 13, kGrey);
    backupsTime->setAutoresizingMask(View::FlexibleWidth);

    auto ring = std::make_shared<ImageView>(platform::Rect{(width - 160) / 2, 30, 160, 160});
    ring->setImage(platform::Image::named("contacts_backup_ring"));
    ring->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    // The ring, the number and the sign start hidden because the counts are shown first.
    // setHiddenInfo later keeps the two groups opposite.
    ring->setHidden(true);
    panel->addSubview(ring);
    // The number is right-aligned and the sign left-aligned, so they meet at one edge however many
    // digits there are. At a width of 320 the ring spans 80 to 240, the number ends at 180 and the
    // sign begins there.
    auto percent = label({(width - 160) / 2, 80, 100, 60}, 40, kBlue);
    percent->setTextAlignment(platform::TextAlignment::Right);
    percent->setHidden(true);
    auto sign = label({(width - 160) / 2 + 100, 94, 40, 40}, 20, kBlue);
    sign->setTextAlignment(platform::TextAlignment::Left);
    sign->setText("%");
    sign->setHidden(true);
    for (const auto& centred : {percent, sign}) centred->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);

    const auto button = [&](double y, const char* title, const char* name) {
        auto control = std::make_shared<Button>(ButtonType::Custom);
        control->setFrame({20, y, width - 40, 44});
        control->setTitle(title);
        control->setTitleColor(platform::Color::white());
        // The button's fill is set as an image for each state, so a single pixel of colour is
        // stretched over it. The second image makes the button change colour by itself when
        // enableButton turns it off.
        control->setBackgroundImage(platform::Image::fromColor(kBlue, {1, 1}));
        control->setBackgroundImage(platform::Image::fromColor(platform::Color::rgb(180, 196, 214), {1, 1}), ControlState::Disabled);
        control->layer()->setCornerRadius(4);
        // Without clipping, the background image would cover the rounded corners.
        control->setClipsToBounds(true);
        control->setAccessibilityLabel(name);
        control->setAutoresizingMask(View::FlexibleWidth);
        root->addSubview(control);
        return control;
    };
    auto backup = button(270, "备份到云端", "backup_button");
    auto recovery = button(330, "恢复到本机", "recovery_button");

    // For an owner of another class the views are still built and returned, but nothing is stored
    // and the buttons have no action.
    if (const auto screen = std::dynamic_pointer_cast<BackupViewController>(owner)) {
        screen->nativeText = nativeText;
        screen->nativeLable = nativeLable;
        screen->cloudText = cloudText;
        screen->cloudLable = cloudLable;
        screen->lineImageView = line;
        screen->backupsTimeText = backupsTime;
        screen->cirProgImageView = ring;
        screen->progresslbl = percent;
        screen->percentLable = sign;
        screen->backup_button = backup;
        screen->recovery_button = recovery;
        // The screen owns the buttons and the buttons own these blocks, so a strong pointer here
        // would form a cycle and the screen would never be freed.
        const std::weak_ptr<BackupViewController> weak = screen;
        backup->addTarget(screen, "click_backup:", ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto self = weak.lock()) self->click_backup();
        });
        recovery->addTarget(screen, "click_recovery:", ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto self = weak.lock()) self->click_recovery();
        });
    }
    return Nib::Objects{root};
}

// The constructor passes the same kNibName to its base class, so the builder and the controller
// share one name.
CV_REGISTER_NIB(BackupViewController::kNibName, buildBackupScreen);

ContactManager& engine() { return ContactManager::instance(); }

// Keeps the block of a two-button alert until it is answered.
class ConfirmAlertDelegate : public platform::ui::AlertViewDelegate {
public:
    explicit ConfirmAlertDelegate(std::function<void(int)> answer) : answer_(std::move(answer)) {}
    void alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t index) override {
        // The block is moved to a local before keep_ is reset, because that reset may destroy this
        // object. Nothing after it may touch a member.
        auto answer = std::move(answer_);
        keep_.reset();
        if (answer) answer(static_cast<int>(index));
    }
    // A pointer to the object itself. It keeps the delegate alive after the function that made it
    // has returned, and clearing it on the click breaks the cycle.
    std::shared_ptr<ConfirmAlertDelegate> keep_;

private:
    std::function<void(int)> answer_;
};

}  // namespace

// Gives ContactManager its two ways to talk to the user, a toast and a two-button question, as
// plain functions. The engine can then call them without a screen at hand.
void installContactsPresenter() {
    ContactsPresenter presenter;
    presenter.toast = [](const std::string& message, bool success) {
        const auto window = Util::mainWindow();
        // With no main window there is nothing to show the toast on, so the message is dropped.
        if (!window) return;
        if (success) CloudToast::makeOKToast(window, message);
        else CloudToast::makeFailToast(window, message);
    };
    presenter.confirm = [](const std::string& title, const std::string& message, const std::string& cancel,
                           const std::string& other, std::function<void(int)> answer) {
        auto delegate = std::make_shared<ConfirmAlertDelegate>(std::move(answer));
        // From here the delegate owns itself; the local pointer ends with this function, long
        // before the user answers.
        delegate->keep_ = delegate;
        auto alert = std::make_shared<platform::ui::AlertView>(title, message, delegate, cancel, std::vector<std::string>{other});
        alert->show();
    };
    ContactManager::setPresenter(std::move(presenter));
}

BackupViewController::BackupViewController() : CloudBaseController(kNibName) {}

BackupViewController::~BackupViewController() = default;

// Relies on shared_from_this, so the screen must already be held by a shared_ptr. It cannot be
// used in the constructor or destructor.
std::shared_ptr<BackupViewController> BackupViewController::self() {
    return std::static_pointer_cast<BackupViewController>(shared_from_this());
}

// Runs the function at once when already on the main thread, so a caller there can count on its
// effect in the next line. From another thread it is queued, and it is dropped if the screen is
// gone by then.
void BackupViewController::onMain(std::function<void(BackupViewController&)> fn) {
    if (platform::RunLoop::isMainThread()) {
        fn(*this);
        return;
    }
    std::weak_ptr<BackupViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, fn = std::move(fn)] {
        if (const auto screen = weak.lock()) fn(*screen);
    });
}

// Caps the text to fit its column: 999 gives "999", 1000 gives "999+". Zero must stay exactly "0",
// since setBackUPEnable compares against that text.
std::string BackupViewController::getDisplayString(std::uint64_t count) {
    if (count >= 1000) return "999+";
    return std::to_string(count);
}

void BackupViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("联系人备份");
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    canRunNext = ABContactsManager::instance().requestAddressBookAccess();
    const int status = platform::AddressBook::shared().authorizationStatus();
    // The status is read after the request. A refusal already in force at this point counts as
    // told, so addressBookDidChangeNotification does not raise its own alert for it.
    toldRefusal_ = status == platform::AddressBook::Denied || status == platform::AddressBook::Restricted;
    std::weak_ptr<BackupViewController> weak = self();
    // The observer holds the screen weakly, so watching for changes does not prolong its life.
    changeToken_ = platform::NotificationCenter::defaultCenter().observe(ABAddressBookDidChange, nullptr, [weak](const auto&) {
        if (const auto screen = weak.lock()) screen->addressBookDidChangeNotification();
    });
}

void BackupViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // The bar is brought back just when this screen is the visible one, so another controller on
    // top keeps its own setting.
    if (navigationController() && navigationController()->visibleViewController().get() == this)
        navigationController()->setNavigationBarHidden(false, animated);
    // Without access neither count is asked for and the engine gets no delegate. A grant given
    // later is picked up by addressBookDidChangeNotification.
    if (!canRunNext) {
        enableButton(false);
    } else {
        ABContactsManager::instance().getContactCount(self());
        const double running = engine().curProcessValue();
        // A value strictly between 0 and 1 means an operation is under way; both 0 and 1 count as
        // idle. In that case the screen rejoins it: buttons off, the known cloud count filled in,
        // and the ring started at the current value.
        if (running > 0 && running < 1) {
            enableButton(false);
            cloudText->setText(getDisplayString(static_cast<std::uint64_t>(engine().remoteCount())));
            engine().setDelegate(self());
            upDateProgress(running, false, false);
        } else {
            // The order matters. initUIState runs in place here and enables both buttons;
            // followCloudCount then sets the count to "0", and setBackUPEnable turns restore off
            // until a count other than zero arrives.
            initUIState();
            followCloudCount();
            setBackUPEnable(cloudText->text());
        }
    }
    setBackupsTime(platform::UserDefaults::standard().stringForKey(kBackupsTimeKey));
}

// The screen becomes the delegate before the search starts, so that the answer has somewhere to
// go. The "0" replaces a count from an earlier visit that may no longer hold.
void BackupViewController::followCloudCount() {
    cloudText->setText("0");
    engine().setDelegate(self());
    engine().searchContactInfo();
}

void BackupViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    // From here on the engine no longer reports to this screen. viewWillAppear makes up for it by
    // reading the engine's progress again.
    engine().setDelegate(nullptr);
}

void BackupViewController::click_backup() {
    platform::Interceptors::run<void(BackupViewController&)>(className(), "BackupViewController::click_backup",
                                                             [](BackupViewController& screen) {
                                                                 // Both buttons go off before the question appears,
                                                                 // so a second tap cannot start another operation.
                                                                 // Cancelling enables them again in selClickBtn.
                                                                 screen.enableButton(false);
                                                                 screen.showBackupMaskView(1);
                                                             },
                                                             *this);
}

void BackupViewController::click_recovery() {
    platform::Interceptors::run<void(BackupViewController&)>(className(), "BackupViewController::click_recovery",
                                                             [](BackupViewController& screen) {
                                                                 screen.enableButton(false);
                                                                 screen.showBackupMaskView(2);
                                                             },
                                                             *this);
}

void BackupViewController::showBackupMaskView(std::int32_t type) {
    // The confirm view is made at the first use and kept; later calls change its type and texts.
    if (!backupMaskView) {
        backupMaskView = BackupMaskViewController::initBackupMaskView();
        backupMaskView->setDelegate(self());
    }
    const auto& maskView = backupMaskView->view();
    // If the view is already on screen, this call closes it instead of adding it a second time.
    if (maskView->superview()) {
        backupMaskView->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    maskView->setFrame(window->bounds());
    // Type 1 is backup and anything else here is restore. The texts differ because a backup merges
    // into the cloud's records, while a restore replaces the local contacts and deletes those not
    // in the backup.
    backupMaskView->selType = type;
    backupMaskView->contentLable->setText(type == 1 ? "本机联系人将合并云端记录," : "云端联系人将完全替换本机联系人,备份中没有的本机联系人将被删除,");
    backupMaskView->contentAsk->setText(type == 1 ? "此过程中请不要退出,开始备份？" : "此过程中请不要退出,开始恢复？");
    backupMaskView->popInCenterView(window, window->bounds(), true);
}

// Uses the same numbers as showBackupMaskView, 1 for backup and 2 for restore. Cancelling is the
// one answer that enables the buttons here; after a start they stay off. The confirm view is
// closed in each case.
void BackupViewController::selClickBtn(std::int32_t type) {
    if (type == 1) engine().starBackupContaction();
    else if (type == 2) engine().starRecoveryContaction();
    else if (type == BackupMaskViewController::kCancelType) enableButton(true);
    if (backupMaskView) backupMaskView->dismissWithAnimate(false);
}

void BackupViewController::initUIState() {
    onMain([](BackupViewController& screen) {
        screen.upDateProgress(0, true, false);
        screen.enableButton(true);
    });
}

void BackupViewController::upDateContactView(std::shared_ptr<CAResContactInfo> info) {
    // The block holds its own shared pointer, so the answer outlives the caller if the block has
    // to be queued.
    onMain([info](BackupViewController& screen) { screen.setDateContactViewWithInfo(info); });
}

void BackupViewController::searchContactResponse(std::shared_ptr<CAResContactInfo> info) {
    onMain([info](BackupViewController& screen) {
        screen.setDateContactViewWithInfo(info);
        // Runs after the new count is in the label, because restore is enabled or disabled from
        // that text. A failed answer leaves the old text, and the button follows that.
        screen.setBackUPEnable(screen.cloudText->text());
    });
}

void BackupViewController::upDateContactProcess(const platform::Dictionary& info) {
    onMain([info](BackupViewController& screen) {
        screen.upDateProgress(info.at("processValue").toDouble(), info.at("finishFlag").toBool(), true);
    });
}

// Goes through the main queue even when called on the main thread, so the label changes after the
// current call has finished, unlike with onMain. The date is not used.
void BackupViewController::contactsCount(std::uint64_t count, std::optional<platform::Date>) {
    std::weak_ptr<BackupViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, count] {
        if (const auto screen = weak.lock()) screen->nativeText->setText(getDisplayString(count));
    });
}

// The access answer and outside changes. With no operation running, any change, a grant included,
// enables both buttons whatever the cloud's count: a restore from an empty cloud asks before it
// removes anything. A grant while the screen is open also asks for the cloud's count and makes the
// screen the engine's delegate, so that it shows that count and the outcome of a backup; the count's
// answer sets the restore button as every such answer does. A refusal disables the buttons and says why.
void BackupViewController::addressBookDidChangeNotification() {
    onMain([](BackupViewController& screen) {
        ABContactsManager::instance().getContactCount(screen.self());
        const double running = engine().curProcessValue();
        // During an operation just the local count is refreshed. The buttons stay off and
        // canRunNext keeps its old value.
        if (running > 0 && running < 1) return;
        const bool granted =
            platform::AddressBook::shared().authorizationStatus() == platform::AddressBook::Authorized;
        // The old value is saved before it is overwritten, since both branches below depend on
        // whether access has just changed.
        const bool wasGranted = screen.canRunNext;
        screen.canRunNext = granted;
        if (!granted) {
            screen.enableButton(false);
            screen.nativeText->setText("0");
            // The alert comes once per refusal. With access lost, the first notification shows it
            // and sets toldRefusal_; a second finds wasGranted false and toldRefusal_ true and
            // stays quiet. A grant clears the flag, so a later refusal is told again.
            if (wasGranted || !screen.toldRefusal_) ABContactsManager::showAccessAlert();
            screen.toldRefusal_ = true;
            return;
        }
        screen.toldRefusal_ = false;
        if (!wasGranted) screen.followCloudCount();
        screen.enableButton(true);
    });
}

// Type 0 closes a restore, type 1 a backup, and type 2 just brings the cloud's count. A missing
// answer, or one whose result is not 0, changes nothing here.
void BackupViewController::setDateContactViewWithInfo(const std::shared_ptr<CAResContactInfo>& info) {
    if (!info || info->result != 0) return;
    // Negative counts become 0 before the cast; otherwise -1 would turn into a huge unsigned
    // number and be shown as "999+".
    const std::string count = getDisplayString(static_cast<std::uint64_t>(std::max<std::int64_t>(info->count, 0)));
    auto& defaults = platform::UserDefaults::standard();
    switch (info->type) {
        case 0:
            // After a restore both sides show the same number at once; getContactCount below then
            // replaces the local one with the address book's own count.
            nativeText->setText(count);
            cloudText->setText(count);
            defaults.setObject(platform::Value(info->lastOpTime), kRecoverTimeKey);
            break;
        case 1:
            cloudText->setText(count);
            // Stored as well as shown, because viewWillAppear reads this key to fill in the line
            // on the next visit.
            defaults.setObject(platform::Value(info->lastOpTime), kBackupsTimeKey);
            setBackupsTime(info->lastOpTime);
            engine().searchContactInfo();
            break;
        case 2: cloudText->setText(count); break;
        default: break;
    }
    // A set finishFlag takes upDateProgress down its finished branch, which hides the ring and
    // brings the counts back. Type 2 is left out because a count may arrive while no operation is
    // ending.
    if (info->type != 2) upDateContactProcess(platform::Dictionary{{"processValue", platform::Value(1.0)}, {"finishFlag", platform::Value(true)}});
    ABContactsManager::instance().getContactCount(self());
}

void BackupViewController::setBackupsTime(const std::optional<std::string>& time) {
    if (Util::isEmptyStr(time)) backupsTimeText->setText("您还没有备份过哦!");
    else backupsTimeText->setText("最近一次备份时间:" + *time);
}

void BackupViewController::enableButton(bool enabled) {
    backup_button->setEnabled(enabled);
    recovery_button->setEnabled(enabled);
}

// Touches the restore button alone. It reads the shown text, not a number, so "0" turns the button
// off and "12" or "999+" turns it on.
void BackupViewController::setBackUPEnable(const std::string& countText) { recovery_button->setEnabled(countText != "0"); }

void BackupViewController::upDateProgress(double value, bool finished, bool animated) {
    if (finished) {
        setHiddenInfo(false);
        stopProgressAnimation();
        setProgress(value, false);
        return;
    }
    // Until the finish is reported the number stops at 99, even if the value has already reached
    // 1, so the user does not see 100 while work is still going on.
    if (value >= 1) value = 0.99;
    setHiddenInfo(true);
    // Called at each progress step; startProgressAnimation itself ignores the call when the ring
    // is already turning.
    startProgressAnimation();
    setProgress(value, animated);
}

void BackupViewController::setProgress(double value, bool) {
    char text[16];
    // The fraction is cut, not rounded: 0.456 shows as 45. Sixteen bytes hold any int with its
    // sign and the closing zero.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value * 100));
    progresslbl->setText(text);
}

void BackupViewController::setHiddenInfo(bool hidden) {
    // The element type is written out because the list mixes labels and image views, which have no
    // common type the compiler could deduce.
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{nativeText, nativeLable, cloudText, cloudLable,
                                                                                      lineImageView, backupsTimeText})
        view->setHidden(hidden);
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{cirProgImageView, progresslbl, percentLable})
        view->setHidden(!hidden);
}

void BackupViewController::startProgressAnimation() {
    // progCirAnim doubles as the "running" flag. Without this check each progress step would add
    // the animation again and the ring would jump back to its starting angle.
    if (progCirAnim) return;
    auto animation = std::make_shared<platform::ui::BasicAnimation>("transform.rotation.z");
    animation->fromValue = 0.0;
    // One full turn from 0 to 2π takes two seconds and repeats without end, so the ring turns
    // until the animation is removed.
    animation->toValue = static_cast<double>(static_cast<float>(2 * M_PI));
    animation->duration = 2.0;
    animation->repeatCount = std::numeric_limits<double>::infinity();
    animation->removedOnCompletion = false;
    progCirAnim = animation;
    std::weak_ptr<BackupViewController> weak = self();
    addAnimation(
        *cirProgImageView->layer(), animation, kCircleProgressAnimationKey,
        [weak] {
            if (auto screen = weak.lock()) screen->cirProgImageView->setHidden(false);
        },
        [weak](bool) {
            auto screen = weak.lock();
            if (!screen) return;
            // Clears the same state as stopProgressAnimation. Resetting progCirAnim matters most,
            // since a pointer left behind would make the next start return early.
            screen->cirProgImageView->layer()->removeAnimationForKey(kCircleProgressAnimationKey);
            screen->progCirAnim.reset();
            screen->cirProgImageView->setHidden(true);
        });
}

// Also runs when no animation is active, as when initUIState resets the screen; the ring ends up
// hidden and progCirAnim empty either way, ready for the next start.
void BackupViewController::stopProgressAnimation() {
    cirProgImageView->layer()->removeAnimationForKey(kCircleProgressAnimationKey);
    cirProgImageView->setHidden(true);
    progCirAnim.reset();
}
