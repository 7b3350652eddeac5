/*
 * Redeems a card serial through the cloud and broadcasts the answer. The task kept in
 * exchangeTask_ under the mutex decides which answer counts: sending replaces it, and the callback
 * drops an answer from another task before building the notification.
 */
#include "discovery/SpaceCardManager.h"

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/notification_center.h"
#include "storage/FileSystemHelperNotifications.h"

SpaceCardManager& SpaceCardManager::instance() {
    // The private constructor rules out make_shared; the shared_ptr owner is what lets
    // shared_from_this work below.
    static auto* const manager = new std::shared_ptr<SpaceCardManager>(new SpaceCardManager);   // never destroyed
    return **manager;
}

void SpaceCardManager::exchangeSpaceCard(const std::string& serial) {
    std::shared_ptr<CloudAPITask> previous;
    {
        std::lock_guard lock(mutex_);
        // Emptying the field first means a late answer of the old task no longer matches, even
        // before the cancel is made.
        previous = std::move(exchangeTask_);
    }
    if (previous) CloudAPI::cancelTask(previous);
    // Held while the request is queued, so that its answer finds it kept.
    std::lock_guard lock(mutex_);
    exchangeTask_ = CloudAPI::instance().spaceCardExchange(serial, shared_from_this());
}

void SpaceCardManager::spaceCardExchangeResponse(CloudAPITask& task,
                                                 std::shared_ptr<CARespSpaceCardExchange> spaceCardExchange,
                                                 const CloudAPIError& error) {
    {
        std::lock_guard lock(mutex_);
        if (exchangeTask_.get() != &task) return;   // a cancelled earlier request
    }
    platform::Dictionary info;
    // A success without a response record also posts 0.
    const std::int64_t value = error.code == 0 && spaceCardExchange ? spaceCardExchange->spaceValue : 0;
    info.set(EXCHANGESPACEVALUE, platform::Value(value));
    info.set(EXCHANGEERROR, platform::Value(std::static_pointer_cast<platform::Object>(std::make_shared<FSMErrorObject>(error))));
    platform::NotificationCenter::defaultCenter().postOnMain(EXCHANGESPACECARDNOTIFICATION, nullptr, std::move(info));
}
