// The loopback emulator of the cloud service: the REST interface over HTTP, and over TLS on the
// same port, backed by SQLite and a content folder under the data folder.
#pragma once

#include "server/serving_limits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emu {

// One request as the emulator received it.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;  // the raw text after "?"
    std::string body;
    bool secure = false;  // came over TLS
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::pair<std::string, std::string>> params;  // decoded query and form pairs

    // First value of the header (name compared without case) or of the parameter.
    std::optional<std::string> header(std::string_view name) const;
    std::optional<std::string> param(std::string_view name) const;
};

class OutsideHosts;
class AdServer;
class PerformanceCollector;
class AnalyticsCollector;

// An answer of the client version check: upgrade 2 none, 99 forced, another value optional.
struct VersionCheckAnswer {
    std::int32_t upgrade = 2;
    std::string clientVersion;
    std::string downloadUrl;
    std::string upgradeTip;
};

// The daily check-in's next answer, in place of the service's own.
struct SignAnswer {
    std::int64_t result = 1;   // 1 checked in now, -1 already checked in
    std::int64_t activityFlag = 0;
    std::string resultTip, prizeListUrl, buttonTip, buttonUrl, activityTip;
};

struct SessionGrant {
    std::string sessionKey;
    std::string sessionSecret;
};

class Emulator {
public:
    struct Options {
        std::string dataDir;
        std::string host = "127.0.0.1";
        int port = 0;          // 0: a free port
        std::string seedFile;  // accounts to add; empty: the built-in demo account
        bool log = false;      // one line per request on stderr (method, path, status)
        bool demoPhotos = false;   // also gives the demo account its camera pictures, music and videos
                                   // (seedDemoPhotos, seedDemoMedia)
        bool demoGroups = false;   // also gives the demo account its groups (seedDemoGroups)
        bool demoMessages = false; // also gives the demo account its messages (seedDemoMessages)
        // How long a connection may take for a request's TLS handshake, request line and headers.
        std::chrono::milliseconds headerTimeout{10000};
        // How long an idle connection is kept for a further request.
        std::chrono::seconds keepAlive{5};
        // How many connections are served at once, by client address and in all.
        ConnectionThreadLimits connectionThreads{};
        // The pace and deadline a large body keeps its place by.
        LargeBodyPace largeBodyPace{};
    };

    explicit Emulator(Options options);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Opens the data folder, seeds it, makes the TLS certificates and starts serving.
    // False (with the reason on stderr) when any of it fails. Starting again after stop() serves
    // the same data.
    bool start();
    void stop();

    int port() const;
    std::string baseUrl() const;  // "http://<host>:<port>"
    // Connections to the service's port accepted and not yet closed (0 while stopped).
    std::size_t openConnections() const;
    std::string caFile() const;   // PEM of the CA that signed the server certificate
    // The play-address, document-conversion and configuration hosts, served while the emulator runs.
    OutsideHosts& outsideHosts();
    // The analytics agent's collector, started and stopped with the outside hosts.
    AnalyticsCollector& analyticsCollector();
    // The performance agent's collector, started and stopped with the outside hosts.
    PerformanceCollector& performanceCollector();
    // The ad server and its tracker host, started and stopped with the outside hosts.
    AdServer& adServer();

    // Test controls; all thread-safe.
    // Sign-in without a request; none when the login name is unknown.
    std::optional<SessionGrant> openSession(const std::string& loginName);
    // Accepts an operator access token the account service issued for the user (token sign-in);
    // false when the login name is unknown.
    bool addOperatorAccessToken(const std::string& accessToken, const std::string& loginName);
    // The head-image address of the user's extended record; false when the login name is unknown.
    bool setHeadPortraitUrl(const std::string& loginName, const std::string& url);
    // False when the session key is unknown.
    bool expireSession(const std::string& sessionKey);
    bool expireSafeAccess(const std::string& sessionKey);
    // The last verification code "sent" to that mobile number.
    std::optional<std::string> lastTextMessage(const std::string& mobile) const;
    // The codes sent so far expire now.
    void expireTextMessages();
    // Forgets the codes sent and the wrong tries counted so far, as if their limits' windows had passed.
    void forgetLimits();
    // Requests that reached the operations and the data addresses (and those failed on purpose);
    // data bodies are not kept.
    int requestCount(const std::string& path) const;
    std::optional<RecordedRequest> lastRequest() const;
    // The last request to the operation or data address at `path`.
    std::optional<RecordedRequest> lastRequest(const std::string& path) const;
    void clearRequests();

