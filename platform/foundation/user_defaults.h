// User defaults: typed settings kept in a property list, with a registration domain of fallbacks
// that is never stored. Thread-safe. Every write also leaves a copy beside the file ("<file>.bak");
// a file that cannot be read (damaged, or expanding too far) is set aside as "<file>.damaged" and
// the values come from that copy, else from the entries of the damaged file that are intact, else
// start empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "value.h"

namespace platform {

class UserDefaults {
public:
    static constexpr std::string_view didChangeNotification = "NSUserDefaultsDidChangeNotification";

    // The app's defaults: "<bundle identifier>.plist" in Sandbox::preferences(), read on first use.
    // They follow the sandbox home: when another home is set, changes not yet written go to the
    // former home's file (while its folder is there), and the stored and registered values are
    // forgotten, to be read from the new home's file.
    static UserDefaults& standard();
    // Defaults kept in the given file.
    explicit UserDefaults(std::string path);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Stored value, else registered value, else null.
    Value objectForKey(std::string_view key) const;
    // Text, or a number as its text; nullopt otherwise.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Numbers converted, text read by its leading number ("12" -> 12, "YES" -> true); else 0 / false.
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // The value when it is of that kind, else nullopt.
    std::optional<Data> dataForKey(std::string_view key) const;
    std::optional<Date> dateForKey(std::string_view key) const;
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;

    // Changes are kept in memory and written to the file (atomically) by synchronize(), and when the
    // store goes away: at normal process exit for the standard one. setObject stores any
    // property-list value (null removes the key) and refuses, storing nothing, a value a property
    // list cannot hold. Each change posts didChangeNotification (object: this store) on the calling
    // thread, after the value is in place.
    bool setObject(Value value, std::string_view key);
    void setBool(bool value, std::string_view key);
    void setInteger(std::int64_t value, std::string_view key);
    void setDouble(double value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Fallbacks for keys without a stored value; merged into earlier registrations, never stored.
    void registerDefaults(const Dictionary& defaults);

    // Writes pending changes. True when the stored values are in the file.
    bool synchronize();

private:
    UserDefaults();
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
