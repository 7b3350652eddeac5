#include "settings/SettingStore.h"

#include <stdexcept>

#include "platform/foundation/plist.h"
#include "platform/foundation/user_defaults.h"

namespace {
[[noreturn]] void unimplemented(const char* operation) {
    throw std::logic_error(std::string("Unimplemented: ") + operation +
                           " must be implemented in subclasses of SettingAbstractStore");
}
}  // namespace

void SettingAbstractStore::setBool(bool value, const std::string& key) { setObject(platform::Value(value), key); }
void SettingAbstractStore::setFloat(float value, const std::string& key) {
    setObject(platform::Value(static_cast<double>(value)), key);
}
void SettingAbstractStore::setDouble(double value, const std::string& key) { setObject(platform::Value(value), key); }
void SettingAbstractStore::setInteger(std::int64_t value, const std::string& key) {
    setObject(platform::Value(static_cast<std::int32_t>(value)), key);
}
void SettingAbstractStore::setObject(const platform::Value&, const std::string&) { unimplemented("setObject:forKey:"); }
bool SettingAbstractStore::boolForKey(const std::string& key) { return objectForKey(key).toBool(); }
float SettingAbstractStore::floatForKey(const std::string& key) {
    return static_cast<float>(objectForKey(key).toDouble());
}
double SettingAbstractStore::doubleForKey(const std::string& key) { return objectForKey(key).toDouble(); }
std::int64_t SettingAbstractStore::integerForKey(const std::string& key) {
    return static_cast<std::int32_t>(objectForKey(key).toInt());
}
platform::Value SettingAbstractStore::objectForKey(const std::string&) { unimplemented("objectForKey:"); }

namespace {
platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
}  // namespace

void SettingUserDefaultsStore::setBool(bool value, const std::string& key) { defaults().setBool(value, key); }
void SettingUserDefaultsStore::setFloat(float value, const std::string& key) {
    defaults().setDouble(static_cast<double>(value), key);
}
void SettingUserDefaultsStore::setDouble(double value, const std::string& key) { defaults().setDouble(value, key); }
void SettingUserDefaultsStore::setInteger(std::int64_t value, const std::string& key) {
    defaults().setInteger(value, key);
}
void SettingUserDefaultsStore::setObject(const platform::Value& value, const std::string& key) {
    defaults().setObject(value, key);
}
bool SettingUserDefaultsStore::boolForKey(const std::string& key) { return defaults().boolForKey(key); }
float SettingUserDefaultsStore::floatForKey(const std::string& key) {
    return static_cast<float>(defaults().doubleForKey(key));
}
double SettingUserDefaultsStore::doubleForKey(const std::string& key) { return defaults().doubleForKey(key); }
std::int64_t SettingUserDefaultsStore::integerForKey(const std::string& key) { return defaults().integerForKey(key); }
platform::Value SettingUserDefaultsStore::objectForKey(const std::string& key) { return defaults().objectForKey(key); }
bool SettingUserDefaultsStore::synchronize() { return defaults().synchronize(); }

SettingFileStore::SettingFileStore(std::string path) : path_(std::move(path)) {
    if (const auto read = platform::plist::readFile(path_); read && read->isDictionary()) dict_ = read->dictionary();
}

void SettingFileStore::setObject(const platform::Value& value, const std::string& key) {
    if (value.isNull())
        dict_.remove(key);
    else
        dict_.set(key, value);
}

platform::Value SettingFileStore::objectForKey(const std::string& key) { return dict_.at(key); }

bool SettingFileStore::synchronize() { return platform::plist::writeFile(path_, platform::Value(dict_)); }
