/*
 * Builds confirm pop-ups through an installable maker and sends toasts to the main window; the
 * maker must be set before makeConfirm can give a pop-up.
 */
#include "transfer/engine/TransferPopups.h"

#include <mutex>

#include "platform/ui/window.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

namespace TransferPopups {
namespace {

struct MakerSlot {
    std::mutex mutex;
    ConfirmMaker maker;
};

MakerSlot& makerSlot() {
    // Never deleted, so the slot outlives static destruction at exit.
    static auto* slot = new MakerSlot;
    return *slot;
}

}  // namespace

void setConfirmMaker(ConfirmMaker maker) {
    auto& slot = makerSlot();
    std::lock_guard lock(slot.mutex);
    slot.maker = std::move(maker);
}

std::shared_ptr<ConfirmPopup> makeConfirm(ConfirmSpec spec) {
    ConfirmMaker maker;
    {
        auto& slot = makerSlot();
        std::lock_guard lock(slot.mutex);
        // Copied so that the maker runs after the lock is released: it may itself call
        // setConfirmMaker without deadlocking on the non-recursive mutex.
        maker = slot.maker;
    }
    return maker ? maker(std::move(spec)) : nullptr;
}

void makeWarningToast(const std::string& text) { CloudToast::makeWarningToast(Util::mainWindow(), text); }

// The toast panel shows centred for its own time until the toast overlay lands.
void makeToast(const std::string& text, double, const std::string&) {
    CloudToast::makeToast(Util::mainWindow(), ToastLayerViewController::initWithTips(text, -1));
}

}  // namespace TransferPopups
