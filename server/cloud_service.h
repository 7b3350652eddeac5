// The cloud REST interface: sign-in and session, user information, file listing and information.
#pragma once

#include "server/emulator.h"
#include "server/store.h"
#include "server/limits_table.h"
#include "server/try_limits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
class ContentReader;
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace emu {

// A refused request: the error element's code and message, and the HTTP status.
struct VersionCheckAnswer;

struct ApiError {
    std::string code;
    std::string message;
    int status = 400;
};

// One request being answered.
struct Call {
    const httplib::Request& request;
    std::int64_t now = 0;
    std::string sessionKey;
    Session session;  // set for operations that need a session
    // The member acting in a group's tree while `session` stands for the group's owner (0: none).
    Id member = 0;

    std::optional<std::string> param(const char* name) const;
    // Refused with "InvalidArgument" when absent.
    std::string required(const char* name) const;
    // Refused with "InvalidArgument" when present but not a decimal integer.
    std::int64_t number(const char* name, std::int64_t fallback) const;
    std::int64_t requiredNumber(const char* name) const;
    bool flag(const char* name) const;  // "true" or "1"

    // The value of the route's streamed field, decoded into a file of its own as it came (the file
    // is removed after the answer unless the operation moved it away); none without the field.
    struct StreamedValue {
        std::filesystem::path file;
        std::string md5;
        std::int64_t size = 0;
    };
    const StreamedValue* streamed = nullptr;

    // Set by an operation whose answer carries a stored file's text: the answer is `head`, the
    // file's bytes as XML character data, then `tail`, sent piece by piece as the file is read, and
    // cut after `cutAfter` bytes when that is positive.
    struct FileAnswer {
        std::string head;
        std::filesystem::path file;
        std::string tail;
        std::int64_t cutAfter = 0;
    };
    std::optional<FileAnswer> fileAnswer;
};

class CloudService;

// The session of a request signed with it: refused when the session is unknown or has expired at
// `now`, when the "Date" header the signature covers is missing or not an HTTP date, or when the
// signature over `signedPath` does not match.
Session signedSession(const Store& store, const httplib::Request& request, const std::string& signedPath,
                      std::int64_t now);

// A mobile number as its eleven digits, whatever way it was written: without spaces, dashes and
// other marks, full-width digits as ASCII, without the country code ("+86", "0086", "86") and the
// trunk prefix ("0", "00"). Empty when the text is not a mobile number of this country.
std::string normalisedMobile(std::string_view text);

// Refuses, as "InvalidArgument", the name of a file, folder, album or group space that is not UTF-8,
// holds a C0 or C1 control character or a noncharacter (XML cannot carry them, or the client cannot
// show them), or is "." or "..".
void checkNameText(std::string_view name);

// How a request is admitted: sign-in operations only over TLS, the others with a signed session
// (`sessionUnsignedPath`: a signature over an empty path, as the contacts interface is called;
// `open`: no session, as the version check is called).
enum class Access { signIn, session, sessionUnsignedPath, open };

// One operation: its method and path, how it is admitted, and what answers it (the XML answer, or
// "" for an empty body; an ApiError refuses it). Operations run one at a time, each in one
// store transaction.
struct Route {
    std::string method;
    std::string path;
    Access access;
    std::function<std::string(Call&)> operation;
    bool clientFacts = true;  // the fixed client parameters are required (not for streamed bodies)
    std::string contentType{};  // of a successful answer; empty: XML
    // Set: the operation reads its form body itself, up to this many bytes, past the HTTP library's
    // own 8 KB limit on form bodies. Unset: the library reads it (at most CloudService::kMaxFormBody).
    std::size_t largeFormBody = 0;
    // With largeFormBody: this field of the form, its last, is decoded to a file on disk as it
    // arrives (Call::streamed) instead of being held; the fields before it are read as usual.
    std::string streamedField{};
};

// The families of operations beyond sign-in, user information and listing, one file each.
std::vector<Route> shareListRoutes(CloudService& service);   // lists of sent and received shares
std::vector<Route> groupRoutes(CloudService& service);       // group spaces: lists, settings, create, join, exit
std::vector<Route> groupMemberRoutes(CloudService& service); // members, audit, group files, activity
std::vector<Route> photoRoutes(CloudService& service);       // cloud albums, photo timeline
std::vector<Route> contactsRoutes(CloudService& service);    // the contacts interface
// A switch of the contacts interface ("result", "cut"), as Emulator::setContactsResult and
// Emulator::cutNextContactsAnswer set them.
void setContactsSwitch(Store& store, const std::string& name, std::int64_t value);
std::vector<Route> fileChangeRoutes(CloudService& service);  // file and folder changes
std::vector<Route> transferRoutes(CloudService& service);      // uploads and downloads, network acceleration, transfer reports
std::vector<Route> recycleBinRoutes(CloudService& service);    // the recycle bin
std::vector<Route> shareRoutes(CloudService& service);         // sharing files, cancelling shares, saving received shares
std::vector<Route> previewRoutes(CloudService& service);       // preview, online content and playback addresses
std::vector<Route> messageRoutes(CloudService& service);       // messages
// The demo account's messages for the default run: unread activity and share messages and a read
// group-space one. Added once, when the demo account exists and has no messages.
void seedDemoMessages(Store& store, std::int64_t now);
std::vector<Route> rewardRoutes(CloudService& service);        // sign-in rewards, verification and account binding
// Empties (or refills) the day's pool of share rewards.
void emptyCoinPool(Store& store, bool empty);
// Test controls of the rewards: the next grant's result (none: the service decides), every
// balance answer (none: the user's own coins), the next check-in answer (once).
void setNextGrantResult(Store& store, std::optional<std::int64_t> result);
void setCoinBalance(Store& store, std::optional<std::int64_t> coins);
void setNextSignAnswer(Store& store, const SignAnswer& answer);
std::vector<Route> userActionRoutes(CloudService& service);    // user-action reports
std::vector<Route> microblogRoutes(CloudService& service);     // microblog binding
// The next authorisation page refuses the binding (bindResult 0).
void refuseNextMicroblogBind();
std::vector<Route> clientRoutes(CloudService& service);        // client, splash, version and miscellaneous operations
// What the version check answers from now on; none: no upgrade.
void setClientVersionAnswer(Store& store, const std::optional<VersionCheckAnswer>& answer);

std::vector<Route> splashRoutes(CloudService& service);      // the splash publication
std::vector<Route> promotionRoutes(CloudService& service);   // head pictures, promotion pages, advertisement icon (with the splash)

// A PNG of `width` × `height` in one RGB colour, with a white band across the middle when `band`.
std::string plainPng(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool band);
// An address the service hands out: a path ("/...") becomes an address on the host the request came to.
std::string hostAddress(const Call& call, const std::string& address);

// The operator's web sign-in page ("/client/tobraLogin.action"); before any handler of every path.
// The session of a right password, or the refusal's words (empty: the name or the password is wrong).
struct WebSignInResult {
    std::optional<SessionGrant> grant;
    std::string refusal;
};
using WebSignIn = std::function<WebSignInResult(const std::string& loginName, const std::string& password,
                                                const std::string& clientAddress)>;
void installWebSignIn(httplib::Server& server, WebSignIn signIn);

// The service's mobile web pages (cloud_web_pages.cpp); before any handler of every path.
struct ServicePages {
    std::function<bool(const std::string& sessionKey)> signedIn;
    std::function<void(const httplib::Request&)> record;
    // Runs the change on the profile of the session's user (stored when it answers true) and
    // answers the user's login name; none for a session that is not signed in.
    std::function<std::optional<std::string>(const std::string& sessionKey, const std::function<bool(Profile&)>& change)>
        changeProfile;
};
void installServicePages(httplib::Server& server, ServicePages pages);

class CloudService {
public:
    CloudService(Store& store, bool log, LargeBodyPace largeBodyPace = {});

    Store& store() { return store_; }
    // The entry, refused unless the session may see it.
    Entry reachable(const Call& call, Id id) const;
    // The entry at a "/"-separated path below the folder.
    Entry reachablePath(const Call& call, Id folder, const std::string& path) const;
    // The same, making the folders of the path that are missing.
    Entry reachablePathCreating(const Call& call, Id folder, const std::string& path);
    User currentUser(const Call& call) const;

    // Adds the operations, the answer for unknown paths, the "Date" header and the request log.
    void install(httplib::Server& server);
    // The pre-routing step for a request that carries a body, before any of it is read: refuses a
    // body larger than its operation takes (every body but the upload data's and the large forms of
    // the operations that read their own is a small form),
    // one without a length, and one of an operation that needs a session when the request's
    // signature does not admit it. True when it answered (the connection then ends).
    bool screenBody(const httplib::Request& request, httplib::Response& response);
    static constexpr std::size_t kMaxFormBody = 4 * 1024 * 1024;
    // True when the request is one of the operations', which read its whole body before answering.
    bool readsBodyFirst(const httplib::Request& request) const;
    // Called on the connection's thread once an operation's request has been read, body and all,
    // before the operation runs. Set before the server starts.
    void onBodyRead(std::function<void(const httplib::Request&)> hook) { bodyRead_ = std::move(hook); }

    // Wrong tries at a secret, kept by what it guards (outside the store: a refused request's
    // changes to it are rolled back). The seconds until a try is allowed again once `limit` wrong
    // ones fell within `window` seconds, else 0; called with the operations' lock held.
    std::int64_t waitBeforeTry(const std::string& key, std::int64_t limit, std::int64_t window, std::int64_t now);
    void countWrongTry(const std::string& key, std::int64_t window, std::int64_t now);
    // The wrong tries counted for the key within the window.
    std::int64_t wrongTryCount(const std::string& key, std::int64_t window, std::int64_t now) const;
    void forgetTries(const std::string& key);

    std::optional<SessionGrant> openSession(const std::string& loginName);
    // Opens a session when the password is right (the web sign-in page); none otherwise, with the
    // words of a refusal while the account or the address waits after wrong passwords.
    WebSignInResult openSessionWithPassword(const std::string& loginName, const std::string& password,
                                            const std::string& clientAddress);
    // Accepts an operator access token for the user from now on; false for an unknown login name.
    bool addAccessToken(const std::string& accessToken, const std::string& loginName);
    // False for an unknown login name.
    bool setHeadPortraitUrl(const std::string& loginName, const std::string& url);
    bool expireSession(const std::string& sessionKey);
    bool expireSafeAccess(const std::string& sessionKey);
    std::optional<std::string> lastTextMessage(const std::string& mobile) const;
    // Every code sent so far counts as expired from now on.
    void expireTextMessages();
    void forgetLimits();
    // Reads the limits kept by an earlier run of the service from the data folder's store, where it
    // keeps them from then on (on a connection of its own); once, at start.
    void loadLimits(const std::filesystem::path& dataDir);
    int requestCount(const std::string& path) const;
    std::optional<RecordedRequest> lastRequest() const;
    std::optional<RecordedRequest> lastRequest(const std::string& path) const;
    void clearRequests();

private:
    enum class Purpose { safeAccess, cancelBind, verifyMobile };
    struct PendingCode {
        std::string code;
        std::string mobile;
        std::int64_t expires = 0;
        int wrongTries = 0;  // a code is spent after kMaxWrongTries of them
    };
    void route(httplib::Server& server, Route route);
    void handle(const httplib::Request& request, httplib::Response& response, const Route& route,
                const Call::StreamedValue* streamed = nullptr);
    void handleLargeForm(const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& reader, const Route& route);
    void record(const httplib::Request& request);
    void authenticate(Call& call, const std::string& signedPath);
    SessionGrant startSession(Id user, std::int64_t now);
    // Sends a new code to the (normalised) number, refused ("TooManyRequests", saying when to try
    // again) once the account had kMaxCodeRequests codes within kCodeRequestWindow, or, for a number
    // the account has not bound, once others had as many for the number.
    void issueCode(Id user, Purpose purpose, const std::string& mobile, std::int64_t now);
    enum class CodeCheck { accepted, wrong, expired, spent };
    // A code the user sent back: accepted (and used up), wrong, one that was right but expired, or
    // spent: the wrong try that used up the code's tries, and every try after it until a new code.
    CodeCheck checkCode(Id user, Purpose purpose, const std::string& code, const std::string& mobile, std::int64_t now);
    // The private space's and the unbinding's refusals: 2100 for an expired or spent code, 2108 for a wrong one.
    static void refuseCode(CodeCheck check);

    // Sign-in and session.
    std::string userLogin(Call& call);
    std::string loginByOpenVeltoAccessToken(Call& call);
    std::string sessionAnswer(const User& user, std::int64_t now, const std::string& accessToken);
    std::string keepUserSession(Call& call);
    std::string userLogout(Call& call);
    std::string getSafeAccessKey(Call& call);
    std::string safeAccessKeyLogin(Call& call);
    std::string getCancelBindCode(Call& call);
    std::string cancelSafeMobile(Call& call);
    std::string userVerifyApply(Call& call);
    std::string reportToken(Call& call);
    // User information.
    std::string getUserInfo(Call& call);
    std::string getUserInfoExt(Call& call);
    std::string updateUserInfoExt(Call& call);
    std::string getBatchUserInfo(Call& call);
    static std::string profileAnswer(const User& user, const Call& call);
    // Files and folders (cloud_files.cpp).
    std::string listFiles(Call& call);
    std::string listMediaFiles(Call& call);
    std::string getFolderInfo(Call& call);
    std::string getFileInfo(Call& call);
    std::string searchFile(Call& call);

    Store& store_;
    const bool log_;
    struct Admission {
        Access access;
        std::size_t maxBody;
    };
    std::map<std::pair<std::string, std::string>, Admission> access_;  // of each operation, by method and path
    std::function<void(const httplib::Request&)> bodyRead_;

    mutable std::mutex mutex_;  // guards the store and the codes
    std::map<std::pair<Id, Purpose>, PendingCode> codes_;
    struct WrongTries {
        std::int64_t count = 0;
        std::int64_t since = 0;  // the first of them
    };
    std::map<std::string, WrongTries> wrongTries_;
    PasswordTries passwordTries_;
    // The codes asked, the wrong tries and the wrong passwords are kept in the store's file, so that
    // a restart keeps them: each change is queued with the operations' lock held (outside the store's
    // transaction, which a refusal rolls back) and written, the changed rows only, after it.
    std::unique_ptr<LimitsTable> limits_;
    std::int64_t lastPruned_ = 0;
    // Queues the wrong passwords that changed, and once a minute drops what left its window.
    void keepLimits(std::int64_t now);
    std::map<std::string, std::string> outbox_;  // mobile number -> last code sent
    // Times of the codes sent in the window: by asking account ("user <id>"), and by number when
    // asked by others than the account that bound it ("others to <number>").
    std::map<std::string, std::vector<std::int64_t>> codeRequests_;

    // Large bodies being read or answered, by account and in all.
    static constexpr std::size_t kLargeBodiesPerAccount = 2;
    static constexpr std::size_t kLargeBodies = 8;
    static constexpr std::size_t kLargeBodiesAtMost = 32;   // with the first bodies of accounts that had none
    const LargeBodyPace largeBodyPace_;
    std::mutex largeBodiesMutex_;
    std::map<Id, std::size_t> largeBodies_;
    std::size_t largeBodiesInAll_ = 0;

    mutable std::mutex requestsMutex_;
    std::map<std::string, int> requestCounts_;
    std::optional<RecordedRequest> lastRequest_;
    std::map<std::string, RecordedRequest> lastByPath_;
};

}  // namespace emu
