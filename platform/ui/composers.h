// The mail and text-message composers: screens that a controller presents with the message filled
// in; the person (the host, or a test) sends or cancels, and the delegate hears the result and
// dismisses the composer. Whether the device can send mail or text is a device fact that the host
// and tests set (mail and text both on by default; a device may lack the text composer altogether).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

class Label;
class MailComposeViewController;
class MessageComposeViewController;

// In the platform's numbering.
enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result,
                                                const std::optional<Error>& error) = 0;
};

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewControllerDidFinish(MessageComposeViewController& controller,
                                                       MessageComposeResult result) = 0;
};

// The bar of a composer: a title, "取消" on the left and "发送" on the right.
class ComposeViewController : public ViewController {
public:
    void viewDidLoad() override;
    // What the person's "发送" or "取消" does.
    virtual void send() = 0;
    virtual void cancel() = 0;

protected:
    explicit ComposeViewController(std::string heading);
    // The summary shown under the bar.
    virtual std::string summary() const = 0;
    void refresh();

private:
    std::string heading_;
    std::shared_ptr<Label> summaryLabel_;
};

class MailComposeViewController : public ComposeViewController {
public:
    MailComposeViewController();

    static bool canSendMail();
    static void setCanSendMail(bool can);

    // Held weakly.
    void setMailComposeDelegate(const std::shared_ptr<MailComposeViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }
    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }

    void setSubject(std::string subject);
    const std::string& subject() const { return subject_; }
    void setToRecipients(std::vector<std::string> recipients);
    const std::vector<std::string>& toRecipients() const { return to_; }
    void setCcRecipients(std::vector<std::string> recipients);
    const std::vector<std::string>& ccRecipients() const { return cc_; }
    void setBccRecipients(std::vector<std::string> recipients);
    const std::vector<std::string>& bccRecipients() const { return bcc_; }
    void setMessageBody(std::string body, bool isHTML);
    const std::string& messageBody() const { return body_; }
    bool isBodyHTML() const { return html_; }

    struct Attachment {
        std::vector<std::uint8_t> data;
        std::string mimeType;
        std::string fileName;
    };
    void addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName);
    const std::vector<Attachment>& attachments() const { return attachments_; }

    void send() override;
    void cancel() override;
    void finish(MailComposeResult result);

protected:
    std::string summary() const override;

private:
    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    std::string subject_, body_;
    std::vector<std::string> to_, cc_, bcc_;
    bool html_ = false;
    std::vector<Attachment> attachments_;
};

class MessageComposeViewController : public ComposeViewController {
public:
    MessageComposeViewController();

    // Whether the device has the text composer at all (false: the class is missing).
    static bool isAvailable();
    static void setAvailable(bool available);
    static bool canSendText();
    static void setCanSendText(bool can);

    void setMessageComposeDelegate(const std::shared_ptr<MessageComposeViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }
    std::shared_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate() const { return delegate_.lock(); }

    void setBody(std::string body);
    const std::string& body() const { return body_; }
    void setRecipients(std::vector<std::string> recipients);
    const std::vector<std::string>& recipients() const { return recipients_; }

    void send() override;
    void cancel() override;
    void finish(MessageComposeResult result);

protected:
    std::string summary() const override;

private:
    std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
    std::string body_;
    std::vector<std::string> recipients_;
};

// The activity sheet: the items offered (addresses of files or texts) and the platform activities
// excluded; the person picks an activity ("AirDrop", or another app's sharing extension by its
// name) or "取消", and the completion hears the activity type (empty when cancelled) and whether it
// completed.
class ActivityViewController : public ViewController {
public:
    using Completion = std::function<void(const std::string& activityType, bool completed)>;
    static constexpr const char* kAirDrop = "com.apple.UIKit.activity.AirDrop";

    explicit ActivityViewController(std::vector<std::string> activityItems);
    void viewDidLoad() override;

    const std::vector<std::string>& activityItems() const { return items_; }
    void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
    const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
    void setCompletionHandler(Completion completion) { completion_ = std::move(completion); }
    // The person's choice.
    void finish(const std::string& activityType, bool completed);

private:
    std::vector<std::string> items_;
    std::vector<std::string> excluded_;
    Completion completion_;
};

}  // namespace platform::ui
