#include "server/store.h"
#include "server/store_statement.h"

#include "server/crypto.h"

#include <sqlite3.h>
#include <iostream>
#include <map>
#include <mutex>
#include <vector>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace emu {
namespace {

constexpr Id kFirstEntryId = 10000000001;  // beyond 32 bits, as the service's ids are

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(
    id INTEGER PRIMARY KEY,
    login_name TEXT NOT NULL UNIQUE,
    password_salt TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    capacity INTEGER NOT NULL DEFAULT 0,
    max_filesize INTEGER NOT NULL DEFAULT 0,
    mail_used_size INTEGER NOT NULL DEFAULT 0,
    order_amount INTEGER NOT NULL DEFAULT 0,
    head_portrait_url TEXT NOT NULL DEFAULT '',
    nickname TEXT NOT NULL DEFAULT '',
    gender TEXT NOT NULL DEFAULT '',
    birthday TEXT NOT NULL DEFAULT '',
    realname TEXT NOT NULL DEFAULT '',
    mobile TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    id_number TEXT NOT NULL DEFAULT '',
    safe_mobile TEXT NOT NULL DEFAULT '',
    safe_question INTEGER NOT NULL DEFAULT 0,
    device_token TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS sessions(
    key_digest TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    secret TEXT NOT NULL,
    expires INTEGER NOT NULL,
    safe_access_until INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS access_tokens(
    token_digest TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id));
CREATE TABLE IF NOT EXISTS entries(
    user_id INTEGER NOT NULL REFERENCES users(id),
    id INTEGER NOT NULL,
    parent_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    md5 TEXT,
    size INTEGER NOT NULL DEFAULT 0,
    rev INTEGER NOT NULL DEFAULT 1,
    starred INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    media_type INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY(user_id, id));
CREATE INDEX IF NOT EXISTS entries_by_parent ON entries(user_id, parent_id);
CREATE INDEX IF NOT EXISTS entries_by_exact_name ON entries(user_id, parent_id, name);
CREATE INDEX IF NOT EXISTS folders_by_name ON entries(user_id, parent_id, lower(name), id) WHERE md5 IS NULL;
CREATE INDEX IF NOT EXISTS files_by_name ON entries(user_id, parent_id, lower(name), id) WHERE md5 IS NOT NULL;
CREATE INDEX IF NOT EXISTS folders_by_size ON entries(user_id, parent_id, size, id) WHERE md5 IS NULL;
CREATE INDEX IF NOT EXISTS files_by_size ON entries(user_id, parent_id, size, id) WHERE md5 IS NOT NULL;
CREATE INDEX IF NOT EXISTS folders_by_time ON entries(user_id, parent_id, modified, id) WHERE md5 IS NULL;
CREATE INDEX IF NOT EXISTS files_by_time ON entries(user_id, parent_id, modified, id) WHERE md5 IS NOT NULL;
CREATE TABLE IF NOT EXISTS recycled(
    user_id INTEGER NOT NULL REFERENCES users(id),
    id INTEGER NOT NULL,
    parent_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    md5 TEXT,
    size INTEGER NOT NULL,
    rev INTEGER NOT NULL,
    starred INTEGER NOT NULL,
    created INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    media_type INTEGER NOT NULL,
    top_id INTEGER NOT NULL,
    in_private INTEGER NOT NULL,
    PRIMARY KEY(user_id, id));
CREATE INDEX IF NOT EXISTS recycled_by_top ON recycled(user_id, top_id);
CREATE TABLE IF NOT EXISTS picture_key(secret TEXT NOT NULL);
INSERT INTO picture_key(secret) SELECT lower(hex(randomblob(20))) WHERE NOT EXISTS (SELECT 1 FROM picture_key);
)sql";

constexpr const char* kUserColumns =
    "id, login_name, capacity, max_filesize, mail_used_size, order_amount, head_portrait_url, nickname, "
    "gender, birthday, realname, mobile, email, id_number, safe_mobile, safe_question";
constexpr const char* kEntryColumns = "id, parent_id, name, md5, size, rev, starred, created, modified, media_type";

// The service's media types: 1 picture, 2 music, 3 video, 4 document, 5 web page, 6 archive, 0 other.
int mediaTypeOf(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return 0;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::pair<int, std::vector<std::string>> kTypes[] = {
        {1, {"jpg", "jpeg", "png", "gif", "bmp", "webp", "heic", "tif", "tiff"}},
        {2, {"mp3", "wav", "aac", "m4a", "flac", "ogg", "wma", "amr"}},
        {3, {"mp4", "mov", "avi", "mkv", "3gp", "wmv", "flv", "m4v", "rmvb"}},
        {4, {"txt", "md", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "pdf", "rtf"}},
        {5, {"htm", "html"}},
        {6, {"zip", "rar", "7z", "tar", "gz"}},
    };
    for (const auto& [type, extensions] : kTypes)
        if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) return type;
    return 0;
}

