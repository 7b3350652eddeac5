/*
 * Turns the new-folder screen into one that creates albums. Each text change runs through
 * updateCountLabel, which trims the field and refreshes the counter. OKClicked sends the name to
 * the album manager, and handleCreateAnswer stores the result in `album` and either closes the
 * screen or tells the user why it failed. The caller's block runs from viewDidDisappear, so
 * `album` has to be set before the screen is dismissed.
 */
#include "photos/albums/NewAlbumViewController.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "photos/albums/AlbumTextRules.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(NewAlbumViewController, "NewAlbumViewController", "NewFolderViewController");

NewAlbumViewController::NewAlbumViewController(const NewAlbumParam&, NewAlbumBlock block,
                                               std::shared_ptr<PhotoAlbumManager> albums)
    : resultBlock(std::move(block)), albums_(std::move(albums)) {}

NewAlbumViewController::~NewAlbumViewController() = default;

std::shared_ptr<NewAlbumViewController> NewAlbumViewController::initWithParam(const NewAlbumParam& param,
                                                                             NewAlbumBlock block) {
    return std::make_shared<NewAlbumViewController>(param, std::move(block));
}

const std::vector<std::string>& NewAlbumViewController::illegalChar() { return AlbumTextRules::illegalChar(); }

void NewAlbumViewController::viewDidLoad() {
    callSuper(typeid(NewFolderViewController), "viewDidLoad", [&] { NewFolderViewController::viewDidLoad(); });
    if (folderName) {
        folderName->setPlaceholder("新建相册");
        folderName->setAccessibilityLabel("相册名");
    }
    // The field starts where the folder picture was.
    if (const auto picture = folderImageView.lock()) {
        picture->setHidden(true);
        if (folderName) {
            auto frame = folderName->frame();
            // The width grows by the distance moved, so the right edge stays put. With the picture
            // at x 20 and a field at x 80 of width 200, the gap is 60 and the field becomes x 20,
            // width 260, still ending at 280.
            const double gap = frame.x() - picture->frame().x();
            folderName->setFrame(platform::Rect(picture->frame().x(), frame.y(), frame.width() + gap, frame.height()));
        }
    }
    if (const auto count = countLabel.lock()) count->setHidden(false);
    // OK creates an album instead of a folder.
    if (btnOK) {
        // The folder screen's action has to go first, otherwise one tap would run both it and the
        // album action.
        btnOK->removeTarget(nullptr, "OKClicked:", platform::ui::ControlEvents::TouchUpInside);
        // Captured weakly because the screen holds the button and the button holds the action; a
        // strong capture would close a cycle.
        const std::weak_ptr<NewAlbumViewController> weak =
            std::static_pointer_cast<NewAlbumViewController>(shared_from_this());
        btnOK->addAction("OKClicked:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->OKClicked();
        });
    }
    const std::weak_ptr<NewAlbumViewController> weak = std::static_pointer_cast<NewAlbumViewController>(shared_from_this());
    // No sender is given, so changes in other text fields arrive too. That does no harm, as the
    // handler ignores the note and reads folderName itself.
    textObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kTextFieldTextDidChangeNotification, nullptr, [weak](const platform::Notification& note) {
            if (const auto self = weak.lock()) self->textFieldDidChange(note);
        });
}

void NewAlbumViewController::viewWillAppear(bool animated) {
    callSuper(typeid(NewFolderViewController), "viewWillAppear", [&](bool a) { NewFolderViewController::viewWillAppear(a); }, animated);
    setTitle("新建相册");
}

void NewAlbumViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(NewFolderViewController), "viewDidDisappear", [&](bool a) { NewFolderViewController::viewDidDisappear(a); }, animated);
    // The caller hears of the screen once, whichever way it ends.
    if (auto block = std::exchange(resultBlock, nullptr)) block(album);
}

void NewAlbumViewController::textFieldDidChange(const platform::Notification&) { updateCountLabel(); }

