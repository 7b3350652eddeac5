// The badge of unseen finished transfers (layout "TransferFinishTipsView"): a background image and a
// number. Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/view.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class TransferFinishTipsView : public platform::ui::View {
public:
    using View::View;
    static std::shared_ptr<TransferFinishTipsView> loadFromNib();

    // 0 hides the badge; 1 to 99 show the number on "numbg_finished"; more shows "99+" on
    // "numbg_finished_l".
    void refreshFinishedNum(std::uint64_t count);

    // Outlets.
    std::shared_ptr<platform::ui::ImageView> iconView;
    std::shared_ptr<platform::ui::Label> numLabel;
};
