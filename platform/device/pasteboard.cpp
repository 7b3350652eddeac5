/*
 * Keeps the items in one process-wide state behind a mutex and hands out copies, and maps MIME
 * types to type identifiers with the photo library's table.
 */
#include "platform/device/pasteboard.h"

#include <mutex>
#include <utility>

#include "platform/device/photo_library.h"
#include "platform/foundation/text.h"

namespace platform {

struct Pasteboard::State {
    mutable std::mutex mutex;
    std::vector<PasteboardItem> items;
};

Pasteboard::State& Pasteboard::state() const {
    static auto* const s = new State;   // never destroyed
    return *s;
}

Pasteboard& Pasteboard::general() {
    static auto* const board = new Pasteboard;   // never destroyed
    return *board;
}

std::vector<PasteboardItem> Pasteboard::items() const {
    std::lock_guard lock(state().mutex);
    return state().items;
}

void Pasteboard::setItems(std::vector<PasteboardItem> items) {
    std::lock_guard lock(state().mutex);
    state().items = std::move(items);
}

std::size_t Pasteboard::numberOfItems() const {
    std::lock_guard lock(state().mutex);
    return state().items.size();
}

// Items are searched in order and the first that has the type wins, even with an empty value,
// which gives an empty string and not nullopt.
std::optional<std::string> Pasteboard::stringForType(std::string_view type) const {
    std::lock_guard lock(state().mutex);
    for (const auto& item : state().items) {
        const auto it = item.find(std::string(type));
        if (it != item.end()) return std::string(it->second.begin(), it->second.end());
    }
    return std::nullopt;
}

// Takes no lock itself, since setItems locks the non-recursive mutex.
void Pasteboard::clear() { setItems({}); }

std::string preferredTypeIdentifierForMIMEType(std::string_view mimeType) {
    // Case does not matter: "IMAGE/PNG" finds "public.png".
    if (auto uti = utiForMIMEType(mimeType)) return *uti;
    return "dyn.mime." + text::lowercase(mimeType);
}

}  // namespace platform
