// The operator mail service's new-mail check and the mail row's tip. MailVeltoRemind asks the
// service for the count of new mail of a mobile number and announces it with
// "MAILNUMBERNOTIFICATION" (user info "count"); an observer registered with the mail tips sets the
// mail flag of DiscoveryTips from it. A MailVeltoTips shows the flag while the user's mail-notice
// switch ("IsSaveEmail") is on.
#pragma once

#include <memory>
#include <string>

#include "discovery/TipsBase.h"

inline constexpr const char* MAILNUMBERNOTIFICATION = "MAILNUMBERNOTIFICATION";
inline constexpr const char* kMailNumberCountKey = "count";
inline constexpr const char* kMailVeltoScheme = "mailvelto://";
// The path of the new-mail check on the mail service's host ("MailCheckUrl").
inline constexpr const char* kMailCheckPath = "/webadmin/tarn_mail.htmls";

class MailVeltoRemind {
public:
    static MailVeltoRemind& instance();

    // Starts the check for the first 11 characters of the login name when they form a mobile
    // number (a shorter or other name is not checked): the request runs on a background queue, the
    // count is read and announced on the main queue (0 for a failure or an answer without "&new=").
    void checkHasNewMail(const std::string& loginName);
    // The count the answer text gives: the digits after its first "&new=", else 0.
    static std::int64_t newMailCount(const std::string& answer);
    bool isInstallMailVelto() const;
    // Opens the mail app, or its store page ("MailVeltoStoreUrl") when it is not installed.
    void remindInstallMailVelto();

    MailVeltoRemind(const MailVeltoRemind&) = delete;
    MailVeltoRemind& operator=(const MailVeltoRemind&) = delete;

private:
    MailVeltoRemind();
};

class MailVeltoTips : public TipsBase, public std::enable_shared_from_this<MailVeltoTips> {
public:
    // Observes DiscoveryTips' mail flag while it lives.
    static std::shared_ptr<MailVeltoTips> MailVeltoTipsWithChangedBlock(ChangedBlock changedBlock);
    explicit MailVeltoTips(ChangedBlock changedBlock) : TipsBase(std::move(changedBlock)) {}

    // Off while the mail-notice switch is off; else the mail flag.
    bool haveTips() const override;
    // The user tapped the mail row: the flag goes off.
    void checkedMailVelto();

    // Registers the count observer once for the process.
    static void load();
};
