// The Touch ID lock's policy: the per-user on/off state, the device's one-shot skip after a hand-off
// to another app, the first-login flag, and the decision to show the lock screen. The lock screen
// itself is made by a maker that the security screens install at start-up. Main thread, except the
// stored flags, which any thread may read and write.
#pragma once

#include <functional>
#include <memory>
#include <string>

// The lock screen, as the manager drives it.
class TouchIDLockScreen {
public:
    virtual ~TouchIDLockScreen() = default;
    // Whether the lock is on screen.
    virtual bool isLockShown() const = 0;
    // Closes every alert and mask layer, then covers the application.
    virtual void show() = 0;
    virtual void dismiss(bool animated) = 0;
};

class TouchIDManager {
public:
    // Created on first use, never destroyed.
    static TouchIDManager& instance();

    TouchIDManager(const TouchIDManager&) = delete;
    TouchIDManager& operator=(const TouchIDManager&) = delete;

    // "TouchIDState_<user tag>": the signed-in user's lock is on (NO when absent or nobody is
    // signed in).
    void setTouchIDState(bool on);
    bool getTouchIDStarte() const;
    // "CanTouchID": "NO" skips the next decision once (set before a hand-off to another app).
    void setRequireTouchID(bool require);
    bool getRequireTouchID() const;
    // "UserFirstLogin": "YES" from a typed sign-in until the next sign-in reaction.
    void setUserFirstLogin(bool first);
    bool getUserFirstLogin() const;
    // The login name of the signed-in user up to its first "@"; empty when nobody is signed in.
    static std::string getUserTag();

    // Shows the lock when a fingerprint can be checked, no skip is pending and the user's lock is
    // on. No fingerprint hardware or none enrolled switches the user's lock off instead; a
    // locked-out sensor leaves it on and shows the lock.
    void basisStateShowMaskView();
    // Shows the lock, or dismisses it (animated) when it shows.
    void showTcouchIDMaskView();

    using LockScreenMaker = std::function<std::shared_ptr<TouchIDLockScreen>()>;
    static void setLockScreenMaker(LockScreenMaker maker);
    // The lock screen made so far (kept for the life of the process), or null.
    const std::shared_ptr<TouchIDLockScreen>& tcouchIDMaskView() const { return tcouchIDMaskView_; }
    // Drops the lock screen (tests).
    void resetLockScreen() { tcouchIDMaskView_.reset(); }

private:
    TouchIDManager() = default;
    std::shared_ptr<TouchIDLockScreen> tcouchIDMaskView_;
};
