// The referral requests: whether the signed-in user may still name a referrer, and the claim of
// the referral space for an invitation code. Each answer is posted on the main thread under the
// userInfo key "DICTIONARYVALUE": HasCommenderNotification 2 (no referrer yet: the server's -1),
// 1 (any other result) or 0 (the check failed); GetSpaceResponseNotification 0 (granted) or the
// cloud error's code.
#pragma once

#include <memory>
#include <string>

#include "CloudAPI/Classes/CAClientTasks.h"

inline constexpr const char* HasCommenderNotification = "HasCommenderNotification";
inline constexpr const char* GetSpaceResponseNotification = "GetSpaceResponseNotification";
inline constexpr const char* DICTIONARYVALUE = "DICTIONARYVALUE";

class RecommendManager : public CADelegateCommender, public std::enable_shared_from_this<RecommendManager> {
public:
    void hasRecommender();
    void getSpaceWithRecommender(const std::string& code);

    // The cloud callbacks (task threads).
    void hasRecommenderResponse(const CloudAPIError& error, std::int64_t result) override;
    void getSpaceWithRecommenderResponse(const CloudAPIError& error) override;
};
