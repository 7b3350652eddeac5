/*
 * Builds the two screens that edit an album's name and its description, and sends the change to
 * the album service. A view builder registered under the screen's nib name makes the views and
 * stores them in the screen's fields. The shared base adds the done button, watches text changes
 * while the screen is showing, and refills the input from albumInfo on every appearance. On a text
 * change the input is cut to its limit and the placeholder and counter are brought up to date.
 * Saving goes through sendModify, which returns to the main thread, updates albumInfo on success
 * and then lets the screen handle the result code.
 */
#include "photos/albums/AlbumEditViewControllers.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "photos/albums/AlbumTextRules.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/toast_overlay.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(AlbumEditNameViewController, "AlbumEditNameViewController", "CloudBaseController");
CV_REGISTER_CLASS(AlbumEditDescriptionViewController, "AlbumEditDescriptionViewController", "CloudBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// The frames in both builders are laid out for this 320-point width, and the autoresizing masks
// adapt them. On a 375-point screen the root grows by 55, so a 300-point box with flexible width
// becomes 355 and keeps its 10-point margins.
std::shared_ptr<View> albumEditRoot() {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setBackgroundColor(Color::rgb(244, 245, 247));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    return root;
}

std::shared_ptr<platform::ui::Label> albumEditLabel(Rect frame, Color color) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setFont(platform::Font::system(14));
    label->setTextColor(color);
    return label;
}

// The box with the field, its placeholder and clear button, and the counter below it.
platform::ui::Nib::Objects buildAlbumEditName(const std::shared_ptr<platform::Object>& owner) {
    auto root = albumEditRoot();
    auto box = std::make_shared<View>(Rect(10, 20, 300, 44));
    box->setBackgroundColor(Color::white());
    box->setAutoresizingMask(View::FlexibleWidth);
    // The field ends at x = 260 and the clear button starts at 262. When the box widens, the field
    // takes the extra width and the button moves right by the same amount, so the two never
    // overlap.
    auto field = std::make_shared<platform::ui::TextField>(Rect(5, 2, 255, 40));
    field->setFont(platform::Font::system(16));
    field->setAccessibilityLabel("albumNameTextField");
    field->setAutoresizingMask(View::FlexibleWidth);
    auto placeholder = albumEditLabel(Rect(5, 2, 255, 40), Color::white(0.7));
    auto clear = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(262, 7, 30, 30));
    clear->setTitle("×");
    clear->setTitleColor(Color::white(0.6));
    clear->setAccessibilityLabel("clearAllInputText");
    clear->setAutoresizingMask(View::FlexibleLeftMargin);
    auto counter = albumEditLabel(Rect(10, 70, 300, 20), Color::white(0.5));
    counter->setTextAlignment(platform::TextAlignment::Right);
    counter->setAutoresizingMask(View::FlexibleWidth);
    // Added before the field so that it lies behind it: the hint shows through while the field is
    // empty, and taps still reach the field.
    box->addSubview(placeholder);
    box->addSubview(field);
    box->addSubview(clear);
    root->addSubview(box);
    root->addSubview(counter);
    // With another kind of owner the views are still built, but no screen gets hold of them and
    // the clear button does nothing.
    if (const auto screen = std::dynamic_pointer_cast<AlbumEditNameViewController>(owner)) {
        screen->inputContentView = box;
        screen->albumNameTextField = field;
        screen->placeholderNameLable = placeholder;
        screen->clearInputButton = clear;
        screen->nameLabel = counter;
        // The screen holds the button and the button holds this action, so a strong pointer here
        // would form a cycle and keep the screen alive for good.
        const std::weak_ptr<AlbumEditNameViewController> weak = screen;
        clear->addAction("clearAllInputText:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->clearAllInputText();
        });
    }
    return {root};
}

