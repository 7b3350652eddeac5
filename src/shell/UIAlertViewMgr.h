// UIAlertView(Mgr): closing every alert view on screen at once.
#pragma once

class UIAlertViewMgr {
public:
    UIAlertViewMgr() = delete;
    // Dismisses every alert view shown and still on screen. Main thread only.
    static void dismissAll();
};
