// The general pasteboard: an ordered list of items, each a set of entries keyed by a type
// identifier, shared by every app on the device (the host and tests read it as the other app
// would). Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One item: its entries by type identifier; a text value is stored as its UTF-8 bytes.
using PasteboardItem = std::map<std::string, std::vector<std::uint8_t>>;

class Pasteboard {
public:
    static Pasteboard& general();

    std::vector<PasteboardItem> items() const;
    // Replaces everything on the pasteboard.
    void setItems(std::vector<PasteboardItem> items);
    std::size_t numberOfItems() const;
    // The value of the first entry of that type, as text; nullopt when no item has one.
    std::optional<std::string> stringForType(std::string_view type) const;
    // Empties the pasteboard (tests).
    void clear();

    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;

private:
    Pasteboard() = default;
    struct State;
    State& state() const;
};

// The preferred uniform type identifier for a MIME-type tag: the declared identifier of a known
// type ("image/jpeg" -> "public.jpeg"), otherwise a dynamic identifier made from the tag, the same
// for the same tag in any case ("MttFileName" -> "dyn.mime.mttfilename").
std::string preferredTypeIdentifierForMIMEType(std::string_view mimeType);

}  // namespace platform