// Same layout as the name screen, but with a multi-line text view and no clear button.
platform::ui::Nib::Objects buildAlbumEditDescription(const std::shared_ptr<platform::Object>& owner) {
    auto root = albumEditRoot();
    auto box = std::make_shared<View>(Rect(10, 20, 300, 120));
    box->setBackgroundColor(Color::white());
    box->setAutoresizingMask(View::FlexibleWidth);
    auto text = std::make_shared<platform::ui::TextView>(Rect(5, 2, 290, 116));
    text->setFont(platform::Font::system(14));
    text->setAccessibilityLabel("albumIntroduce");
    text->setAutoresizingMask(View::FlexibleWidth);
    auto placeholder = albumEditLabel(Rect(8, 6, 280, 20), Color::white(0.7));
    auto counter = albumEditLabel(Rect(10, 146, 300, 20), Color::white(0.5));
    counter->setTextAlignment(platform::TextAlignment::Right);
    counter->setAutoresizingMask(View::FlexibleWidth);
    box->addSubview(placeholder);
    box->addSubview(text);
    root->addSubview(box);
    root->addSubview(counter);
    if (const auto screen = std::dynamic_pointer_cast<AlbumEditDescriptionViewController>(owner)) {
        screen->inputContentView = box;
        screen->albumIntroduce = text;
        screen->placeholderLable = placeholder;
        screen->introduceLabel = counter;
    }
    return {root};
}

// Each name has to equal the nib name that the screen's constructor passes to its base, otherwise
// the screen and its builder don't find each other.
CV_REGISTER_NIB("AlbumEditNameViewController", buildAlbumEditName);
CV_REGISTER_NIB("AlbumEditDescriptionViewController", buildAlbumEditDescription);

// Counts UTF-16 units, not bytes or visible characters: "相册" counts as 2 although it takes 6 bytes
// in UTF-8, while an emoji outside the basic plane counts as 2 on its own.
std::string albumEditCounter(const std::string& text, std::size_t limit) {
    return std::to_string(platform::text::utf16Length(text)) + "/" + std::to_string(limit);
}

}  // namespace

// --- Shared

AlbumEditBaseViewController::AlbumEditBaseViewController(std::string nibName) : CloudBaseController(std::move(nibName)) {}

// Covers a screen destroyed without having disappeared first. After a normal disappearance the
// call finds addNty false and does nothing.
AlbumEditBaseViewController::~AlbumEditBaseViewController() { removeNotification(); }

void AlbumEditBaseViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    if (inputContentView) {
        inputContentView->layer()->setBorderWidth(0.5);
        inputContentView->layer()->setBorderColor(Color::white(0.8));
        inputContentView->layer()->setCornerRadius(3);
        inputContentView->setClipsToBounds(true);
    }
    // The bar belongs to the navigation controller and is shared with its other screens. The
    // setting isn't put back when this screen closes.
    if (const auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(false);
    rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 50));
    rightButton->setTitle("完成");
    rightButton->titleLabel()->setFont(platform::Font::system(13));
    rightButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
    rightButton->setTitleColor(Util::defaultNavigationBtnColor());
    // shared_from_this needs the screen to be owned by a shared_ptr already, so this can't move
    // into the constructor. The pointer is weak because the screen owns the button that keeps the
    // action.
    const std::weak_ptr<AlbumEditBaseViewController> weak =
        std::static_pointer_cast<AlbumEditBaseViewController>(shared_from_this());
    rightButton->addAction("done", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
        if (const auto self = weak.lock()) self->done();
    });
    navigationItem()->setRightBarButtonItems({std::make_shared<platform::ui::BarButtonItem>(rightButton)});
    setTitle(screenTitle());
}

// Runs on every appearance, so text typed but not saved is replaced by the album's stored value
// when the screen comes back.
void AlbumEditBaseViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // viewDidDisappear clears the flag, so each appearance registers again, but two appearances in
    // a row don't register twice.
    if (!addNty) {
        addNty = true;
        const std::weak_ptr<AlbumEditBaseViewController> weak =
            std::static_pointer_cast<AlbumEditBaseViewController>(shared_from_this());
        textObserver_ = platform::NotificationCenter::defaultCenter().observe(
            changeNotification(), nullptr, [weak](const platform::Notification&) {
                const auto self = weak.lock();
                // The observation isn't tied to one sender, so text changes in other inputs arrive
                // here too. Only those made while this screen's own input has the focus count.
                if (self && self->inputIsFirstResponder()) self->runTextCheck();
            });
    }
    fillInput();
    // Run directly after filling, so that placeholder and counter fit the new text without waiting
    // for the user to type.
    runTextCheck();
}

void AlbumEditBaseViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidDisappear", [&](bool a) { CloudBaseController::viewDidDisappear(a); }, animated);
    removeNotification();
}

void AlbumEditBaseViewController::removeNotification() {
    if (!addNty) return;
    addNty = false;
    textObserver_.reset();
}

// An empty optional means that field isn't being changed. The name screen passes only name and the
// description screen only memo, so neither overwrites the other's value.
void AlbumEditBaseViewController::sendModify(const std::optional<std::string>& name,
                                             const std::optional<std::string>& memo) {
    CAModifyAlbumInfoRequest request;
    request.albumId = albumInfo ? albumInfo->albumId : 0;
    request.name = name;
    request.memo = memo;
    showWaitProgress("");
    // A manager set in albums_ takes precedence over the shared one.
    const auto albums = albums_ ? albums_ : PhotoServiceCenter::instance().photoAlbumManager();
    const std::weak_ptr<AlbumEditBaseViewController> weak =
        std::static_pointer_cast<AlbumEditBaseViewController>(shared_from_this());
    // The request is captured by value because the local one is gone when the answer comes, and
    // its values are needed to update the record.
    albums->modifyAlbumInfo(request, [weak, request](AlbumList, std::optional<CloudAPIError> error) {
        const std::int64_t code = error ? error->code : 0;
        // Views and albumInfo are touched on the main thread only. If the screen has been closed
        // meanwhile, the answer is dropped, record update included.
        platform::RunLoop::main().post([weak, code, request] {
            const auto self = weak.lock();
            if (!self) return;
            self->hideWaitProgress();
            // The service hands out copies of its records: the record the settings screen holds
            // takes the change here, on the main thread, as the service's own records did.
            if (code == 0 && self->albumInfo) {
                if (request.name) self->albumInfo->name = *request.name;
                if (request.memo) self->albumInfo->memo = *request.memo;
            }
            // Comes after the record update because handleAnswer may pop the screen, and whoever
            // shares the record should then already see the new value.
            self->handleAnswer(code);
        });
    });
}

void AlbumEditBaseViewController::popScreen() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// --- Name

AlbumEditNameViewController::AlbumEditNameViewController() : AlbumEditBaseViewController("AlbumEditNameViewController") {}

const std::vector<std::string>& AlbumEditNameViewController::illegalChar() { return AlbumTextRules::illegalChar(); }

// The base observes whichever notification the subclass names here; text fields and text views
// post different ones.
const char* AlbumEditNameViewController::changeNotification() const {
    return platform::ui::kTextFieldTextDidChangeNotification;
}

void AlbumEditNameViewController::fillInput() {
    if (albumNameTextField) albumNameTextField->setText(albumInfo ? albumInfo->name : std::string());
}

bool AlbumEditNameViewController::inputIsFirstResponder() const {
    return albumNameTextField && albumNameTextField->isFirstResponder();
}

// Only one branch applies per call. The two helpers edit the local copy and return true if they
// changed it, and the result is then written back to the field.
void AlbumEditNameViewController::albumNameChanged() {
    if (!albumNameTextField) return;
    std::string text = albumNameTextField->text();
    if (text.empty()) {
        if (placeholderNameLable) placeholderNameLable->setText(" 请输入相册名称");
        // An empty input takes the focus, so opening the screen for an album without a name brings
        // up the keyboard at once.
        albumNameTextField->becomeFirstResponder();
        if (clearInputButton) clearInputButton->setHidden(true);
    } else if (AlbumTextRules::cutToLimit(text, AlbumTextRules::kNameLimit)) {
        albumNameTextField->setText(text);
        if (placeholderNameLable) placeholderNameLable->setText("");
        // Reaching past the limit ends the editing; the user has to tap the field again to go on.
        albumNameTextField->resignFirstResponder();
    } else if (AlbumTextRules::dropIllegalLastChar(text)) {
        // Placeholder and clear button stay as they were. If an illegal character is typed into an
        // empty field, the field is empty again afterwards, and the hint still showing is the
        // right one.
        showIllegalTip();
        albumNameTextField->setText(text);
    } else {
        if (placeholderNameLable) placeholderNameLable->setText("");
        if (clearInputButton) clearInputButton->setHidden(false);
    }
    // Reads the field again instead of using the text from the start, since a branch above may
    // have shortened it.
    if (nameLabel) nameLabel->setText(albumEditCounter(albumNameTextField->text(), AlbumTextRules::kNameLimit));
}

