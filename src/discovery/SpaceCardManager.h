// Space cards: a serial redeemed for storage space. The manager sends one redeem request at a time
// (a new one cancels the one before) and posts the answer of the kept request on the main thread as
// "EXCHANGESPACECARDNOTIFICATION": "EXCHANGESPACEVALUE" the added megabytes (0 on a failure) and
// "EXCHANGEERROR" the request's error (an FSMErrorObject, code 0 on success).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "CloudAPI/Classes/CAClientTasks.h"

inline constexpr const char* EXCHANGESPACECARDNOTIFICATION = "EXCHANGESPACECARDNOTIFICATION";
inline constexpr const char* EXCHANGESPACEVALUE = "EXCHANGESPACEVALUE";
inline constexpr const char* EXCHANGEERROR = "EXCHANGEERROR";

class SpaceCardManager : public CADelegateSpaceCardExchange, public std::enable_shared_from_this<SpaceCardManager> {
public:
    static SpaceCardManager& instance();

    // Sends the serial as it is given.
    void exchangeSpaceCard(const std::string& serial);
    void spaceCardExchangeResponse(CloudAPITask& task, std::shared_ptr<CARespSpaceCardExchange> spaceCardExchange,
                                   const CloudAPIError& error) override;

private:
    SpaceCardManager() = default;
    std::recursive_mutex mutex_;
    std::shared_ptr<CloudAPITask> exchangeTask_;
};
