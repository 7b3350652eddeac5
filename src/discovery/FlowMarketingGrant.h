// Whether the free-traffic promotion may grant traffic to the signed-in user. The least form of
// the marketing manager's answer until the discovery subsystem decides it from the login name and
// the promotion's end: it answers what it was given (no at first). Main thread only.
#pragma once

class FlowMarketingGrant {
public:
    static bool canGrantCoin();
    static void setCanGrantCoin(bool can);
};
