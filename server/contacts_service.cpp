// The contacts interface: vCard backup, restore and search per account, at its own address
// ("/contacts") on the same listener; and the REST interface's contacts summary and commit.
#include "server/cloud_listing.h"
#include "server/cloud_service.h"
#include "server/crypto.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"
#include "platform/crypto/crypto.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace emu {
namespace {

// The account field's cipher, shared with the client's settings "ContactsAccountCipherKey" and
// "ContactsAccountCipherIV": single DES in CBC mode with PKCS#7 padding, Base64 text.
constexpr std::string_view kAccountKey = "Hbnr2t47";
constexpr std::array<unsigned char, 8> kAccountIV = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};

// The body of a backup ends with this field; its value, the vCards, is streamed to disk.
constexpr const char* kVcardsField = "vcards";
// The largest body the contacts interface takes: about 100,000 plain cards, or a few thousand with
// photos. The body is written to disk as it comes, so this bounds the disk that the eight large
// bodies read at a time may take.
constexpr std::size_t kMaxContactsBody = 64 * 1024 * 1024;
// The piece a stored contacts file is read in.
constexpr std::size_t kReadPiece = 1024 * 1024;

// Single DES lives in OpenSSL's legacy provider, loaded here into a context of the emulator's own.
const EVP_CIPHER* desCbc() {
    static const EVP_CIPHER* cipher = [] {
        OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
        const bool loaded = context && OSSL_PROVIDER_load(context, "default") && OSSL_PROVIDER_load(context, "legacy");
        return loaded ? EVP_CIPHER_fetch(context, "DES-CBC", nullptr) : nullptr;
    }();
    if (!cipher) throw std::runtime_error("single DES is unavailable (OpenSSL legacy provider)");
    return cipher;
}

