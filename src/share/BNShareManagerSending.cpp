// Text message, mail and AirDrop sending of the share manager.
#include "share/BNShareManager.h"

#include "platform/device/url_schemes.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/composers.h"
#include "storage/Util.h"

using platform::ui::MailComposeResult;
using platform::ui::MessageComposeResult;

namespace {

// The composers' delegate: the manager's class operations.
class ComposerAnswers : public platform::ui::MailComposeViewControllerDelegate,
                        public platform::ui::MessageComposeViewControllerDelegate {
public:
    // Both overrides only forward to the static handlers of BNShareManager, so the delegate holds
    // no state and one object can serve several composers. The error argument of the mail callback
    // is dropped, so the alert text depends on the result alone.
    void mailComposeControllerDidFinish(platform::ui::MailComposeViewController& controller, MailComposeResult result,
                                        const std::optional<platform::Error>&) override {
        BNShareManager::mailComposeControllerDidFinishWithResult(controller, result);
    }
    void messageComposeViewControllerDidFinish(platform::ui::MessageComposeViewController& controller,
                                               MessageComposeResult result) override {
        BNShareManager::messageComposeViewControllerDidFinishWithResult(controller, result);
    }
};

// The shared pointer itself is heap allocated and never freed, so the delegate outlives the
// composers that use it and is not torn down at exit. The function-local static builds it once, on
// first use.
const std::shared_ptr<ComposerAnswers>& composerAnswers() {
    static auto* const answers = new std::shared_ptr<ComposerAnswers>(std::make_shared<ComposerAnswers>());
    return *answers;
}

// Dismissal goes through the presenting controller when there is one; a composer without a
// presenter gets the call itself. Both result handlers end here, because the system composers
// leave closing to their delegate.
void dismissComposer(platform::ui::ViewController& composer) {
    if (const auto presenter = composer.presentingViewController())
        presenter->dismissViewController(true);
    else
        composer.dismissViewController(true);
}

}  // namespace

// When isAvailable is false the answer is silent. When the composer is available but cannot send
// text, the user also gets an alert, so this is not a plain query: call it in answer to a tap, not
// to decide how a screen looks.
bool BNShareManager::canSendMessage() {
    if (!platform::ui::MessageComposeViewController::isAvailable()) return false;
    if (platform::ui::MessageComposeViewController::canSendText()) return true;
    std::make_shared<platform::ui::AlertView>("", "您的设备不支持发送短信", "ok")->show();
    return false;
}

// Title "A", content "B" and url "U" give "我在Aurin云看到了一个内容[A ]B，推荐给你，也许对你有用。链接地址：U". The link
// comes last, so no text follows it that could be read as part of the address.
std::string BNShareManager::messageBody(const std::string& title, const std::string& content, const std::string& url) {
    return "我在Aurin云看到了一个内容[" + title + " ]" + content + "，推荐给你，也许对你有用。链接地址：" + url;
}

void BNShareManager::sendMessage(const std::string& title, const std::string& content, const std::string& url,
                                 const std::shared_ptr<platform::ui::ViewController>& viewController) {
    // canSendMessage is not asked here; the caller has to ask it first.
    auto composer = std::make_shared<platform::ui::MessageComposeViewController>();
    composer->setMessageComposeDelegate(composerAnswers());
    composer->setTitle(title);
    composer->setBody(messageBody(title, content, url));
    // Without a view controller the composer is released when the method returns: nothing is shown
    // and no result handler runs.
    if (viewController) viewController->presentViewController(composer, true);
}

void BNShareManager::messageComposeViewControllerDidFinishWithResult(platform::ui::MessageComposeViewController& controller,
                                                                     MessageComposeResult result) {
    switch (result) {
        case MessageComposeResult::Cancelled: alertWithTitlewithMessage(" 结果", "发送取消！"); break;
        case MessageComposeResult::Sent: alertWithTitlewithMessage(" 结果", "发送成功！"); break;
        case MessageComposeResult::Failed: alertWithTitlewithMessage("结果", "发送失败!"); break;
    }
    // Runs after the switch for cancelled, sent and failed messages alike, so no result leaves the
    // user on the composer.
    dismissComposer(controller);
}