void NewAlbumViewController::updateCountLabel() {
    if (!folderName) return;
    std::string text = folderName->text();
    // One pass either shortens the text or looks at its last character, not both. Nineteen letters
    // and an apostrophe are 20 units, so they pass the limit, lose the apostrophe and leave the
    // counter at 19/20.
    if (AlbumTextRules::cutToLimit(text, AlbumTextRules::kNameLimit)) {
        folderName->setText(text);
        folderName->resignFirstResponder();
    } else if (!text.empty() && AlbumTextRules::dropIllegalLastChar(text)) {
        showIllegalTip();
        folderName->setText(text);
    }
    // Counts the field's text again rather than the local copy, so the counter shows what is left
    // after the checks.
    if (const auto count = countLabel.lock())
        count->setText(std::to_string(platform::text::utf16Length(folderName->text())) + "/" +
                       std::to_string(AlbumTextRules::kNameLimit));
}

void NewAlbumViewController::showIllegalTip() { AlbumTextRules::showIllegalTip(); }

void NewAlbumViewController::OKClicked() {
    const std::string name = folderName ? folderName->text() : std::string();
    if (folderName) folderName->resignFirstResponder();
    const std::weak_ptr<NewAlbumViewController> weak = std::static_pointer_cast<NewAlbumViewController>(shared_from_this());
    if (Util::isEmptyStr(name)) {
        showNormalToast("相册名不能为空", "icon_warning.png");
        // Focus returns once the toast's time is over, so the keyboard does not come up while the
        // message shows. The screen may be gone by then, hence the weak pointer.
        platform::RunLoop::main().postDelayed(CloudToast::getDefaultToastDuration(), [weak] {
            const auto self = weak.lock();
            if (self && self->folderName) self->folderName->becomeFirstResponder();
        });
        return;
    }
    showWaitProgress("");
    const auto albums = albums_ ? albums_ : PhotoServiceCenter::instance().photoAlbumManager();
    albums->createAlbum({.name = name, .memo = std::nullopt},
                        [weak](AlbumList, std::shared_ptr<CARespAlbumInfo> answered, std::optional<CloudAPIError> error) {
                            // Posted even if the answer comes at once on the main thread. The
                            // handler therefore runs after OKClicked has returned, and its
                            // enabling of the button cannot be undone by the disabling below.
                            platform::RunLoop::main().post([weak, answered, error] {
                                if (const auto self = weak.lock()) self->handleCreateAnswer(answered, error);
                            });
                        });
    // Blocks a second request while this one is under way; handleCreateAnswer enables the button
    // again.
    if (btnOK) btnOK->setEnabled(false);
}

void NewAlbumViewController::handleCreateAnswer(std::shared_ptr<CARespAlbumInfo> answered,
                                                std::optional<CloudAPIError> error) {
    // Done for every outcome, so the user can correct the name and try again after a failure.
    if (btnOK) btnOK->setEnabled(true);
    hideWaitProgress();
    // No error object counts as success, just like one whose code is 0.
    const std::int64_t code = error ? error->code : 0;
    // Only a successful answer's album is handed back.
    album = code == 0 ? answered : nullptr;
    const auto bottomToast = [](const std::string& text) {
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), text, 1.0, "bottom");
    };
    switch (code) {
    case 0:
        // Closing leads to viewDidDisappear, which passes on the album stored above.
        dismissAnimated(false);
        break;
    case 6112:
        bottomToast("相册名称已存在");
        break;
    // A cancelled request shows no message and puts the user back into the name field.
    case CloudAPIError::kUserCancelled:
        if (folderName) folderName->becomeFirstResponder();
        break;
    case 6022:
        // The member keeps the tip between refusals, so it is built once per screen.
        AlbumTextRules::popSensitiveTip(tipController);
        break;
    default:   // 6111 and every other failure
        bottomToast("创建相册失败，请稍后重试");
        break;
    }
}

void NewAlbum::newFolder(const NewAlbumParam& param, NewAlbumBlock block) {
    auto screen = NewAlbumViewController::initWithParam(param, std::move(block));
    // A view controller of another kind fails this cast and is treated like none: the screen is
    // then presented modally.
    if (const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(param.viewController)) {
        navigation->pushViewController(screen, true);
        return;
    }
    auto navigation = platform::ui::Nib::instantiate<platform::ui::NavigationController>("CustomBarNavationController");
    // A plain navigation controller stands in when the interface description yields none.
    if (!navigation) navigation = std::make_shared<platform::ui::NavigationController>();
    navigation->navigationBar()->setTintColor(Util::colorFromHexRGB("3b8fe5"));
    navigation->setViewControllers({screen}, false);
    if (const auto root = Util::rootViewController()) root->presentViewController(navigation, true);
}
