// Least forms of the transfer entry of the phone's navigation bar and of the two fly-to-transfers
// animation views, until the transfer screens' own land: the entry view is made once and kept;
// an animation view records what it was asked to animate and takes itself away at once. Main
// thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/view.h"

class TransferControl_iphone {
public:
    static TransferControl_iphone& instance();

    // The entry view, made on first use and kept.
    std::shared_ptr<platform::ui::View> createTransferEntranceView();
    // The entry view made last; none before.
    std::shared_ptr<platform::ui::View> getLastTransferEntranceView() const { return entrance_; }
    void refreshTransCount() { ++refreshCount; }

    int refreshCount = 0;
    // The number of icons of each animation begun, in order.
    std::vector<std::size_t> animations;
    void reset();

private:
    TransferControl_iphone() = default;
    std::shared_ptr<platform::ui::View> entrance_;
};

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
