// What the quick-login screen reports to the session manager, on the main thread.
#pragma once

#include "platform/foundation/error.h"

class QuickLoginViewDelegate {
public:
    virtual ~QuickLoginViewDelegate() = default;
    // The network identity gave no token.
    virtual void notQuickLogin() = 0;
    // The session exchange or the extended user record failed.
    virtual void quickLoginError(const platform::Error& error) = 0;
    // The user chose another account.
    virtual void switchAccount() = 0;
};
