// The emulator's data: users, sessions and the file tree in SQLite, file contents on disk
// under content/, one file per MD5. Not thread-safe: callers serialise access.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace emu {

using Id = std::int64_t;

inline constexpr Id kRootFolder = -11;     // root of a user's personal space
inline constexpr Id kPrivateFolder = -10;  // the private space; like the root it has no parent (0)
inline constexpr Id kSystemPictureFolder = -12;  // the system picture folder, beside the root (parent 0)

struct Profile {
    std::string headPortraitUrl, nickname, gender, birthday, realname, mobile, email, idNumber, safeMobile;
    std::int64_t safeQuestion = 0;
};

struct User {
    Id id = 0;
    std::string loginName;
    std::int64_t capacity = 0;
    std::int64_t maxFilesize = 0;
    std::int64_t mailUsedSize = 0;
    std::int64_t orderAmount = 0;
    Profile profile;
};

// A file or a folder; a folder has no MD5.
struct Entry {
    Id id = 0;
    Id parentId = 0;
    std::string name;
    std::string md5;
    std::int64_t size = 0;
    std::int64_t rev = 0;
    bool starred = false;
    std::int64_t created = 0;  // seconds since 1970
    std::int64_t modified = 0;
    int mediaType = 0;

    bool isFolder() const { return md5.empty(); }
};

// A deleted entry in the recycle bin; entry.parentId is the folder it was deleted from.
struct RecycledItem {
    Entry entry;
    bool inPrivateSpace = false;  // deleted from the private space
};

struct Session {
    Id userId = 0;
    std::string secret;
    std::int64_t expires = 0;          // seconds since 1970
    std::int64_t safeAccessUntil = 0;  // private space open until then
};

// Leaves the file readable and writable by its owner alone: the contents are the users' files.
void keepToOwner(const std::filesystem::path& file);

// A write refused because the data folder's disk is full.
struct DiskFull : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Store {
public:
    // Opens or creates "cloud.db" and "content/" in `dir`; throws std::runtime_error on failure.
    explicit Store(const std::filesystem::path& dir);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Runs `work` in one transaction, rolled back when it throws.
    void transaction(const std::function<void()>& work);

    // Adds a user with a root folder and a private space; the password is kept salted and hashed.
    // Returns the user id.
    Id addUser(const User& user, const std::string& password, std::int64_t now);
    std::optional<User> user(Id id) const;
    std::optional<User> userByLogin(const std::string& loginName) const;
    bool passwordMatches(Id user, const std::string& password) const;
    void setProfile(Id user, const Profile& profile);
    void setDeviceToken(Id user, const std::string& token);
    std::int64_t usedSpace(Id user) const;

    // Session keys and access tokens are kept as digests only. A sign-in does not fail because the
    // disk is full: a session or access token that cannot be written, or a session whose renewal or
    // end cannot be, is held in
    // memory (for every connection to this data folder) until the process ends, and the log says so.
    void addSession(const std::string& key, Id user, const std::string& secret, std::int64_t expires);
    std::optional<Session> session(const std::string& key) const;
    // While one lives, new sessions and access tokens are held in memory without trying the disk:
    // a sign-in whose transaction the full disk refused is answered again this way.
    class HoldingSessions {
    public:
        explicit HoldingSessions(Store& store) : store_(store) { store_.holding_ = true; }
        ~HoldingSessions() { store_.holding_ = false; }
        HoldingSessions(const HoldingSessions&) = delete;
        HoldingSessions& operator=(const HoldingSessions&) = delete;

    private:
        Store& store_;
    };
    // Whether the session with that key digest is open (stored or held).
    bool hasSessionDigest(const std::string& digest) const;
    bool setSessionExpiry(const std::string& key, std::int64_t expires);
    bool setSafeAccessUntil(const std::string& key, std::int64_t until);
    void removeSession(const std::string& key);
    void addAccessToken(const std::string& token, Id user);
    std::optional<Id> accessTokenUser(const std::string& token) const;

    std::optional<Entry> entry(Id user, Id id) const;
    std::vector<Entry> children(Id user, Id folder) const;
    // One kind of child (folders or files, of one media type unless 0) through its index: how many,
    // and `limit` of them (-1: all) from `offset` on, by the key and then by id, both in one direction.
    enum class ChildOrder { name, size, modified };  // name: ASCII letters compared without case
    std::int64_t childCount(Id user, Id folder, bool folders, int mediaType) const;
    std::vector<Entry> childRange(Id user, Id folder, bool folders, ChildOrder order, bool descending, int mediaType,
                                  std::int64_t offset, std::int64_t limit) const;
    // The child of that name (the oldest one when several share it).
    std::optional<Entry> child(Id user, Id folder, const std::string& name) const;
    // Adding an entry raises the revision of its folder.
    Id addFolder(Id user, Id parent, const std::string& name, std::int64_t now);
    Id addFile(Id user, Id parent, const std::string& name, const std::string& content, bool starred, std::int64_t now);

    // A new file of the same content and name (which the caller checked) in `parent`.
    Id addCopy(Id user, Id parent, const Entry& file, std::int64_t now);
    // True when the entry is the private space or lies below it.
    bool inPrivateSpace(Id user, Id id) const;

    // The recycle bin. A deleted entry leaves the file tree with everything below it; they keep
    // their ids (no new entry takes them) until they are restored or removed for good.
    void recycle(Id user, Id id, std::int64_t now);
    // The deleted entries (not what lies below them), most recently deleted first.
    std::vector<RecycledItem> recycled(Id user) const;
    std::optional<RecycledItem> recycledItem(Id user, Id id) const;
    // Puts the deleted entry back, with everything deleted with it, into `parent`, which the
    // caller checked; raises the revision of `parent`.
    void restore(Id user, Id id, Id parent, std::int64_t now);
    // Removes one deleted entry for good, with everything deleted with it, or with no id the whole
    // recycle bin. Returns the ids removed.
    std::vector<Id> purge(Id user, std::optional<Id> id);

    std::filesystem::path contentPath(const std::string& md5) const;
    // A new file name beside the contents, for bytes still coming in.
    std::filesystem::path incomingPath() const;
    // Makes a finished file (from incomingPath()) the content of that digest.
    void adoptContent(const std::filesystem::path& file, const std::string& md5);
    // Removes what writes cut short left in the content folder (incoming bytes, files written aside)
    // and leaves every content file to its owner alone. Only while nothing writes there: at the
    // service's start.
    void tidyContent();
    // The token in the addresses of the owner's stored picture: only the owner's answers hand it
    // out, and it names that one file. The key behind it is made once per data folder.
    std::string pictureToken(Id owner, Id fileId) const;

    // For the families of operations that keep tables of their own (created with
    // "CREATE TABLE IF NOT EXISTS" through execute()). See store_statement.h.
    class Statement;
    Statement prepare(const char* sql) const;
    void execute(const char* sql);

private:
    Id addEntry(Id user, Id id, Id parent, const std::string& name, const std::string& md5, std::int64_t size,
                int mediaType, bool starred, std::int64_t now);
    Id nextEntryId() const;

    bool changeSession(const std::string& key, const char* sql, std::int64_t value,
                       void (*change)(Session&, std::int64_t));

    std::filesystem::path contentDir_;
    sqlite3* db_ = nullptr;
    bool holding_ = false;
    bool rollbackOwed_ = false;   // a failed transaction's rollback was refused
};

}  // namespace emu
