// The Touch ID lock manager, in the form the sign-in needs so far: the first-login flag that the
// login screen sets when a sign-in starts and the lock reads after the next sign-in.
#pragma once

class TouchIDManager {
public:
    // Created on first use, never destroyed.
    static TouchIDManager& instance();

    TouchIDManager(const TouchIDManager&) = delete;
    TouchIDManager& operator=(const TouchIDManager&) = delete;

    // Stores "YES" or "NO" under the user-defaults key "UserFirstLogin".
    void setUserFirstLogin(bool first);
    // Whether "YES" is stored there.
    bool getUserFirstLogin() const;

private:
    TouchIDManager() = default;
};
