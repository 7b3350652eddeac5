// The keychain: generic passwords (service, account -> data) in one encrypted 0600 file under the
// sandbox home, outside the app's data folders, so items outlive the removal of the app data.
// Thread-safe. A file that cannot be read (damaged, or its key lost) is set aside as
// "items.bin.damaged" and reads as empty; the app is told once (takeSetAsideNotice). The items' key
// lies beside them in "key", sealed under a key derived from the machine's identity
// (by default "/etc/machine-id"), so a copy of the home cannot be opened on another machine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

class Keychain {
public:
    // nullopt when no item is stored for the pair (or the store cannot be read).
    static std::optional<Data> password(const std::string& service, const std::string& account);
    // Adds or replaces the item. False when it could not be stored (the store is then unchanged).
    static bool setPassword(const std::string& service, const std::string& account, const Data& password);
    // True when the item is gone afterwards.
    static bool deletePassword(const std::string& service, const std::string& account);

    // Key items: RSA public keys (their key bits) under an application tag, kept apart from the
    // generic passwords. Adding gives the item's persistent reference; none when an item with that tag
    // exists already or the item cannot be stored.
    static std::optional<Data> addKey(const std::string& applicationTag, const Data& keyBits);
    static std::optional<Data> keyForPersistentReference(const Data& reference);
    static std::optional<Data> key(const std::string& applicationTag);
    // True when no key item with the tag is left.
    static bool deleteKey(const std::string& applicationTag);

    // True once after a stored file that could not be read was set aside (reading it first when
    // nothing has read it yet).
    static bool takeSetAsideNotice();
    // How many times a stored file was set aside in this process (the notice above taken or not).
    static std::uint64_t setAsideCount();

    // Where the machine's identity comes from: its bytes, or none when the machine has none (the key
    // is then kept plain, protected by the file's mode only). By default "/etc/machine-id".
    using MachineIdentityReader = std::function<std::optional<Data>()>;
    static void setMachineIdentityReader(MachineIdentityReader reader);
};

}  // namespace platform
