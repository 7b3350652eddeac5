#include "ADPlatformSDK/ADPlatformKeyChain.h"

#include "ADPlatformSDK/ADPlatformUtil.h"
#include "platform/crypto/keychain.h"
#include "platform/foundation/keyed_archive.h"

platform::Dictionary ADPlatformKeyChain::getKeychainQuery(const std::string& name) {
    return platform::Dictionary{{"class", "genp"}, {"svce", name}, {"acct", name}, {"pdmn", "ck"}};
}

void ADPlatformKeyChain::save(const std::string& name, const platform::Value& data) {
    // Replaced in one step: requests read the item on other threads while a new view saves it, and
    // must never find it missing in between.
    const auto archive = platform::KeyedArchiver::archivedData(data);
    if (!archive || !platform::Keychain::setPassword(name, name, *archive)) platform::Keychain::deletePassword(name, name);
}

std::optional<platform::Value> ADPlatformKeyChain::load(const std::string& name) {
    const auto data = platform::Keychain::password(name, name);
    if (!data) return std::nullopt;
    auto value = platform::KeyedUnarchiver::unarchive(*data);
    if (!value) ADPlatformUtil::debugLog("Unarchive of " + name + " failed: damaged archive");
    return value;
}

void ADPlatformKeyChain::deleteWithKey(const std::string& name) { platform::Keychain::deletePassword(name, name); }
