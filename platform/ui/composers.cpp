/*
 * Builds the screens for composing a mail or a text message and for sharing items, and reports the
 * user's choice. The two composers share a base that draws a bar with cancel and send buttons
 * above a text summary; their setters store a value and redraw that summary, before or after the
 * view has loaded. A tap goes through send() or cancel() to finish(), which tells the delegate;
 * the sharing screen calls its completion function instead. Closing the screen is left to whoever
 * receives the result.
 */
#include "platform/ui/composers.h"

#include <atomic>

#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace platform::ui {

namespace {
// Shared by all composers of the process; atomic, so they can be read and set from different
// threads without a data race.
std::atomic<bool> canSendMailFlag{true};
std::atomic<bool> canSendTextFlag{true};
std::atomic<bool> textComposerAvailable{true};

// The separator depends on the text so far, not on the position: "a" and "b" give "a, b", while an
// empty first item leaves no leading comma. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}
}  // namespace

ComposeViewController::ComposeViewController(std::string heading) : heading_(std::move(heading)) {}

// Frames are worked out from the view's bounds at load time; the autoresizing masks adapt them to
// later size changes.
void ComposeViewController::viewDidLoad() {
    view()->setBackgroundColor(Color::white());
    setTitle(heading_);
    const auto bounds = view()->bounds();
    // Presented on its own: the composer draws its bar itself.
    auto bar = std::make_shared<View>(Rect(0, 0, bounds.width(), 64));
    bar->setAutoresizingMask(View::FlexibleWidth);
    bar->setBackgroundColor(Color::rgb(247, 247, 247));
    // The 80 on each side clear the buttons, which end 72 from the edges: at a width of 320 the
    // heading spans 80 to 240 and the send button 248 to 312.
    auto heading = std::make_shared<Label>(Rect(80, 20, bounds.width() - 160, 44));
    heading->setAutoresizingMask(View::FlexibleWidth);
    heading->setText(heading_);
    heading->setFont(Font::boldSystem(17));
    heading->setTextAlignment(TextAlignment::Center);
    bar->addSubview(heading);
    // The buttons belong to the view this controller owns, so a strong pointer in their actions
    // would form a cycle and keep the controller alive. shared_from_this() needs the controller to
    // be held by a shared_ptr already when its view loads.
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(shared_from_this());
    auto cancelButton = std::make_shared<Button>(ButtonType::System, Rect(8, 20, 64, 44));
    cancelButton->setTitle("取消");
    cancelButton->addAction("cancel", ControlEvents::TouchUpInside, [weak](auto&&...) {
        // The locked pointer keeps the controller alive until cancel() returns, even if the
        // delegate drops it meanwhile. Once the controller is gone, the tap does nothing.
        if (auto me = std::dynamic_pointer_cast<ComposeViewController>(weak.lock())) me->cancel();
    });
    bar->addSubview(cancelButton);
    auto sendButton = std::make_shared<Button>(ButtonType::System, Rect(bounds.width() - 72, 20, 64, 44));
    sendButton->setAutoresizingMask(View::FlexibleLeftMargin);
    sendButton->setTitle("发送");
    sendButton->addAction("send", ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (auto me = std::dynamic_pointer_cast<ComposeViewController>(weak.lock())) me->send();
    });
    bar->addSubview(sendButton);
    view()->addSubview(bar);
    // Starts 10 below the bar and ends 20 above the bottom edge: at a height of 480 it spans 74 to
    // 460.
    summaryLabel_ = std::make_shared<Label>(Rect(15, 74, bounds.width() - 30, bounds.height() - 94));
    summaryLabel_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    summaryLabel_->setNumberOfLines(0);
    summaryLabel_->setFont(Font::system(15));
    view()->addSubview(summaryLabel_);
    // Shows the values that were set before the view loaded, when refresh() had no label to write
    // to.
    refresh();
}

// The label exists only after viewDidLoad(), so earlier calls leave the stored fields to be shown
// then.
void ComposeViewController::refresh() {
    if (summaryLabel_) summaryLabel_->setText(summary());
}

MailComposeViewController::MailComposeViewController() : ComposeViewController("新邮件") {}

bool MailComposeViewController::canSendMail() { return canSendMailFlag; }
void MailComposeViewController::setCanSendMail(bool can) { canSendMailFlag = can; }

void MailComposeViewController::setSubject(std::string subject) {
    subject_ = std::move(subject);
    refresh();
}
void MailComposeViewController::setToRecipients(std::vector<std::string> recipients) {
    to_ = std::move(recipients);
    refresh();
}
void MailComposeViewController::setCcRecipients(std::vector<std::string> recipients) {
    cc_ = std::move(recipients);
    refresh();
}
void MailComposeViewController::setBccRecipients(std::vector<std::string> recipients) {
    bcc_ = std::move(recipients);
    refresh();
}
// The summary shows the body as given, markup included, whatever isHTML says.
void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    html_ = isHTML;
    refresh();
}

