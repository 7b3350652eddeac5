// The phone's transfer entry: the navigation-bar button with the pending-transfer badge
// (TransferEntranceView) and the one-line message that
// flips in over the status bar (TransferStatusBarOverlay). Views are touched on the main thread
// only; the overlay's setters move there themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "UI/CommonUI/popups/StatusBarOverlay.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class TransferEntranceView;

// The owner of the entry buttons.
class TransferEntranceViewDelegate {
public:
    virtual ~TransferEntranceViewDelegate() = default;
    virtual void onClickEntrance(TransferEntranceView& entrance) = 0;
    virtual void onRemove(TransferEntranceView& entrance) = 0;
    virtual void onAdd(TransferEntranceView& entrance) = 0;
};

// Badge styles and the image of a style for one, two or three-and-more digits.
enum class TransferBadgeStyle { None, Transferring, Paused, Error };
std::string transferBadgeImageName(TransferBadgeStyle style, int digits);

class TransferEntranceView : public platform::ui::View {
public:
    static constexpr const char* kNumChangeKey = "num_change_key";

    TransferEntranceView();

    // Draws the badge: errors win, then nothing to show, then all paused, else transferring.
    void setTransferingCount(std::int64_t transfering, std::int64_t errors, std::int64_t paused,
                             std::int64_t display);
    void setTransferingCount(std::int64_t transfering, std::int64_t errors, std::int64_t paused) {
        setTransferingCount(transfering, errors, paused, transfering);
    }
    void clickEntrance();
    void touchDown();
    void touchCancel();
    void willMoveToSuperview(platform::ui::View* newSuperview) override;
    // One pulse of the badge, unless one runs.
    void addNumChangeAnimation();

    bool bNumChangeAnimating = false;
    // The owner outlives its buttons (a process-wide control).
    TransferEntranceViewDelegate* viewDelegate = nullptr;
    std::shared_ptr<platform::ui::View> numContainer;
    std::shared_ptr<platform::ui::ImageView> numBg;
    std::shared_ptr<platform::ui::Label> numLabel;
    std::shared_ptr<platform::ui::ImageView> tansBg;
    std::shared_ptr<platform::ui::Button> entranceButton;
    std::int64_t curCount = 0;
    // The badge image drawn last ("" while hidden).
    std::string badgeImageName;
};

class TransferStatusBarOverlay : public StatusBarOverlay {
public:
    static constexpr const char* kDoneText = "上传/下载完成";
    // Each message stays this long between its flips.
    static constexpr double kStay = 1;

    TransferStatusBarOverlay();
    void setTransferDone();
    void setTransferError(const std::string& text);

private:
    void show(const std::string& text, bool error);
};
