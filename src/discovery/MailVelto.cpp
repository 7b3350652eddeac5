/*
 * Turns the mail service's text answer into one flag and passes that flag to the living mail tips.
 * The request runs in the background, while parsing and posting happen on the main queue. The
 * observer registered by load() turns a count above zero into the flag, and setting the flag calls
 * the tips' blocks. Both singletons run load() in their constructors, so the observer is in place
 * before a check can post its count.
 */
#include "discovery/MailVelto.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "CloudAPI/Classes/CAClientServices.h"
#include "discovery/MessageTips.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/net/url_connection.h"
#include "storage/MEUserDefaults.h"
#include "storage/Util.h"

namespace {

constexpr std::size_t kMobileLength = 11;
constexpr const char* kNewMark = "&new=";

}  // namespace

// --- MailVeltoRemind

MailVeltoRemind& MailVeltoRemind::instance() {
    static auto* const remind = new MailVeltoRemind();   // never destroyed
    return *remind;
}

MailVeltoRemind::MailVeltoRemind() { MailVeltoTips::load(); }

std::int64_t MailVeltoRemind::newMailCount(const std::string& answer) {
    const auto mark = answer.find(kNewMark);
    if (mark == std::string::npos) return 0;
    std::int64_t count = 0;
    // Reading stops at the first non-digit, so "ok&new=12&x" gives 12. The bound is tested before
    // each digit, which limits the result to 9,999,999,999 and rules out overflow. The cast
    // matters because isdigit() is undefined for negative char values.
    for (std::size_t i = mark + std::char_traits<char>::length(kNewMark);
         i < answer.size() && std::isdigit(static_cast<unsigned char>(answer[i])) && count < 1'000'000'000; ++i)
        count = count * 10 + (answer[i] - '0');
    return count;
}

void MailVeltoRemind::checkHasNewMail(const std::string& loginName) {
    if (loginName.size() < kMobileLength) return;
    const std::string mobile = loginName.substr(0, kMobileLength);
    if (!Util::isTelephone(mobile)) return;
    platform::http::Request request;
    request.url = CAClientServices::url(CAOutsideService::MailCheck) + kMailCheckPath +
                  "?Mobile=" + platform::text::percentEncode(mobile) + "&cmd_ID=6";
    platform::DispatchQueue::global()->async([this, request = std::move(request)] {
        std::optional<platform::Error> error;
        // This call blocks until the answer is in, so it must stay off the main queue. A failure
        // becomes an empty text, which counts as 0 and turns the flag off.
        const auto body = platform::URLConnection::sendSynchronousRequest(request, nullptr, &error);
        const std::string text = body && !error ? std::string(body->begin(), body->end()) : std::string();
        platform::DispatchQueue::main()->async([this, text] {
            platform::NotificationCenter::defaultCenter().post(
                MAILNUMBERNOTIFICATION, this, {{kMailNumberCountKey, platform::Value(newMailCount(text))}});
        });
    });
}

bool MailVeltoRemind::isInstallMailVelto() const { return platform::UrlSchemes::canOpenURL(kMailVeltoScheme); }

void MailVeltoRemind::remindInstallMailVelto() {
    if (isInstallMailVelto()) {
        platform::UrlSchemes::openURL(kMailVeltoScheme);
        return;
    }
    const auto store =
        platform::Bundle::main().objectForInfoDictionaryKey("Config_Distribution")["MailVeltoStoreUrl"].toText();
    if (!store.empty()) platform::UrlSchemes::openURL(store);
}

// --- MailVeltoTips

void MailVeltoTips::load() {
    static std::once_flag once;
    // A second registration would call every tip twice for each count.
    std::call_once(once, [] {
        static auto* const token = new std::shared_ptr<platform::NotificationCenter::Token>(
            platform::NotificationCenter::defaultCenter().observe(
                MAILNUMBERNOTIFICATION, nullptr, [](const platform::Notification& note) {
                    // A notification without user info leaves the flag as it was.
                    if (note.userInfo.empty()) return;
                    DiscoveryTips::instance().setHaveMailVeltoTips(note.userInfo.at(kMailNumberCountKey).toInt() > 0);
                }));
        (void)token;
    });
}

std::shared_ptr<MailVeltoTips> MailVeltoTips::MailVeltoTipsWithChangedBlock(ChangedBlock changedBlock) {
    auto tips = std::make_shared<MailVeltoTips>(std::move(changedBlock));
    // The list holds the tip weakly, so the caller must keep the returned pointer or the block
    // will no longer be called.
    DiscoveryTips::instance().addObserver(tips);
    return tips;
}

bool MailVeltoTips::haveTips() const {
    // The switch is read on each call, so a flag set while it was off shows once it is on.
    return MEUserDefaults::GetIsShowVeltoEmails() && DiscoveryTips::instance().haveMailVeltoTips();
}

void MailVeltoTips::checkedMailVelto() { DiscoveryTips::instance().setHaveMailVeltoTips(false); }

// --- DiscoveryTips' mail flag

DiscoveryTips::DiscoveryTips() { MailVeltoTips::load(); }

std::shared_ptr<MailVeltoTips> DiscoveryTips::getMailVeltoTips(TipsBase::ChangedBlock block) {
    return MailVeltoTips::MailVeltoTipsWithChangedBlock(std::move(block));
}

void DiscoveryTips::addObserver(const std::shared_ptr<MailVeltoTips>& tips) {
    std::lock_guard guard(lock_);
    observers_.push_back(tips);
}

void DiscoveryTips::setHaveMailVeltoTips(bool have) {
    haveMailVeltoTips_ = have;
    // Living tips are collected under the lock and called after its release, so a block may
    // register another tip. Each block receives haveTips() rather than the raw flag, which lets
    // the switch count.
    std::vector<std::shared_ptr<MailVeltoTips>> living;
    {
        std::lock_guard guard(lock_);
        std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : observers_)
            if (auto tips = weak.lock()) living.push_back(std::move(tips));
    }
    for (const auto& tips : living)
        if (tips->changedBlock) tips->changedBlock(tips->haveTips());
}
