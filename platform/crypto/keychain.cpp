#include "platform/crypto/keychain.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "platform/crypto/crypto.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

namespace platform {
namespace {

// File: format tag, 12-byte IV, AES-256-GCM sealed items (the tag is the associated data).
// Items: for each, service, account and data, each as a 32-bit little-endian length and its bytes.
constexpr std::string_view kFormat = "CVKC\x01";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kIvSize = 12;

using Items = std::map<std::pair<std::string, std::string>, Data>;

std::mutex gMutex;

std::string folder() { return fs::join(Sandbox::home(), ".keychain"); }
std::string itemsPath() { return fs::join(folder(), "items.bin"); }
std::string keyPath() { return fs::join(folder(), "key"); }

void putField(Data& out, crypto::Bytes field) {
    const auto size = std::uint32_t(field.size());
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(size >> shift));
    out.insert(out.end(), field.begin(), field.end());
}

bool takeField(crypto::Bytes& in, crypto::Bytes& field) {
    if (in.size() < 4) return false;
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= std::uint32_t(in[i]) << (8 * i);
    if (in.size() - 4 < size) return false;
    field = in.subspan(4, size);
    in = in.subspan(4 + size);
    return true;
}

Data serialise(const Items& items) {
    Data out;
    for (const auto& [key, password] : items) {
        putField(out, crypto::bytesOf(key.first));
        putField(out, crypto::bytesOf(key.second));
        putField(out, password);
    }
    return out;
}

std::optional<Items> parse(crypto::Bytes in) {
    Items items;
    while (!in.empty()) {
        crypto::Bytes service, account, password;
        if (!takeField(in, service) || !takeField(in, account) || !takeField(in, password)) return std::nullopt;
        items[{std::string(service.begin(), service.end()), std::string(account.begin(), account.end())}] =
            Data(password.begin(), password.end());
    }
    return items;
}

// The key file holds the items' key sealed under a key derived from the machine's identity
// ("/etc/machine-id", outside the home): a copy of the home taken elsewhere cannot open the items.
// A key file of 32 plain bytes, as earlier versions wrote it, is read once and sealed in its place.
constexpr std::string_view kKeyFormat = "CVKK\x01";

Keychain::MachineIdentityReader& machineIdentitySlot() {
    static auto* reader = new Keychain::MachineIdentityReader([] { return fs::readFile("/etc/machine-id"); });
    return *reader;
}

std::optional<Data> machineKey() {
    const auto id = machineIdentitySlot() ? machineIdentitySlot()() : std::nullopt;
    if (!id || id->empty()) return std::nullopt;
    Data input(kKeyFormat.begin(), kKeyFormat.end());
    input.insert(input.end(), id->begin(), id->end());
    return crypto::sha256(input);
}

// A machine without an identity keeps the key as it is, protected by the file's mode only.
bool writeKey(const Data& key) {
    Data file = key;
    if (const auto wrap = machineKey()) {
        const auto iv = crypto::randomBytes(kIvSize);
        const auto sealed = iv ? crypto::aes256GcmSeal(*wrap, *iv, key, crypto::bytesOf(kKeyFormat)) : std::nullopt;
        if (!sealed) return false;
        file.assign(kKeyFormat.begin(), kKeyFormat.end());
        file.insert(file.end(), iv->begin(), iv->end());
        file.insert(file.end(), sealed->begin(), sealed->end());
    }
    return fs::createDirectory(folder(), true, 0700) && ::chmod(folder().c_str(), 0700) == 0 &&
           fs::writeAtomically(keyPath(), file, 0600);
}

// `plain` tells a key of 32 plain bytes: an earlier version's, or a sealed one cut short. It is
// sealed in its place only once it has opened the items (load()), so that a cut key is never sealed
// over as if it were the items' key.
std::optional<Data> readKey(bool* plain = nullptr) {
    const auto file = fs::readFile(keyPath());
    if (!file) return std::nullopt;
    if (plain) *plain = file->size() == kKeySize;
    if (file->size() == kKeySize) return file;
    const auto wrap = machineKey();
    if (!wrap || file->size() < kKeyFormat.size() + kIvSize) return std::nullopt;
    const crypto::Bytes bytes(*file);
    const crypto::Bytes format = crypto::bytesOf(kKeyFormat);
    if (!std::equal(format.begin(), format.end(), bytes.begin())) return std::nullopt;
    auto key = crypto::aes256GcmOpen(*wrap, bytes.subspan(format.size(), kIvSize),
                                     bytes.subspan(format.size() + kIvSize), format);
    if (!key || key->size() != kKeySize) return std::nullopt;
    return key;
}

// The items' key, made afresh when `create` and it is missing or cannot be opened.
std::optional<Data> loadKey(bool create) {
    if (auto key = readKey()) return key;
    if (!create) return std::nullopt;
    auto fresh = crypto::randomBytes(kKeySize);
    if (!fresh || !writeKey(*fresh)) return std::nullopt;
    return fresh;
}

// The items file could not be read and was set aside since the notice was last taken; and at all
// in this launch.
bool gSetAside = false;
std::uint64_t gSetAsideCount = 0;   // never reset

// Everything in the items file; none when it cannot be read with the key.
std::optional<Items> read(const std::optional<Data>& key, const Data& file) {
    if (!key || file.size() < kFormat.size() + kIvSize) return std::nullopt;
    const crypto::Bytes bytes(file);
    const crypto::Bytes format = crypto::bytesOf(kFormat);
    if (!std::equal(format.begin(), format.end(), bytes.begin())) return std::nullopt;
    const auto plain = crypto::aes256GcmOpen(*key, bytes.subspan(format.size(), kIvSize),
                                             bytes.subspan(format.size() + kIvSize), format);
    if (!plain) return std::nullopt;
    return parse(*plain);
}

// Everything stored; empty when nothing is. A file that cannot be read (damaged, or its key lost)
// is set aside with the suffix ".damaged", with a damaged key, before anything replaces them.
Items load() {
    // A folder in the key's place, or a key that may not be read, is set aside first: the items it
    // sealed cannot be opened then, and are set aside below.
    const bool keyLost = fs::setAsideUnusable(keyPath(), "Keychain");
    if (fs::setAsideUnusable(itemsPath(), "Keychain")) {
        gSetAside = true;
        ++gSetAsideCount;
        return {};
    }
    const auto file = fs::readFile(itemsPath());
    if (!file) return {};
    bool plain = false;
    const auto key = keyLost ? std::nullopt : readKey(&plain);
    if (auto items = read(key, *file)) {
        if (plain && machineKey()) writeKey(*key);
        return std::move(*items);
    }
    fs::removeItem(itemsPath() + ".damaged");
    if (!fs::moveItem(itemsPath(), itemsPath() + ".damaged")) fs::removeItem(itemsPath());
    std::fprintf(stderr, "Keychain: %s cannot be opened with its key; set aside as %s.damaged\n", itemsPath().c_str(),
                 itemsPath().c_str());
    // A key that opens nothing (damaged, or the items' are) goes with them: the next store makes one.
    if (fs::exists(keyPath())) {
        fs::removeItem(keyPath() + ".damaged");
        fs::setAsideDamaged(keyPath(), "Keychain", key ? "it does not open the items" : "it cannot be read as a key");
    }
    gSetAside = true;
    ++gSetAsideCount;
    return {};
}

bool store(const Items& items) {
    const auto key = loadKey(true);
    const auto iv = crypto::randomBytes(kIvSize);
    if (!key || !iv) return false;
    const auto sealed = crypto::aes256GcmSeal(*key, *iv, serialise(items), crypto::bytesOf(kFormat));
    if (!sealed) return false;
    // Sized once, then filled in place: growing a vector made from the five format bytes made
    // GCC 12 see a copy past them (-Warray-bounds) in its reallocation path.
    Data file(kFormat.size() + iv->size() + sealed->size());
    auto out = std::copy(kFormat.begin(), kFormat.end(), file.begin());
    out = std::copy(iv->begin(), iv->end(), out);
    std::copy(sealed->begin(), sealed->end(), out);
    return fs::writeAtomically(itemsPath(), file, 0600);
}

}  // namespace