    // Breaking requests on purpose (each control applies from the next request on).
    // The next `count` requests to the path are answered with that error element and status
    // (0 disarms it).
    void failNextRequests(const std::string& path, int count, const std::string& errorCode, int status = 400,
                          const std::string& message = {});
    // The next acceleration session started gets this number (unless a session already has it).
    void setNextQosSn(std::int64_t sn);
    // Empties the day's pool of share rewards ("/mkt/grantCoin.action" then answers 3), or refills it.
    void setCoinPoolEmpty(bool empty);
    // What "/clientVersionCheck.action" answers from now on; none: no upgrade (0, no address).
    void setVersionCheckAnswer(const std::optional<VersionCheckAnswer>& answer);
    // The next "/mkt/grantCoin.action" answers this result (none: the service decides again).
    void setNextGrantResult(std::optional<std::int64_t> result);
    // "/getUserCoin.action" answers this balance (none: the user's own coins).
    void setCoinBalance(std::optional<std::int64_t> coins);
    // The next "/mkt/userSign.action" answers these fields.
    void setNextSignAnswer(const SignAnswer& answer);
    // The next upload "PUT" keeps the first `afterBytes` bytes of its body and then fails.
    void cutNextUpload(std::int64_t afterBytes);
    // The next download body drops its connection after `afterBytes` bytes.
    void cutNextDownload(std::int64_t afterBytes);
    // The next download body stops after `afterBytes` bytes until releaseDownloads().
    void stallNextDownload(std::int64_t afterBytes);
    void releaseDownloads();
    // The next ranged download is answered with 200 and the whole body.
    void ignoreNextRange();

    // Every request in the order of arrival, with its method, path and query parameters (a form
    // body is read later and is not part of it); emptied by clearRequests().
    std::vector<RecordedRequest> requestLog() const;
    // While on, requests to the path wait (a cloud operation's once its form is in) until released.
    void holdAnswers(const std::string& path, bool on);
    // The requests to the path that are waiting, in the order they came (an operation's with its form).
    std::vector<RecordedRequest> heldRequests(const std::string& path) const;
    // Lets the first waiting request to the path that `which` accepts go on; false when none does.
    bool releaseHeldRequest(const std::string& path, const std::function<bool(const RecordedRequest&)>& which);
    void releaseHeldRequests();  // all of them, of every path
    // The next `count` requests to the path are answered 200 with an XML body that lacks the
    // operation's answer element (0 disarms it).
    void answerMalformedNext(const std::string& path, int count);
    // The same with a body that is not XML at all.
    void answerNotXmlNext(const std::string& path, int count);
    // Stores a picture for the user below the root folder's "Photos" folder (made when missing),
    // uploaded at `created` (seconds since 1970), taken at `shootTime` when given; its file id, or
    // none for an unknown login name. Its bytes are `content` when given.
    std::optional<std::int64_t> addPhoto(const std::string& loginName, const std::string& name, std::int64_t created,
                                         std::optional<std::int64_t> shootTime,
                                         std::optional<std::string> content = std::nullopt);
    // Stores a cloud album of the user holding `photos` (file ids of the user's pictures), created
    // at `created`; its id, or none for an unknown login name.
    std::optional<std::int64_t> addAlbum(const std::string& loginName, const std::string& name,
                                         const std::vector<std::int64_t>& photos, std::int64_t created,
                                         const std::string& memo = {});

    // A share of the owner's entry at the "/"-separated path below its root, made at `shared`
    // (seconds since 1970), with the receivers named; its share id, or none for an unknown account
    // or path.
    struct ShareSeed {
        std::string owner;
        std::string path;
        std::int64_t shareType = 1;
        std::int64_t status = 1;
        std::int64_t reviewStatus = 1;
        std::int64_t shared = 0;
        std::vector<std::string> receivers;
    };
    std::optional<std::int64_t> addShare(const ShareSeed& share);
    // A user message of the user (from `source`: 1 activities, 2 shares, 3 and 4 group spaces),
    // created at `created` (seconds since 1970), unread (1) unless given; its id, or none before
    // start() or for an unknown login name.
    struct MessageSeed {
        std::string loginName;
        std::int64_t source = 1;
        std::string title;
        std::string content;
        std::string url;
        std::string extInfo;
        std::int64_t readStatus = 1;
        std::int64_t created = 0;
    };
    std::optional<std::int64_t> addMessage(const MessageSeed& message);
    // Removes every message of the user; false before start() or for an unknown login name.
    bool clearMessages(const std::string& loginName);
    // The read status of a message; none for an unknown one.
    std::optional<std::int64_t> messageReadStatus(std::int64_t messageId) const;
    // The view and download counts the share's details report; false for an unknown share.
    bool setShareCounts(std::int64_t shareId, std::int64_t views, std::int64_t downloads);

