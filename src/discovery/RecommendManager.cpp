/*
 * Sends two referral requests to the cloud with the manager as delegate and turns each callback
 * into one integer notification. The manager must be owned by a shared_ptr before a request, as
 * shared_from_this throws otherwise.
 */
#include "discovery/RecommendManager.h"

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/notification_center.h"

namespace {
void postValue(const char* name, std::int64_t value) {
    platform::Dictionary info;
    info.set(DICTIONARYVALUE, platform::Value(value));
    platform::NotificationCenter::defaultCenter().postOnMain(name, nullptr, std::move(info));
}
}  // namespace

void RecommendManager::hasRecommender() { CloudAPI::instance().hasRecommenderWithDelegate(shared_from_this()); }

void RecommendManager::getSpaceWithRecommender(const std::string& code) {
    CloudAPI::instance().getSpaceWithRecommender(code, shared_from_this());
}

void RecommendManager::hasRecommenderResponse(const CloudAPIError& error, std::int64_t result) {
    // The error is tested first: a failed call carrying -1 posts 0, not 2.
    const std::int64_t value = error.code != 0 ? 0 : result == -1 ? 2 : 1;
    postValue(HasCommenderNotification, value);
}

void RecommendManager::getSpaceWithRecommenderResponse(const CloudAPIError& error) {
    postValue(GetSpaceResponseNotification, error.code);
}