// The login name in the account field; none when it does not decipher.
std::optional<std::string> decipherAccount(const std::string& field) {
    std::string cipherText;
    try {
        cipherText = crypto::base64Decode(field);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    if (cipherText.empty() || cipherText.size() % 8 != 0) return std::nullopt;
    std::array<unsigned char, 8> key{};
    std::copy_n(kAccountKey.begin(), std::min(kAccountKey.size(), key.size()), key.begin());
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string plain(cipherText.size() + 8, '\0');
    int length = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (!context || EVP_DecryptInit_ex2(context.get(), desCbc(), key.data(), kAccountIV.data(), nullptr) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(cipherText.data()),
                          static_cast<int>(cipherText.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + length, &last) != 1)
        return std::nullopt;
    plain.resize(static_cast<std::size_t>(length + last));
    return plain;
}

// The backup of one account: the vCards are a stored content file, or in records of earlier
// versions the text itself.
struct Backup {
    std::string vcards;          // the text, when there is no content file
    std::int64_t count = 0;
    std::int64_t modified = 0;   // 0: never backed up
    std::string content;         // the content file's digest; empty: none
};

Backup backupOf(Store& store, Id user) {
    auto select = store.prepare("SELECT vcards, count, modified, content FROM contacts WHERE user_id = ?");
    select.bind(user);
    if (!select.step()) return {};
    return Backup{select.text(0), select.integer(1), select.integer(2), select.text(3)};
}

// Summaries read no text.
Backup summaryOf(Store& store, Id user) {
    auto select = store.prepare("SELECT count, modified FROM contacts WHERE user_id = ?");
    select.bind(user);
    if (!select.step()) return {};
    return Backup{{}, select.integer(0), select.integer(1), {}};
}

void storeBackup(Store& store, Id user, const Backup& backup) {
    auto insert =
        store.prepare("INSERT OR REPLACE INTO contacts (user_id, vcards, count, modified, content) VALUES (?, ?, ?, ?, ?)");
    if (backup.content.empty())
        insert.bind(user, backup.vcards, backup.count, backup.modified, nullptr);
    else
        insert.bind(user, backup.vcards, backup.count, backup.modified, backup.content);
    insert.step();
}

std::string lastChange(const Backup& backup) { return backup.modified ? wireDate(backup.modified) : std::string(); }

// The switches tests set: "result" answers every request with that result (0: success), "cut"
// cuts the next answer after that many bytes.
std::int64_t contactsSwitch(Store& store, const char* name) {
    auto select = store.prepare("SELECT value FROM contacts_switches WHERE name = ?");
    select.bind(std::string(name));
    return select.step() ? select.integer(0) : 0;
}

XmlWriter& answerHead(XmlWriter& xml, const Backup& backup, std::int64_t result) {
    return xml.open("rsp").number("result", result).number("count", backup.count).text("modify_time", lastChange(backup));
}

// The "cut" switch, once: the length the next answer is cut to (0: whole).
std::int64_t takeCut(Store& store) {
    const std::int64_t cut = contactsSwitch(store, "cut");
    if (cut <= 0) return 0;
    setContactsSwitch(store, "cut", 0);
    return cut;
}

std::string cutWhenAsked(Store& store, std::string answer) {
    const std::int64_t cut = takeCut(store);
    if (cut > 0 && static_cast<std::size_t>(cut) < answer.size()) answer.resize(static_cast<std::size_t>(cut));
    return answer;
}

// The caller's account: the enciphered account field must name the session's user.
User account(CloudService& service, const Call& call) {
    const auto login = decipherAccount(call.required("s"));
    User user = service.currentUser(call);
    if (!login || *login != user.loginName)
        throw ApiError{"PermissionDenied", "帐号与登录用户不符"};
    return user;
}

// Removes a stored content that nothing refers to any more: no backup, and no file, deleted file
// or transfer of the same bytes.
void removeContentIfUnreferenced(Store& store, const std::string& md5) {
    if (md5.empty()) return;
    for (const char* sql : {"SELECT 1 FROM contacts WHERE content = ? LIMIT 1", "SELECT 1 FROM entries WHERE md5 = ? LIMIT 1",
                            "SELECT 1 FROM recycled WHERE md5 = ? LIMIT 1"})
        if (store.prepare(sql).bind(md5).step()) return;
    for (const char* table : {"transfer_uploads", "transfer_downloads"}) {
        if (!store.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?").bind(std::string(table)).step())
            continue;
        if (store.prepare((std::string("SELECT 1 FROM ") + table + " WHERE md5 = ? LIMIT 1").c_str()).bind(md5).step()) return;
    }
    std::error_code ignored;
    std::filesystem::remove(store.contentPath(md5), ignored);
}

// The content digest of the user's backup; empty: none, or kept as text.
std::string contentOf(Store& store, Id user) {
    auto select = store.prepare("SELECT content FROM contacts WHERE user_id = ?");
    select.bind(user);
    return select.step() ? select.text(0) : std::string();
}

// "C08": the vCards are the rest of the body after the first "&vcards=" (the fields before it are
// URL-encoded, so it cannot occur in them), decoded as a form value into a file as they came; the
// file becomes the backup's content.
std::string backup(CloudService& service, Call& call, const User& user) {
    if (!call.streamed) throw ApiError{"InvalidArgument", "缺少参数vcards"};
    const std::int64_t count = call.requiredNumber("count");
    if (count < 0) throw ApiError{"InvalidArgument", "参数count不能为负数"};
    const std::int64_t result = contactsSwitch(service.store(), "result");
    Backup stored{{}, count, call.now, {}};
    if (call.streamed->size > 0) stored.content = call.streamed->md5;
    if (result == 0) {
        const std::string replaced = contentOf(service.store(), user.id);
        if (!stored.content.empty()) service.store().adoptContent(call.streamed->file, stored.content);
        storeBackup(service.store(), user.id, stored);
        // One backup is kept: the content it replaced goes unless something else has the same bytes.
        if (replaced != stored.content) removeContentIfUnreferenced(service.store(), replaced);
    }
    XmlWriter xml;
    return answerHead(xml, stored, result).finish();
}

// The MD5 of a file, read a piece at a time; none when it cannot be read to its end.
std::optional<std::string> fileMd5(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    platform::crypto::Md5 md5;
    std::string piece(kReadPiece, '\0');
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        md5.update(platform::crypto::bytesOf(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount()))));
    if (in.bad()) return std::nullopt;
    const auto digest = md5.finish();
    return crypto::toHex({reinterpret_cast<const char*>(digest.data()), digest.size()});
}

// "C10": the answer carries the vCards and their MD5, so that the client can tell a whole restore
// from a damaged one; a stored file is sent as it is read, once it still matches its recorded digest.
std::string restore(CloudService& service, Call& call, const Backup& stored) {
    XmlWriter xml;
    answerHead(xml, stored, contactsSwitch(service.store(), "result"));
    if (stored.content.empty())
        return cutWhenAsked(service.store(),
                            xml.text("md5", crypto::md5Hex(stored.vcards)).text("vcards", stored.vcards).finish());
    const auto file = service.store().contentPath(stored.content);
    if (!std::filesystem::is_regular_file(file)) throw ApiError{"InternalError", "无法读取通讯录备份", 500};
    const auto digest = fileMd5(file);
    if (!digest) throw ApiError{"InternalError", "无法读取通讯录备份", 500};
    if (*digest != stored.content)
        throw ApiError{"ContactsBackupDamaged", "云端联系人备份已损坏，无法恢复", 500};
    const std::string document = xml.text("md5", stored.content).text("vcards", "").finish();
    const auto text = document.find("<vcards></vcards>") + std::string_view("<vcards>").size();
    call.fileAnswer = Call::FileAnswer{document.substr(0, text), file, document.substr(text), takeCut(service.store())};
    return {};
}