void AlbumEditNameViewController::clearAllInputText() {
    if (albumNameTextField) albumNameTextField->setText("");
    if (clearInputButton) clearInputButton->setHidden(true);
}

void AlbumEditNameViewController::showIllegalTip() { AlbumTextRules::showIllegalTip(); }

void AlbumEditNameViewController::changeAlbumName() {
    if (!albumNameTextField) return;
    albumNameTextField->resignFirstResponder();
    const std::string text = albumNameTextField->text();
    if (Util::isEmptyStr(text)) {
        platform::ui::ToastOverlay::makeToast(view(), "请输入相册名字", 2.0, "center");
        return;
    }
    // An unchanged name closes the screen without a request.
    if (albumInfo && text == albumInfo->name) {
        popScreen();
        return;
    }
    sendModify(text, std::nullopt);
}

// Called on the main thread with 0 for success. On any other code the screen stays open with the
// typed text, so the user can correct it and try again.
void AlbumEditNameViewController::handleAnswer(std::int64_t code) {
    if (code == 0) {
        showOKToast("修改相册名称成功");
        popScreen();
    } else if (code == 6112) {
        showFailToast("相册名称已存在");
    } else if (code == 6022) {
        AlbumTextRules::popSensitiveTip(tipController);
    } else {
        showFailToast("修改相册名称失败");
    }
}

// --- Description

AlbumEditDescriptionViewController::AlbumEditDescriptionViewController()
    : AlbumEditBaseViewController("AlbumEditDescriptionViewController") {}

const char* AlbumEditDescriptionViewController::changeNotification() const {
    return platform::ui::kTextViewTextDidChangeNotification;
}

void AlbumEditDescriptionViewController::fillInput() {
    if (albumIntroduce) albumIntroduce->setText(albumInfo ? albumInfo->memo : std::string());
}

bool AlbumEditDescriptionViewController::inputIsFirstResponder() const {
    return albumIntroduce && albumIntroduce->isFirstResponder();
}

// Works like albumNameChanged, but without the check for illegal characters and without a clear
// button to update.
void AlbumEditDescriptionViewController::albumDescripChanged() {
    if (!albumIntroduce) return;
    std::string text = albumIntroduce->text();
    if (text.empty()) {
        if (placeholderLable) placeholderLable->setText(" 请输入相册描述");
        albumIntroduce->becomeFirstResponder();
    } else if (AlbumTextRules::cutToLimit(text, AlbumTextRules::kDescriptionLimit)) {
        albumIntroduce->setText(text);
        if (placeholderLable) placeholderLable->setText("");
        albumIntroduce->resignFirstResponder();
    } else if (placeholderLable) {
        placeholderLable->setText("");
    }
    if (introduceLabel)
        introduceLabel->setText(albumEditCounter(albumIntroduce->text(), AlbumTextRules::kDescriptionLimit));
}

void AlbumEditDescriptionViewController::changeAlbumDescrip() {
    if (!albumIntroduce) return;
    albumIntroduce->resignFirstResponder();
    const std::string text = albumIntroduce->text();
    // Tested before the comparison with the stored memo, so an empty description is refused even
    // if the album has none yet. Leaving without a change is then done by going back, not with the
    // done button.
    if (Util::isEmptyStr(text)) {
        platform::ui::ToastOverlay::makeToast(view(), "请输入相册描述", 2.0, "center");
        return;
    }
    if (albumInfo && text == albumInfo->memo) {
        popScreen();
        return;
    }
    sendModify(std::nullopt, text);
}

// There is no case for a duplicate here, unlike for names: every code other than 0 and 6022 ends
// in the general failure message.
void AlbumEditDescriptionViewController::handleAnswer(std::int64_t code) {
    if (code == 0) {
        showOKToast("修改相册描述成功");
        popScreen();
    } else if (code == 6022) {
        AlbumTextRules::popSensitiveTip(tipController);
    } else {
        showFailToast("修改相册描述失败");
    }
}
