// A count badge loaded from the layout "TransferNumView": an image behind a centred number. The
// finished counts show in the error style; the transfer counts in the style of the entry's badge.
// It ignores touches. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class TransferNumView : public platform::ui::View {
public:
    TransferNumView();

    // 0 hides the badge; up to 99 the number in 11-point type, from 100 on "99+" in 10-point type.
    void setFinishedCount(std::uint64_t count);
    // Errors win, then nothing transferring hides it, then all paused, else transferring; the
    // number is the transferring count, "99+" from 100 on.
    void setTransferingCount(std::int64_t transfering, std::int64_t errors, std::int64_t paused);

    std::shared_ptr<platform::ui::View> numContainer;
    std::shared_ptr<platform::ui::ImageView> numBg;
    std::shared_ptr<platform::ui::Label> numLabel;
    std::int64_t curCount = 0;
    // The badge image drawn last.
    std::string badgeImageName;

private:
    void showBadge(std::string image, double width, std::int64_t count);
};
