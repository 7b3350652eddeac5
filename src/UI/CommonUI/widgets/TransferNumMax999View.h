// A red count badge capped at "999+": a background image under a centred count, in a container
// whose width follows the number of digits. Its layout is the interface description
// "TransferNumMax999View" (owner: anything). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/view.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class TransferNumMax999View : public platform::ui::View {
public:
    static constexpr const char* kNibName = "TransferNumMax999View";

    TransferNumMax999View();
    // The last view of the interface description.
    static std::shared_ptr<TransferNumMax999View> loadFromNib(const std::shared_ptr<platform::Object>& owner = nullptr);

    // 0 hides the badge; otherwise it shows the count ("999+" from 1000 on) on the background of
    // its width.
    void setFinishedCount(std::int64_t count);

    std::weak_ptr<platform::ui::View> numContainer;
    std::weak_ptr<platform::ui::ImageView> numBg;
    std::weak_ptr<platform::ui::Label> numLabel;
    std::int64_t curCount = 0;
};
