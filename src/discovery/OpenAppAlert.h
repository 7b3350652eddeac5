// The come-back reminders: scheduled local notifications whose user info holds "AlertKey" with
// "threeDayAlert" (never signed in) or "loginedAlert" (signed in). The app schedules none; at launch
// it cancels every one still scheduled and leaves the other local notifications. Any thread.
#pragma once

inline constexpr const char* kOpenAppAlertKey = "AlertKey";
inline constexpr const char* kThreeDayAlert = "threeDayAlert";
inline constexpr const char* kLoginedAlert = "loginedAlert";

class OpenAppAlert {
public:
    static OpenAppAlert& instance();
    void removeAllOpenAlert();

    OpenAppAlert(const OpenAppAlert&) = delete;
    OpenAppAlert& operator=(const OpenAppAlert&) = delete;

private:
    OpenAppAlert() = default;
};