void BNShareManager::alertWithTitlewithMessage(const std::string& title, const std::string& message) {
    std::make_shared<platform::ui::AlertView>(title, message, "确定")->show();
}

bool BNShareManager::canSendMail() { return platform::ui::MailComposeViewController::canSendMail(); }

// The address is left out, so the mail app opens without a recipient. Unlike with
// seedMailToRecipients, no result comes back to this class.
void BNShareManager::launchMailAppOnDevice() { platform::UrlSchemes::openURL("mailto:"); }

// The same bytes are used twice: as the attachment called fileName and, read as text, as the HTML
// body of the mail. The data therefore has to be text that a mail client can show as HTML.
void BNShareManager::seedMailToRecipients(const std::vector<std::string>& recipients, const std::string& subject,
                                          const platform::Data& data, const std::string& fileName,
                                          const std::shared_ptr<platform::ui::ViewController>& viewController) {
    auto composer = std::make_shared<platform::ui::MailComposeViewController>();
    composer->setMailComposeDelegate(composerAnswers());
    composer->setSubject(subject);
    composer->setToRecipients(recipients);
    // The picture is attached before the data, under the name from Util::getAppDefaultImage rather
    // than that of the resource it is loaded from.
    composer->addAttachmentData(platform::Image::named("wikiQQ.png").encodePNG(), "", Util::getAppDefaultImage());
    composer->addAttachmentData(data, "", fileName);
    composer->setMessageBody(std::string(data.begin(), data.end()), true);
    if (viewController) viewController->presentViewController(composer, true);
}

void BNShareManager::mailComposeControllerDidFinishWithResult(platform::ui::MailComposeViewController& controller,
                                                              MailComposeResult result) {
    switch (result) {
        case MailComposeResult::Cancelled: alertWithTitle("", "邮件发送取消"); break;
        case MailComposeResult::Saved: alertWithTitle("", "邮件保存成功"); break;
        case MailComposeResult::Sent: alertWithTitle("", "邮件发送成功"); break;
        case MailComposeResult::Failed: alertWithTitle("", "邮件发送失败"); break;
    }
    dismissComposer(controller);
}

void BNShareManager::alertWithTitle(const std::string& title, const std::string& message) {
    std::make_shared<platform::ui::AlertView>(title, message, "确定")->show();
}

const std::vector<std::string>& BNShareManager::excludedActivityTypes() {
    // AirDrop's own activity type is not in the list, so the sheet can still offer it. The same
    // goes for any other type not named here.
    static const std::vector<std::string> types{
        "com.apple.UIKit.activity.PostToTwitter", "com.apple.UIKit.activity.PostToFacebook",
        "com.apple.UIKit.activity.PostToWeibo", "com.apple.UIKit.activity.Message", "com.apple.UIKit.activity.Mail",
        "com.apple.UIKit.activity.Print", "com.apple.UIKit.activity.CopyToPasteboard",
        "com.apple.UIKit.activity.AssignToContact", "com.apple.UIKit.activity.SaveToCameraRoll",
        "com.apple.UIKit.activity.AddToReadingList", "com.apple.UIKit.activity.PostToFlickr",
        "com.apple.UIKit.activity.PostToVimeo", "com.apple.UIKit.activity.TencentWeibo"};
    return types;
}

void BNShareManager::seedFileByAirDrop(const std::string& path, const std::shared_ptr<platform::ui::ViewController>& viewController) {
    auto sheet = std::make_shared<platform::ui::ActivityViewController>(std::vector<std::string>{"file://" + path});
    sheet->setExcludedActivityTypes(excludedActivityTypes());
    // The pointer is weak because a strong one, stored in the sheet's handler, would keep the
    // screen alive as long as the sheet. If the screen is gone when the sheet finishes, lock gives
    // null and nothing is dismissed.
    const std::weak_ptr<platform::ui::ViewController> presenter = viewController;
    sheet->setCompletionHandler([presenter](const std::string&, bool) {
        if (const auto screen = presenter.lock()) screen->dismissViewController(true);
    });
    if (viewController) viewController->presentViewController(sheet, true);
}
