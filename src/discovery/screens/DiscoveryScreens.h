// What the marketing engine asks of the screens, installed at start: the signed-in page addresses,
// the saved login name, the grant tip and the advert pages; and the link sender of the share library.
#pragma once

#include <memory>

namespace platform::ui {
class View;
}

struct GrantCoinResultData;

// The grant's tip view ("GrantCoinResultTip"): its picture and text by result; null for a result
// that shows nothing.
std::shared_ptr<platform::ui::View> makeGrantCoinResultTip(const GrantCoinResultData& result);

class DiscoveryScreens {
public:
    static void install();
};
