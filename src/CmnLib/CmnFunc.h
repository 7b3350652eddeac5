// The common functions that the rest of the app calls without an object: sandbox directories, a
// small string-property store, disk space, URL text coding, input patterns, reachability questions,
// interface byte counters, the processor count, the MD5 of a stream and the backup-exclusion mark.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "CmnLib/DeviceFlow.h"
#include "platform/foundation/value.h"

class CmnFunc {
public:
    // An open input stream's read: fills the buffer and returns the number of bytes written, 0 at
    // the end, or a negative number on an error.
    using StreamRead = std::function<std::int64_t(std::span<std::uint8_t> buffer)>;

    CmnFunc() = delete;

    static std::string getDocumentDirectory();
    static std::string getLibraryDirectory();
    static std::string getCachesDirectory();
    // "Private Documents" / "UserManager Documents" under the library directory, created when missing.
    static std::string getPrivateDocumentDirectory();
    static std::string getUserManagerDirectory();
    // "Setting" under the documents directory, created (without intermediate directories) on every call.
    static std::string GetSettingPath();
    // The read-only legacy property file "Property.xml" in GetSettingPath().
    static std::string GetPropertyFilePath();

    // Stores the property-list value under the key in the user defaults (null removes the key) and
    // flushes them; false when the value cannot be stored or the flush fails.
    static bool SaveProperty(const platform::Value& value, std::string_view key);
    // The user-defaults text (a number as its text), else the text of the first child named `key` of
    // a "properties" element in the legacy property file. Only an XML name is a key of that file.
    static std::optional<std::string> GetPropertyWithKey(std::string_view key);

    // Of the file system holding the documents directory; 0 when it cannot be read.
    static float getTotalDiskSpaceInBytes();
    static float getFreeDiskSpaceInBytes();

    // Percent-encodes all but ASCII letters, digits and "-_.~", with upper-case digits.
    static std::string URLEncode(std::string_view text);
    // "+" becomes a space, then the escapes are decoded as UTF-8; nullopt for invalid escapes.
    static std::optional<std::string> URLDecode(std::string_view text);
    // "k=v&k2=v2" -> {k: v, k2: v2}: a later value of a key replaces the earlier one, text after a
    // second "=" is dropped, and a component without "=" is skipped.
    static platform::Dictionary urlQueryToDictionary(std::string_view query);

    // Whether the pattern matches anywhere in the text.
    static bool isEmail(std::string_view text);
    static bool isPhoneNumber(std::string_view text);

    // The bundle configuration in use ("Config_Distribution"), set at launch.
    static void setCurrentConfig(std::string name);
    // The entry of the bundle's information dictionary under that name; nullopt when it has none.
    static std::optional<platform::Dictionary> getCurrentConfigDictionary();

    // Internet reachable through Wi-Fi / the local Wi-Fi link up / the internet reachable at all.
    static bool checkWifiConnect();
    static bool checkCanUseWifi();
    static bool checkCanUseNetwork();

    // The interface byte counters now; nullopt when the interface list cannot be read.
    static std::optional<DeviceFlow> currentDeviceFlow();
    static std::uint32_t countCores();

    // 32 lower-case hexadecimal digits of the MD5 of everything the stream still yields, read in
    // chunks of 32 KiB; the empty text when a read fails. The stream is neither opened nor closed.
    static std::string inputStreamMD5(const StreamRead& read);

    static bool iOS8SDKBuild() { return true; }
    static bool isBelowiOS8();

    // Sets the extended attribute "com.apple.MobileBackup" of the file to the one byte 1; false when
    // it cannot be set (also on file systems without extended attributes).
    static bool addSkipBackupAttributeToItemAtURL(const std::string& path);
};