std::string contactsInterface(CloudService& service, Call& call) {
    const User user = account(service, call);
    const std::string type = call.required("type");
    if (type == "C08") return cutWhenAsked(service.store(), backup(service, call, user));
    if (type == "C10") return restore(service, call, backupOf(service.store(), user.id));
    const Backup stored = summaryOf(service.store(), user.id);
    XmlWriter xml;
    answerHead(xml, stored, contactsSwitch(service.store(), "result"));
    if (type == "C09") return cutWhenAsked(service.store(), xml.finish());
    throw ApiError{"InvalidArgument", "不支持的请求类型" + type};
}

std::string getContactsSummary(CloudService& service, Call& call) {
    const Backup stored = summaryOf(service.store(), call.session.userId);
    return XmlWriter()
        .open("contactsSummary")
        .text("lastUpdatedDate", lastChange(stored))
        .number("count", stored.count)
        .finish();
}

// The cards in a file, read a piece at a time; none when it cannot be read to its end.
std::optional<std::int64_t> countCards(const std::filesystem::path& path) {
    constexpr std::string_view kBegin = "BEGIN:VCARD";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::int64_t count = 0;
    std::string window;  // the last bytes of the piece before (too few to hold a mark) and this piece
    std::string piece(kReadPiece, '\0');
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        window.append(piece.data(), static_cast<std::size_t>(in.gcount()));
        for (auto at = window.find(kBegin); at != std::string::npos; at = window.find(kBegin, at + 1)) ++count;
        window.erase(0, window.size() - std::min(window.size(), kBegin.size() - 1));
    }
    if (in.bad()) return std::nullopt;
    return count;
}

// Makes the vCards of a stored file the account's backup: the backup refers to the file's content,
// which is counted a piece at a time, never held.
std::string contactsCommit(CloudService& service, Call& call) {
    if (call.required("commitMode").empty()) throw ApiError{"InvalidArgument", "参数commitMode为空"};
    const Entry file = service.reachable(call, call.requiredNumber("fileId"));
    if (file.isFolder()) throw ApiError{"InvalidArgument", "通讯录文件不能是文件夹"};
    Backup stored{{}, 0, call.now, {}};
    if (file.size > 0) {
        const auto count = countCards(service.store().contentPath(file.md5));
        if (!count) throw ApiError{"InternalError", "无法读取通讯录文件", 500};
        stored.count = *count;
        stored.content = file.md5;
    }
    const std::string replaced = contentOf(service.store(), call.session.userId);
    storeBackup(service.store(), call.session.userId, stored);
    if (replaced != stored.content) removeContentIfUnreferenced(service.store(), replaced);
    return {};
}

}  // namespace

void setContactsSwitch(Store& store, const std::string& name, std::int64_t value) {
    store.execute("CREATE TABLE IF NOT EXISTS contacts_switches (name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    store.prepare("INSERT OR REPLACE INTO contacts_switches (name, value) VALUES (?, ?)").bind(name, value).step();
}

std::vector<Route> contactsRoutes(CloudService& service) {
    service.store().execute(
        "CREATE TABLE IF NOT EXISTS contacts (user_id INTEGER PRIMARY KEY, vcards TEXT NOT NULL,"
        " count INTEGER NOT NULL, modified INTEGER NOT NULL)");
    // "content": the digest of the backup's content file; NULL in records of earlier versions, which
    // hold the text in "vcards".
    bool hasContent = false;
    for (auto columns = service.store().prepare("PRAGMA table_info(contacts)"); columns.step();)
        hasContent = hasContent || columns.text(1) == "content";
    if (!hasContent) service.store().execute("ALTER TABLE contacts ADD COLUMN content TEXT");
    service.store().execute("CREATE TABLE IF NOT EXISTS contacts_switches (name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    return {
        {"POST", "/contacts", Access::sessionUnsignedPath, [&service](Call& call) { return contactsInterface(service, call); },
         true, {}, kMaxContactsBody, kVcardsField},
        {"GET", "/getContactsSummary.action", Access::session, [&service](Call& call) { return getContactsSummary(service, call); }},
        {"POST", "/contactsCommit.action", Access::session, [&service](Call& call) { return contactsCommit(service, call); }},
    };
}

}  // namespace emu
