// Operations of the cloud service for uploads and downloads, network acceleration, transfer reports.
// The data itself moves through the addresses these answers hand out (server/transfer_data.cpp).
#include "server/cloud_groups.h"
#include "server/cloud_service.h"
#include "server/cloud_share_lists.h"
#include "server/form_text.h"
#include "server/store_statement.h"
#include "server/transfer_data.h"
#include "server/xml_writer.h"
#include "platform/net/url_parts.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace emu {
namespace {

// In seconds, 86400 in all; it is subtracted from call.now when old download addresses are
// cleared.
constexpr std::int64_t kAddressLifetime = 24 * 3600;

// Accepts either letter case. The unsigned parameter matters because isxdigit is undefined for
// negative char values.
bool isMd5(const std::string& text) {
    return text.size() == 32 && std::ranges::all_of(text, [](unsigned char c) { return std::isxdigit(c); });
}

// Brings digests to one letter case, so that the lookups by md5 and the content path do not depend
// on how the client wrote it.
std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Writes into the element the caller has already opened and leaves it open, so getUploadFileStatus
// can still add the size.
void writeUploadFile(XmlWriter& xml, const Call& call, Id upload, bool dataExists) {
    const std::string base = addressBase(call.request);
    xml.number("uploadFileId", upload)
        .text("fileUploadUrl", base + kUploadDataPath)
        .text("fileCommitUrl", base + kCommitUploadPath)
        .number("fileDataExists", dataExists ? 1 : 0);
}

// The file a download-address request names, for the session's user, and what grants it.
Entry downloadable(CloudService& service, const Call& call, DownloadGrant& grant) {
    const Store& store = service.store();
    const Id fileId = call.requiredNumber("fileId");
    // "dt" chooses the way to the file: 2 through a group, 1 through a share, and other values,
    // like the default 3, through what the caller can reach directly.
    const std::int64_t kind = call.number("dt", 3);
    std::optional<Entry> file;
    // The starting owner is the session's user; the group and share branches replace it with the
    // user whose tree holds the file.
    grant.owner = call.session.userId;
    if (kind == 2) {
        const GroupSpace group = memberGroup(store, call, call.requiredNumber("groupSpaceId"));
        grant.owner = group.ownerId;
        file = store.entry(group.ownerId, fileId);
        // The lookup by owner finds a file anywhere in that owner's tree, so the file must also
        // lie below the group's folder, or membership would open the rest of the tree.
        if (file && !liesBelow(store, group.ownerId, *file, group.folderId)) file.reset();
    } else if (kind == 1) {
        // Comes before the query is prepared, because that query names the share tables.
        createShareTables(service.store());
        auto share = store.prepare(
            "SELECT owner_id, entry_id FROM shares WHERE id = ? AND (owner_id = ? OR EXISTS("
            "SELECT 1 FROM share_recipients WHERE share_id = shares.id AND user_id = ?))");
        // A row comes back only when the session's user owns the share or is one of its
        // recipients. The user is bound twice, once for each case.
        if (share.bind(call.requiredNumber("shareId"), call.session.userId, call.session.userId).step()) {
            const Id owner = share.integer(0);
            grant.owner = owner;
            grant.share = call.requiredNumber("shareId");
            file = store.entry(owner, fileId);
            // The file must lie below the shared entry, and a file in the owner's private space is
            // withheld even when it does.
            if (file && (!liesBelow(store, owner, *file, share.integer(1)) || store.inPrivateSpace(owner, file->id)))
                file.reset();
        }
    } else {
        file = service.reachable(call, fileId);
    }
    // An unknown share, a file outside the permitted folder and a folder all end in this one
    // answer.
    if (!file || file->isFolder()) throw ApiError{"FileNotFound", "文件不存在"};
    return *file;
}

std::string createUploadFile(CloudService& service, Call& call) {
    Store& store = service.store();
    const User user = service.currentUser(call);
    const Entry parent = service.reachable(call, call.requiredNumber("parentFolderId"));
    if (!parent.isFolder()) throw ApiError{"ParentNotFolder", "目标不是文件夹"};
    // Zero, also the default, means that no existing file is replaced.
    const Id baseFile = call.number("baseFileId", 0);
    if (baseFile != 0 && service.reachable(call, baseFile).isFolder())
        throw ApiError{"FileNotFound", "被替换的是文件夹"};
    const std::string name = call.required("fileName");
    checkNameText(name);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        throw ApiError{"InvalidArgument", "文件名不合法"};
    const std::int64_t size = call.requiredNumber("size");
    if (size < 0) throw ApiError{"InvalidArgument", "文件大小不合法"};
    // A limit of zero or less means that the account has none.
    if (user.maxFilesize > 0 && size > user.maxFilesize) throw ApiError{"FileTooLarge", "文件过大"};
    // The digest is optional. Without one the upload is accepted, but neither the search for held
    // data nor the search for an open upload takes place.
    const std::string md5 = lowered(call.param("md5").value_or(""));
    if (!md5.empty() && !isMd5(md5)) throw ApiError{"InvalidArgument", "文件校验值不合法"};

    // A member uploading into a group's tree sends the data; the entry is made in the owner's tree.
    const Id sender = call.member != 0 ? call.member : user.id;
    auto held = store.prepare("SELECT 1 FROM entries WHERE user_id = ? AND md5 = ? AND size = ? LIMIT 1");
    // A matching entry is not enough: the content must also be on disk, or the client would be
    // told to skip sending data that is not there.
    const bool dataExists =
        !md5.empty() && held.bind(user.id, md5, size).step() && std::filesystem::exists(store.contentPath(md5));
    // Data the service's disk has no room for is refused before it is sent.
    if (!dataExists && !roomFor(store, size)) throw ApiError{"InsufficientStorageSpace", "存储空间不足"};
    // The same file started again into the same place, before any of its data came, takes the
    // upload already open for it: uploads restarted at their first step are not multiplied.
    if (!md5.empty()) {
        // All seven values must agree, so the same file sent to another folder, or replacing
        // another file, gets an upload of its own. The oldest match is tried first.
        auto open = store.prepare(
            "SELECT id, data_exists FROM transfer_uploads WHERE user_id = ? AND sender_id = ? AND parent_id = ? "
            "AND base_file_id = ? AND name = ? AND size = ? AND md5 = ? ORDER BY id");
        open.bind(user.id, sender, parent.id, baseFile, name, size, md5);
        while (open.step()) {
            const Id existing = open.integer(0);
            // An upload that already holds bytes is passed over, unless its data was recorded as
            // existing from the start.
            if (open.integer(1) == 0 && heldBytes(store, existing) != 0) continue;
            // Read before the statement is run to its end, since stepping on leaves this row. The
            // answer repeats the flag stored with the open upload, not the one worked out above.
            const bool exists = open.integer(1) != 0;
            while (open.step()) {
            }
            XmlWriter xml;
            xml.open("uploadFile");
            writeUploadFile(xml, call, existing, exists);
            return xml.finish();
        }
    }
    // A new upload holds its bytes in the space until it is committed, so that uploads side by side
    // cannot pass the capacity together.
    checkCapacity(store, user.id, size, call.now, {sender, parent.id, baseFile, name, size, md5});
    auto insert = store.prepare(
        "INSERT INTO transfer_uploads(user_id, sender_id, parent_id, base_file_id, name, size, md5, data_exists, created) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    // The first step performs the insert and delivers the new id; the id is read before the loop
    // finishes the statement.
    insert.bind(user.id, sender, parent.id, baseFile, name, size, md5, dataExists ? 1 : 0, call.now).step();
    const Id upload = insert.integer(0);
    while (insert.step()) {
    }
    XmlWriter xml;
    xml.open("uploadFile");
    writeUploadFile(xml, call, upload, dataExists);
    return xml.finish();
}

std::string getUploadFileStatus(CloudService& service, Call& call) {
    const Store& store = service.store();
    const Id upload = call.requiredNumber("uploadFileId");
    // Matched on the sender, not on the owner of the tree, so a group member can follow an upload
    // made into the owner's tree. Someone else's upload gets the same answer as an unknown one.
    auto query = store.prepare("SELECT size, data_exists FROM transfer_uploads WHERE id = ? AND sender_id = ?");
    if (!query.bind(upload, call.session.userId).step()) throw ApiError{"UploadFileNotFound", "上传任务不存在"};
    const bool dataExists = query.integer(1) != 0;
    XmlWriter xml;
    xml.open("uploadFile");
    writeUploadFile(xml, call, upload, dataExists);
    // When the data already exists the full size is reported; otherwise the size is what is held
    // so far, for example 400 of 1000 bytes.
    xml.number("size", dataExists ? query.integer(0) : heldBytes(store, upload));
    return xml.finish();
}

std::string getFileDownloadUrl(CloudService& service, Call& call) {
    DownloadGrant grant{call.sessionKey, call.session.userId};
    // Fills in the grant's owner and share as well as returning the file, so it must run before
    // the token is made. It throws before any download row has been touched.
    const Entry file = downloadable(service, call, grant);
    // Each request clears expired addresses of all users. With call.now at 200000, rows created
    // before 113600 go and one created at exactly 113600 stays.
    service.store()
        .prepare("DELETE FROM transfer_downloads WHERE created < ?")
        .bind(call.now - kAddressLifetime)
        .step();
    const std::string token = addDownloadToken(service.store(), grant, file, call.now);
    return XmlWriter()
        .text("fileDownloadUrl", addressBase(call.request) + kDownloadDataPath + "?token=" + token)
        .finish();
}

// Ends a download or play address its user is done with (a cast that stopped): the address the
// answer handed out, whose "token" names it. Another user's address, or one already ended, is left
// as it is and the answer is the same, so that nothing is learnt of other addresses.
std::string endFileDownloadUrl(CloudService& service, Call& call) {
    const auto address = platform::url::parse(call.required("fileDownloadUrl"));
    // An address that cannot be parsed and one without a token both give an empty string and are
    // refused alike. Only the token is used; the host and path are not compared.
    const std::string token = address ? formField(address->query, "token").value_or("") : std::string();
    if (token.empty()) throw ApiError{"InvalidArgument", "下载地址不正确"};
    service.store()
        .prepare("DELETE FROM transfer_downloads WHERE token = ? AND user_id = ?")
        .bind(token, call.session.userId)
        .step();
    return std::string();
}

// --- Network acceleration: one running session per user.

std::optional<Id> runningQos(const Store& store, Id user) {
    // Zero in "stopped" marks a running session; stopQos puts the time of the end there.
    auto query = store.prepare("SELECT sn FROM transfer_qos WHERE user_id = ? AND stopped = 0");
    if (!query.bind(user).step()) return std::nullopt;
    return query.integer(0);
}

// The running session the request names, with its traffic added.
void addQosTraffic(Store& store, const Call& call) {
    const Id sn = call.requiredNumber("qosSn");
    const std::int64_t up = call.requiredNumber("uploadFlow");
    const std::int64_t down = call.requiredNumber("downloadFlow");
    if (up < 0 || down < 0) throw ApiError{"InvalidArgument", "流量不合法"};
    // An empty optional differs from every number, so having no running session and naming a
    // different one fail in the same way.
    if (runningQos(store, call.session.userId) != sn) throw ApiError{"notInQos", "加速会话不存在"};
    // The flows are increments, not totals: reports of 100 and then 50 leave 150. Refusing
    // negative values above keeps the totals from falling.
    store.prepare("UPDATE transfer_qos SET upload_flow = upload_flow + ?, download_flow = download_flow + ? WHERE sn = ?")
        .bind(up, down, sn)
        .step();
}

std::string startQos(CloudService& service, Call& call) {
    Store& store = service.store();
    if (runningQos(store, call.session.userId)) throw ApiError{"repeatQos", "加速正在进行中"};
    std::optional<Id> chosen;
    // A number waiting in this table is used for the session about to start. The table is emptied
    // straight after, so it serves one start only.
    if (auto next = store.prepare("SELECT sn FROM transfer_qos_next"); next.step()) chosen = next.integer(0);
    store.prepare("DELETE FROM transfer_qos_next").step();
    // A number that an earlier session already has is dropped, and the database assigns one
    // instead.
    if (chosen && store.prepare("SELECT 1 FROM transfer_qos WHERE sn = ?").bind(*chosen).step()) chosen.reset();
    auto insert = store.prepare("INSERT INTO transfer_qos(sn, user_id, started) VALUES(?, ?, ?) RETURNING sn");
    // Successive bind calls continue with the next placeholder, so this fills "sn" and the later
    // call fills the user and the time. A null leaves the number to the database, and RETURNING
    // reports it.
    if (chosen)
        insert.bind(*chosen);
    else
        insert.bind(nullptr);
    insert.bind(call.session.userId, call.now).step();
    const Id sn = insert.integer(0);
    while (insert.step()) {
    }
    return XmlWriter().open("response").number("qosSn", sn).finish();
}

std::string stopQos(CloudService& service, Call& call) {
    // Goes first because it accepts only a running session and checks that it is the caller's.
    // Once "stopped" is set, a second stop fails here with notInQos.
    addQosTraffic(service.store(), call);
    service.store()
        .prepare("UPDATE transfer_qos SET stopped = ? WHERE sn = ?")
        .bind(call.now, call.requiredNumber("qosSn"))
        .step();
    return XmlWriter().open("response").number("result", 0).finish();
}

std::string transferReport(CloudService& service, Call& call) {
    // Separates a missing parameter, which is stored as null, from one that is present and read as
    // a required number.
    const auto number = [&call](const char* name) -> std::optional<std::int64_t> {
        if (!call.param(name)) return std::nullopt;
        return call.requiredNumber(name);
    };
    auto insert = service.store().prepare(
        "INSERT INTO transfer_reports(user_id, transfer_mode, begin_time, timespan, upload_dataflow, "
        "download_dataflow, peak_rate, average_rate, qos_flag, created) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(call.session.userId, call.requiredNumber("transferMode"));
    if (const auto begin = call.param("beginTime"))
        insert.bind(*begin);
    else
        insert.bind(nullptr);
    // Values are bound by position, so this order must match the columns from timespan to qos_flag
    // in the statement above.
    for (const char* name : {"timespan", "uploadDataflow", "downloadDataflow", "peakRate", "averageRate", "qosFlag"}) {
        if (const auto value = number(name))
            insert.bind(*value);
        else
            insert.bind(nullptr);
    }
    insert.bind(call.now).step();
    return {};
}

}  // namespace

std::vector<Route> transferRoutes(CloudService& service) {
    // Done before the routes are handed out, since their handlers prepare statements on these
    // tables.
    prepareTransferTables(service.store());
    // Turns an operation taking the service and the call into a handler taking the call alone. The
    // function pointer is copied, but the service is held by reference and must outlive the
    // routes.
    const auto op = [&service](std::string (*operation)(CloudService&, Call&)) {
        return [&service, operation](Call& call) { return operation(service, call); };
    };
    return {
        {"POST", "/createUploadFile.action", Access::session, op(createUploadFile)},
        {"GET", "/getUploadFileStatus.action", Access::session, op(getUploadFileStatus)},
        {"GET", "/getFileDownloadUrl.action", Access::session, op(getFileDownloadUrl)},
        {"POST", "/endFileDownloadUrl.action", Access::session, op(endFileDownloadUrl)},
        {"GET", "/qos/checkQosAbility.action", Access::session,
         [](Call&) { return XmlWriter().open("response").number("qosAbility", 0).finish(); }},
        {"POST", "/qos/startQos.action", Access::session, op(startQos)},
        {"POST", "/qos/heartbeatQos.action", Access::session,
         [&service](Call& call) {
             // A heartbeat adds traffic just as a stop does, but the session keeps running and the
             // answer is empty.
             addQosTraffic(service.store(), call);
             return std::string();
         }},
        {"POST", "/qos/stopQos.action", Access::session, op(stopQos)},
        {"POST", "/transferReport.action", Access::session, op(transferReport)},
    };
}

}  // namespace emu
