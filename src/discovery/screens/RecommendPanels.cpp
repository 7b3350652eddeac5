/*
 * Builds the two overlay layouts in code and runs their behaviour. Each registered builder creates
 * the view tree on a fixed starting frame, wires its buttons through weak references and returns
 * the finished overlay as the only top-level object. A tap then goes from the button to
 * confirmAction or cancelAction, which forwards it to the stored target if that still exists. The
 * input overlay also watches the keyboard through the default notification center, from the end of
 * its builder until its destructor, and filters each edit of the code field.
 */
#include "discovery/screens/RecommendPanels.h"

#include "platform/foundation/text.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_view.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::View;

namespace {
constexpr double kPanelWidth = 280;

std::shared_ptr<Button> panelButton(const std::string& title, const Rect& frame, Color background) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setBackgroundColor(background);
    button->layer()->setCornerRadius(4);
    return button;
}

// The dimmed ground over the whole host and the white panel centred on it.
std::shared_ptr<View> dimmedPanel(View& ground, double height) {
    ground.setBackgroundColor(Color{0, 0, 0, 0.5});
    ground.setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const auto bounds = ground.bounds();
    auto panel = std::make_shared<View>(
        Rect((bounds.width() - kPanelWidth) / 2, (bounds.height() - height) / 2, kPanelWidth, height));
    // All four margins flex while the size stays fixed, so the panel remains centred when the
    // ground is resized to its host.
    panel->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                               View::FlexibleBottomMargin);
    panel->setBackgroundColor(Color::white());
    panel->layer()->setCornerRadius(6);
    return panel;
}

// A fixed starting size, not read from the device; the autoresizing masks adapt the layout
// afterwards.
platform::Rect screenBounds() { return Rect(0, 0, 320, 568); }
}  // namespace

CV_REGISTER_NIB(RecommendCommit::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto commit = std::make_shared<RecommendCommit>(screenBounds());
    commit->panel = dimmedPanel(*commit, 170);
    commit->addSubview(commit->panel);
    commit->coreTextView = std::make_shared<Label>(Rect(20, 30, kPanelWidth - 40, 60));
    commit->coreTextView->setNumberOfLines(0);
    commit->coreTextView->setTextAlignment(platform::TextAlignment::Center);
    commit->panel->addSubview(commit->coreTextView);
    commit->confirmButton = panelButton("确定", Rect(20, 110, kPanelWidth - 40, 40), Color::rgb(59, 143, 229));
    // The button belongs to the overlay's own view tree, so a strong capture here would form a
    // cycle and the overlay would never be freed.
    std::weak_ptr<RecommendCommit> weak = commit;
    commit->confirmButton->addAction("confirmAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (auto me = weak.lock()) me->confirmAction();
    });
    commit->panel->addSubview(commit->confirmButton);
    return platform::ui::Nib::Objects{commit};
});

CV_REGISTER_NIB(RecommendInput::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto input = std::make_shared<RecommendInput>(screenBounds());
    // The scroll view sits between the overlay and the panel, so scrolling moves the panel while
    // the dimmed ground stays put. It shares the overlay's bounds, so the position computed
    // against the overlay is also right inside it.
    input->scrollView = std::make_shared<platform::ui::ScrollView>(input->bounds());
    input->scrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    input->addSubview(input->scrollView);
    input->panel = dimmedPanel(*input, 220);
    input->scrollView->addSubview(input->panel);
    input->externView = std::make_shared<View>(Rect(0, 0, kPanelWidth, 6));
    input->externView->setBackgroundColor(Color::rgb(59, 143, 229));
    input->panel->addSubview(input->externView);
    input->textView = std::make_shared<platform::ui::TextView>(Rect(15, 16, kPanelWidth - 30, 60));
    input->textView->setFont(platform::Font::system(14));
    input->textView->setTextAlignment(platform::TextAlignment::Center);
    input->textView->setEditable(false);
    input->panel->addSubview(input->textView);
    input->textField = std::make_shared<platform::ui::TextField>(Rect(20, 90, kPanelWidth - 40, 36));
    input->textField->setPlaceholder("邀请码");
    input->textField->setAccessibilityLabel("邀请码");
    input->panel->addSubview(input->textField);
    input->confirmButton = panelButton("确定", Rect(20, 150, 110, 40), Color::rgb(59, 143, 229));
    // The left edge is 280 - 130 = 150, which leaves 20 points to the confirm button (20 to 130)
    // and 20 to the panel's right edge.
    input->cancelButton = panelButton("取消", Rect(kPanelWidth - 130, 150, 110, 40), Color::rgb(160, 160, 160));
    std::weak_ptr<RecommendInput> weak = input;
    input->confirmButton->addAction("confirmAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (auto me = weak.lock()) me->confirmAction();
    });
    input->cancelButton->addAction("cancelAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (auto me = weak.lock()) me->cancelAction();
    });
    input->panel->addSubview(input->confirmButton);
    input->panel->addSubview(input->cancelButton);
    input->textField->setDelegate(input);
    // Must come after make_shared, since it calls shared_from_this, and after textField is set,
    // since it clears that field.
    input->startObservingKeyboard();
    return platform::ui::Nib::Objects{input};
});

