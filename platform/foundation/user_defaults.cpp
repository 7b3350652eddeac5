#include "user_defaults.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "bundle.h"
#include "exit_flush.h"
#include "file_manager.h"
#include "home_change.h"
#include "notification_center.h"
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

// The file's copy, written after every successful write: read when the file itself is damaged.
std::string backupPath(const std::string& path) { return path + ".bak"; }

struct UserDefaults::State {
    std::mutex mutex;
    bool standard = false;   // the path follows the sandbox and bundle, resolved when loading
    std::string path;
    bool loaded = false;
    bool pending = false;    // a change the file does not hold yet
    Dictionary values;
    Dictionary registered;

    // The calls below run with `mutex` held.
    static std::optional<Dictionary> read(const std::string& file, plist::ReadReport& report) {
        // Parsed here rather than by plist::readFile, which would set a damaged file aside itself:
        // what of it is intact is read from where this store sets it aside.
        const auto bytes = fs::readFile(file);
        if (!bytes) {
            report.error = "unreadable file";
            return std::nullopt;
        }
        auto stored = plist::parse(*bytes, &report);
        if (stored && stored->isDictionary()) return std::move(stored->dictionary());
        if (stored) report.error = "not a dictionary";
        return std::nullopt;
    }

    // A damaged file is set aside (never written over) and the values come from its backup, else
    // from what of the damaged file is intact, else start empty.
    void load() {
        if (loaded) return;
        loaded = true;
        if (standard) path = standardPath();
        plist::ReadReport report;
        // The copy is checked as well, so that a damaged one is set aside before anything falls back
        // on it, and written again.
        const std::string backup = backupPath(path);
        std::optional<Dictionary> copy;
        bool copyDamaged = fs::setAsideUnusable(backup, "UserDefaults");
        if (!copyDamaged && fs::exists(backup)) {
            plist::ReadReport copyReport;
            copy = read(backup, copyReport);
            if (!copy) copyDamaged = fs::setAsideDamaged(backup, "UserDefaults", copyReport.error).has_value();
        }
        std::optional<std::string> aside;
        if (const auto unusable = fs::unusableAsFile(path)) {
            aside = fs::setAsideDamaged(path, "UserDefaults", *unusable);
        } else if (fs::exists(path)) {
            if (auto stored = read(path, report)) {
                values = std::move(*stored);
                pending = copyDamaged;
                return;
            }
            aside = fs::setAsideDamaged(path, "UserDefaults", report.error);
        }
        if (copy) {
            values = std::move(*copy);
            pending = true;   // the file itself is written again at the next synchronize
            return;
        }
        if (!aside) return;
        const auto bytes = fs::readFile(*aside);
        auto intact = bytes ? plist::parseKeepingIntact(*bytes, {1, 0}, &report) : std::nullopt;
        if (intact && intact->isDictionary()) {
            values = std::move(intact->dictionary());
            pending = true;
            std::fprintf(stderr, "UserDefaults: %zu values kept from %s, %zu damaged left out\n", values.size(),
                         aside->c_str(), report.skipped);
        }
    }

    bool flush() {
        if (!pending) return true;
        // The standard file's folder is made with the home: a home removed since (its owner gone)
        // is not made again for it, and what is pending stays pending.
        const std::string folder = fs::deletingLastComponent(path);
        if (standard && !fs::isDirectory(folder)) return false;
        if (!standard) fs::createDirectory(folder);
        const Data bytes = plist::serialize(Value(values), plist::Format::Binary);
        // Owner-only: the defaults hold the login name and access keys.
        if (!bytes.empty() && fs::writeAtomically(path, bytes, 0600)) {
            pending = false;
            fs::writeAtomically(backupPath(path), bytes, 0600);
        }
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
        addExitFlush([] { standard().synchronize(); });
        home_change::observe([created] {
            State& s = *created->s_;
            std::lock_guard lock(s.mutex);
            if (s.loaded && fs::exists(fs::deletingLastComponent(s.path))) s.flush();
            s.values.clear();
            s.registered.clear();
            s.loaded = false;
            s.pending = false;
        });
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
    {
        std::lock_guard lock(s_->mutex);
        s_->load();
        s_->values.set(std::string(key), std::move(value));
        s_->pending = true;
    }
    NotificationCenter::defaultCenter().post(std::string(didChangeNotification), this);
    return true;
}

void UserDefaults::setBool(bool value, std::string_view key) { setObject(value, key); }
void UserDefaults::setInteger(std::int64_t value, std::string_view key) { setObject(value, key); }
void UserDefaults::setDouble(double value, std::string_view key) { setObject(value, key); }

void UserDefaults::removeObjectForKey(std::string_view key) {
    bool removed = false;
    {
        std::lock_guard lock(s_->mutex);
        s_->load();
        removed = s_->values.remove(key);
        if (removed) s_->pending = true;
    }
    if (removed) NotificationCenter::defaultCenter().post(std::string(didChangeNotification), this);
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(s_->mutex);
    for (const auto& [key, value] : defaults) s_->registered.set(key, value);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(s_->mutex);
    return s_->flush();
}

}  // namespace platform
