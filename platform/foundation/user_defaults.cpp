#include "user_defaults.h"

#include <cstdlib>
#include <mutex>

#include "bundle.h"
#include "file_manager.h"
#include "plist.h"
#include "sandbox.h"

namespace platform {

namespace {

std::string standardPath() {
    std::string name = Bundle::main().bundleIdentifier();
    if (name.empty()) name = "UserDefaults";
    return fs::join(Sandbox::preferences(), name + ".plist");
}

}  // namespace

struct UserDefaults::State {
    std::mutex mutex;
    bool standard = false;   // the path follows the sandbox and bundle, resolved when loading
    std::string path;
    bool loaded = false;
    bool pending = false;    // a change the file does not hold yet
    Dictionary values;
    Dictionary registered;

    // The calls below run with `mutex` held.
    void load() {
        if (loaded) return;
        if (standard) path = standardPath();
        if (auto stored = plist::readFile(path); stored && stored->isDictionary()) values = stored->dictionary();
        loaded = true;
    }

    bool flush() {
        if (!pending) return true;
        fs::createDirectory(fs::deletingLastComponent(path));
        if (plist::writeFile(path, Value(values), plist::Format::Binary)) pending = false;
        return !pending;
    }

    Value get(std::string_view key) {
        load();
        if (const Value* value = values.find(key)) return *value;
        return registered.at(key);
    }
};

UserDefaults& UserDefaults::standard() {
    static UserDefaults* defaults = [] {
        auto* created = new UserDefaults();
        std::atexit([] { standard().synchronize(); });
        return created;
    }();
    return *defaults;
}

UserDefaults::UserDefaults() : s_(std::make_unique<State>()) { s_->standard = true; }

UserDefaults::UserDefaults(std::string path) : s_(std::make_unique<State>()) { s_->path = std::move(path); }

UserDefaults::~UserDefaults() { synchronize(); }

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(s_->mutex);
    return s_->get(key);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    if (value.isText() || value.isNumber()) return value.toText();
    return std::nullopt;
}

bool UserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).toBool(); }
std::int64_t UserDefaults::integerForKey(std::string_view key) const { return objectForKey(key).toInt(); }
double UserDefaults::doubleForKey(std::string_view key) const { return objectForKey(key).toDouble(); }

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    return value.isData() ? std::optional<Data>(value.data()) : std::nullopt;
}

std::optional<Date> UserDefaults::dateForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    return value.isDate() ? std::optional<Date>(value.date()) : std::nullopt;
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    return value.isArray() ? std::optional<Array>(value.array()) : std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    return value.isDictionary() ? std::optional<Dictionary>(value.dictionary()) : std::nullopt;
}

bool UserDefaults::setObject(Value value, std::string_view key) {
    if (value.isNull()) {
        removeObjectForKey(key);
        return true;
    }
    if (plist::serialize(value, plist::Format::Binary).empty()) return false;
    std::lock_guard lock(s_->mutex);
    s_->load();
    s_->values.set(std::string(key), std::move(value));
    s_->pending = true;
    return true;
}

void UserDefaults::setBool(bool value, std::string_view key) { setObject(value, key); }
void UserDefaults::setInteger(std::int64_t value, std::string_view key) { setObject(value, key); }
void UserDefaults::setDouble(double value, std::string_view key) { setObject(value, key); }

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(s_->mutex);
    s_->load();
    if (s_->values.remove(key)) s_->pending = true;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(s_->mutex);
    for (const auto& [key, value] : defaults) s_->registered.set(key, value);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(s_->mutex);
    return s_->flush();
}

void UserDefaults::reloadForTests() {
    std::lock_guard lock(s_->mutex);
    s_->flush();
    s_->values.clear();
    s_->loaded = false;
    s_->pending = false;
}

void UserDefaults::resetForTests() {
    std::lock_guard lock(s_->mutex);
    if (s_->standard) s_->path = standardPath();
    fs::removeItem(s_->path);
    s_->values.clear();
    s_->registered.clear();
    s_->loaded = false;
    s_->pending = false;
}

}  // namespace platform
