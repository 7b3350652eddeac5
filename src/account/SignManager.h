// The daily check-in: whether the user checked in today (a message in the message centre invites
// the check-in when not), the check-in itself with the service's tip as a toast, and the
// notification "SIGNSTATECHECKNOTIFICATION" with each result, posted on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARewardTasks.h"

inline constexpr const char* kSignStateCheckNotification = "SIGNSTATECHECKNOTIFICATION";
// Keys of its user information: the result (integer), the service's tip (text) and the error (an
// AAMErrorObject, only for a failed request).
inline constexpr const char* kSignResultKey = "SIGNRESULT";
inline constexpr const char* kSignTipKey = "SIGNTIP";
inline constexpr const char* kSignErrorKey = "SIGNERROR";
// The message-centre type of the check-in invitation.
inline constexpr std::int64_t kSignMessageType = 3;

// One check or one check-in. A manager keeps itself alive from its request until the reply was
// handled; the replies arrive on the cloud API client's threads.
class SignManager : public CADelegateUserSignCheck,
                    public CADelegateUserSign,
                    public std::enable_shared_from_this<SignManager> {
public:
    static std::shared_ptr<SignManager> create();

    bool hasCheck() const { return hasCheck_; }
    bool hasSign() const { return hasSign_; }
    // Whether the manager keeps itself alive for a reply.
    bool isWaiting() const { return self_ != nullptr; }

    // Sends the check (CloudAPI userSignCheck); once per manager.
    void checkSignState();
    // Sends the check-in (CloudAPI userSign); once per manager.
    void doSign();

    void userSignCheckResponse(CloudAPITask& task, std::int32_t signCheckResult, const CloudAPIError& error) override;
    void userSignResponse(CloudAPITask& task, std::shared_ptr<CARespUserSign> signResult,
                          const CloudAPIError& error) override;

    // An OK toast with the text on the main window; nothing for an empty text. Main thread.
    static void showSignResult(const std::string& text);

private:
    SignManager() = default;
    void release() { self_.reset(); }

    bool hasCheck_ = false;
    bool hasSign_ = false;
    std::shared_ptr<SignManager> self_;
};

// Entry of the message centre: a new manager for every operation.
class MasterSingleton {
public:
    static MasterSingleton& instance();
    void checkSignState();
    void doSign();

private:
    MasterSingleton() = default;
};
