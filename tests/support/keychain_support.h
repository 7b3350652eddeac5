// A fresh keychain for a test: its folder in the sandbox home removed and any set-aside notice taken.
#pragma once

#include "platform/crypto/keychain.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

namespace testsupport {

inline void clearKeychain() {
    platform::fs::removeItem(platform::fs::join(platform::Sandbox::home(), ".keychain"));
    platform::Keychain::takeSetAsideNotice();
}

}  // namespace testsupport