// Adds to the earlier attachments, unlike the setters, which replace their value. The data is
// kept, but the summary lists only the file name.
void MailComposeViewController::addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    refresh();
}

// The copy lines appear only when they have recipients; the recipient and subject lines are there
// even when empty.
std::string MailComposeViewController::summary() const {
    std::string text = "收件人: " + joined(to_);
    if (!cc_.empty()) text += "\n抄送: " + joined(cc_);
    if (!bcc_.empty()) text += "\n密送: " + joined(bcc_);
    text += "\n主题: " + subject_;
    for (const auto& attachment : attachments_) text += "\n附件: " + attachment.fileName;
    text += "\n\n" + body_;
    return text;
}

void MailComposeViewController::send() { finish(MailComposeResult::Sent); }
void MailComposeViewController::cancel() { finish(MailComposeResult::Cancelled); }

// Without a delegate the tap has no effect. The result is the button that was tapped, and the
// error is nullopt for both.
void MailComposeViewController::finish(MailComposeResult result) {
    if (auto delegate = mailComposeDelegate()) delegate->mailComposeControllerDidFinish(*this, result, std::nullopt);
}

MessageComposeViewController::MessageComposeViewController() : ComposeViewController("新信息") {}

bool MessageComposeViewController::isAvailable() { return textComposerAvailable; }
void MessageComposeViewController::setAvailable(bool available) { textComposerAvailable = available; }
bool MessageComposeViewController::canSendText() { return canSendTextFlag; }
void MessageComposeViewController::setCanSendText(bool can) { canSendTextFlag = can; }

void MessageComposeViewController::setBody(std::string body) {
    body_ = std::move(body);
    refresh();
}
void MessageComposeViewController::setRecipients(std::vector<std::string> recipients) {
    recipients_ = std::move(recipients);
    refresh();
}

std::string MessageComposeViewController::summary() const { return "收件人: " + joined(recipients_) + "\n\n" + body_; }

void MessageComposeViewController::send() { finish(MessageComposeResult::Sent); }
void MessageComposeViewController::cancel() { finish(MessageComposeResult::Cancelled); }

// As for mail, the delegate alone learns the result; the body and recipients stay as they were
// set.
void MessageComposeViewController::finish(MessageComposeResult result) {
    if (auto delegate = messageComposeDelegate()) delegate->messageComposeViewControllerDidFinish(*this, result);
}

ActivityViewController::ActivityViewController(std::vector<std::string> activityItems)
    : items_(std::move(activityItems)) {}

void ActivityViewController::viewDidLoad() {
    view()->setBackgroundColor(Color::white(0.94));
    const auto bounds = view()->bounds();
    auto heading = std::make_shared<Label>(Rect(15, 30, bounds.width() - 30, 24));
    heading->setAutoresizingMask(View::FlexibleWidth);
    // Names only the first item, by its last path component: "a/b.txt" gives "b.txt". With no
    // slash rfind() returns npos, and npos + 1 wraps to 0, so the whole text is kept.
    heading->setText(items_.empty() ? std::string("共享") : "共享 " + items_.front().substr(items_.front().rfind('/') + 1));
    heading->setFont(Font::boldSystem(15));
    view()->addSubview(heading);
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(shared_from_this());
    // The helper captures by reference because it runs only inside this method; the button's
    // action outlives it and so copies what it needs.
    const auto add = [&](const char* title, double y, std::string type, bool completed) {
        auto button = std::make_shared<Button>(ButtonType::System, Rect(15, y, bounds.width() - 30, 44));
        button->setAutoresizingMask(View::FlexibleWidth);
        button->setTitle(title);
        button->setBackgroundColor(Color::white());
        button->addAction("choose", ControlEvents::TouchUpInside, [weak, type, completed](auto&&...) {
            if (auto me = std::dynamic_pointer_cast<ActivityViewController>(weak.lock())) me->finish(type, completed);
        });
        view()->addSubview(button);
    };
    add("AirDrop", 70, kAirDrop, true);
    // Cancelling reports an empty activity type and completed false. Its y of 124 leaves 10 below
    // the first button, which ends at 70 + 44.
    add("取消", 124, "", false);
}

// The check matters because calling an empty std::function throws. The function is kept after the
// call, so a further tap calls it again.
void ActivityViewController::finish(const std::string& activityType, bool completed) {
    if (completion_) completion_(activityType, completed);
}

}  // namespace platform::ui