RecommendCommit::RecommendCommit(const Rect& frame) : View(frame) {}

// The input layout leaves coreTextView null, so this call changes nothing there; its prompt is
// shown by textView.
void RecommendCommit::setTitle(const platform::AttributedText& title) {
    if (coreTextView) coreTextView->setAttributedText(title);
}

void RecommendCommit::addConfirmWithTarget(const std::shared_ptr<platform::Object>& target, Action action) {
    target_ = target;
    confirm_ = std::move(action);
}

void RecommendCommit::confirmAction() {
    // The lock keeps the target alive for the length of the call. With the target gone or no
    // action set, the tap does nothing; the overlay does not remove itself here.
    if (auto target = target_.lock(); target && confirm_) confirm_(*target);
}

RecommendInput::RecommendInput(const Rect& frame) : RecommendCommit(frame) {}

RecommendInput::~RecommendInput() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both tokens are still null if startObservingKeyboard never ran.
    if (showToken_) center.remove(showToken_);
    if (hideToken_) center.remove(hideToken_);
}

// Meant to run once per overlay: the destructor removes only the pair of tokens stored last.
void RecommendInput::startObservingKeyboard() {
    if (textField) textField->setText({});
    auto& center = platform::NotificationCenter::defaultCenter();
    // Weak, so that the registrations do not keep the overlay alive; otherwise the destructor that
    // removes them could not run.
    std::weak_ptr<RecommendInput> weak = std::static_pointer_cast<RecommendInput>(shared_from_this());
    showToken_ = center.observe(platform::ui::kKeyboardDidShowNotification, nullptr,
                                [weak](const platform::Notification& notification) {
                                    if (auto me = weak.lock()) me->handleKeyboardDidShow(notification);
                                });
    hideToken_ = center.observe(platform::ui::kKeyboardDidHideNotification, nullptr,
                                [weak](const platform::Notification& notification) {
                                    if (auto me = weak.lock()) me->handleKeyboardDidCancle(notification);
                                });
}

void RecommendInput::addActionWithTarget(const std::shared_ptr<platform::Object>& target, Action confirm,
                                         Action cancel) {
    // Both actions share the one weak target kept by the base class, so confirm and cancel stop
    // working together when it goes away.
    addConfirmWithTarget(target, std::move(confirm));
    cancel_ = std::move(cancel);
}

void RecommendInput::cancelAction() {
    if (auto target = target_.lock(); target && cancel_) cancel_(*target);
}

void RecommendInput::handleKeyboardDidShow(const platform::Notification& notification) {
    if (!scrollView) return;
    const auto frameText = notification.userInfo.at(platform::ui::kKeyboardFrameEndUserInfoKey).toText();
    // A frame text that cannot be parsed counts as an empty rectangle: the content then gets no
    // extra height, but the offset below is still applied.
    const auto keyboard = platform::rectFromString(frameText).value_or(platform::Rect());
    const auto frame = scrollView->frame();
    // The content grows by the keyboard's height before the offset is set, which gives the view
    // room to scroll. With a frame 568 high and a keyboard of 216, the content becomes 784 high.
    scrollView->setContentSize({frame.width(), frame.height() + keyboard.height()});
    scrollView->setContentOffset({0, kKeyboardOffset});
}

void RecommendInput::handleKeyboardDidCancle(const platform::Notification&) {
    if (!scrollView) return;
    scrollView->setContentOffset({0, 0});
    scrollView->setContentSize({scrollView->frame().width(), 0});
}

bool RecommendInput::textFieldShouldReturn(platform::ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool RecommendInput::textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                                     const std::string& replacement) {
    // Deletions pass without a count, so text can always be shortened.
    if (replacement.empty()) return true;   // a deletion
    // The length of the text the change would leave, so that a paste cannot pass the limit either.
    const auto current = platform::text::utf16Length(field.text());
    // Capped at the current length so that the subtraction below cannot go under zero. With 10
    // units in the field and 3 selected, pasting 5 gives 10 - 3 + 5 = 12 and is accepted; pasting
    // 6 gives 13 and is refused whole, not cut. Lengths are UTF-16 units, so a character outside
    // the basic plane counts as two.
    const auto removed = std::min(range.length, current);
    return current - removed + platform::text::utf16Length(replacement) <= kMaxCodeLength;
}
