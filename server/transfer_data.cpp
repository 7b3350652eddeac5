#include "server/transfer_data.h"

#include "server/cloud_groups.h"
#include "server/cloud_listing.h"
#include "server/cloud_service.h"
#include "server/cloud_share_lists.h"
#include "server/crypto.h"
#include "server/form_text.h"
#include "server/listener.h"
#include "server/media_attributes.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"
#include "platform/foundation/text.h"
#include "platform/upnp/upnp_kit.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

namespace emu {
namespace {

constexpr const char* kTransferXmlType = "text/xml;charset=UTF-8";
constexpr std::size_t kChunk = 64 * 1024;

std::optional<std::int64_t> parseNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The start of "bytes=<start>-".
std::optional<std::int64_t> uploadRangeStart(const std::string& header) {
    constexpr std::string_view prefix = "bytes=";
    if (!header.starts_with(prefix) || !header.ends_with('-')) return std::nullopt;
    return parseNumber(std::string_view(header).substr(prefix.size(), header.size() - prefix.size() - 1));
}

void refuse(httplib::Response& response, const ApiError& error) {
    response.status = error.status;
    response.set_header("Connection", "close");   // a body left unread must not be taken for a request
    Listener::closeAfterAnswer();
    response.set_content(XmlWriter().open("error").text("code", error.code).text("message", error.message).finish(),
                         kTransferXmlType);
}

// The session of a signed request, as the cloud operations admit it.
Session admit(const Store& store, const httplib::Request& request) {
    return signedSession(store, request, request.path, std::time(nullptr));
}

struct Upload : UploadIdentity {
    Id id = 0;
    Id owner = 0;   // whose tree the file lands in: the sender's own, or its group owner's
    bool dataExists = false;
};

// The operation type of a photo backup's upload (a user's upload is 1).
constexpr std::int64_t kBackupUpload = 2;

// The name, or the first of "stem_1.ext", "stem_2.ext", ... that no entry of the folder has.
std::string freeName(const Store& store, Id owner, Id folder, const std::string& name) {
    if (!store.child(owner, folder, name)) return name;
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    // The numbers taken, read in one pass over the names that begin "<stem>_" ('`' follows '_').
    std::vector<bool> taken;
    auto query = store.prepare("SELECT name FROM entries WHERE user_id = ? AND parent_id = ? AND name >= ? AND name < ?");
    query.bind(owner, folder, stem + "_", stem + "`");
    while (query.step()) {
        const std::string other = query.text(0);
        if (other.size() <= stem.size() + 1 + extension.size() || !other.ends_with(extension)) continue;
        const std::string_view digits =
            std::string_view(other).substr(stem.size() + 1, other.size() - stem.size() - 1 - extension.size());
        std::size_t n = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '0' || n == 0) continue;
        if (n < 1'000'000) {
            if (taken.size() <= n) taken.resize(n + 1);
            taken[n] = true;
        }
    }
    std::size_t n = 1;
    while (n < taken.size() && taken[n]) ++n;
    return stem + "_" + std::to_string(n) + extension;
}

// The upload the user sends.
Upload upload(const Store& store, Id sender, Id id) {
    auto query = store.prepare(
        "SELECT user_id, parent_id, base_file_id, name, size, md5, data_exists FROM transfer_uploads "
        "WHERE id = ? AND sender_id = ?");
    if (!query.bind(id, sender).step()) throw ApiError{"UploadFileNotFound", "上传任务不存在"};
    return {{sender, query.integer(1), query.integer(2), query.text(3), query.integer(4), query.text(5)},
            id,
            query.integer(0),
            query.integer(6) != 0};
}

using Md5Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

Md5Context newMd5() {
    Md5Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        throw ApiError{"UploadFileSaveFailed", "无法校验上传的数据", 500};
    return context;
}

// Lower-case hexadecimal digest of what the context was fed.
std::string finishMd5(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    return crypto::toHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

// Lower-case hexadecimal MD5 of the file, read in pieces.
std::string fileMd5(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ApiError{"UploadFileSaveFailed", "无法读取上传的数据", 500};
    const auto context = newMd5();
    std::vector<char> buffer(kChunk);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
    return finishMd5(context.get());
}

// Adds the column when the table lacks it, then runs `fill`; true when it was added here.
bool addColumn(Store& store, const char* table, const char* column, std::string_view type, std::string_view fill = {}) {
    const auto has = [&] {
        return store.prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = ?")
            .bind(std::string(table), std::string(column))
            .step();
    };
    if (has()) return false;
    try {
        store.execute(("ALTER TABLE " + std::string(table) + " ADD COLUMN " + column + " " + std::string(type) + ";" +
                       std::string(fill))
                          .c_str());
        return true;
    } catch (const std::exception&) {
        if (!has()) throw;   // another connection added it meanwhile
        return false;
    }
}

}  // namespace

struct TransferData::PartDigest {
    Md5Context context = newMd5();
    std::int64_t bytes = 0;   // how much of the part file it has seen
};

void prepareTransferTables(Store& store) {
    store.execute(R"sql(
PRAGMA busy_timeout = 10000;
CREATE TABLE IF NOT EXISTS transfer_uploads(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    parent_id INTEGER NOT NULL,
    base_file_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    size INTEGER NOT NULL,
    md5 TEXT NOT NULL,
    data_exists INTEGER NOT NULL,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS transfer_downloads(
    token TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    md5 TEXT NOT NULL,
    size INTEGER NOT NULL,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS transfer_qos(
    sn INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    started INTEGER NOT NULL,
    upload_flow INTEGER NOT NULL DEFAULT 0,
    download_flow INTEGER NOT NULL DEFAULT 0,
    stopped INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS transfer_reports(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    transfer_mode INTEGER NOT NULL,
    begin_time TEXT,
    timespan INTEGER,
    upload_dataflow INTEGER,
    download_dataflow INTEGER,
    peak_rate INTEGER,
    average_rate INTEGER,
    qos_flag INTEGER,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS transfer_qos_next(sn INTEGER NOT NULL);
)sql");
    // Who sends the data: the user itself, or a member uploading into its group owner's tree.
    addColumn(store, "transfer_uploads", "sender_id", "INTEGER",
              "UPDATE transfer_uploads SET sender_id = user_id WHERE sender_id IS NULL;");
    // The name a download address serves its bytes under, which gives their media type.
    addColumn(store, "transfer_downloads", "name", "TEXT");
    // What granted an address. Addresses made before that was kept serve no more.
    addColumn(store, "transfer_downloads", "session_digest", "TEXT");
    for (const char* column : {"owner_id", "entry_id", "share_id", "outside_private"})
        addColumn(store, "transfer_downloads", column, "INTEGER");
    store.execute("DELETE FROM transfer_downloads WHERE session_digest IS NULL;");
}

std::filesystem::path uploadPartPath(const Store& store, Id upload) {
    return store.contentPath("upload-" + std::to_string(upload) + ".part");
}

std::int64_t heldBytes(const Store& store, Id upload) {
    std::error_code error;
    const auto size = std::filesystem::file_size(uploadPartPath(store, upload), error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

std::string addressBase(const httplib::Request& request) {
    return "http://" + request.get_header_value("Host");
}

bool roomFor(const Store& store, std::int64_t bytes) {
    std::error_code error;
    const auto space = std::filesystem::space(store.contentPath(""), error);
    return error || static_cast<std::uintmax_t>(std::max<std::int64_t>(bytes, 1)) <= space.available;
}

void checkCapacity(const Store& store, Id user, std::int64_t bytes, std::int64_t now, const UploadIdentity& same) {
    const auto owner = store.user(user);
    if (!owner || owner->capacity <= 0) return;
    auto reserved = store.prepare(
        "SELECT COALESCE(SUM(size), 0) FROM (SELECT DISTINCT sender_id, parent_id, base_file_id, name, size, md5 "
        "FROM transfer_uploads WHERE user_id = ? AND created > ? AND NOT (sender_id = ? AND parent_id = ? AND "
        "base_file_id = ? AND name = ? AND size = ? AND md5 = ?))");
    reserved
        .bind(user, now - kUploadReservation, same.sender, same.parent, same.baseFile, same.name, same.size, same.md5)
        .step();
    if (store.usedSpace(user) + reserved.integer(0) + bytes > owner->capacity)
        throw ApiError{"InsufficientStorageSpace", "空间不足"};
}

void withinCapacity(Store& store, Id user, std::int64_t now, const std::function<void()>& change) {
    const std::int64_t before = store.usedSpace(user);
    change();
    if (store.usedSpace(user) > before) checkCapacity(store, user, 0, now, {});
}

bool liesBelow(const Store& store, Id owner, Entry entry, Id top) {
    for (int depth = 0; depth < 256; ++depth) {
        if (entry.id == top) return true;
        const auto parent = entry.parentId == 0 ? std::nullopt : store.entry(owner, entry.parentId);
        if (!parent) return false;
        entry = *parent;
    }
    return false;
}

std::string addDownloadToken(Store& store, const DownloadGrant& grant, const Entry& file, std::int64_t now) {
    const std::string token = crypto::randomHex(20);
    store
        .prepare("INSERT INTO transfer_downloads(token, user_id, md5, size, created, name, session_digest, owner_id, "
                 "entry_id, share_id, outside_private) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(token, grant.user, file.md5, file.size, now, file.name, crypto::sha256Hex(grant.sessionKey), grant.owner,
              file.id, grant.share, store.inPrivateSpace(grant.owner, file.id) ? 0 : 1)
        .step();
    return token;
}

TransferData::TransferData(const std::filesystem::path& dataDir) : store_(dataDir) {
    prepareTransferTables(store_);
}

TransferData::~TransferData() = default;

namespace {

// The route pattern of a path: its first dot escaped, so that it matches only itself.
std::string routePattern(std::string_view path) {
    std::string pattern(path);
    if (const auto dot = pattern.find('.'); dot != std::string::npos) pattern.insert(dot, 1, '\\');
    return pattern;
}

}  // namespace

void TransferData::install(httplib::Server& server) {
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    server.Put(routePattern(kUploadDataPath),
               [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
                   put(request, response, reader);
               });
    server.Post(routePattern(kCommitUploadPath),
                [this](const httplib::Request& request, httplib::Response& response) { commit(request, response); });
    server.Get(routePattern(kDownloadDataPath),
               [this](const httplib::Request& request, httplib::Response& response) { download(request, response); });
    server.Get(R"(/play/\d+\.m3u8)",
               [this](const httplib::Request& request, httplib::Response& response) { playList(request, response); });
    server.Get(R"(/play/\d+)",
               [this](const httplib::Request& request, httplib::Response& response) { download(request, response); });
}

bool TransferData::failsNext(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return faults_.contains(path);
}

bool TransferData::intercept(const httplib::Request& request, httplib::Response& response) {
    std::optional<Fault> fault;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = faults_.find(request.path); it != faults_.end()) {
            fault = it->second;
            if (--it->second.count <= 0) faults_.erase(it);
        }
    }
    const bool dataPath = request.path == kUploadDataPath || request.path == kCommitUploadPath ||
                          request.path == kDownloadDataPath;
    if (!fault) {
        std::lock_guard lock(requestsMutex_);
        lastArrivalOwn_ = dataPath;
        return false;
    }
    record(request);
    refuse(response, ApiError{fault->code, fault->message.empty() ? "请求失败" : fault->message, fault->status});
    return true;
}

void TransferData::record(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    if (const auto mark = request.target.find('?'); mark != std::string::npos)
        recorded.query = request.target.substr(mark + 1);
    if (request.path == kCommitUploadPath) recorded.body = request.body;   // data bodies are not kept
    recorded.secure = request.ssl != nullptr;
    const httplib::Headers headers = Listener::headersAsSent(request);
    recorded.headers.assign(headers.begin(), headers.end());
    recorded.params.assign(request.params.begin(), request.params.end());
    std::lock_guard lock(requestsMutex_);
    ++requestCounts_[request.path];
    lastByPath_[request.path] = recorded;
    lastRequest_ = std::move(recorded);
    lastArrivalOwn_ = true;
}

std::optional<RecordedRequest> TransferData::lastRequestTo(const std::string& path) const {
    std::lock_guard lock(requestsMutex_);
    const auto it = lastByPath_.find(path);
    return it == lastByPath_.end() ? std::nullopt : std::optional<RecordedRequest>(it->second);
}

int TransferData::requestCount(const std::string& path) const {
    std::lock_guard lock(requestsMutex_);
    const auto it = requestCounts_.find(path);
    return it == requestCounts_.end() ? 0 : it->second;
}

std::optional<RecordedRequest> TransferData::lastRequestIfOwn() const {
    std::lock_guard lock(requestsMutex_);
    return lastArrivalOwn_ ? lastRequest_ : std::nullopt;
}

void TransferData::clearRequests() {
    std::lock_guard lock(requestsMutex_);
    requestCounts_.clear();
    lastRequest_.reset();
    lastByPath_.clear();
    lastArrivalOwn_ = false;
}

// --- Test controls

void TransferData::failNextRequests(const std::string& path, int count, const std::string& errorCode, int status,
                                    const std::string& message) {
    std::lock_guard lock(mutex_);
    if (count <= 0)
        faults_.erase(path);
    else
        faults_[path] = Fault{count, errorCode, status, message};
}

void TransferData::setNextQosSn(Id sn) {
    std::lock_guard lock(mutex_);
    store_.transaction([&] {
        store_.prepare("DELETE FROM transfer_qos_next").step();
        store_.prepare("INSERT INTO transfer_qos_next(sn) VALUES(?)").bind(sn).step();
    });
}

void TransferData::cutNextUpload(std::int64_t afterBytes) {
    std::lock_guard lock(mutex_);
    cutUpload_ = afterBytes;
}

void TransferData::cutNextDownload(std::int64_t afterBytes) {
    std::lock_guard lock(mutex_);
    cutDownload_ = afterBytes;
}

void TransferData::stallNextDownload(std::int64_t afterBytes) {
    std::lock_guard lock(mutex_);
    stallDownload_ = afterBytes;
}

void TransferData::releaseDownloads() {
    {
        std::lock_guard lock(mutex_);
        ++releases_;
    }
    released_.notify_all();
}

void TransferData::ignoreNextRange() {
    std::lock_guard lock(mutex_);
    ++ignoreRanges_;
}

void TransferData::stopping() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
}

bool TransferData::waitWhileStalled(std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return releases_ != generation || stopping_; });
    return !stopping_;
}

// --- Upload data: appends the body at the offset the upload holds.

void TransferData::put(const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader) {
    record(request);
    Upload target;
    std::int64_t offset = 0;
    std::optional<std::int64_t> cutAfter;
    std::unique_ptr<PartDigest> digest;
    try {
        std::lock_guard lock(mutex_);
        const Session session = admit(store_, request);
        const auto id = parseNumber(request.get_header_value("Aurindrive-UploadFileId"));
        if (!id) throw ApiError{"InvalidArgument", "缺少上传任务编号"};
        target = upload(store_, session.userId, *id);
        const auto start = uploadRangeStart(request.get_header_value("Aurindrive-UploadFileRange"));
        if (!start) throw ApiError{"InvalidArgument", "缺少上传范围"};
        offset = *start;
        if (offset != heldBytes(store_, target.id))
            throw ApiError{"UploadFileVerifyFailed", "上传范围与已收到的数据不连续"};
        // A body longer than what the upload still lacks is refused before any of it is read.
        if (const auto length = parseNumber(request.get_header_value("Content-Length"));
            length && *length > target.size - offset)
            throw ApiError{"FileTooLarge", "上传的数据超过文件大小"};
        if (!sending_.insert(target.id).second) throw ApiError{"UploadFileSaveFailed", "文件正在上传"};
        cutAfter = std::exchange(cutUpload_, std::nullopt);
        // A digest goes on only from where it stopped; a part file begun before a restart is
        // hashed at the commit instead.
        if (const auto held = digests_.find(target.id); held != digests_.end()) {
            if (held->second->bytes == offset) digest = std::move(held->second);
            digests_.erase(held);
        } else if (offset == 0) {
            digest = std::make_unique<PartDigest>();
        }
    } catch (const ApiError& error) {
        refuse(response, error);
        return;
    }

    std::int64_t written = 0;
    bool cut = false;
    bool tooLong = false;
    bool writeFailed = false;
    {
        std::ofstream out(uploadPartPath(store_, target.id), std::ios::binary | std::ios::app);
        keepToOwner(uploadPartPath(store_, target.id));
        writeFailed = !out;
        reader([&](const char* data, std::size_t length) {
            auto take = static_cast<std::int64_t>(length);
            if (cutAfter && written + take >= *cutAfter) {
                take = *cutAfter - written;
                cut = true;
            }
            if (offset + written + take > target.size) {
                take = target.size - offset - written;
                tooLong = true;
            }
            if (!writeFailed && take > 0) {
                writeFailed = !out.write(data, static_cast<std::streamsize>(take));
                if (digest) EVP_DigestUpdate(digest->context.get(), data, static_cast<std::size_t>(take));
            }
            written += take;
            return !cut && !tooLong && !writeFailed;
        });
        writeFailed = writeFailed || !out.flush();
    }
    {
        std::lock_guard lock(mutex_);
        sending_.erase(target.id);
        if (digest && !writeFailed) {
            digest->bytes = offset + written;
            digests_.emplace(target.id, std::move(digest));
        }
    }
    if (cut)
        refuse(response, ApiError{"InternalError", "连接已中断", 500});
    else if (tooLong)
        refuse(response, ApiError{"FileTooLarge", "上传的数据超过文件大小"});
    else if (writeFailed && !roomFor(store_, target.size - offset - written))
        // The service's disk is full: no retry helps until space returns.
        refuse(response, ApiError{"InsufficientStorageSpace", "存储空间不足"});
    else if (writeFailed)
        refuse(response, ApiError{"UploadFileSaveFailed", "无法保存数据", 500});
    else
        response.status = 200;
}

// --- Commit: the held data becomes a file of the folder.

void TransferData::commit(const httplib::Request& request, httplib::Response& response) {
    record(request);
    try {
        std::lock_guard lock(mutex_);
        const Session session = admit(store_, request);
        const auto number = [&request](const char* name) {
            const auto field = formField(request.body, name);
            return field ? parseNumber(*field) : std::nullopt;
        };
        const std::optional<std::int64_t> id = number("uploadFileId");
        const std::optional<std::int64_t> operation = number("opertype");
        const bool backup = operation == kBackupUpload;
        if (!id) throw ApiError{"InvalidArgument", "缺少上传任务编号"};
        const Upload target = upload(store_, session.userId, *id);
        if (sending_.contains(target.id)) throw ApiError{"UploadFileSaveFailed", "文件正在上传"};
        const auto part = uploadPartPath(store_, target.id);
        std::string md5 = target.md5;
        if (!target.dataExists) {
            if (heldBytes(store_, target.id) != target.size)
                throw ApiError{"UploadFileVerifyFailed", "数据不完整"};
            const auto held = digests_.find(target.id);
            if (target.size == 0)
                md5 = crypto::md5Hex("");
            else if (held != digests_.end() && held->second->bytes == target.size)
                md5 = finishMd5(held->second->context.get());
            else
                md5 = fileMd5(part);
            if (held != digests_.end()) digests_.erase(held);
            if (!target.md5.empty() && md5 != target.md5) {
                // The held data is complete and wrong: no later commit can take it, so the upload
                // is removed instead of being left behind; the client starts a fresh one.
                store_.prepare("DELETE FROM transfer_uploads WHERE id = ?").bind(target.id).step();
                std::error_code ignored;
                std::filesystem::remove(part, ignored);
                throw ApiError{"UploadFileVerifyFailed", "数据与校验值不符"};
            }
        } else if (!std::filesystem::exists(store_.contentPath(md5))) {
            throw ApiError{"UploadFileNotFound", "数据已不存在"};
        }

        const std::int64_t now = std::time(nullptr);
        Entry file;
        const Id owner = target.owner;
        store_.transaction([&] {
            const auto parent = store_.entry(owner, target.parent);
            if (!parent || !parent->isFolder()) throw ApiError{"ParentNotFolder", "文件夹已不存在"};
            Id fileId = target.baseFile;
            std::int64_t replaced = 0;   // the bytes of the file the data replaces
            if (fileId != 0) {
                const auto base = store_.entry(owner, fileId);
                if (!base || base->isFolder()) throw ApiError{"FileNotFound", "被替换的文件已不存在"};
                replaced = base->size;
                store_.prepare("UPDATE entries SET rev = rev + 1 WHERE user_id = ? AND id = ?")
                    .bind(owner, fileId)
                    .step();
            } else if (const auto same = backup ? store_.child(owner, target.parent, target.name) : std::nullopt;
                       same && !same->isFolder() && same->md5 == md5 && same->size == target.size) {
                // A photo backed up again (a reinstalled device, a lost backup record) is the file it was.
                fileId = same->id;
                replaced = same->size;
            } else {
                // The entry is made as an empty file (name checks, media type, folder revision), then
                // given the data. A backup's generated name (the photo's second) that another file of
                // the folder has taken is kept apart: "_1", "_2", ... before the extension.
                const std::string name = backup ? freeName(store_, owner, target.parent, target.name) : target.name;
                fileId = store_.addFile(owner, target.parent, name, {}, false, now);
            }
            // The space may have filled since the upload was created (a smaller capacity, an upload
            // whose hold ran out): the data is kept for a commit once there is room.
            checkCapacity(store_, owner, target.size - replaced, now, target);
            store_.prepare("UPDATE entries SET md5 = ?, size = ?, modified = ? WHERE user_id = ? AND id = ?")
                .bind(md5, target.size, now, owner, fileId)
                .step();
            store_.prepare("DELETE FROM transfer_uploads WHERE id = ?").bind(target.id).step();
            if (!target.dataExists) {
                const auto content = store_.contentPath(md5);
                if (std::filesystem::exists(content) || target.size == 0)
                    std::filesystem::remove(part);
                else
                    std::filesystem::rename(part, content);
            }
            endSharesInPrivateSpace(store_, owner, fileId);
            file = *store_.entry(owner, fileId);
            noteStoredMedia(store_, owner, file);
            noteGroupUpload(store_, owner, file, target.baseFile == 0, session.userId, now);
        });
        XmlWriter xml;
        xml.open("file");
        writeFields(xml, file);
        writeMediaAttributes(xml, store_, file);
        response.status = 200;
        response.set_content(xml.finish(), kTransferXmlType);
    } catch (const ApiError& error) {
        refuse(response, error);
    } catch (const std::invalid_argument& error) {
        refuse(response, ApiError{"InvalidArgument", error.what()});
    } catch (const std::exception& error) {
        refuse(response, ApiError{"InternalError", error.what(), 500});
    }
}

// --- Download data: the content, or the requested range of it, streamed from disk.

namespace {

// Whether what granted the address still holds: the session that asked for it is open, the file
// is still in its owner's tree, outside the private space if it was then, and still in a share the
// user is part of if it came through one.
bool grantHolds(const Store& store, const Store::Statement& row) {
    const Id user = row.integer(3), owner = row.integer(5), share = row.integer(7);
    if (!store.hasSessionDigest(row.text(4))) return false;
    const auto file = store.entry(owner, row.integer(6));
    if (!file || (row.integer(8) != 0 && store.inPrivateSpace(owner, file->id))) return false;
    if (share == 0) return true;
    auto query = store.prepare(
        "SELECT entry_id FROM shares WHERE id = ? AND owner_id = ? AND (owner_id = ? OR EXISTS("
        "SELECT 1 FROM share_recipients WHERE share_id = shares.id AND user_id = ?))");
    return query.bind(share, owner, user, user).step() && liesBelow(store, owner, *file, query.integer(0));
}

}  // namespace

std::optional<TransferData::Address> TransferData::liveAddress(const httplib::Request& request) {
    // A signed request must come from the address's owner. A player fetches the address as it is,
    // unsigned: the token, issued by a signed request, is then the pass while its grant holds.
    const std::string token = request.get_param_value("token");
    const bool signedRequest = request.has_header("sessionKey");
    auto query = store_.prepare(
        "SELECT md5, size, name, user_id, session_digest, owner_id, entry_id, share_id, outside_private "
        "FROM transfer_downloads WHERE token = ?");
    if (!query.bind(token).step()) return std::nullopt;
    if (signedRequest && admit(store_, request).userId != query.integer(3)) return std::nullopt;
    if (!grantHolds(store_, query)) {
        // The address ends with its grant, whatever comes back later.
        store_.prepare("DELETE FROM transfer_downloads WHERE token = ?").bind(token).step();
        return std::nullopt;
    }
    return Address{query.text(0), query.integer(1), query.text(2)};
}

struct TransferData::DownloadPlan {
    std::ifstream in;
    std::int64_t sent = 0;
    std::optional<std::int64_t> cutAfter;
    std::optional<std::int64_t> stallAfter;
    std::uint64_t generation = 0;
};

void TransferData::download(const httplib::Request& request, httplib::Response& response) {
    record(request);
    auto plan = std::make_shared<DownloadPlan>();
    std::int64_t size = 0;
    bool wholeBody = false;
    std::filesystem::path content;
    // Served as the type its name gives, as the service does: a player checks it against what it
    // was told it would play.
    std::string mediaType;
    try {
        std::lock_guard lock(mutex_);
        const auto address = liveAddress(request);
        if (!address) throw ApiError{"FileNotFound", "下载地址不存在", 404};
        content = store_.contentPath(address->md5);
        size = address->size;
        mediaType = platform::upnp::mimeTypeForFileName(address->name);
        plan->in.open(content, std::ios::binary);
        if (!plan->in) throw ApiError{"ErrorDownloadFileDeleted", "文件已不存在", 404};
        wholeBody = ignoreRanges_ > 0 && !request.ranges.empty();
        if (wholeBody) --ignoreRanges_;
        plan->cutAfter = std::exchange(cutDownload_, std::nullopt);
        plan->stallAfter = std::exchange(stallDownload_, std::nullopt);
        plan->generation = releases_;
    } catch (const ApiError& error) {
        refuse(response, error);
        return;
    }

    // A person's file, never a page of the service: a browser saves it and runs none of its scripts.
    response.set_header("Content-Disposition", "attachment");
    response.set_header("Content-Security-Policy", "sandbox");
    response.set_header("X-Content-Type-Options", "nosniff");

    // The server slices the body by the request's ranges: they are checked here and set to what is served.
    auto& ranges = const_cast<httplib::Ranges&>(request.ranges);
    if (wholeBody) ranges.clear();
    if (!ranges.empty()) {
        const auto [first, last] = ranges.front();
        const std::int64_t end = last < 0 ? size - 1 : std::min<std::int64_t>(last, size - 1);
        if (ranges.size() != 1 || first < 0 || first >= size || end < first) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            ranges.clear();
            return;
        }
        ranges.front() = {first, end};
        response.status = 206;
    } else {
        response.status = 200;
    }
    if (size == 0) {
        response.set_content("", mediaType);
        return;
    }
    response.set_content_provider(
        static_cast<std::size_t>(size), mediaType,
        [this, plan](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (plan->stallAfter && plan->sent >= *plan->stallAfter) {
                plan->stallAfter.reset();
                if (!waitWhileStalled(plan->generation)) return false;
            }
            if (plan->cutAfter && plan->sent >= *plan->cutAfter) return false;   // drops the connection
            std::int64_t take = std::min<std::int64_t>(static_cast<std::int64_t>(length), kChunk);
            if (plan->cutAfter) take = std::min(take, *plan->cutAfter - plan->sent);
            if (plan->stallAfter) take = std::min(take, std::max<std::int64_t>(1, *plan->stallAfter - plan->sent));
            std::vector<char> buffer(static_cast<std::size_t>(take));
            plan->in.seekg(static_cast<std::streamoff>(offset));
            if (!plan->in.read(buffer.data(), take)) return false;
            plan->sent += take;
            return sink.write(buffer.data(), buffer.size());
        });
}

void TransferData::playList(const httplib::Request& request, httplib::Response& response) {
    record(request);
    const std::string token = request.get_param_value("token");
    try {
        std::lock_guard lock(mutex_);
        if (!liveAddress(request)) throw ApiError{"FileNotFound", "播放地址不存在", 404};
    } catch (const ApiError& error) {
        refuse(response, error);
        return;
    }
    const std::string segment = request.path.substr(0, request.path.size() - std::string_view(".m3u8").size());
    response.set_content("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:10.0,\n" +
                             segment + "?token=" + token + "\n#EXT-X-ENDLIST\n",
                         "application/vnd.apple.mpegurl");
}

}  // namespace emu