void checkName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        throw std::invalid_argument("invalid file or folder name \"" + name + "\"");
}

}  // namespace


namespace {

User readUser(const auto& row) {
    User user;
    user.id = row.integer(0);
    user.loginName = row.text(1);
    user.capacity = row.integer(2);
    user.maxFilesize = row.integer(3);
    user.mailUsedSize = row.integer(4);
    user.orderAmount = row.integer(5);
    Profile& p = user.profile;
    p.headPortraitUrl = row.text(6);
    p.nickname = row.text(7);
    p.gender = row.text(8);
    p.birthday = row.text(9);
    p.realname = row.text(10);
    p.mobile = row.text(11);
    p.email = row.text(12);
    p.idNumber = row.text(13);
    p.safeMobile = row.text(14);
    p.safeQuestion = row.integer(15);
    return user;
}

Entry readEntry(const auto& row) {
    Entry entry;
    entry.id = row.integer(0);
    entry.parentId = row.integer(1);
    entry.name = row.text(2);
    entry.md5 = row.text(3);
    entry.size = row.integer(4);
    entry.rev = row.integer(5);
    entry.starred = row.integer(6) != 0;
    entry.created = row.integer(7);
    entry.modified = row.integer(8);
    entry.mediaType = static_cast<int>(row.integer(9));
    return entry;
}

}  // namespace

void keepToOwner(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
}

Store::Store(const std::filesystem::path& dir) : contentDir_(dir / "content") {
    std::filesystem::create_directories(contentDir_);
    // The data folder holds the users' files and the sessions' secrets: its owner's alone.
    for (const auto& folder : {dir, contentDir_}) {
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    }
    const std::string path = (dir / "cloud.db").string();
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + ": " + reason);
    }
    // It holds the session secrets; the WAL files SQLite makes take the same permissions.
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 ignored);
    // Connections of tests and of the service meet on the same file: a busy one is waited for.
    sqlite3_busy_timeout(db_, 5000);
    char* error = nullptr;
    const std::string setup =
        std::string("PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kSchema;
    if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db_);
        throw std::runtime_error("cannot set up " + path + ": " + reason);
    }
}

Store::~Store() {
    sqlite3_close(db_);
}

Store::Statement Store::prepare(const char* sql) const {
    return Statement(db_, sql);
}

void Store::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("database: " + reason);
    }
}

void Store::transaction(const std::function<void()>& work) {
    // A transaction whose rollback was refused is still open: it is ended before the next begins.
    if (rollbackOwed_ && !sqlite3_get_autocommit(db_)) prepare("ROLLBACK").step();
    rollbackOwed_ = false;
    prepare("BEGIN IMMEDIATE").step();
    try {
        work();
        prepare("COMMIT").step();
    } catch (...) {
        // A full disk may have rolled the transaction back already, or left a refused COMMIT open.
        // The caller is told the work's own error; a refused rollback only goes to the log.
        if (!sqlite3_get_autocommit(db_)) {
            try {
                prepare("ROLLBACK").step();
            } catch (const std::exception& error) {
                rollbackOwed_ = true;
                std::cerr << "cloud service: " << error.what()
                          << " at rolling back a failed transaction; it is rolled back before the next one\n";
            }
        }
        throw;
    }
}