    // The client's reports as the cloud service kept them, in the order they came (empty before
    // start()): the XML action reports, the JSON user-action reports and the traffic reports.
    struct ActionReportRow {
        std::int64_t userId = 0;
        std::string body;
    };
    struct UserActionReportRow {
        std::int64_t userId = 0;
        std::int64_t actions = 0;
        std::string body;
    };
    struct DataflowReportRow {
        std::int64_t userId = 0;
        std::int64_t uploadFiles = 0, downloadFiles = 0, uploadBytes = 0, downloadBytes = 0;
        std::string accessMode;
    };
    std::vector<ActionReportRow> actionReports() const;
    std::vector<UserActionReportRow> userActionReports() const;
    std::vector<DataflowReportRow> dataflowReports() const;
    // The settings every JSON user-action report is answered with ("reportResponse").
    struct ReportSettings {
        std::int64_t reportSwitch = 1;
        std::int64_t speedSampleDataLimit = 100;
        std::int64_t transferErrorDataLimit = 50;
        std::int64_t dataReportingInterval = 3600;
        std::int64_t speedSampleInterval = 60;
    };
    // False before start().
    bool setReportSettings(const ReportSettings& settings);

    // Group spaces. The number of groups a user may create (100 until set), the words the text
    // audit refuses in group names and introductions, freezing a group after a report (status 3)
    // and a member's unseen activity; each false before start() or for an unknown group or member.
    bool setGroupLimit(std::int64_t limit);
    bool setSensitiveWords(const std::vector<std::string>& words);
    bool freezeGroup(std::int64_t groupId, bool frozen = true);
    bool setGroupHasNew(std::int64_t groupId, const std::string& loginName, int hasNew);

    // The contacts interface: every answer carries this "result" (0, success, again; a backup with
    // another result is not kept), and the next answer is cut after `bytes` bytes (a broken
    // document); each false before start().
    bool setContactsResult(std::int64_t result);
    bool cutNextContactsAnswer(std::int64_t bytes);
    // Stores `vcards` as the user's contacts backup of `count` cards, changed now (a cloud seeded
    // without a backup request); false before start() or for an unknown login name.
    bool setContactsBackup(const std::string& loginName, const std::string& vcards, std::int64_t count);

    // The open status "/photo/getPhotoOpenLog.action" answers for the user (2, open, until set);
    // false for an unknown login name.
    bool setPhotoOpenStatus(const std::string& loginName, std::int64_t status);

    // Pictures at thumbnail addresses: "<baseUrl>/thumbnail/<key>/<picture>", with any key of
    // letters, digits, "-" and "_", and one of the four pictures below.
    static constexpr const char* kPngThumbnail = "photo.png";
    static constexpr const char* kJpegThumbnail = "photo.jpg";
    static constexpr const char* kLoopingGifThumbnail = "twice.gif";   // two frames, looping twice
    static constexpr const char* kStillGifThumbnail = "still.gif";     // one frame
    std::string thumbnailPath(const std::string& key, const std::string& picture) const;
    std::string thumbnailUrl(const std::string& key, const std::string& picture) const;
    // The bytes a picture is served with (empty for an unknown one).
    static const std::string& thumbnailBytes(const std::string& picture);
    // Per-address controls of the pictures, by the address's path (requestCount() counts their
    // requests). The next `count` requests get the head and then a dropped connection.
    void failNextThumbnails(const std::string& path, int count);
    // The next microblog authorisation page refuses the binding.
    void refuseNextMicroblogBind();
    // The next `count` requests wait without an answer until releaseThumbnails() or stop().
    void stallNextThumbnails(const std::string& path, int count);
    void releaseThumbnails();
    // How many requests wait in such a stall now (a request is logged before it stalls).
    int stalledThumbnails() const;
    // While on, the address answers 200 with an HTML page instead of the picture.
    void answerThumbnailWithNonPicture(const std::string& path, bool on);
    // The address answers with this status and the picture as its body (0: 200 again).
    void answerThumbnailWithStatus(const std::string& path, int status);
    // Scaled JPEG images of a stored JPEG file, size "small", "medium", "max600" or "large" (the
    // thumbnail addresses of listed JPEG files answer the same), with the token the service issues
    // for the file's owner.
    std::string storedPicturePath(std::int64_t fileId, const std::string& size) const;
    std::string storedPictureUrl(std::int64_t fileId, const std::string& size) const;
    // While on, pictures (thumbnails and scaled stored pictures) are sent without "Content-Length".
    void sendPicturesWithoutContentLength(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emu
