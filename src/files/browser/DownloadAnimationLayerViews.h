// Least forms of the two fly-to-transfers animation views, until the transfer screens' own land:
// an animation view records on the phone's transfer entry what it was asked to animate and takes
// itself away at once. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/view.h"

class SingleDownloadAnimationLayerView : public platform::ui::View {
public:
    void beginDownloadAnimation(const std::shared_ptr<platform::ui::View>& icon,
                                const std::shared_ptr<platform::ui::View>& destination);
};

class MutilDownloadAnimationLayerView : public platform::ui::View {
public:
    void beginDownloadsAnimation(const std::vector<std::shared_ptr<platform::ui::View>>& icons,
                                 const std::shared_ptr<platform::ui::View>& destination, bool centerAnimate);
};