Id Store::addUser(const User& user, const std::string& password, std::int64_t now) {
    const std::string salt = crypto::randomHex(16);
    auto insert = prepare(
        "INSERT INTO users(login_name, password_salt, password_hash, capacity, max_filesize, mail_used_size, "
        "order_amount) VALUES(?, ?, ?, ?, ?, ?, ?)");
    insert.bind(user.loginName, salt, crypto::passwordHash(password, salt), user.capacity, user.maxFilesize,
                user.mailUsedSize, user.orderAmount);
    insert.step();
    const Id id = sqlite3_last_insert_rowid(db_);
    setProfile(id, user.profile);
    addEntry(id, kRootFolder, 0, "云盘", {}, 0, 0, false, now);
    addEntry(id, kPrivateFolder, 0, "私密空间", {}, 0, 0, false, now);
    addEntry(id, kSystemPictureFolder, 0, "我的图片", {}, 0, 0, false, now);
    return id;
}

std::optional<User> Store::user(Id id) const {
    auto query = prepare((std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?").c_str());
    if (!query.bind(id).step()) return std::nullopt;
    return readUser(query);
}

std::optional<User> Store::userByLogin(const std::string& loginName) const {
    auto query = prepare((std::string("SELECT ") + kUserColumns + " FROM users WHERE login_name = ?").c_str());
    if (!query.bind(loginName).step()) return std::nullopt;
    return readUser(query);
}

bool Store::passwordMatches(Id user, const std::string& password) const {
    auto query = prepare("SELECT password_salt, password_hash FROM users WHERE id = ?");
    return query.bind(user).step() && crypto::sameText(crypto::passwordHash(password, query.text(0)), query.text(1));
}

void Store::setProfile(Id user, const Profile& p) {
    prepare(
        "UPDATE users SET head_portrait_url = ?, nickname = ?, gender = ?, birthday = ?, realname = ?, mobile = ?, "
        "email = ?, id_number = ?, safe_mobile = ?, safe_question = ? WHERE id = ?")
        .bind(p.headPortraitUrl, p.nickname, p.gender, p.birthday, p.realname, p.mobile, p.email, p.idNumber,
              p.safeMobile, p.safeQuestion, user)
        .step();
}

void Store::setDeviceToken(Id user, const std::string& token) {
    prepare("UPDATE users SET device_token = ? WHERE id = ?").bind(token, user).step();
}

std::int64_t Store::usedSpace(Id user) const {
    auto query = prepare("SELECT COALESCE(SUM(size), 0) FROM entries WHERE user_id = ? AND md5 IS NOT NULL");
    query.bind(user).step();
    return query.integer(0);
}

namespace {

// Sessions and access tokens a full disk kept from the database, of every data folder of the process: by content
// folder, then key digest. An ended one stays as ended (`expires` 0) so that the stored row, which
// could not be removed, no longer counts.
struct HeldSessions {
    std::mutex mutex;
    std::map<std::filesystem::path, std::map<std::string, Session>> byFolder;
    std::map<std::filesystem::path, std::map<std::string, Id>> accessTokens;   // digest -> user
};

HeldSessions& heldSessions() {
    static auto* held = new HeldSessions;
    return *held;
}

}  // namespace

void Store::addSession(const std::string& key, Id user, const std::string& secret, std::int64_t expires) {
    const std::string digest = crypto::sha256Hex(key);
    // Inside a transaction the refusal goes to its caller, who answers again holding sessions.
    const bool alone = sqlite3_get_autocommit(db_) != 0;
    try {
        if (holding_) throw DiskFull("database: the disk was full at this sign-in");
        prepare("INSERT INTO sessions(key_digest, user_id, secret, expires) VALUES(?, ?, ?, ?)")
            .bind(digest, user, secret, expires)
            .step();
        // The disk takes writes again: sessions ended while it was full are removed for good, so
        // that a restart does not bring them back.
        std::vector<std::string> ended;
        {
            auto& held = heldSessions();
            std::lock_guard lock(held.mutex);
            if (const auto f = held.byFolder.find(contentDir_); f != held.byFolder.end())
                for (const auto& [heldDigest, heldSession] : f->second)
                    if (heldSession.expires == 0) ended.push_back(heldDigest);
        }
        for (const std::string& gone : ended)
            prepare("DELETE FROM sessions WHERE key_digest = ?").bind(gone).step();
    } catch (const DiskFull& error) {
        if (!alone && !holding_) throw;
        std::cerr << "cloud service: " << error.what() << "; user " << user
                  << "'s new session is held in memory until the process ends\n";
        auto& held = heldSessions();
        std::lock_guard lock(held.mutex);
        held.byFolder[contentDir_][digest] = Session{user, secret, expires, 0};
    }
}

std::optional<Session> Store::session(const std::string& key) const {
    const std::string digest = crypto::sha256Hex(key);
    {
        auto& held = heldSessions();
        std::lock_guard lock(held.mutex);
        if (const auto folder = held.byFolder.find(contentDir_); folder != held.byFolder.end())
            if (const auto it = folder->second.find(digest); it != folder->second.end()) {
                if (it->second.expires == 0) return std::nullopt;
                return it->second;
            }
    }
    auto query = prepare("SELECT user_id, secret, expires, safe_access_until FROM sessions WHERE key_digest = ?");
    if (!query.bind(digest).step()) return std::nullopt;
    return Session{query.integer(0), query.text(1), query.integer(2), query.integer(3)};
}

bool Store::hasSessionDigest(const std::string& digest) const {
    {
        auto& held = heldSessions();
        std::lock_guard lock(held.mutex);
        if (const auto folder = held.byFolder.find(contentDir_); folder != held.byFolder.end())
            if (const auto it = folder->second.find(digest); it != folder->second.end()) return it->second.expires != 0;
    }
    return prepare("SELECT 1 FROM sessions WHERE key_digest = ?").bind(digest).step();
}

// Changes one column of a session: the held copy when there is one, else the stored row; a stored
// row the full disk keeps unchanged is held with the change from then on.
bool Store::changeSession(const std::string& key, const char* sql, std::int64_t value,
                          void (*change)(Session&, std::int64_t)) {
    const std::string digest = crypto::sha256Hex(key);
    auto& held = heldSessions();
    {
        std::lock_guard lock(held.mutex);
        if (const auto f = held.byFolder.find(contentDir_); f != held.byFolder.end())
            if (const auto it = f->second.find(digest); it != f->second.end()) {
                if (it->second.expires == 0) return false;
                change(it->second, value);
                return true;
            }
    }
    std::optional<Session> before;
    try {
        prepare(sql).bind(value, digest).step();
        return sqlite3_changes(db_) > 0;
    } catch (const DiskFull& error) {
        before = session(key);
        if (!before) return false;
        std::cerr << "cloud service: " << error.what() << "; the disk is full, so a session's change is held in "
                  << "memory until the process ends\n";
    }
    change(*before, value);
    std::lock_guard lock(held.mutex);
    held.byFolder[contentDir_][digest] = *before;
    return true;
}

bool Store::setSessionExpiry(const std::string& key, std::int64_t expires) {
    return changeSession(key, "UPDATE sessions SET expires = ? WHERE key_digest = ?", expires,
                         [](Session& s, std::int64_t v) { s.expires = v; });
}

bool Store::setSafeAccessUntil(const std::string& key, std::int64_t until) {
    return changeSession(key, "UPDATE sessions SET safe_access_until = ? WHERE key_digest = ?", until,
                         [](Session& s, std::int64_t v) { s.safeAccessUntil = v; });
}

void Store::removeSession(const std::string& key) {
    const std::string digest = crypto::sha256Hex(key);
    auto& held = heldSessions();
    bool wasHeld = false;
    {
        std::lock_guard lock(held.mutex);
        if (const auto f = held.byFolder.find(contentDir_); f != held.byFolder.end()) {
            if (const auto it = f->second.find(digest); it != f->second.end()) {
                it->second.expires = 0;
                wasHeld = true;
            }
        }
    }
    try {
        prepare("DELETE FROM sessions WHERE key_digest = ?").bind(digest).step();
    } catch (const DiskFull& error) {
        // The stored row stays until space returns: it is held as ended meanwhile.
        std::cerr << "cloud service: " << error.what() << "; the disk is full, so an ended session is held as "
                  << "ended in memory until the process ends\n";
        if (!wasHeld) {
            std::lock_guard lock(held.mutex);
            held.byFolder[contentDir_][digest] = Session{0, {}, 0, 0};
        }
    }
}

void Store::addAccessToken(const std::string& token, Id user) {
    const std::string digest = crypto::sha256Hex(token);
    // Inside a transaction the refusal goes to its caller, who answers again holding sessions.
    const bool alone = sqlite3_get_autocommit(db_) != 0;
    try {
        if (holding_) throw DiskFull("database: the disk was full at this sign-in");
        prepare("INSERT INTO access_tokens(token_digest, user_id) VALUES(?, ?)").bind(digest, user).step();
    } catch (const DiskFull& error) {
        if (!alone && !holding_) throw;
        std::cerr << "cloud service: " << error.what() << "; user " << user
                  << "'s access token is held in memory until the process ends\n";
        auto& held = heldSessions();
        std::lock_guard lock(held.mutex);
        held.accessTokens[contentDir_][digest] = user;
    }
}

std::optional<Id> Store::accessTokenUser(const std::string& token) const {
    const std::string digest = crypto::sha256Hex(token);
    {
        auto& held = heldSessions();
        std::lock_guard lock(held.mutex);
        if (const auto f = held.accessTokens.find(contentDir_); f != held.accessTokens.end())
            if (const auto it = f->second.find(digest); it != f->second.end()) return it->second;
    }
    auto query = prepare("SELECT user_id FROM access_tokens WHERE token_digest = ?");
    if (!query.bind(digest).step()) return std::nullopt;
    return query.integer(0);
}

std::optional<Entry> Store::entry(Id user, Id id) const {
    auto query =
        prepare((std::string("SELECT ") + kEntryColumns + " FROM entries WHERE user_id = ? AND id = ?").c_str());
    if (!query.bind(user, id).step()) return std::nullopt;
    return readEntry(query);
}

std::vector<Entry> Store::children(Id user, Id folder) const {
    auto query = prepare(
        (std::string("SELECT ") + kEntryColumns + " FROM entries WHERE user_id = ? AND parent_id = ? ORDER BY id")
            .c_str());
    query.bind(user, folder);
    std::vector<Entry> entries;
    while (query.step()) entries.push_back(readEntry(query));
    return entries;
}

namespace {

// The filter of one kind of child: the partial indexes above carry exactly these terms.
std::string childFilter(bool folders, int mediaType, const char* index = nullptr) {
    std::string where = " FROM entries ";
    if (index) where = where + "INDEXED BY " + index + " ";
    where += "WHERE user_id = ? AND parent_id = ? AND md5 IS ";
    where += folders ? "NULL" : "NOT NULL";
    if (mediaType != 0) where += " AND media_type = ?";
    return where;
}

}  // namespace

std::int64_t Store::childCount(Id user, Id folder, bool folders, int mediaType) const {
    // Counted in the kind's own index: the rows of the other kind are not visited.
    const char* index = folders ? "folders_by_name" : "files_by_name";
    auto query = prepare(("SELECT count(*)" + childFilter(folders, mediaType, index)).c_str());
    query.bind(user, folder);
    if (mediaType != 0) query.bind(mediaType);
    query.step();
    return query.integer(0);
}

std::vector<Entry> Store::childRange(Id user, Id folder, bool folders, ChildOrder order, bool descending,
                                     int mediaType, std::int64_t offset, std::int64_t limit) const {
    if (limit == 0) return {};
    const char* key = order == ChildOrder::size ? "size" : order == ChildOrder::modified ? "modified" : "lower(name)";
    const char* direction = descending ? " DESC" : "";
    const std::string sql = std::string("SELECT ") + kEntryColumns + childFilter(folders, mediaType) + " ORDER BY " +
                            key + direction + ", id" + direction + " LIMIT ? OFFSET ?";
    auto query = prepare(sql.c_str());
    query.bind(user, folder);
    if (mediaType != 0) query.bind(mediaType);
    query.bind(limit < 0 ? std::int64_t{-1} : limit, std::max<std::int64_t>(offset, 0));
    std::vector<Entry> entries;
    while (query.step()) entries.push_back(readEntry(query));
    return entries;
}

std::optional<Entry> Store::child(Id user, Id folder, const std::string& name) const {
    auto query = prepare((std::string("SELECT ") + kEntryColumns +
                          " FROM entries WHERE user_id = ? AND parent_id = ? AND name = ? ORDER BY id LIMIT 1")
                             .c_str());
    if (!query.bind(user, folder, name).step()) return std::nullopt;
    return readEntry(query);
}

Id Store::addFolder(Id user, Id parent, const std::string& name, std::int64_t now) {
    checkName(name);
    return addEntry(user, nextEntryId(), parent, name, {}, 0, 0, false, now);
}

Id Store::addFile(Id user, Id parent, const std::string& name, const std::string& content, bool starred,
                  std::int64_t now) {
    checkName(name);
    const std::string md5 = crypto::md5Hex(content);
    const auto path = contentPath(md5);
    if (!std::filesystem::exists(path)) {
        // Written aside and renamed, so that a content file is never seen half-written.
        auto partial = path;
        partial += ".partial";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            keepToOwner(partial);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
            if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
        }
        std::filesystem::rename(partial, path);
    }
    return addEntry(user, nextEntryId(), parent, name, md5, static_cast<std::int64_t>(content.size()),
                    mediaTypeOf(name), starred, now);
}

Id Store::addEntry(Id user, Id id, Id parent, const std::string& name, const std::string& md5, std::int64_t size,
                   int mediaType, bool starred, std::int64_t now) {
    auto insert = prepare(
        "INSERT INTO entries(user_id, id, parent_id, name, md5, size, starred, created, modified, media_type) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(user, id, parent, name);
    if (md5.empty())
        insert.bind(nullptr);
    else
        insert.bind(md5);
    insert.bind(size, starred ? 1 : 0, now, now, mediaType).step();
    prepare("UPDATE entries SET rev = rev + 1, modified = ? WHERE user_id = ? AND id = ?")
        .bind(now, user, parent)
        .step();
    return id;
}

Id Store::addCopy(Id user, Id parent, const Entry& file, std::int64_t now) {
    checkName(file.name);
    return addEntry(user, nextEntryId(), parent, file.name, file.md5, file.size, file.mediaType, false, now);
}

bool Store::inPrivateSpace(Id user, Id id) const {
    for (auto e = entry(user, id); e; e = e->parentId == 0 ? std::nullopt : entry(user, e->parentId))
        if (e->id == kPrivateFolder) return true;
    return false;
}

// The entry and everything below it, as a recursive query's first lines.
#define BELOW_ENTRY                                                         \
    "WITH RECURSIVE below(id) AS (SELECT ? UNION ALL SELECT e.id FROM entries e " \
    "JOIN below b ON e.parent_id = b.id WHERE e.user_id = ?) "
#define ENTRY_COLUMNS "user_id, id, parent_id, name, md5, size, rev, starred, created, modified, media_type"

void Store::recycle(Id user, Id id, std::int64_t now) {
    const auto top = entry(user, id);
    if (!top) return;
    const bool inPrivate = inPrivateSpace(user, id);
    prepare(BELOW_ENTRY "INSERT INTO recycled(" ENTRY_COLUMNS ", top_id, in_private) "
                        "SELECT " ENTRY_COLUMNS ", ?, ? FROM entries WHERE user_id = ? AND id IN below")
        .bind(id, user, id, inPrivate ? 1 : 0, user)
        .step();
    prepare(BELOW_ENTRY "DELETE FROM entries WHERE user_id = ? AND id IN below").bind(id, user, user).step();
    prepare("UPDATE entries SET rev = rev + 1, modified = ? WHERE user_id = ? AND id = ?")
        .bind(now, user, top->parentId)
        .step();
}

std::vector<RecycledItem> Store::recycled(Id user) const {
    auto query = prepare((std::string("SELECT ") + kEntryColumns +
                          ", in_private FROM recycled WHERE user_id = ? AND id = top_id ORDER BY rowid DESC")
                             .c_str());
    query.bind(user);
    std::vector<RecycledItem> items;
    while (query.step()) items.push_back({readEntry(query), query.integer(10) != 0});
    return items;
}

std::optional<RecycledItem> Store::recycledItem(Id user, Id id) const {
    auto query = prepare((std::string("SELECT ") + kEntryColumns +
                          ", in_private FROM recycled WHERE user_id = ? AND id = ? AND id = top_id")
                             .c_str());
    if (!query.bind(user, id).step()) return std::nullopt;
    return RecycledItem{readEntry(query), query.integer(10) != 0};
}

void Store::restore(Id user, Id id, Id parent, std::int64_t now) {
    prepare("INSERT INTO entries(" ENTRY_COLUMNS ") SELECT " ENTRY_COLUMNS
            " FROM recycled WHERE user_id = ? AND top_id = ?")
        .bind(user, id)
        .step();
    prepare("UPDATE entries SET parent_id = ?, modified = ? WHERE user_id = ? AND id = ?")
        .bind(parent, now, user, id)
        .step();
    prepare("UPDATE entries SET rev = rev + 1, modified = ? WHERE user_id = ? AND id = ?").bind(now, user, parent).step();
    prepare("DELETE FROM recycled WHERE user_id = ? AND top_id = ?").bind(user, id).step();
}

std::vector<Id> Store::purge(Id user, std::optional<Id> id) {
    auto select = prepare(id ? "SELECT id FROM recycled WHERE user_id = ? AND top_id = ?"
                             : "SELECT id FROM recycled WHERE user_id = ?");
    select.bind(user);
    if (id) select.bind(*id);
    std::vector<Id> removed;
    while (select.step()) removed.push_back(select.integer(0));
    for (const Id gone : removed) prepare("DELETE FROM recycled WHERE user_id = ? AND id = ?").bind(user, gone).step();
    return removed;
}

#undef ENTRY_COLUMNS
#undef BELOW_ENTRY

Id Store::nextEntryId() const {
    auto query = prepare("SELECT MAX(id) FROM (SELECT id FROM entries UNION ALL SELECT id FROM recycled)");
    query.step();
    return std::max(query.integer(0) + 1, kFirstEntryId);
}

std::filesystem::path Store::contentPath(const std::string& md5) const {
    return contentDir_ / md5;
}

std::filesystem::path Store::incomingPath() const {
    return contentDir_ / ("incoming-" + crypto::randomHex(8) + ".partial");
}

void Store::adoptContent(const std::filesystem::path& file, const std::string& md5) {
    // The same digest names the same bytes: a content already there is replaced by its equal.
    std::filesystem::rename(file, contentPath(md5));
}

void Store::tidyContent() {
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    for (const auto& item : std::filesystem::directory_iterator(contentDir_, error)) {
        if (!item.is_regular_file(error)) continue;
        if (item.path().extension() == ".partial")
            leftovers.push_back(item.path());
        else
            keepToOwner(item.path());
    }
    for (const auto& leftover : leftovers) std::filesystem::remove(leftover, error);
}

std::string Store::pictureToken(Id owner, Id fileId) const {
    auto key = prepare("SELECT secret FROM picture_key LIMIT 1");
    if (!key.step()) throw std::runtime_error("no picture key");
    return crypto::hmacSha1Hex(key.text(0), std::to_string(owner) + "/" + std::to_string(fileId)).substr(0, 24);
}

}  // namespace emu
