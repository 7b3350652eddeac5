// App-wide helpers: per-user directories and marks, main-thread notification posting, application
// facts, input validation, text helpers, date and size texts, and network facts. Class operations
// only; every one may be called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

struct DateText;

class Util {
public:
    Util() = delete;

    // Per-user data directories. Each is created (with intermediate directories) when missing;
    // the path is returned whether or not that succeeded.
    static std::string appDataDirectory();                 // <caches>/.appdata, shared by all users
    static std::string currentUserAppDataDirectory();      // <app data>/<user tag>
    static std::string currentUserDocumentDirectory();     // <private documents>/<user tag>
    // <current user app data>/<directory>/<file>: the directory is created, the file is not.
    static std::string getUserDirectory(std::string_view directory, std::string_view file);
    static std::string favoriteDataDirectory();            // <caches>/.favdata, shared by all users

    // The signed-in user's login name up to its first "@", or none without a user or login name.
    // The tag is always usable as one path component: "%", "/" and NUL are percent-encoded, and
    // the dots of a tag that would read "." or ".." too.
    static std::optional<std::string> userTag();

    // Per-user marks: a user-defaults array of user tags under a caller's key.
    static platform::Value getDefineKey(const std::string& key);
    static bool isSaveDefineKey(const std::string& key);
    static void setDefineKey(const std::string& key);

    // Posts the notification named by "POSTNAME" with "POSTDIC" as user info on the main thread:
    // at once when called there, else handed over without waiting, in order. False (nothing
    // posted) when "POSTNAME" is not a text.
    static bool postInMainThreadWithDic(const platform::Dictionary& dic);

    // Application facts.
    static std::string getAppVersion();
    static std::string getProVersion();
    static std::string getAppDefaultImage();
    static std::string platform();         // hardware model identifier
    static std::string platformString();   // readable model name, else the identifier

    // Validation.
    static bool isEmptyStr(std::optional<std::string_view> text);
    static bool isTelephone(std::string_view text);
    static bool isPureNumandCharacters(std::string_view text);
    static bool isEmailNumber(std::string_view text);
    static bool isContactletter(std::string_view text);
    static bool isFirstChar(std::string_view text);
    static bool isNumber(std::string_view text);

    // Text helpers.
    static std::string securityCenterPhone(const std::string& text);
    // The account name without the operator's mail-domain suffix ("@" and the domain of the
    // bundle configuration "Config_Distribution" under "MailDomain").
    static std::string getAccountPreStr(const std::string& account);
    static std::string getTheCorrectNum(std::string_view text);
    static std::string max99textForCount(unsigned long count);
    // The JSON value of the text; none for no text or unreadable JSON.
    static std::optional<platform::Value> dictionaryWithJsonString(std::optional<std::string_view> json);

    // Date texts, relative to the clock's now, in the device's zone and locale.
    static std::optional<std::string> textForDate(std::optional<platform::Date> date);
    static std::optional<DateText> dateTextForDate(std::optional<platform::Date> date);
    static std::optional<platform::Date> dateFromString(const std::string& text);   // "yyyy-MM-dd"
    static std::string stringFromDate(platform::Date date, const std::string& format);
    static std::string converToTimeTextForSeconds(double seconds);

    // Size texts and units.
    static std::string textForSize(std::int64_t bytes);
    static std::optional<std::string> formatFileSize(std::int64_t bytes);
    static std::int64_t GBFromLonglongBytes(std::int64_t bytes);
    static std::int64_t MBFromLonglongBytes(std::int64_t bytes);
    static double GBFromFloatBytes(double bytes);
    static double ratioForUsedSpace(std::int64_t used, std::int64_t capacity);

    // Network facts: the internet connection's reachability status (0 none, 1 Wi-Fi, 2 mobile),
    // and the byte counters: Wi-Fi sent, Wi-Fi received, mobile sent, mobile received.
    static std::int32_t checkCurNetwork();
    static std::array<std::uint32_t, 4> getDataCounters();
};
