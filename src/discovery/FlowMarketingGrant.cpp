/*
 * Keeps one process-wide flag, false at start, without any locking.
 */
#include "discovery/FlowMarketingGrant.h"

namespace {

bool flowMarketingGrantCan = false;

}  // namespace

bool FlowMarketingGrant::canGrantCoin() { return flowMarketingGrantCan; }

void FlowMarketingGrant::setCanGrantCoin(bool can) { flowMarketingGrantCan = can; }
