#include "server/seed.h"

#include "server/cloud_share_lists.h"
#include "server/crypto.h"
#include "server/store.h"
#include "server/store_statement.h"

#include "platform/foundation/file_manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <system_error>
#include <stdexcept>
#include <utility>
#include <vector>

namespace emu {
namespace {

using nlohmann::json;

std::string textField(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? std::string() : it->get<std::string>();
}

std::int64_t numberField(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? 0 : it->get<std::int64_t>();
}

void addEntries(Store& store, Id user, Id folder, const json& entries, std::int64_t now) {
    for (const json& entry : entries) {
        if (entry.contains("folder")) {
            const Id id = store.addFolder(user, folder, entry.at("folder").get<std::string>(), now);
            addEntries(store, user, id, entry.value("files", json::array()), now);
        } else if (entry.contains("file")) {
            const std::string content = entry.contains("base64")
                                            ? crypto::base64Decode(entry.at("base64").get<std::string>())
                                            : textField(entry, "text");
            store.addFile(user, folder, entry.at("file").get<std::string>(), content, entry.value("starred", false),
                          now);
        } else {
            throw std::invalid_argument("an entry names neither a \"folder\" nor a \"file\"");
        }
    }
}

// The entry at a "/"-separated path below the user's root.
Id entryAt(const Store& store, Id user, const std::string& path) {
    Id id = kRootFolder;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const auto child = store.child(user, id, path.substr(start, end - start));
        if (!child) throw std::invalid_argument("a share names no entry \"" + path + "\"");
        id = child->id;
        start = end + 1;
    }
    return id;
}

// The account's shares: {"path", "shareType", "status", "reviewStatus", "with": [login names]}.
void addShares(Store& store, Id user, const json& shares, std::int64_t now) {
    for (const json& item : shares) {
        Share share{.owner = user, .entry = entryAt(store, user, item.at("path").get<std::string>()), .shared = now};
        share.shareType = item.value("shareType", share.shareType);
        share.status = item.value("status", share.status);
        share.reviewStatus = item.value("reviewStatus", share.reviewStatus);
        std::vector<Id> recipients;
        for (const json& login : item.value("with", json::array())) {
            const auto recipient = store.userByLogin(login.get<std::string>());
            if (!recipient) throw std::invalid_argument("a share names no account " + login.dump());
            recipients.push_back(recipient->id);
        }
        // Every seeded share has its link, as one made in the app has.
        addShareLink(store, addShare(store, share, recipients), share.shareType);
    }
}

}  // namespace

void seedAccounts(Store& store, const std::string& text, std::int64_t now) {
    try {
        const json document = json::parse(text);
        store.transaction([&] {
            std::vector<std::pair<Id, const json*>> added;  // shares may name accounts added later
            for (const json& account : document.at("users")) {
                User user;
                user.loginName = account.at("loginName").get<std::string>();
                if (user.loginName.empty()) throw std::invalid_argument("an account has an empty \"loginName\"");
                if (store.userByLogin(user.loginName)) continue;
                user.capacity = numberField(account, "capacity");
                user.maxFilesize = numberField(account, "maxFilesize");
                user.mailUsedSize = numberField(account, "mailVeltoUsedSize");
                user.orderAmount = numberField(account, "orderAmount");
                const json profile = account.value("profile", json::object());
                Profile& p = user.profile;
                p.headPortraitUrl = textField(profile, "headPortraitUrl");
                p.nickname = textField(profile, "nickname");
                p.gender = textField(profile, "gender");
                p.birthday = textField(profile, "birthday");
                p.realname = textField(profile, "realname");
                p.mobile = textField(profile, "mobile");
                p.email = textField(profile, "email");
                p.idNumber = textField(profile, "idNumber");
                p.safeMobile = textField(profile, "safeMobile");
                p.safeQuestion = numberField(profile, "safeQustion");
                const Id id = store.addUser(user, account.at("password").get<std::string>(), now);
                addEntries(store, id, kRootFolder, account.value("files", json::array()), now);
                addEntries(store, id, kPrivateFolder, account.value("privateFiles", json::array()), now);
                added.emplace_back(id, &account);
            }
            for (const auto& [id, account] : added) addShares(store, id, account->value("shares", json::array()), now);
        });
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("seed: ") + e.what());
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(std::string("seed: ") + e.what());
    }
}

namespace {

// Raised whenever what the seeds add for the same stamp changes.
constexpr const char* kSeedVersion = "1";
constexpr const char* kSeededFile = "seeded";

}  // namespace

std::string seedStamp(const std::string& accounts, const std::string& parts) {
    return std::string("seed ") + kSeedVersion + " " + crypto::md5Hex(accounts) + " " + parts + "\n";
}

namespace {

// "seed VERSION MD5 PARTS\n", as seedStamp() writes it.
bool isStamp(const std::string& text) {
    static const std::regex kForm("seed [0-9A-Za-z.]+ [0-9a-f]{32} [a-z ]+\n");
    return std::regex_match(text, kForm);
}

}  // namespace

bool seedOnce(const Store& store, const std::filesystem::path& dataDir, const std::string& stamp,
              const std::function<void()>& seed) {
    const auto marker = dataDir / kSeededFile;
    std::error_code ignored;
    if (!platform::fs::setAsideUnusable(marker.string(), "cloud emulator")) {
        const auto bytes = platform::fs::readFile(marker.string());
        const std::string held = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        if (held == stamp && store.prepare("SELECT 1 FROM users LIMIT 1").step()) return false;
        // A stamp of another seed is one line of its form; anything else there is a damaged one.
        if (bytes && !isStamp(held)) platform::fs::setAsideDamaged(marker.string(), "cloud emulator", "not a seed stamp");
    }
    std::filesystem::remove(marker, ignored);
    seed();
    // Written beside and renamed into place, so the file is whole or absent. Without it the next
    // start seeds again, which adds nothing already there.
    const auto written = dataDir / (std::string(kSeededFile) + ".new");
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << stamp;
        out.flush();
        if (!out) {
            std::filesystem::remove(written, ignored);
            return true;
        }
    }
    std::filesystem::rename(written, marker, ignored);
    if (ignored) std::filesystem::remove(written, ignored);
    return true;
}

}  // namespace emu
