// The analytics agent's front door: the process-wide switches, the product key, the launch sequence
// that starts the agent, the handshake and the crash capture, and the custom events, exceptions,
// user id, pages and touches the host hands in. Class operations only.
#pragma once

#include <string>

#include "platform/foundation/value.h"
#include "ux/Utilities/UXStringUtil.h"

struct UXException;

class ApplicationUtil {
public:
    // The launch sequence.
    static void didFinishLaunchingWithOptions();
    static void didFinishLaunchingWithOptionsAppId(const UXText& appKey);

    static void setIsUXLogEnable(bool on);
    static bool isUXLogEnable();
    static void setIsInstallUncaughtExceptionHandler(bool on);
    static void setUXURLConnectionTrace(bool on);
    static void setIsUxRunning(bool on);
    static bool isUXRunning();
    static void setUXViewControllerTrace(bool) {}
    static void setUXNotificationBackground(bool) {}

    static void startUX();
    static void stopUXRunLoop();

    static std::string getAppVersion();
    // The product key file's values, read at each call.
    static UXText getAppKey();
    static UXText getAppChannel();
    static UXText getAppId();

    static void upException(const UXException* exception);
    static void trackCustomKeyValueEvent(const UXText& eventId, const platform::Dictionary& props = {});
    static void trackCustomKeyValueEventBegin(const UXText& eventId, const platform::Dictionary& props = {});
    static void trackCustomKeyValueEventEnd(const UXText& eventId, const platform::Dictionary& props = {});
    static void setUserId(const UXText& userId);

    static void viewWillAppear(const UXText& pageMark, const UXText& pageName);
    static void viewWillDisappear();
    static void touchesBegan(double x, double y);

    // "off" (no agent), "started" (no session yet, or stopped by a failed handshake), "running".
    static std::string agentState();
};
