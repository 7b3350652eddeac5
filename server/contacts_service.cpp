// The contacts interface: vCard backup, restore and search per account, at its own address
// ("/contacts") on the same listener; and the REST interface's contacts summary and commit.
#include "server/cloud_listing.h"
#include "server/cloud_service.h"
#include "server/crypto.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace emu {
namespace {

// The account field's cipher, shared with the client's settings "ContactsAccountCipherKey" and
// "ContactsAccountCipherIV": single DES in CBC mode with PKCS#7 padding, Base64 text.
constexpr std::string_view kAccountKey = "Hbnr2t47";
constexpr std::array<unsigned char, 8> kAccountIV = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};

// The body of a backup ends with this field, followed by the vCards as they are.
constexpr std::string_view kVcardsField = "&vcards=";
// The largest body the contacts interface takes: about 100,000 plain cards, or a few thousand with photos.
constexpr std::size_t kMaxContactsBody = 64 * 1024 * 1024;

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

// The backup of one account.
struct Backup {
    std::string vcards;
    std::int64_t count = 0;
    std::int64_t modified = 0;   // 0: never backed up
};

Backup backupOf(Store& store, Id user) {
    auto select = store.prepare("SELECT vcards, count, modified FROM contacts WHERE user_id = ?");
    select.bind(user);
    if (!select.step()) return {};
    return Backup{select.text(0), select.integer(1), select.integer(2)};
}

void storeBackup(Store& store, Id user, const Backup& backup) {
    store.prepare("INSERT OR REPLACE INTO contacts (user_id, vcards, count, modified) VALUES (?, ?, ?, ?)")
        .bind(user, backup.vcards, backup.count, backup.modified)
        .step();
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

std::string cutWhenAsked(Store& store, std::string answer) {
    const std::int64_t cut = contactsSwitch(store, "cut");
    if (cut <= 0) return answer;
    setContactsSwitch(store, "cut", 0);
    if (static_cast<std::size_t>(cut) < answer.size()) answer.resize(static_cast<std::size_t>(cut));
    return answer;
}

// The caller's account: the enciphered account field must name the session's user.
User account(CloudService& service, const Call& call) {
    const auto login = decipherAccount(call.required("s"));
    User user = service.currentUser(call);
    if (!login || *login != user.loginName)
        throw ApiError{"PermissionDenied", "the account field does not name the signed-in user"};
    return user;
}

// "C08": the vCards are the rest of the body after the first "&vcards=" (the fields before it are
// URL-encoded, so it cannot occur in them), decoded as a form value.
std::string backup(CloudService& service, Call& call, const User& user) {
    const std::string& body = call.request.body;
    const auto field = body.find(kVcardsField);
    if (field == std::string::npos) throw ApiError{"InvalidArgument", "missing parameter vcards"};
    const std::int64_t count = call.requiredNumber("count");
    if (count < 0) throw ApiError{"InvalidArgument", "parameter count is negative"};
    const std::int64_t result = contactsSwitch(service.store(), "result");
    const Backup stored{httplib::detail::decode_url(body.substr(field + kVcardsField.size()), true), count, call.now};
    if (result == 0) storeBackup(service.store(), user.id, stored);
    XmlWriter xml;
    return answerHead(xml, stored, result).finish();
}

std::string contactsInterface(CloudService& service, Call& call) {
    const User user = account(service, call);
    const std::string type = call.required("type");
    if (type == "C08") return cutWhenAsked(service.store(), backup(service, call, user));
    const Backup stored = backupOf(service.store(), user.id);
    XmlWriter xml;
    answerHead(xml, stored, contactsSwitch(service.store(), "result"));
    if (type == "C09") return cutWhenAsked(service.store(), xml.finish());
    if (type == "C10") return cutWhenAsked(service.store(), xml.text("vcards", stored.vcards).finish());
    throw ApiError{"InvalidArgument", "unknown request type " + type};
}

std::string getContactsSummary(CloudService& service, Call& call) {
    const Backup stored = backupOf(service.store(), call.session.userId);
    return XmlWriter()
        .open("contactsSummary")
        .text("lastUpdatedDate", lastChange(stored))
        .number("count", stored.count)
        .finish();
}

std::int64_t countCards(const std::string& vcards) {
    std::int64_t count = 0;
    for (auto at = vcards.find("BEGIN:VCARD"); at != std::string::npos; at = vcards.find("BEGIN:VCARD", at + 1)) ++count;
    return count;
}

// Makes the vCards of a stored file the account's backup.
std::string contactsCommit(CloudService& service, Call& call) {
    if (call.required("commitMode").empty()) throw ApiError{"InvalidArgument", "parameter commitMode is empty"};
    const Entry file = service.reachable(call, call.requiredNumber("fileId"));
    if (file.isFolder()) throw ApiError{"InvalidArgument", "the contacts file is a folder"};
    // No larger than a backup sent to the contacts interface may be: the file is read whole.
    if (file.size > static_cast<std::int64_t>(kMaxContactsBody))
        throw ApiError{"InvalidArgument", "the contacts file is larger than a backup may be", 413};
    std::ifstream in(service.store().contentPath(file.md5), std::ios::binary);
    if (!in) throw ApiError{"InternalError", "the contacts file cannot be read", 500};
    std::ostringstream content;
    content << in.rdbuf();
    Backup stored{content.str(), 0, call.now};
    stored.count = countCards(stored.vcards);
    storeBackup(service.store(), call.session.userId, stored);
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
    service.store().execute("CREATE TABLE IF NOT EXISTS contacts_switches (name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    return {
        {"POST", "/contacts", Access::sessionUnsignedPath, [&service](Call& call) { return contactsInterface(service, call); },
         true, {}, kMaxContactsBody},
        {"GET", "/getContactsSummary.action", Access::session, [&service](Call& call) { return getContactsSummary(service, call); }},
        {"POST", "/contactsCommit.action", Access::session, [&service](Call& call) { return contactsCommit(service, call); }},
    };
}

}  // namespace emu
