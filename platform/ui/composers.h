// The mail and text-message composers: screens that a controller presents with the message filled
// in; the person (the host, or a test) sends or cancels, and the delegate hears the result and
// dismisses the composer. Whether the device can send mail or text is a device fact that the host
// and tests set (mail and text both on by default; a device may lack the text composer altogether).
// Main thread only.
#pragma once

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

}  // namespace platform::ui
