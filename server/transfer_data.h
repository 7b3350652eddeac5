// The data side of transfers in the emulator: the upload address (ranged "PUT"), the commit address
// and the download address (ranged "GET"), whose bodies are streamed to and from files on disk, and
// the test controls that break requests on purpose. These handlers are mounted on the server ahead
// of the cloud operations and use a database connection of their own, under their own lock.
//
//   transfer_uploads(id, user_id, parent_id, base_file_id, name, size, md5, data_exists, created)
//   transfer_downloads(token, user_id, md5, size, created, name, session_digest, owner_id, entry_id,
//                      share_id, outside_private)
//       an address and what granted it: the session that asked (its key's digest), the file in its
//       owner's tree, the share it was reached through (0: none) and whether it lay outside the
//       private space then. The address serves only while all of these hold.
//   transfer_qos(sn, user_id, started, upload_flow, download_flow, stopped)
//   transfer_qos_next(sn)   the session number the next start answers (a test control)
//   transfer_reports(id, user_id, transfer_mode, begin_time, timespan, upload_dataflow,
//                    download_dataflow, peak_rate, average_rate, qos_flag, created)
//
// The bytes an upload holds are its part file, "upload-<id>.part" in the content folder.
#pragma once

#include "server/emulator.h"
#include "server/store.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace httplib {
class ContentReader;
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace emu {

inline constexpr const char* kUploadDataPath = "/uploadFileData.action";
inline constexpr const char* kCommitUploadPath = "/commitUploadFile.action";
inline constexpr const char* kDownloadDataPath = "/downloadFile.action";
// Play addresses: "/play/<id>?token=…" serves the bytes as a download does; "/play/<id>.m3u8?token=…"
// a stream list naming that address as its one segment.
inline constexpr const char* kPlayPathPrefix = "/play/";

// Creates the tables when they are missing and lets the connection wait for the other one's locks.
void prepareTransferTables(Store& store);
// Where the bytes of an upload are gathered.
std::filesystem::path uploadPartPath(const Store& store, Id upload);
// The bytes of the part file (0 when there is none).
std::int64_t heldBytes(const Store& store, Id upload);
// "http://<the host the request named>" for the addresses handed out.
std::string addressBase(const httplib::Request& request);
// Whether the content folder's disk has room for that many more bytes (at least one); true when it
// cannot be told.
bool roomFor(const Store& store, std::int64_t bytes);
// How long an upload in flight holds its bytes in its user's space after it was created.
inline constexpr std::int64_t kUploadReservation = 24 * 3600;
// What makes uploads the same file started again into the same place.
struct UploadIdentity {
    Id sender = 0;
    Id parent = 0;
    Id baseFile = 0;
    std::string name;
    std::int64_t size = 0;
    std::string md5;
};
// Refuses with "InsufficientStorageSpace" when `bytes` more would pass the user's capacity: what its
// files hold and what its uploads in flight will add when committed. Uploads of one identity count
// once (a client that starts a file over leaves its first upload behind), and those of `same`'s
// identity, the upload being made or committed, not at all.
void checkCapacity(const Store& store, Id user, std::int64_t bytes, std::int64_t now, const UploadIdentity& same);
// Runs `change`, writes of the caller's transaction that add files to the user's space (a copy, a
// restore, a save), and refuses as checkCapacity does when what it added passes the capacity; the
// transaction then undoes them. A change that adds no bytes is not refused.
void withinCapacity(Store& store, Id user, std::int64_t now, const std::function<void()>& change);
// True when `entry` lies below `top` (or is it) in the owner's tree.
bool liesBelow(const Store& store, Id owner, Entry entry, Id top);

// What a download or play address is granted by.
struct DownloadGrant {
    std::string sessionKey;   // of the request that asked for it
    Id user = 0;              // who asked
    Id owner = 0;             // whose tree holds the file
    Id share = 0;             // the share the file was reached through (0: none)
};
// Records a new address of `file` for the grant; its token.
std::string addDownloadToken(Store& store, const DownloadGrant& grant, const Entry& file, std::int64_t now);

class TransferData {
public:
    explicit TransferData(const std::filesystem::path& dataDir);
    ~TransferData();

    // Mounts the data handlers; before the cloud operations (their catch-all comes last).
    void install(httplib::Server& server);
    // The pre-routing step: answers a request that a test asked to fail, and notes who records it.
    // True when it answered.
    bool intercept(const httplib::Request& request, httplib::Response& response);
    // True when intercept() answers the next request on the path (a test asked it to fail).
    bool failsNext(const std::string& path) const;

    // Test controls.
    void failNextRequests(const std::string& path, int count, const std::string& errorCode, int status,
                          const std::string& message = {});
    void setNextQosSn(Id sn);
    void cutNextUpload(std::int64_t afterBytes);
    void cutNextDownload(std::int64_t afterBytes);
    void stallNextDownload(std::int64_t afterBytes);
    void releaseDownloads();
    void ignoreNextRange();
    // Ends every stall for good (the server is stopping).
    void stopping();

    // Requests these handlers answered.
    int requestCount(const std::string& path) const;
    // The last request when this side answered the last one to arrive.
    std::optional<RecordedRequest> lastRequestIfOwn() const;
    // The last request these handlers answered at that path.
    std::optional<RecordedRequest> lastRequestTo(const std::string& path) const;
    void clearRequests();

private:
    struct Fault {
        int count = 0;
        std::string code;
        int status = 400;
        std::string message;   // empty: a generic text
    };
    struct DownloadPlan;
    // The bytes a download or play address serves.
    struct Address {
        std::string md5;
        std::int64_t size = 0;
        std::string name;
    };
    // The running MD5 of an upload's part file, fed as its bytes arrive, so that the commit need
    // not read the file again.
    struct PartDigest;

    void put(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader);
    void commit(const httplib::Request& request, httplib::Response& response);
    void download(const httplib::Request& request, httplib::Response& response);
    // The address the request's token names while what granted it holds (for a signed request,
    // only the address's own user's); an address whose grant ended is removed. Under mutex_.
    std::optional<Address> liveAddress(const httplib::Request& request);
    void playList(const httplib::Request& request, httplib::Response& response);
    void record(const httplib::Request& request);
    // Waits while a stall holds; false when the server is stopping.
    bool waitWhileStalled(std::uint64_t generation);

    Store store_;                 // own connection
    mutable std::mutex mutex_;    // guards store_ and everything below
    std::condition_variable released_;
    std::set<Id> sending_;        // uploads a "PUT" is writing now
    std::map<Id, std::unique_ptr<PartDigest>> digests_;   // uploads whose part file was hashed from its first byte
    std::map<std::string, Fault> faults_;
    std::optional<std::int64_t> cutUpload_, cutDownload_, stallDownload_;
    int ignoreRanges_ = 0;
    std::uint64_t releases_ = 0;
    bool stopping_ = false;

    mutable std::mutex requestsMutex_;
    std::map<std::string, int> requestCounts_;
    std::optional<RecordedRequest> lastRequest_;
    std::map<std::string, RecordedRequest> lastByPath_;
    bool lastArrivalOwn_ = false;
};

}  // namespace emu
