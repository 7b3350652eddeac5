// The share reward of the least marketing manager: counted, never sent.
#include <atomic>

#include "discovery/FlowMarketingManager.h"

namespace {

std::atomic<std::size_t>& coinCalls() {
    static std::atomic<std::size_t> calls{0};
    return calls;
}

}  // namespace

bool FlowMarketingManager::grantCoin() {
    ++coinCalls();
    return false;
}

std::size_t FlowMarketingManager::grantCoinCalls() { return coinCalls().load(); }

void FlowMarketingManager::resetGrantCoinCalls() { coinCalls() = 0; }