std::optional<Data> Keychain::password(const std::string& service, const std::string& account) {
    std::lock_guard lock(gMutex);
    const Items items = load();
    const auto it = items.find({service, account});
    if (it == items.end()) return std::nullopt;
    return it->second;
}

bool Keychain::setPassword(const std::string& service, const std::string& account, const Data& password) {
    std::lock_guard lock(gMutex);
    Items items = load();
    items[{service, account}] = password;
    return store(items);
}

bool Keychain::deletePassword(const std::string& service, const std::string& account) {
    std::lock_guard lock(gMutex);
    Items items = load();
    return items.erase({service, account}) == 0 || store(items);
}

namespace {
// Key items live among the passwords under a service name no caller can give (it holds a zero byte).
const std::string kKeyService("\0key", 4);
const std::string kReferencePrefix = "keyref:";
}  // namespace

std::optional<Data> Keychain::addKey(const std::string& applicationTag, const Data& keyBits) {
    std::lock_guard lock(gMutex);
    Items items = load();
    if (items.contains({kKeyService, applicationTag})) return std::nullopt;
    items[{kKeyService, applicationTag}] = keyBits;
    if (!store(items)) return std::nullopt;
    const std::string reference = kReferencePrefix + applicationTag;
    return Data(reference.begin(), reference.end());
}

std::optional<Data> Keychain::keyForPersistentReference(const Data& reference) {
    const std::string text(reference.begin(), reference.end());
    if (!text.starts_with(kReferencePrefix)) return std::nullopt;
    return key(text.substr(kReferencePrefix.size()));
}

std::optional<Data> Keychain::key(const std::string& applicationTag) {
    std::lock_guard lock(gMutex);
    const Items items = load();
    const auto it = items.find({kKeyService, applicationTag});
    if (it == items.end()) return std::nullopt;
    return it->second;
}

bool Keychain::deleteKey(const std::string& applicationTag) {
    std::lock_guard lock(gMutex);
    Items items = load();
    if (items.erase({kKeyService, applicationTag}) == 0) return true;
    return store(items);
}

std::uint64_t Keychain::setAsideCount() {
    std::lock_guard lock(gMutex);
    if (!gSetAside) load();
    return gSetAsideCount;
}

bool Keychain::takeSetAsideNotice() {
    std::lock_guard lock(gMutex);
    if (!gSetAside) load();   // the first read of this launch may not have come yet
    return std::exchange(gSetAside, false);
}

void Keychain::setMachineIdentityReader(MachineIdentityReader reader) {
    std::lock_guard lock(gMutex);
    machineIdentitySlot() = std::move(reader);
}

}  // namespace platform
