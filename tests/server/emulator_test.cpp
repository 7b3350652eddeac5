// The cloud service emulator over real HTTP and HTTPS on loopback.
#include "server/emulator.h"
#include "server/store.h"
#include "server/store_statement.h"
#include "server/crypto.h"
#include "server/cloud_share_lists.h"
#include "platform/foundation/text.h"
#include "platform/graphics/image.h"

#include "support/hang_guard.h"
#include "support/media_files.h"
#include "support/sandbox_fixture.h"

#include <httplib.h>
#include <libexif/exif-data.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/ssl.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CV_EMULATOR_TEST_ASAN 1
#include <sanitizer/allocator_interface.h>
#endif
#endif
#ifndef CV_EMULATOR_TEST_ASAN
#define CV_EMULATOR_TEST_ASAN 0
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixed client parameters every request carries.
constexpr char kClientFacts[] =
    "clientType=CORVAIPHONE&version=3.1.0&model=iPhone&osFamily=iOS&osVersion=9.3&clientSn=device-1";

constexpr char kSeed[] = R"json({
  "users": [
    { "loginName": "alice", "password": "alice-pass", "capacity": 1000, "maxFilesize": 500,
      "profile": { "nickname": "Alice", "mobile": "13900000001", "safeMobile": "13900000001" },
      "files": [
        { "folder": "Docs", "files": [
          { "file": "b.txt", "text": "bb" },
          { "file": "a.txt", "text": "aaaa", "starred": true },
          { "file": "C.txt", "text": "c" },
          { "folder": "Sub", "files": [ { "file": "deep.txt", "text": "deep" } ] }
        ] },
        { "folder": "Pics", "files": [
          { "file": "x.jpg", "text": "jpeg" },
          { "file": "y.png", "base64": "iVBORw0KGgo=" }
        ] },
        { "file": "song.mp3", "text": "la" }
      ],
      "privateFiles": [ { "file": "secret.txt", "text": "psst" } ] },
    { "loginName": "bob", "password": "bob-pass", "profile": { "nickname": "Bobby" },
      "files": [ { "file": "bob.txt", "text": "bob" } ] }
  ]
})json";

std::string httpDate() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return text;
}

std::string hmacSha1Hex(const std::string& key, const std::string& text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), out, &length);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", out[i]);
        hex += pair;
    }
    return hex;
}

// Text of every <name> element, in document order.
std::vector<std::string> texts(const std::string& xml, const std::string& name) {
    std::vector<std::string> found;
    const std::regex element("<" + name + ">([^<]*)</" + name + ">");
    for (std::sregex_iterator it(xml.begin(), xml.end(), element), end; it != end; ++it) found.push_back((*it)[1]);
    return found;
}

// A client that sends a request's head to the emulator one byte at a time, on a raw connection.
class SlowClient {
public:
    // `head`: the bytes to send, the last one again and again once they are spent; `from`: the
    // loopback address the connection comes from.
    SlowClient(int port, std::string head, const char* from = "127.0.0.1") : head_(std::move(head)) {
        sock_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        ::bind(sock_, reinterpret_cast<sockaddr*>(&source), sizeof source);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(sock_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SlowClient() { ::close(sock_); }
    SlowClient(const SlowClient&) = delete;
    SlowClient& operator=(const SlowClient&) = delete;

    bool connected() const { return connected_; }
    int socket() const { return sock_; }
    // Sends the bytes at once (a head that comes whole before a slow body).
    bool sendAtOnce(const std::string& bytes) {
        return ::send(sock_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Sends the next byte; false once the server has closed the connection.
    bool sendNext() {
        if (closed_) return false;
        const char byte = head_[std::min(sent_, head_.size() - 1)];
        if (::send(sock_, &byte, 1, MSG_NOSIGNAL) != 1) closed_ = true;
        ++sent_;
        return !closed_;
    }
    // Called when the socket is readable: takes what the server sent; closed once it has closed.
    void noteReadable() {
        char bytes[4096];
        const ssize_t n = ::recv(sock_, bytes, sizeof bytes, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
    }
    bool closed() const { return closed_; }

private:
    std::string head_;
    int sock_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::size_t sent_ = 0;
};

// Sends every client its next byte every `ms` milliseconds until `stop` holds or all are closed,
// watching for connections the server closes.
template <class Stop>
void trickle(std::vector<std::unique_ptr<SlowClient>>& clients, int ms, Stop stop) {
    auto next = std::chrono::steady_clock::now();
    while (!stop()) {
        std::vector<pollfd> fds;
        std::vector<SlowClient*> open;
        const bool due = std::chrono::steady_clock::now() >= next;
        if (due) next += std::chrono::milliseconds(ms);
        for (const auto& client : clients) {
            if (client->closed() || (due && !client->sendNext())) continue;
            fds.push_back({client->socket(), POLLIN, 0});
            open.push_back(client.get());
        }
        if (fds.empty()) return;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now()).count();
        if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<std::int64_t>(left, 0))) > 0)
            for (std::size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents != 0) open[i]->noteReadable();
    }
}

// Trickles bytes to the clients on a thread of its own until it goes out of scope (also when an
// assertion ends the test early).
class Trickling {
public:
    Trickling(std::vector<std::unique_ptr<SlowClient>>& clients, int ms)
        : thread_([this, &clients, ms] { trickle(clients, ms, [this] { return done_.load(); }); }) {}
    ~Trickling() {
        done_ = true;
        thread_.join();
    }
    Trickling(const Trickling&) = delete;
    Trickling& operator=(const Trickling&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A request head that never ends.
constexpr char kEndlessHead[] = "GET /listFiles.action HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: a";

std::optional<std::string> text(const std::string& xml, const std::string& name) {
    const auto found = texts(xml, name);
    if (found.empty()) return std::nullopt;
    return found.front();
}

struct Answer {
    int status = 0;
    std::string body;
    httplib::Headers headers;

    std::optional<std::string> errorCode() const { return text(body, "code"); }
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct Session {
    std::string key;
    std::string secret;
};

// Everything a signed request may get wrong, for the refusal cases.
struct Signing {
    Signing(std::string key, std::string secret, std::string signedDate = {}, bool sendKey = true)
        : key(std::move(key)), secret(std::move(secret)), signedDate(std::move(signedDate)), sendKey(sendKey) {}

    std::string key;
    std::string secret;
    std::string signedDate;  // empty: the Date header's text
    bool sendKey;
    std::optional<std::string> dateHeader;  // none: the current date; "": no Date header
};

class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override { restart(std::chrono::milliseconds(10000)); }

    // (Re)starts the emulator on the test's data with that header time-out and those limits.
    void restart(std::chrono::milliseconds headerTimeout, emu::ConnectionThreadLimits threads = {},
                 emu::LargeBodyPace largeBodyPace = {},
                 std::chrono::seconds keepAlive = emu::Emulator::Options{}.keepAlive) {
        if (emulator_) emulator_->stop();
        const std::string seedPath = sandbox_.home() + "/seed.json";
        std::ofstream(seedPath) << kSeed;
        emu::Emulator::Options options;
        options.dataDir = sandbox_.home() + "/data";
        options.seedFile = seedPath;
        options.headerTimeout = headerTimeout;
        options.connectionThreads = threads;
        options.largeBodyPace = largeBodyPace;
        options.keepAlive = keepAlive;
        emulator_ = std::make_unique<emu::Emulator>(options);
        ASSERT_TRUE(emulator_->start());
    }

    emu::Emulator& emulator() { return *emulator_; }

    Session session(const std::string& login = "alice") {
        const auto grant = emulator_->openSession(login);
        EXPECT_TRUE(grant);
        return grant ? Session{grant->sessionKey, grant->sessionSecret} : Session{};
    }

    static Answer answer(const httplib::Result& result) {
        if (!result) return {};
        return {result->status, result->body, result->headers};
    }

    // A password sign-in over TLS, as the client sends it.
    Answer signIn(const std::string& params) {
        httplib::SSLClient client("127.0.0.1", emulator_->port());
        client.set_ca_cert_path(emulator_->caFile().c_str());
        client.enable_server_certificate_verification(true);
        return answer(client.Get(("/userLogin.action?" + params + "&" + kClientFacts).c_str(), {{"Date", httpDate()}}));
    }

    Answer signedCall(const std::string& method, const std::string& path, const std::string& params,
                      const Signing& signing, bool withFacts = true) {
        const std::string date = signing.dateHeader.value_or(httpDate());
        const std::string signedText = "SessionKey=" + signing.key + "&Operate=" + method + "&RequestURI=" + path +
                                       "&Date=" + (signing.signedDate.empty() ? date : signing.signedDate);
        httplib::Headers headers{{"Signature", hmacSha1Hex(signing.secret, signedText)}, {"Accept-Encoding", "gzip"}};
        if (!date.empty()) headers.emplace("Date", date);
        if (signing.sendKey) headers.emplace("sessionKey", signing.key);
        const std::string form = params + (withFacts ? std::string("&") + kClientFacts : "");
        httplib::Client client("127.0.0.1", emulator_->port());
        client.set_read_timeout(readTimeout_);
        if (method == "POST")
            return answer(client.Post(path.c_str(), headers, form, "application/x-www-form-urlencoded"));
        return answer(client.Get((path + "?" + form).c_str(), headers));
    }

    Answer get(const std::string& path, const std::string& params, const Session& s) {
        return signedCall("GET", path, params, {s.key, s.secret});
    }
    Answer post(const std::string& path, const std::string& params, const Session& s) {
        return signedCall("POST", path, params, {s.key, s.secret});
    }

    // The id of an entry of a listing, by name.
    std::string idOf(const std::string& folderId, const std::string& name, const Session& s) {
        const Answer listing = get("/listFiles.action", "folderId=" + folderId, s);
        const std::regex entry("<id>(-?\\d+)</id><parentFolderId>-?\\d+</parentFolderId><name>" + name + "</name>");
        std::smatch match;
        EXPECT_TRUE(std::regex_search(listing.body, match, entry)) << name << " not in " << listing.body;
        return match.empty() ? std::string() : match[1].str();
    }

    // Sends an upload's data from its first byte, signed as the client signs it.
    Answer putUploadData(const std::string& upload, const std::string& content, const Session& s) {
        const std::string date = httpDate();
        const std::string signedText = "SessionKey=" + s.key + "&Operate=PUT&RequestURI=/uploadFileData.action&Date=" + date;
        httplib::Client client("127.0.0.1", emulator_->port());
        return answer(client.Put("/uploadFileData.action",
                                 {{"sessionKey", s.key},
                                  {"Date", date},
                                  {"Signature", hmacSha1Hex(s.secret, signedText)},
                                  {"Aurindrive-UploadFileId", upload},
                                  {"Aurindrive-UploadFileRange", "bytes=0-"}},
                                 content, "application/octet-stream"));
    }

    // Creates, sends and commits an upload (operation 1 a user's, 2 a photo backup's); the commit's
    // answer, or none when a step before it failed.
    Answer uploadFile(const std::string& parent, const std::string& name, const std::string& content, const Session& s,
                      int operation = 1) {
        const Answer created = post("/createUploadFile.action",
                                    "parentFolderId=" + parent + "&fileName=" + name + "&size=" +
                                        std::to_string(content.size()) + "&opertype=" + std::to_string(operation),
                                    s);
        const auto id = text(created.body, "uploadFileId");
        if (!id) return Answer{};
        if (text(created.body, "fileDataExists") != "1" && putUploadData(*id, content, s).status != 200) return Answer{};
        return post("/commitUploadFile.action", "uploadFileId=" + *id + "&opertype=" + std::to_string(operation), s);
    }

    // How long signedCall() waits for an answer: the hang limit, as every wait for a condition.
    std::chrono::seconds readTimeout_{testsupport::kHangLimit};
    TemporarySandbox sandbox_;
    std::unique_ptr<emu::Emulator> emulator_;
};

TEST(EmulatorDemoTest, SeedsTheDemoAccountByDefault) {
    TemporarySandbox sandbox;
    emu::Emulator::Options options;
    options.dataDir = sandbox.home() + "/data";
    emu::Emulator emulator(options);
    ASSERT_TRUE(emulator.start());
    EXPECT_EQ(emulator.baseUrl(), "http://127.0.0.1:" + std::to_string(emulator.port()));

    httplib::SSLClient tls("127.0.0.1", emulator.port());
    tls.set_ca_cert_path(emulator.caFile().c_str());
    tls.enable_server_certificate_verification(true);
    const auto signIn =
        tls.Get((std::string("/userLogin.action?loginName=demo&password=velto-demo-2026&") + kClientFacts).c_str());
    ASSERT_TRUE(signIn);
    ASSERT_EQ(signIn->status, 200) << signIn->body;
    const auto key = text(signIn->body, "sessionKey");
    const auto secret = text(signIn->body, "sessionSecret");
    ASSERT_TRUE(key && secret);

    const std::string date = httpDate();
    httplib::Client plain("127.0.0.1", emulator.port());
    const auto list = plain.Get(
        (std::string("/listFiles.action?folderId=-11&") + kClientFacts).c_str(),
        {{"Date", date},
         {"sessionKey", *key},
         {"Signature",
          hmacSha1Hex(*secret, "SessionKey=" + *key + "&Operate=GET&RequestURI=/listFiles.action&Date=" + date)}});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->status, 200) << list->body;
    EXPECT_THAT(texts(list->body, "name"), ElementsAre("Documents", "Music", "Photos", "notes.md"));
}

// Served on another address of the machine, the service's certificate names that address, so a
// client verifying it signs in there; a host that is not a numeric address is refused at start.
TEST(EmulatorDemoTest, AnotherAddressIsServedWithACertificateNamingIt) {
    TemporarySandbox sandbox;
    emu::Emulator::Options options;
    options.dataDir = sandbox.home() + "/data";
    options.host = "127.0.0.2";
    emu::Emulator emulator(options);
    ASSERT_TRUE(emulator.start());
    EXPECT_EQ(emulator.baseUrl(), "http://127.0.0.2:" + std::to_string(emulator.port()));
    httplib::SSLClient tls("127.0.0.2", emulator.port());
    tls.set_ca_cert_path(emulator.caFile().c_str());
    tls.enable_server_certificate_verification(true);
    const auto signIn =
        tls.Get((std::string("/userLogin.action?loginName=demo&password=velto-demo-2026&") + kClientFacts).c_str());
    ASSERT_TRUE(signIn) << httplib::to_string(signIn.error());
    EXPECT_EQ(signIn->status, 200) << signIn->body;
    emulator.stop();

    options.dataDir = sandbox.home() + "/named";
    options.host = "cloud,IP:10.0.0.1";
    emu::Emulator named(options);
    EXPECT_FALSE(named.start());
}

TEST_F(EmulatorTest, PasswordSignInOverTlsIssuesASessionThatSignsPlainRequests) {
    const Answer signIn = this->signIn("loginName=alice&password=alice-pass");
    ASSERT_EQ(signIn.status, 200) << signIn.body;
    EXPECT_TRUE(emulator().lastRequest()->secure);
    EXPECT_EQ(text(signIn.body, "loginName"), "alice");
    EXPECT_EQ(text(signIn.body, "keepAlive"), "600");
    EXPECT_TRUE(text(signIn.body, "eAccessToken"));
    // The client derives the server clock from the answer's Date header.
    EXPECT_TRUE(std::regex_match(signIn.header("Date"),
                                 std::regex("[A-Z][a-z]{2}, \\d\\d [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d GMT")));
    const Session s{*text(signIn.body, "sessionKey"), *text(signIn.body, "sessionSecret")};

    const Answer user = get("/getUserInfo.action", "", s);
    ASSERT_EQ(user.status, 200) << user.body;
    EXPECT_FALSE(emulator().lastRequest()->secure);
    EXPECT_EQ(text(user.body, "loginName"), "alice");
}

TEST_F(EmulatorTest, SignInIsRefusedOverPlainHttp) {
    httplib::Client plain("127.0.0.1", emulator().port());
    const auto result =
        plain.Get((std::string("/userLogin.action?loginName=alice&password=alice-pass&") + kClientFacts).c_str());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);
    EXPECT_FALSE(text(result->body, "sessionKey"));
}

TEST_F(EmulatorTest, SignInFailuresAnswerTheErrorElement) {
    const struct {
        const char* params;
        const char* code;
    } cases[] = {
        {"loginName=alice&password=wrong", "InvalidPassword"},
        {"loginName=nobody&password=alice-pass", "NoSuchUser"},
        {"loginName=alice", "InvalidArgument"},
    };
    for (const auto& c : cases) {
        const Answer answer = signIn(c.params);
        EXPECT_EQ(answer.status, 400) << c.params;
        EXPECT_EQ(answer.errorCode(), c.code) << c.params;
        EXPECT_TRUE(text(answer.body, "message")) << c.params;
    }
}

TEST_F(EmulatorTest, AccessTokenSignInOpensAnotherSession) {
    const Answer password = signIn("loginName=alice&password=alice-pass");
    const auto token = text(password.body, "eAccessToken");
    ASSERT_TRUE(token);

    httplib::SSLClient tls("127.0.0.1", emulator().port());
    tls.set_ca_cert_path(emulator().caFile().c_str());
    tls.enable_server_certificate_verification(true);
    const auto byToken =
        tls.Get(("/loginByOpenVeltoAccessToken.action?accessToken=" + *token + "&" + kClientFacts).c_str());
    ASSERT_TRUE(byToken);
    ASSERT_EQ(byToken->status, 200) << byToken->body;
    EXPECT_EQ(text(byToken->body, "loginName"), "alice");
    EXPECT_EQ(text(byToken->body, "getFileDiffSpan"), "300");
    EXPECT_NE(text(byToken->body, "sessionKey"), text(password.body, "sessionKey"));
    const Session s{*text(byToken->body, "sessionKey"), *text(byToken->body, "sessionSecret")};
    EXPECT_EQ(get("/getUserInfo.action", "", s).status, 200);

    const auto bad =
        tls.Get((std::string("/loginByOpenVeltoAccessToken.action?accessToken=nope&") + kClientFacts).c_str());
    ASSERT_TRUE(bad);
    EXPECT_EQ(text(bad->body, "code"), "UserInvalidOpenToken");
}

TEST_F(EmulatorTest, RefusesBadSignaturesAndSessions) {
    const Session s = session();
    const Session expired = session();
    ASSERT_TRUE(emulator().expireSession(expired.key));
    const struct {
        const char* what;
        Signing signing;
        const char* code;
    } cases[] = {
        {"wrong secret", {s.key, "not-the-secret"}, "InvalidSignature"},
        {"signed over another date", {s.key, s.secret, "Thu, 01 Jan 1970 00:00:00 GMT"}, "InvalidSignature"},
        {"unknown session key", {"0123456789abcdef", s.secret}, "InvalidSessionKey"},
        {"no session key", {s.key, s.secret, "", false}, "InvalidSessionKey"},
        {"expired session", {expired.key, expired.secret}, "InvalidSessionKey"},
    };
    for (const auto& c : cases) {
        const Answer answer = signedCall("GET", "/listFiles.action", "folderId=-11", c.signing);
        EXPECT_EQ(answer.status, 400) << c.what;
        EXPECT_EQ(answer.errorCode(), c.code) << c.what << ": " << answer.body;
        EXPECT_FALSE(text(answer.body, "listFiles")) << c.what;
    }
    EXPECT_EQ(get("/listFiles.action", "folderId=-11", s).status, 200);
}

// The signature covers the Date header, so a request signed without a readable one is refused, and
// one whose date is more than 15 minutes from the service's clock (a captured request sent again
// later) is refused with the reason; any of the three HTTP date forms is read.
TEST_F(EmulatorTest, RefusesASignedRequestWithoutAReadableOrCurrentDate) {
    const Session s = session();
    const auto at = [](std::int64_t offset, const char* format) {
        const std::time_t time = std::time(nullptr) + offset;
        std::tm tm{};
        gmtime_r(&time, &tm);
        char text[64];
        std::strftime(text, sizeof text, format, &tm);
        return std::string(text);
    };
    const char* kRfc1123 = "%a, %d %b %Y %H:%M:%S GMT";
    const struct {
        std::string date;
        bool admitted;
    } cases[] = {
        {"", false},
        {"not a date", false},
        {"Thu, 31 Feb 2026 10:00:00 GMT", false},
        {at(0, kRfc1123) + " trailing", false},
        {at(0, "%a, %d %b %Y 25:%M:%S GMT"), false},
        {at(0, kRfc1123), true},
        {at(0, "%A, %d-%b-%y %H:%M:%S GMT"), true},
        {at(0, "%a %b %e %H:%M:%S %Y"), true},
        {at(-14 * 60, kRfc1123), true},
        {at(14 * 60, kRfc1123), true},
        {at(-16 * 60, kRfc1123), false},
        {at(16 * 60, kRfc1123), false},
        {at(-2 * 365 * 86400, kRfc1123), false},
    };
    for (const auto& c : cases) {
        Signing signing{s.key, s.secret};
        signing.dateHeader = c.date;
        const Answer answer = signedCall("GET", "/listFiles.action", "folderId=-11", signing);
        EXPECT_EQ(answer.status, c.admitted ? 200 : 400) << c.date << ": " << answer.body;
        if (!c.admitted) {
            EXPECT_EQ(answer.errorCode(), "InvalidSignature") << c.date;
        }
    }
    Signing old{s.key, s.secret};
    old.dateHeader = at(-2 * 365 * 86400, kRfc1123);
    EXPECT_EQ(text(signedCall("GET", "/listFiles.action", "folderId=-11", old).body, "message"),
              "请求时间与服务器时间相差超过15分钟，请校准手机时间后重试");
    // The upload data address admits the same way.
    httplib::Client client("127.0.0.1", emulator().port());
    const std::string signedText = "SessionKey=" + s.key + "&Operate=PUT&RequestURI=/uploadFileData.action&Date=not a date";
    const auto put = client.Put(
        "/uploadFileData.action",
        {{"sessionKey", s.key}, {"Date", "not a date"}, {"Signature", hmacSha1Hex(s.secret, signedText)}}, "a",
        "application/octet-stream");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 400);
    EXPECT_EQ(text(put->body, "code"), "InvalidSignature");
}

// A name that is not UTF-8, holds a control character or a noncharacter (which XML cannot carry or
// the client cannot show), or is "." or "..", would make its folder's listing ill-formed or hide it.
TEST_F(EmulatorTest, RefusesNamesThatCouldNotStandInAListing) {
    const Session s = session();
    const std::string docs = idOf("-11", "Docs", s);
    const std::string file = idOf(docs, "a.txt", s);
    for (const char* bad : {"%FF", "a%00b", "a%0Db", "a%0Ab", "%C0%AF", "%ED%A0%80", "%F4%90%80%80", "a%E6%97",
                            "note%EF%BF%BE.txt", "note%EF%BF%BF.txt", "a%01b", "a%1Bb", "a%7Fb", "a%C2%85b",
                            "a%C2%9Fb", "a%EF%B7%90b", "a%F0%9F%BF%BEb", ".", ".."}) {
        const std::string name = bad;
        for (const auto& [path, params] : std::vector<std::pair<std::string, std::string>>{
                 {"/createFolder.action", "parentFolderId=" + docs + "&folderName=" + name},
                 {"/renameFile.action", "fileId=" + file + "&destFileName=" + name},
                 {"/createUploadFile.action", "parentFolderId=" + docs + "&fileName=" + name + "&size=1"},
                 {"/createFolder.action", "parentFolderId=-12&relativePath=Camera/" + name + "&folderName=x"},
             }) {
            const Answer answer = post(path, params, s);
            EXPECT_EQ(answer.status, 400) << path << " " << name;
            EXPECT_EQ(answer.errorCode(), "InvalidArgument") << path << " " << name << ": " << answer.body;
        }
    }
    const Answer listing = get("/listFiles.action", "folderId=" + docs, s);
    ASSERT_EQ(listing.status, 200);
    EXPECT_THAT(texts(listing.body, "name"), ElementsAre("Sub", "a.txt", "b.txt", "C.txt"));
    // Any other UTF-8 text is a name.
    EXPECT_EQ(post("/createFolder.action", "parentFolderId=" + docs + "&folderName=%E6%96%87%E4%BB%B6", s).status, 200);
    EXPECT_THAT(texts(get("/listFiles.action", "folderId=" + docs, s).body, "name"), testing::Contains("文件"));
}

// Names stored before they were refused are listed with U+FFFD in place of what XML cannot carry:
// the folder's listing stays well-formed and keeps its other entries.
TEST_F(EmulatorTest, ListingStaysWellFormedWhateverANameHolds) {
    const Session s = session();
    for (const std::string name : {"note\xEF\xBF\xBE.txt", "a\x01\x1B" "b.txt", "bad\xFF.txt", "ok.txt"})
        ASSERT_TRUE(emulator().addPhoto("alice", name, 1700000000, std::nullopt));
    const std::string photos = idOf("-11", "Photos", s);
    const Answer listing = get("/listFiles.action", "folderId=" + photos, s);
    ASSERT_EQ(listing.status, 200);
    EXPECT_THAT(texts(listing.body, "name"), testing::UnorderedElementsAre("note\xEF\xBF\xBD.txt",
                                                                            "a\xEF\xBF\xBD\xEF\xBF\xBD" "b.txt",
                                                                            "bad\xEF\xBF\xBD.txt", "ok.txt"));
    for (const char* unfit : {"\xEF\xBF\xBE", "\x01", "\x1B", "\xFF"})
        EXPECT_EQ(listing.body.find(unfit), std::string::npos);
}

// The addresses of a stored picture carry the token the service issued with the owner's listing;
// without it, with another file's or from another account, the picture is refused.
TEST_F(EmulatorTest, StoredPicturesAreServedOnlyAtTheAddressesTheOwnersListingGives) {
    const std::string jpeg = emu::Emulator::thumbnailBytes(emu::Emulator::kJpegThumbnail);
    const auto alices = emulator().addPhoto("alice", "a.jpg", 1700000000, std::nullopt, jpeg);
    const auto bobs = emulator().addPhoto("bob", "b.jpg", 1700000000, std::nullopt, jpeg);
    ASSERT_TRUE(alices && bobs);
    const auto iconOf = [&](const std::string& login) {
        const Session s = session(login);
        const Answer listing = get("/listFiles.action", "folderId=" + idOf("-11", "Photos", s), s);
        const auto large = text(listing.body, "largeUrl");
        EXPECT_TRUE(large) << listing.body;
        const std::string prefix = "http://127.0.0.1:" + std::to_string(emulator().port());
        return large && large->starts_with(prefix) ? large->substr(prefix.size()) : std::string();
    };
    const std::string alicePath = iconOf("alice");
    const std::string bobPath = iconOf("bob");
    const std::string aliceId = std::to_string(*alices), bobId = std::to_string(*bobs);
    ASSERT_TRUE(alicePath.starts_with("/thumbnail/" + aliceId + "-large-")) << alicePath;

    httplib::Client client("127.0.0.1", emulator().port());
    const auto status = [&](const std::string& path) {
        const auto answer = client.Get(path.c_str());
        return answer ? answer->status : 0;
    };
    const auto served = client.Get(alicePath.c_str());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(status(emulator().storedPicturePath(*alices, "large")), 200);

    std::string borrowed = bobPath;   // Bob's token on Alice's file id
    borrowed.replace(std::string("/thumbnail/").size(), bobId.size(), aliceId);
    for (const std::string& path : {"/thumbnail/" + aliceId + "-large/photo.png", "/thumbnail/" + aliceId + "-large-0/photo.png",
                                    borrowed, "/picture/" + aliceId + "/large.jpg", "/picture/" + aliceId + "-x/large.jpg"}) {
        EXPECT_EQ(status(path), 403) << path;
    }
    // Addresses of other keys still serve the fixed test pictures.
    EXPECT_EQ(status(emulator().thumbnailPath("any-key", emu::Emulator::kPngThumbnail)), 200);
}

// Whatever way an entry enters the private space, its shares and those of everything below it end:
// a shared folder restored from the recycle bin into the space, a shared file restored into a
// folder that moved into the space while the file was deleted. A private file's pictures are served
// only while its owner has the space open, whoever kept their addresses.
TEST_F(EmulatorTest, EveryWayIntoThePrivateSpaceEndsTheSharesOfWhatEnters) {
    const std::string jpeg = emu::Emulator::thumbnailBytes(emu::Emulator::kJpegThumbnail);
    ASSERT_TRUE(emulator().addPhoto("alice", "p.jpg", 1700000000, std::nullopt, jpeg));
    const Session a = session("alice");
    const Session b = session("bob");
    ASSERT_EQ(get("/getSafeAccessKey.action", "", a).status, 200);
    const auto key = emulator().lastTextMessage("13900000001");
    ASSERT_TRUE(key);
    ASSERT_EQ(get("/safeAccessKeyLogin.action", "accessKey=" + *key, a).status, 200);

    const std::string pics = idOf("-11", "Pics", a), docs = idOf("-11", "Docs", a), photos = idOf("-11", "Photos", a);
    const std::string sub = idOf(docs, "Sub", a), deep = idOf(sub, "deep.txt", a), photo = idOf(photos, "p.jpg", a);
    std::map<std::string, std::int64_t> shareOf;
    {
        emu::Store store(sandbox_.home() + "/data");
        const auto alice = store.userByLogin("alice");
        const auto bob = store.userByLogin("bob");
        ASSERT_TRUE(alice && bob);
        for (const std::string& id : {pics, deep, photos})
            shareOf[id] = emu::addShare(store, {alice->id, std::stoll(id), 1, 1, 1, 1700000000}, {bob->id});
    }
    const auto received = [&] { return texts(get("/listBeSharedFiles.action", "", b).body, "name"); };
    const auto inShare = [&](const std::string& folder) {
        return get("/listShareFilesDir.action", "shareId=" + std::to_string(shareOf[folder]) + "&folderId=" + folder, b);
    };
    ASSERT_THAT(received(), testing::UnorderedElementsAre("Pics", "deep.txt", "Photos"));
    ASSERT_THAT(texts(inShare(pics).body, "name"), testing::UnorderedElementsAre("x.jpg", "y.png"));
    const auto large = text(inShare(photos).body, "largeUrl");
    ASSERT_TRUE(large);
    const std::string picture = large->substr(large->find("/thumbnail/"));
    httplib::Client plain("127.0.0.1", emulator().port());
    const auto status = [&](const std::string& path) {
        const auto got = plain.Get(path.c_str());
        return got ? got->status : 0;
    };
    ASSERT_EQ(status(picture), 200);

    // A shared folder deleted and restored into the space.
    ASSERT_EQ(post("/deleteFolder.action", "folderId=" + pics, a).status, 200);
    ASSERT_EQ(post("/restoreFolderFromRecycleBin.action", "folderId=" + pics + "&destParentFolderId=-10", a).status, 200);
    // A shared file deleted, its folder moved into the space, the file restored where it was.
    ASSERT_EQ(post("/deleteFile.action", "fileId=" + deep, a).status, 200);
    ASSERT_EQ(post("/moveFolder.action", "folderId=" + sub + "&destParentFolderId=-10", a).status, 200);
    ASSERT_EQ(post("/restoreFileFromRecycleBin.action", "fileId=" + deep, a).status, 200);
    // A shared folder of pictures moved in: the addresses the recipient kept serve nothing once the space is locked.
    ASSERT_EQ(post("/moveFolder.action", "folderId=" + photos + "&destParentFolderId=-10", a).status, 200);

    EXPECT_THAT(received(), IsEmpty());
    for (const std::string& folder : {pics, photos}) {
        const Answer listed = inShare(folder);
        EXPECT_NE(listed.status, 200) << folder;
        EXPECT_EQ(listed.body.find("<name>"), std::string::npos) << listed.body;
    }
    EXPECT_THAT(texts(get("/listShareFiles.action", "", a).body, "name"), IsEmpty()) << "the owner's list agrees";
    EXPECT_EQ(status(picture), 200) << "the owner has the space open";
    ASSERT_TRUE(emulator().expireSafeAccess(a.key));
    EXPECT_EQ(status(picture), 403);
    EXPECT_EQ(status(emulator().storedPicturePath(std::stoll(photo), "large")), 403);
}

// A download address fetched unsigned, as a player fetches it, serves only while what granted it
// holds: the share it came through, the file's place outside the private space, the file itself and
// the session that asked for it.
TEST_F(EmulatorTest, ATokenAddressEndsWithWhatGrantedIt) {
    const Session a = session("alice");
    ASSERT_EQ(get("/getSafeAccessKey.action", "", a).status, 200);
    const auto key = emulator().lastTextMessage("13900000001");
    ASSERT_TRUE(key);
    ASSERT_EQ(get("/safeAccessKeyLogin.action", "accessKey=" + *key, a).status, 200);
    httplib::Client plain("127.0.0.1", emulator().port());
    const auto fetch = [&](const std::string& path) {
        const auto got = plain.Get(path.c_str());
        return got ? std::pair(got->status, got->body) : std::pair(0, std::string());
    };
    const struct {
        const char* ending;
        bool shared;   // asked through a share by bob; else alice's own address
        std::function<void(const Session& asker, const std::string& file, std::int64_t share)> end;
    } cases[] = {
        {"the share cancelled", true,
         [&](const Session&, const std::string&, std::int64_t share) {
             ASSERT_EQ(post("/cancelShareFile.action", "shareId=" + std::to_string(share), a).status, 200);
         }},
        {"the file moved into the private space", true,
         [&](const Session&, const std::string& file, std::int64_t) {
             ASSERT_EQ(post("/moveFile.action", "fileId=" + file + "&destParentFolderId=-10", a).status, 200);
         }},
        {"the owner's own file moved into the private space", false,
         [&](const Session&, const std::string& file, std::int64_t) {
             ASSERT_EQ(post("/moveFile.action", "fileId=" + file + "&destParentFolderId=-10", a).status, 200);
         }},
        {"the file deleted and the recycle bin emptied", true,
         [&](const Session&, const std::string& file, std::int64_t) {
             ASSERT_EQ(post("/deleteFile.action", "fileId=" + file, a).status, 200);
             ASSERT_EQ(post("/emptyRecycleBin.action", "", a).status, 200);
         }},
        {"the asker signed out", true,
         [&](const Session& asker, const std::string&, std::int64_t) {
             ASSERT_EQ(get("/userLogout.action", "", asker).status, 200);
         }},
    };
    int made = 0;
    for (const auto& c : cases) {
        std::int64_t file = 0, share = 0;
        {
            emu::Store store(sandbox_.home() + "/data");
            const auto alice = store.userByLogin("alice");
            const auto bob = store.userByLogin("bob");
            ASSERT_TRUE(alice && bob);
            file = store.addFile(alice->id, emu::kRootFolder, "shared-" + std::to_string(++made) + ".txt",
                                 "alice's bytes", false, 1700000000);
            if (c.shared) share = emu::addShare(store, {alice->id, file, 1, 1, 1, 1700000000}, {bob->id});
        }
        const Session asker = c.shared ? session("bob") : a;
        const Answer url = get("/getFileDownloadUrl.action",
                               "fileId=" + std::to_string(file) +
                                   (c.shared ? "&dt=1&shareId=" + std::to_string(share) : std::string()),
                               asker);
        const auto address = text(url.body, "fileDownloadUrl");
        ASSERT_TRUE(address) << c.ending << ": " << url.body;
        const std::string path = address->substr(address->find("/downloadFile.action"));
        ASSERT_EQ(fetch(path), std::pair(200, std::string("alice's bytes"))) << c.ending;
        c.end(asker, std::to_string(file), share);
        EXPECT_EQ(fetch(path).first, 404) << c.ending;
    }
    // An address whose grant holds still serves after all that.
    const Answer own = get("/getFileDownloadUrl.action", "fileId=" + idOf("-11", "song.mp3", a), a);
    const auto address = text(own.body, "fileDownloadUrl");
    ASSERT_TRUE(address) << own.body;
    EXPECT_EQ(fetch(address->substr(address->find("/downloadFile.action"))), std::pair(200, std::string("la")));
}

// The web pages take an address to go on to as a web address whatever the case of its scheme, and
// nothing that is not one.
TEST_F(EmulatorTest, WebPagesTakeAWebAddressWhateverTheCaseOfItsScheme) {
    const Session s = session();
    httplib::Client plain("127.0.0.1", emulator().port());
    const auto encoded = [](const std::string& text) { return platform::text::percentEncode(text); };
    for (const auto& [target, followed] : std::vector<std::pair<std::string, bool>>{
             {"HTTPS://example.test/a", true}, {"Http://example.test/b?c=d", true}, {"/main.action", true},
             {"ftp://example.test/x", false}, {"javascript:alert(1)", false}, {"example.test/c", false}}) {
        SCOPED_TRACE(target);
        const auto signedIn = plain.Get("/ssoLogin.action?sessionKey=" + encoded(s.key) + "&redirectUrl=" + encoded(target));
        ASSERT_TRUE(signedIn);
        EXPECT_EQ(signedIn->status, followed ? 302 : 200);
        EXPECT_EQ(signedIn->get_header_value("Location"), followed ? target : "");
        const auto feedback = plain.Get("/feedback/wapIndex.do?reURL=" + encoded(target));
        ASSERT_TRUE(feedback);
        const bool linked = feedback->body.find("返回") != std::string::npos;
        EXPECT_EQ(linked, followed && target.front() != '/') << feedback->body;
    }
}

// A user who is done with an address (a cast that stopped) ends it; another user cannot end it, and
// the answer says nothing of whether an address was ended.
TEST_F(EmulatorTest, AnAddressEndsWhenItsOwnUserSaysItIsDone) {
    const Session a = session("alice"), b = session("bob");
    httplib::Client plain("127.0.0.1", emulator().port());
    const Answer own = get("/getFileDownloadUrl.action", "fileId=" + idOf("-11", "song.mp3", a), a);
    const auto address = text(own.body, "fileDownloadUrl");
    ASSERT_TRUE(address) << own.body;
    const std::string path = address->substr(address->find("/downloadFile.action"));
    const auto status = [&] {
        const auto got = plain.Get(path.c_str());
        return got ? got->status : 0;
    };
    const std::string done = "fileDownloadUrl=" + platform::text::percentEncode(*address);
    ASSERT_EQ(status(), 200);
    EXPECT_EQ(post("/endFileDownloadUrl.action", done, b).status, 200);
    EXPECT_EQ(status(), 200) << "another user's ask";
    EXPECT_EQ(post("/endFileDownloadUrl.action", done, a).status, 200);
    EXPECT_EQ(status(), 404);
    EXPECT_EQ(post("/endFileDownloadUrl.action", done, a).status, 200) << "an address already ended";
    EXPECT_EQ(post("/endFileDownloadUrl.action", "fileDownloadUrl=http%3A%2F%2Fx%2Fplay%2F1", a).status, 400);
}

// On a full disk a person still signs in, and the session is used and ended as any other; a write
// the person asks for is refused saying why. The data folder is a small tmpfs of a mount namespace
// of this process's own (skipped where none can be made).
TEST_F(EmulatorTest, ASignInGoesOnOnAFullDiskAndAWriteSaysWhy) {
    emulator().stop();
    const std::string data = sandbox_.home() + "/data";
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", data.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "no mount namespace or tmpfs: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{data};
    restart(std::chrono::milliseconds(10000));
    emulator().stop();   // its log is written back: nothing is held open to grow into
    const std::string filler = data + "/filler";
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(64 * 1024, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    restart(std::chrono::milliseconds(10000));

    const Answer signIn = this->signIn("loginName=alice&password=alice-pass");
    ASSERT_EQ(signIn.status, 200) << signIn.body;
    const Session s{text(signIn.body, "sessionKey").value_or(""), text(signIn.body, "sessionSecret").value_or("")};
    EXPECT_EQ(get("/getUserInfo.action", "", s).status, 200);
    const Answer folder = post("/createFolder.action", "parentFolderId=-11&folderName=new", s);
    EXPECT_NE(folder.status, 200);
    EXPECT_EQ(text(folder.body, "code"), "InsufficientStorageSpace") << folder.body;
    EXPECT_NE(folder.body.find("存储空间不足"), std::string::npos) << folder.body;
    EXPECT_EQ(get("/userLogout.action", "", s).status, 200);
    EXPECT_NE(get("/getUserInfo.action", "", s).status, 200) << "the ended session";

    // With space back, the next sign-in is stored as usual.
    std::filesystem::remove(filler);
    const Answer again = this->signIn("loginName=alice&password=alice-pass");
    ASSERT_EQ(again.status, 200) << again.body;
    emulator().stop();
    emu::Store store(data);
    const auto stored = [&](const std::string& key) {
        return store.prepare("SELECT 1 FROM sessions WHERE key_digest = ?").bind(emu::crypto::sha256Hex(key)).step();
    };
    EXPECT_TRUE(stored(text(again.body, "sessionKey").value_or("")));
    EXPECT_FALSE(stored(s.key)) << "a session ended on the full disk, after a restart";
}

// What writes cut short by a kill left in the content folder goes at the next start; the users'
// files there, old and new, are their owner's alone, in folders that are too.
TEST_F(EmulatorTest, AStartRemovesCutWritesAndKeepsContentsToTheOwner) {
    emulator().stop();
    const std::filesystem::path data = sandbox_.home() + "/data", content = data / "content";
    for (const char* name : {"incoming-0123abcd.partial", "0123456789abcdef0123456789abcdef.partial"})
        std::ofstream(content / name) << "BEGIN:VCARD\nEND:VCARD\n";
    const auto old = content / "00112233445566778899aabbccddeeff";
    std::ofstream(old) << "old";
    namespace fs = std::filesystem;
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(content, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    restart(std::chrono::milliseconds(10000));

    std::vector<std::string> partials;
    for (const auto& item : fs::directory_iterator(content))
        if (item.path().extension() == ".partial") partials.push_back(item.path().filename());
    EXPECT_THAT(partials, IsEmpty());
    const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(old), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(content), fs::perms::owner_all);
    EXPECT_EQ(mode(data), fs::perms::owner_all);
    // A file uploaded now.
    const Session s = session();
    const Answer created = post("/createUploadFile.action",
                                "parentFolderId=-11&fileName=new.txt&size=3&md5=" + emu::crypto::md5Hex("new"), s);
    ASSERT_EQ(created.status, 200) << created.body;
    const std::string md5 = emu::crypto::md5Hex("new");
    {
        emu::Store store(data);
        ASSERT_FALSE(fs::exists(store.contentPath(md5)));
    }
    const auto upload = text(created.body, "uploadFileId");
    ASSERT_TRUE(upload);
    const Answer put = putUploadData(*upload, "new", s);
    ASSERT_EQ(put.status, 200) << put.body;
    EXPECT_EQ(mode(content / ("upload-" + *upload + ".part")), fs::perms::owner_read | fs::perms::owner_write);
}

// A stranger asking binding codes for someone's number, in any spelling, spends its own budget and
// the number's budget for others, never the owner's: the owner still gets the codes of its space.
TEST_F(EmulatorTest, AStrangersCodeRequestsDoNotBlockTheOwnersCodes) {
    const Session a = session("alice");
    const Session b = session("bob");
    const char* spellings[] = {"+86 139 0000 0001", "139-0000-0001", "0086\xE3\x80\x80" "13900000001",
                               "\xEF\xBC\x8B\xEF\xBC\x98\xEF\xBC\x96" "13900000001", "\xEF\xBC\x91" "3900000001"};
    for (const char* spelling : spellings) {
        ASSERT_EQ(post("/userVerifyApply.action", std::string("mobile=") + platform::text::percentEncode(spelling), b).status,
                  200)
            << spelling;
        EXPECT_EQ(emulator().lastTextMessage("13900000001").value_or("").size(), 6u) << spelling;
    }
    const Answer refused = post("/userVerifyApply.action", "mobile=13900000001", b);
    EXPECT_EQ(refused.errorCode(), "TooManyRequests");
    EXPECT_THAT(refused.body, ::testing::HasSubstr("获取验证码过于频繁，请10分钟后再试"));
    // The owner's own codes to the number it bound.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(get("/getSafeAccessKey.action", "", a).status, 200) << i;
    EXPECT_EQ(emulator().lastTextMessage("13900000001").value_or("").size(), 4u);
    EXPECT_EQ(get("/getSafeAccessKey.action", "", a).errorCode(), "TooManyRequests") << "its own budget";
}

TEST_F(EmulatorTest, LogoutEndsTheSessionAndKeepAliveAnswersEmpty) {
    const Session s = session();
    const Answer keep = get("/keepUserSession.action", "", s);
    EXPECT_EQ(keep.status, 200);
    EXPECT_THAT(keep.body, IsEmpty());
    EXPECT_EQ(get("/userLogout.action", "", s).status, 200);
    EXPECT_EQ(get("/keepUserSession.action", "", s).errorCode(), "InvalidSessionKey");
}

TEST_F(EmulatorTest, RefusesMissingOrMalformedParameters) {
    const Session s = session();
    EXPECT_EQ(get("/listFiles.action", "recursive=0", s).errorCode(), "InvalidArgument");
    EXPECT_EQ(get("/listFiles.action", "folderId=root", s).errorCode(), "InvalidArgument");
    EXPECT_EQ(get("/listFiles.action", "folderId=-11&orderBy=colour", s).errorCode(), "InvalidArgument");
    EXPECT_EQ(signedCall("GET", "/listFiles.action", "folderId=-11", {s.key, s.secret}, false).errorCode(),
              "InvalidArgument");
    EXPECT_EQ(post("/getBatchUserInfo.action", "", s).errorCode(), "InvalidArgument");
}

TEST_F(EmulatorTest, UnknownPathsAndMethodsAnswer404) {
    const Session s = session();
    const Answer unknown = get("/noSuchOperation.action", "", s);
    EXPECT_EQ(unknown.status, 404);
    EXPECT_FALSE(unknown.errorCode());
    EXPECT_EQ(emulator().requestCount("/noSuchOperation.action"), 1);
    EXPECT_EQ(post("/listFiles.action", "folderId=-11", s).status, 404);
    EXPECT_EQ(get("/searchFile.action", "folderId=-11", s).status, 404);
}

TEST_F(EmulatorTest, ListsAFolderFilteredSortedAndPaged) {
    const Session s = session();
    const std::string docs = idOf("-11", "Docs", s);
    const struct {
        const char* params;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"Sub", "a.txt", "b.txt", "C.txt"}},
        {"&orderBy=filename&descending=true", {"Sub", "C.txt", "b.txt", "a.txt"}},
        {"&orderBy=filesize&descending=false", {"Sub", "C.txt", "b.txt", "a.txt"}},
        {"&orderBy=filesize&descending=true", {"Sub", "a.txt", "b.txt", "C.txt"}},
        {"&fileType=1", {"a.txt", "b.txt", "C.txt"}},
        {"&fileType=2", {"Sub"}},
        {"&pageSize=2&pageNum=2&orderBy=filename&descending=false", {"b.txt", "C.txt"}},
        {"&pageSize=2&pageNum=3", {}},
        {"&pageSize=3&pageNum=4611686018427387904", {}},
    };
    for (const auto& c : cases) {
        const Answer answer = get("/listFiles.action", "folderId=" + docs + c.params, s);
        ASSERT_EQ(answer.status, 200) << c.params << answer.body;
        EXPECT_EQ(texts(answer.body, "name"), c.names) << c.params;
        if (std::string(c.params).find("pageSize") != std::string::npos) {
            EXPECT_EQ(text(answer.body, "count"), "4") << c.params;
        }
    }

    const Answer root = get("/listFiles.action", "folderId=-11", s);
    EXPECT_THAT(texts(root.body, "name"), ElementsAre("Docs", "Pics", "song.mp3"));
    const Answer pictures =
        get("/listFiles.action", "folderId=" + idOf("-11", "Pics", s) + "&fileType=1&mediaType=1", s);
    EXPECT_THAT(texts(pictures.body, "name"), ElementsAre("x.jpg", "y.png"));
}

TEST_F(EmulatorTest, ListsFileRecordsAndNestsRecursiveListings) {
    const Session s = session();
    const std::string docs = idOf("-11", "Docs", s);
    const Answer listing = get("/listFiles.action", "folderId=" + docs + "&fileType=1&pageSize=1", s);
    EXPECT_TRUE(std::regex_search(
        listing.body,
        std::regex("<file><id>\\d{11}</id><parentFolderId>" + docs +
                   "</parentFolderId><name>a.txt</name><size>4</size><md5>74b87337454200d4d33f80c4663dc5e5</md5>"
                   "<createDate>\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d</createDate><lastOpTime>[^<]+</lastOpTime>"
                   "<rev>1</rev><starLabel>1</starLabel><mediaType>4</mediaType></file>")))
        << listing.body;
    // The folder's revision counts its changes; the folder record reports the same one.
    const Answer info = get("/getFolderInfo.action", "folderId=" + docs, s);
    EXPECT_EQ(text(listing.body, "lastRev"), text(info.body, "rev"));

    const Answer tree = get("/listFiles.action", "folderId=-11&recursive=1", s);
    EXPECT_TRUE(std::regex_search(tree.body, std::regex("<name>Sub</name>.*?<fileList><file>.*?<name>deep.txt</name>")))
        << tree.body;
    EXPECT_THAT(texts(tree.body, "name"), ElementsAre("Docs", "Sub", "deep.txt", "a.txt", "b.txt", "C.txt", "Pics",
                                                      "x.jpg", "y.png", "song.mp3"));
}

TEST_F(EmulatorTest, AnswersFolderAndFileRecordsByIdOrPath) {
    const Session s = session();
    const std::string docs = idOf("-11", "Docs", s);
    const std::string aFile = idOf(docs, "a.txt", s);

    const Answer byPath = get("/getFolderInfo.action", "folderId=-11&folderPath=Docs/Sub", s);
    EXPECT_EQ(text(byPath.body, "name"), "Sub");
    EXPECT_EQ(text(byPath.body, "parentFolderId"), docs);
    const Answer root = get("/getFolderInfo.action", "folderId=-11", s);
    EXPECT_EQ(text(root.body, "id"), "-11");

    const Answer file = get("/getFileInfo.action", "fileId=" + aFile + "&mediaAttr=1&iconOption=15", s);
    EXPECT_NE(file.body.find("<fileInfo><id>" + aFile + "</id>"), std::string::npos) << file.body;
    EXPECT_EQ(text(file.body, "size"), "4");
    EXPECT_EQ(text(get("/getFileInfo.action", "fileId=0&relativePath=Docs/Sub/deep.txt", s).body, "name"), "deep.txt");
    EXPECT_EQ(file.body.find("<icon>"), std::string::npos);   // a text file has no icons

    // A picture's record and listing carry its icon addresses in four sizes, each a picture.
    const std::string pics = idOf("-11", "Pics", s);
    const std::string picture = idOf(pics, "x.jpg", s);
    const Answer info = get("/getFileInfo.action", "fileId=" + picture, s);
    const Answer listing = get("/listFiles.action", "folderId=" + pics, s);
    for (const char* size : {"smallUrl", "mediumUrl", "max600", "largeUrl"}) {
        SCOPED_TRACE(size);
        const std::string address = text(info.body, size).value_or("");
        ASSERT_FALSE(address.empty()) << info.body;
        EXPECT_THAT(texts(listing.body, size), testing::Contains(address));
        const std::string path = address.substr(address.find("/thumbnail/"));
        httplib::Client client("127.0.0.1", emulator_->port());
        const auto answer = client.Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_TRUE(answer->get_header_value("Content-Type").starts_with("image/"));
    }

    const std::string bobFile = idOf("-11", "bob.txt", session("bob"));
    const struct {
        const char* path;
        std::string params;
    } missing[] = {
        {"/getFolderInfo.action", "folderId=" + aFile},  // a file is no folder
        {"/getFileInfo.action", "fileId=" + docs},       // and a folder no file
        {"/getFileInfo.action", "fileId=" + bobFile},    // another user's file
        {"/getFileInfo.action", "fileId=0&relativePath=Docs/none.txt"},
        {"/listFiles.action", "folderId=99999999999"},
    };
    for (const auto& m : missing) EXPECT_EQ(get(m.path, m.params, s).errorCode(), "FileNotFound") << m.params;
}

TEST_F(EmulatorTest, SearchesByNameFromThePostedForm) {
    const Session s = session();
    const Answer all = post("/searchFile.action",
                            "folderId=0&recursive=1&fileName=TXT&fileType=0&mediaType=0&mediaAttr=0&iconOption=15"
                            "&orderBy=&descending=false",
                            s);
    ASSERT_EQ(all.status, 200) << all.body;
    EXPECT_THAT(texts(all.body, "name"),
                ElementsAre("a.txt", "b.txt", "C.txt", "deep.txt"));  // never the private space
    EXPECT_EQ(emulator().lastRequest()->param("fileName"), "TXT");
    EXPECT_THAT(emulator().lastRequest()->query, IsEmpty());

    const std::string docs = idOf("-11", "Docs", s);
    const Answer oneLevel = post("/searchFile.action", "folderId=" + docs + "&recursive=0&fileName=.", s);
    EXPECT_THAT(texts(oneLevel.body, "name"), ElementsAre("a.txt", "b.txt", "C.txt"));
    // A search for nothing finds nothing, in any folder.
    for (const char* nothing : {"", "%20%20", "%09"}) {
        const Answer none = post("/searchFile.action", "folderId=0&recursive=1&fileName=" + std::string(nothing), s);
        EXPECT_EQ(none.status, 200) << none.body;
        EXPECT_NE(none.body.find("searchFileList"), std::string::npos) << none.body;
        EXPECT_THAT(texts(none.body, "name"), IsEmpty()) << nothing;
    }
    const Answer paged = post("/searchFile.action", "folderId=-11&recursive=1&fileName=.&pageSize=2&pageNum=2", s);
    EXPECT_THAT(texts(paged.body, "name"), ElementsAre("C.txt", "deep.txt"));
}

TEST_F(EmulatorTest, ListsMediaFilesBelowAFolder) {
    const Session s = session();
    const Answer pictures = get("/listMediaFiles.action", "folderId=-11&recursive=1&mediaType=1&mediaAttr=1", s);
    ASSERT_EQ(pictures.status, 200) << pictures.body;
    EXPECT_EQ(text(pictures.body, "count"), "2");
    EXPECT_THAT(texts(pictures.body, "name"), ElementsAre("y.png", "x.jpg"));  // newest first
    const Answer onePage =
        get("/listMediaFiles.action", "folderId=-11&recursive=1&mediaType=1&pageSize=1&pageNum=2", s);
    EXPECT_EQ(text(onePage.body, "count"), "2");
    EXPECT_THAT(texts(onePage.body, "name"), ElementsAre("x.jpg"));
    EXPECT_THAT(texts(get("/listMediaFiles.action", "folderId=-11&recursive=0&mediaType=1", s).body, "name"),
                IsEmpty());
}

TEST_F(EmulatorTest, PrivateSpaceOpensWithTheTextedAccessKey) {
    const Session s = session();
    EXPECT_EQ(get("/listFiles.action", "folderId=-10", s).errorCode(), "SafeAccessLoginTimeout");

    // An expired code answers 2100, a wrong one 2108; the codes have 4 digits.
    ASSERT_EQ(get("/getSafeAccessKey.action", "", s).status, 200);
    const auto stale = emulator().lastTextMessage("13900000001");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->size(), 4u);
    emulator().expireTextMessages();
    EXPECT_EQ(get("/safeAccessKeyLogin.action", "accessKey=" + *stale, s).errorCode(), "InvalidVerifyCode");
    ASSERT_EQ(get("/getSafeAccessKey.action", "", s).status, 200);
    const auto key = emulator().lastTextMessage("13900000001");
    ASSERT_TRUE(key);
    EXPECT_EQ(get("/safeAccessKeyLogin.action", "accessKey=wrong", s).errorCode(), "VerificationCodeError");
    ASSERT_EQ(get("/safeAccessKeyLogin.action", "accessKey=" + *key, s).status, 200);
    // The space stays open 15 minutes after the last request, not after the login.
    {
        emu::Store store(sandbox_.home() + "/data");
        store.setSafeAccessUntil(s.key, std::time(nullptr) + 5);
    }
    const Answer inside = get("/listFiles.action", "folderId=-10", s);
    EXPECT_THAT(texts(inside.body, "name"), ElementsAre("secret.txt"));
    const std::string secret = idOf("-10", "secret.txt", s);
    EXPECT_EQ(get("/getFileInfo.action", "fileId=" + secret, s).status, 200);
    {
        emu::Store store(sandbox_.home() + "/data");
        const auto open = store.session(s.key);
        ASSERT_TRUE(open);
        EXPECT_GE(open->safeAccessUntil, std::time(nullptr) + 890);
        EXPECT_LE(open->safeAccessUntil, std::time(nullptr) + 900);
    }

    EXPECT_EQ(get("/safeAccessKeyLogin.action", "accessKey=" + *key, s).errorCode(), "VerificationCodeError");  // used
    EXPECT_EQ(get("/listFiles.action", "folderId=-10", session()).errorCode(), "SafeAccessLoginTimeout");
    ASSERT_TRUE(emulator().expireSafeAccess(s.key));
    EXPECT_EQ(get("/getFileInfo.action", "fileId=" + secret, s).errorCode(), "SafeAccessLoginTimeout");
}

TEST_F(EmulatorTest, AnswersAndUpdatesTheUserRecords) {
    const Session s = session();
    const Answer user = get("/getUserInfo.action", "", s);
    EXPECT_EQ(text(user.body, "capacity"), "1000");
    EXPECT_EQ(text(user.body, "available"), std::to_string(1000 - (2 + 4 + 1 + 4 + 4 + 8 + 2 + 4)));
    EXPECT_EQ(text(user.body, "maxFilesize"), "500");

    const Answer updated = post("/updateUserInfoExt.action",
                                "nickname=Al&gender=&birthday=&realname=&mobile=&email=al%40example.com&idNumber="
                                "&safeMobile=&safeMobileVerifyCode=",
                                s);
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(text(updated.body, "nickname"), "Al");
    EXPECT_EQ(text(updated.body, "email"), "al@example.com");
    EXPECT_EQ(text(updated.body, "mobile"), "13900000001");  // empty fields stay as they were
    EXPECT_EQ(text(get("/getUserInfoExt.action", "", s).body, "nickname"), "Al");

    // A new security number needs the code texted to it.
    EXPECT_EQ(post("/updateUserInfoExt.action", "safeMobile=13700000000&safeMobileVerifyCode=123456", s).errorCode(),
              "VerificationCodeError");
    ASSERT_EQ(post("/userVerifyApply.action", "mobile=13700000000", s).status, 200);
    const auto code = emulator().lastTextMessage("13700000000");
    ASSERT_TRUE(code);
    EXPECT_EQ(text(post("/updateUserInfoExt.action", "safeMobile=13700000000&safeMobileVerifyCode=" + *code, s).body,
                   "safeMobile"),
              "13700000000");

    EXPECT_EQ(code->size(), 6u);

    // A change of number is confirmed with the code texted to the number bound so far; an expired
    // code is told apart from a wrong one.
    ASSERT_EQ(post("/userVerifyApply.action", "mobile=13700000000", s).status, 200);
    emulator().expireTextMessages();
    EXPECT_EQ(post("/updateUserInfoExt.action",
                   "safeMobile=13600000000&safeMobileVerifyCode=" + emulator().lastTextMessage("13700000000").value_or(""), s)
                  .errorCode(),
              "VerificationCodeInvalid");
    ASSERT_EQ(post("/userVerifyApply.action", "mobile=13700000000", s).status, 200);
    EXPECT_EQ(text(post("/updateUserInfoExt.action",
                        "safeMobile=13600000000&safeMobileVerifyCode=" +
                            emulator().lastTextMessage("13700000000").value_or(""),
                        s)
                       .body,
                   "safeMobile"),
              "13600000000");
    ASSERT_EQ(post("/userVerifyApply.action", "mobile=13600000000", s).status, 200);
    ASSERT_EQ(text(post("/updateUserInfoExt.action",
                        "safeMobile=13700000000&safeMobileVerifyCode=" +
                            emulator().lastTextMessage("13600000000").value_or(""),
                        s)
                       .body,
                   "safeMobile"),
              "13700000000");

    ASSERT_EQ(get("/getCancelBindCode.action", "", s).status, 200);
    const auto cancel = emulator().lastTextMessage("13700000000");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->size(), 4u);
    EXPECT_EQ(get("/cancelSafeMobile.action", "cancelKey=0000" + *cancel, s).errorCode(), "VerificationCodeError");
    EXPECT_EQ(get("/cancelSafeMobile.action", "cancelKey=" + *cancel, s).status, 200);
    EXPECT_EQ(text(get("/getUserInfoExt.action", "", s).body, "safeMobile"), "");
    EXPECT_EQ(get("/getSafeAccessKey.action", "", s).errorCode(), "PermissionDenied");

    const Answer batch = post("/getBatchUserInfo.action", "account=alice;nobody;bob", s);
    EXPECT_THAT(texts(batch.body, "userAccount"), ElementsAre("alice", "bob"));
    EXPECT_THAT(texts(batch.body, "nickname"), ElementsAre("Al", "Bobby"));
    EXPECT_EQ(get("/getBatchUserInfo.action", "account=bob", s).status, 200);
    EXPECT_EQ(post("/reportToken.action", "deviceToken=abcdef", s).status, 200);
}

TEST_F(EmulatorTest, RecordsRequestsAndCompressesAnswers) {
    const Session s = session();
    emulator().clearRequests();
    const Answer listing = get("/listFiles.action", "folderId=-11", s);
    EXPECT_EQ(listing.header("Content-Encoding"), "gzip");
    EXPECT_TRUE(text(listing.body, "lastRev"));
    get("/listFiles.action", "folderId=-11", s);
    EXPECT_EQ(emulator().requestCount("/listFiles.action"), 2);

    const auto last = emulator().lastRequest();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->method, "GET");
    EXPECT_EQ(last->path, "/listFiles.action");
    EXPECT_EQ(last->query, std::string("folderId=-11&") + kClientFacts);
    EXPECT_EQ(last->param("clientType"), "CORVAIPHONE");
    EXPECT_EQ(last->header("SESSIONKEY"), s.key);
    EXPECT_EQ(last->header("signature")->size(), 40u);

    emulator().clearRequests();
    EXPECT_EQ(emulator().requestCount("/listFiles.action"), 0);
    EXPECT_FALSE(emulator().lastRequest());
}

TEST_F(EmulatorTest, ServesConcurrentClients) {
    const Session s = session();
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&, i] {
            for (int n = 0; n < 5; ++n) {
                const Answer a =
                    i % 2 ? get("/listFiles.action", "folderId=-11", s) : signIn("loginName=bob&password=bob-pass");
                if (a.status == 200) ++answered;
            }
        });
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(answered, 40);
}

TEST_F(EmulatorTest, RestartKeepsDataAndSessions) {
    const Session s = session();
    const std::string before = get("/listFiles.action", "folderId=-11&recursive=1", s).body;
    emulator().stop();
    EXPECT_EQ(emulator().requestCount("/listFiles.action"), 1);  // the log outlives a stop
    ASSERT_TRUE(emulator().start());
    EXPECT_EQ(get("/listFiles.action", "folderId=-11&recursive=1", s).body, before);  // seeded once
    EXPECT_EQ(signIn("loginName=alice&password=alice-pass").status, 200);             // with fresh certificates
}

// The limits are kept in the service's database: a service started again on the same data (the
// embedded one starts with every launch of the app) still refuses what the first one refused.
TEST_F(EmulatorTest, LimitsSurviveARestart) {
    const Session b = session("bob");
    for (int i = 0; i < 5; ++i) ASSERT_EQ(post("/userVerifyApply.action", "mobile=1360000000" + std::to_string(i), b).status, 200);
    ASSERT_EQ(post("/userVerifyApply.action", "mobile=13600000009", b).errorCode(), "TooManyRequests");
    for (int i = 0; i < 5; ++i) ASSERT_EQ(signIn("loginName=alice&password=wrong").errorCode(), "InvalidPassword") << i;
    const Answer waiting = signIn("loginName=alice&password=alice-pass");
    ASSERT_EQ(waiting.errorCode(), "TooManyRequests");
    EXPECT_THAT(waiting.body, ::testing::HasSubstr("密码错误次数过多，请1分钟后再试"));

    emulator_->stop();
    emu::Emulator::Options options;
    options.dataDir = sandbox_.home() + "/data";
    options.seedFile = sandbox_.home() + "/seed.json";
    emulator_ = std::make_unique<emu::Emulator>(options);
    ASSERT_TRUE(emulator_->start());
    EXPECT_EQ(post("/userVerifyApply.action", "mobile=13600000009", session("bob")).errorCode(), "TooManyRequests");
    EXPECT_EQ(signIn("loginName=alice&password=alice-pass").errorCode(), "TooManyRequests");
    emulator().forgetLimits();
    EXPECT_EQ(signIn("loginName=alice&password=alice-pass").status, 200);
}

// Answers on one kept-alive connection share its thread's compressor: each, of its own size, comes
// whole and decodes to what the same request answers uncompressed.
TEST_F(EmulatorTest, CompressedAnswersOnOneConnectionEachDecodeWhole) {
    const Session s = session();
    const auto call = [&](httplib::Client& client, const std::string& path, const std::string& params, bool gzip) {
        const std::string date = httpDate();
        httplib::Headers headers{{"Date", date},
                                 {"sessionKey", s.key},
                                 {"Signature", hmacSha1Hex(s.secret, "SessionKey=" + s.key + "&Operate=GET&RequestURI=" +
                                                                         path + "&Date=" + date)}};
        headers.emplace("Accept-Encoding", gzip ? "gzip" : "identity");
        return answer(client.Get((path + "?" + params + "&" + kClientFacts).c_str(), headers));
    };
    const std::vector<std::pair<std::string, std::string>> requests{{"/listFiles.action", "folderId=-11&recursive=1"},
                                                                    {"/getUserInfo.action", ""},
                                                                    {"/listFiles.action", "folderId=-11"},
                                                                    {"/listFiles.action", "folderId=-11&recursive=1"}};
    httplib::Client kept("127.0.0.1", emulator().port());
    kept.set_keep_alive(true);
    for (const auto& [path, params] : requests) {
        httplib::Client plain("127.0.0.1", emulator().port());
        const Answer expected = call(plain, path, params, false);
        const Answer packed = call(kept, path, params, true);
        ASSERT_EQ(packed.status, 200) << path;
        EXPECT_EQ(packed.header("Content-Encoding"), "gzip") << path;
        EXPECT_EQ(expected.header("Content-Encoding"), "") << path;
        EXPECT_EQ(packed.body, expected.body) << path << "?" << params;
    }
    const auto recorded = emulator().lastRequest("/listFiles.action");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->header("Accept-Encoding"), "gzip") << "recorded as it was sent";
}

TEST_F(EmulatorTest, StopEndsIdleKeepAliveConnectionsAtOnce) {
    // An idle connection kept far longer than the hang limit: a stop that waited for it would not
    // end within the limit.
    emu::Emulator::Options options;
    options.dataDir = sandbox_.home() + "/data";
    options.seedFile = sandbox_.home() + "/seed.json";   // as SetUp wrote it
    options.keepAlive = 10 * testsupport::kHangLimit;
    emulator_->stop();
    emulator_ = std::make_unique<emu::Emulator>(options);
    ASSERT_TRUE(emulator_->start());
    const Session s = session();
    httplib::Client client("127.0.0.1", emulator().port());
    client.set_keep_alive(true);
    const std::string date = httpDate();
    const auto result = client.Get(
        (std::string("/keepUserSession.action?") + kClientFacts).c_str(),
        {{"Date", date},
         {"sessionKey", s.key},
         {"Signature", hmacSha1Hex(s.secret, "SessionKey=" + s.key +
                                                 "&Operate=GET&RequestURI=/keepUserSession.action&Date=" + date)}});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    const testsupport::Signal stopped;
    std::thread stopping([&, stopped] {
        emulator().stop();
        stopped.set();
    });
    EXPECT_TRUE(stopped.arrived()) << "the stop waits for the idle connection";
    stopping.join();
}

// Clients that send their heads one byte at a time delay no request of another address.
TEST_F(EmulatorTest, AnswersWhileManyConnectionsSendTheirHeadsSlowly) {
    restart(std::chrono::minutes(10));   // no head times out during the test, however slow the machine
    const Session s = session();
    std::vector<std::unique_ptr<SlowClient>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<SlowClient>(emulator().port(), kEndlessHead, "127.0.0.2"));
        ASSERT_TRUE(slow.back()->connected());
    }
    std::atomic<bool> done{false};
    std::thread attacker([&] { trickle(slow, 100, [&] { return done.load(); }); });

    const Answer first = get("/listFiles.action", "folderId=-11", s);
    const Answer listing = get("/listFiles.action", "folderId=-11", s);
    done = true;
    attacker.join();
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(listing.status, 200);
    // Answered while they all still held their connections: not only once their heads timed out.
    for (const auto& client : slow) EXPECT_FALSE(client->closed());
}

// Raises the limit of open files for a test that holds many connections, and restores it.
class OpenFileRoom {
public:
    explicit OpenFileRoom(rlim_t wanted) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit raised = saved_;
        raised.rlim_cur = std::max(saved_.rlim_cur, std::min(wanted, saved_.rlim_max));
        ::setrlimit(RLIMIT_NOFILE, &raised);
        ::getrlimit(RLIMIT_NOFILE, &raised);
        enough_ = raised.rlim_cur >= wanted;
    }
    ~OpenFileRoom() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    bool enough() const { return enough_; }

private:
    rlimit saved_{};
    bool enough_ = false;
};

// The request signature of the test's clients, as headers of a raw request.
std::string signedHeaders(const Session& s, const std::string& method, const std::string& path) {
    const std::string date = httpDate();
    return "Date: " + date + "\r\nsessionKey: " + s.key + "\r\nSignature: " +
           hmacSha1Hex(s.secret, "SessionKey=" + s.key + "&Operate=" + method + "&RequestURI=" + path + "&Date=" + date) +
           "\r\n";
}

// The answer on a raw connection, read until the server closes it or `ms` pass; the status line's
// code, or 0 when none came.
int rawStatus(int sock, int ms, bool* closed = nullptr) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool eof = false;
    const auto answered = [&] { return got.starts_with("HTTP/1.1 ") && got.size() >= 12; };
    // Without `closed` the status line is all it waits for; with it, also the connection's end.
    while (std::chrono::steady_clock::now() < end && !(closed == nullptr && answered())) {
        pollfd fd{sock, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) {
            eof = true;
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    if (closed) *closed = eof;
    return answered() ? std::stoi(got.substr(9, 3)) : 0;
}

// The hang limit in milliseconds, rawStatus()'s limit for an answer that must come.
constexpr int kAnswerMs = static_cast<int>(testsupport::kHangLimitSeconds * 1000);

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// 500 connections from the client's own address sending their heads one byte at a time: each costs
// its own connection, and the client's requests are still answered while all of them hold on. The
// header time-out is longer than any crowded machine takes here, so only a fault lets a slow client go
// or keeps the requests waiting for one to: the requests are then not answered within the limit, which
// is generous for a sanitized build on a crowded machine.
TEST_F(EmulatorTest, AnswersBesideFiveHundredSlowHeadsFromTheSameAddress) {
    OpenFileRoom room(3000);
    if (!room.enough()) GTEST_SKIP() << "too few open files allowed";
    restart(std::chrono::minutes(10));
    const Session s = session();
    std::vector<std::unique_ptr<SlowClient>> slow;
    for (int i = 0; i < 500; ++i) {
        slow.push_back(std::make_unique<SlowClient>(emulator().port(), kEndlessHead));
        ASSERT_TRUE(slow.back()->connected());
    }
    const Trickling trickling(slow, 200);
    // Measured once the service holds every one of them.
    ASSERT_TRUE(testsupport::pollUntil([&] { return emulator().openConnections() >= slow.size(); }))
        << emulator().openConnections() << " connections open";

    // Answered within the read limit, long before any of them times out (a service that served
    // them first would answer only after ten minutes).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(get("/listFiles.action", "folderId=-11", s).status, 200);
    for (const auto& client : slow) EXPECT_FALSE(client->closed());
}

// Slow heads from several addresses, each address's trickled from the time its connections are made.
class SlowHeadGroups {
public:
    explicit SlowHeadGroups(emu::Emulator& emulator) : emulator_(emulator) {}

    // `count` connections from `from`; true once the service holds them all (served or waiting), so
    // that each address's connections are taken before the next's come.
    bool connect(const char* from, int count) {
        auto& group = groups_.emplace_back();
        for (int i = 0; i < count; ++i) {
            group.push_back(std::make_unique<SlowClient>(emulator_.port(), kEndlessHead, from));
            if (!group.back()->connected()) return false;
        }
        connected_ += group.size();
        trickling_.push_back(std::make_unique<Trickling>(group, 200));
        return testsupport::pollUntil([&] { return emulator_.openConnections() >= connected_; });
    }
    std::size_t connected() const { return connected_; }
    const std::vector<std::unique_ptr<SlowClient>>& group(std::size_t i) const { return groups_[i]; }
    std::size_t groups() const { return groups_.size(); }

private:
    emu::Emulator& emulator_;
    std::deque<std::vector<std::unique_ptr<SlowClient>>> groups_;   // a deque: the tricklers hold on to each
    std::vector<std::unique_ptr<Trickling>> trickling_;             // ends before the clients
    std::size_t connected_ = 0;
};

// A request of the client's own address sent whole on a raw connection of its own, which the
// service may have to hold until a thread comes free.
std::unique_ptr<SlowClient> waitingRequest(int port) {
    auto client = std::make_unique<SlowClient>(port, "x");
    EXPECT_TRUE(client->connected());
    EXPECT_TRUE(client->sendAtOnce("GET /noSuchOperation.action HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
    return client;
}

// Slow heads from a few addresses cannot take every connection thread: beyond their share the
// last threads go only to addresses holding few. Small limits stand for the service's own (1024 an
// address, 4096 in all, the last 512 for addresses holding fewer than 16).
TEST_F(EmulatorTest, SlowClientsOfAFewAddressesCannotHoldOffAnother) {
    restart(std::chrono::minutes(10), {.perAddress = 8, .inAll = 24, .reserved = 8, .few = 2});
    const Session s = session();
    SlowHeadGroups slow(emulator());
    // Two addresses take 8 threads each, three more the 2 of the reserve each: 22 of 24.
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"})
        ASSERT_TRUE(slow.connect(from, 10)) << from << ": " << emulator().openConnections() << " connections open";
    EXPECT_EQ(get("/listFiles.action", "folderId=-11", s).status, 200);

    // One more address takes the last two; the client's next connection waits, and is the first
    // served once threads come free (here those of the first address, whose clients go).
    ASSERT_TRUE(slow.connect("127.0.0.7", 10));
    const auto client = waitingRequest(emulator().port());
    ASSERT_TRUE(testsupport::pollUntil([&] { return emulator().openConnections() > slow.connected(); }));
    for (const auto& first : slow.group(0)) ::shutdown(first->socket(), SHUT_RDWR);
    EXPECT_EQ(rawStatus(client->socket(), kAnswerMs), 404);
    for (std::size_t group = 1; group < slow.groups(); ++group)
        for (const auto& other : slow.group(group)) EXPECT_FALSE(other->closed()) << group;
}

// A thread that comes free serves the waiting connection of the address holding the fewest
// threads, not the one waiting longest: an address's twenty slow heads waiting before the client's
// request take turns with it.
TEST_F(EmulatorTest, AFreedThreadServesTheAddressHoldingTheFewest) {
    restart(std::chrono::minutes(10), {.perAddress = 8, .inAll = 8, .reserved = 0, .few = 0});
    SlowHeadGroups slow(emulator());
    ASSERT_TRUE(slow.connect("127.0.0.2", 10));   // 8 served, 2 waiting
    ASSERT_TRUE(slow.connect("127.0.0.3", 20));   // all waiting
    const auto client = waitingRequest(emulator().port());
    ASSERT_TRUE(testsupport::pollUntil([&] { return emulator().openConnections() > slow.connected(); }));
    for (const auto& first : slow.group(0)) ::shutdown(first->socket(), SHUT_RDWR);
    EXPECT_EQ(rawStatus(client->socket(), kAnswerMs), 404);
    for (const auto& other : slow.group(1)) EXPECT_FALSE(other->closed());
}

// A kept-alive connection waiting for its next request holds its thread no longer than a connection
// that could have it waits: when one comes to wait, and when another thread's end makes room for it.
// The connections are kept alive far beyond the hang limit, so only the hand-over lets them in.
TEST_F(EmulatorTest, AKeptAliveConnectionGivesItsThreadUpWhenAWaitingOneCouldHaveIt) {
    const auto keepAlive = 10 * testsupport::kHangLimit;
    const auto kept = [&](const char* from) {
        auto client = std::make_unique<SlowClient>(emulator().port(), "x", from);
        EXPECT_TRUE(client->connected());
        EXPECT_TRUE(client->sendAtOnce("GET /noSuchOperation.action HTTP/1.1\r\nHost: h\r\n\r\n"));
        EXPECT_EQ(rawStatus(client->socket(), kAnswerMs), 404);   // answered, then kept alive
        return client;
    };
    const auto request = [&](const char* from) {
        auto client = std::make_unique<SlowClient>(emulator().port(), "x", from);
        EXPECT_TRUE(client->connected());
        EXPECT_TRUE(client->sendAtOnce("GET /noSuchOperation.action HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
        return client;
    };
    const auto closed = [](const SlowClient& client) {
        bool ended = false;
        rawStatus(client.socket(), kAnswerMs, &ended);
        return ended;
    };

    {   // One thread: the idle connection gives it to the one that comes to wait.
        restart(std::chrono::minutes(10), {.perAddress = 1, .inAll = 1, .reserved = 0, .few = 0}, {}, keepAlive);
        const auto idle = kept("127.0.0.1");
        const auto next = request("127.0.0.1");
        EXPECT_EQ(rawStatus(next->socket(), kAnswerMs), 404);
        EXPECT_TRUE(closed(*idle));
    }
    {   // Four threads, the last two for addresses holding none: the idle connection of 127.0.0.1 and
        // two silent ones of 127.0.0.2 and .3 hold three, and a request of .2 waits, as giving up the
        // idle thread would not let it in. Once .3's connection ends, giving it up does.
        restart(std::chrono::minutes(10), {.perAddress = 8, .inAll = 4, .reserved = 2, .few = 1}, {}, keepAlive);
        const auto idle = kept("127.0.0.1");
        const auto second = std::make_unique<SlowClient>(emulator().port(), kEndlessHead, "127.0.0.2");
        auto third = std::make_unique<SlowClient>(emulator().port(), kEndlessHead, "127.0.0.3");
        ASSERT_TRUE(testsupport::pollUntil([&] { return emulator().openConnections() == 3; }));
        const auto waiting = request("127.0.0.2");
        ASSERT_TRUE(testsupport::pollUntil([&] { return emulator().openConnections() == 4; }));
        third.reset();
        EXPECT_EQ(rawStatus(waiting->socket(), kAnswerMs), 404);
        EXPECT_TRUE(closed(*idle));
    }
}

// 600 connections sending their heads and 600 sending bodies one byte at a time (half of them
// unsigned), from three other addresses: signed requests are still answered, and the unsigned bodies
// are refused unread and their connections cut. The header time-out is longer than any crowded
// machine takes here: only a fault keeps the requests waiting, past the limit, which is generous for
// a sanitized build on a crowded machine.
TEST_F(EmulatorTest, KeepsAnsweringSignedRequestsWhileSlowClientsAreConnected) {
    OpenFileRoom room(6000);
    if (!room.enough()) GTEST_SKIP() << "too few open files allowed";
    restart(std::chrono::minutes(10));
    const Session s = session();
    std::vector<std::unique_ptr<SlowClient>> slowHeads, slowBodies;
    const std::string form =
        "Host: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 100000\r\n";
    for (int i = 0; i < 600; ++i) {
        slowHeads.push_back(std::make_unique<SlowClient>(emulator().port(), kEndlessHead, "127.0.0.2"));
        const bool unsigned_ = i % 2 == 0;
        slowBodies.push_back(std::make_unique<SlowClient>(emulator().port(), "a", unsigned_ ? "127.0.0.3" : "127.0.0.4"));
        ASSERT_TRUE(slowHeads.back()->connected() && slowBodies.back()->connected());
        ASSERT_TRUE(slowBodies.back()->sendAtOnce("POST /searchFile.action HTTP/1.1\r\n" + form +
                                                  (unsigned_ ? "" : signedHeaders(s, "POST", "/searchFile.action")) +
                                                  "\r\nfileName=a"));
    }
    const Trickling heads(slowHeads, 200);
    const Trickling bodies(slowBodies, 200);
    // Every unsigned body is refused (its head came whole) and its connection closed; the slow heads
    // and the signed slow bodies are then all held.
    const auto unsignedClosed = [&] {
        for (std::size_t i = 0; i < slowBodies.size(); i += 2)
            if (!slowBodies[i]->closed()) return false;
        return true;
    };
    ASSERT_TRUE(testsupport::pollUntil([&] {
        return unsignedClosed() && emulator().openConnections() >= slowHeads.size() + slowBodies.size() / 2;
    })) << emulator().openConnections() << " connections open";

    // Answered within the read limit, long before any of them times out.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(get("/listFiles.action", "folderId=-11", s).status, 200);
    for (const auto& client : slowHeads) EXPECT_FALSE(client->closed());
    for (std::size_t i = 1; i < slowBodies.size(); i += 2) EXPECT_FALSE(slowBodies[i]->closed());
}

// A body must come at a minimum rate once the header time-out has passed after its head; an
// unsigned body, or one larger than its operation takes, is refused before any of it is read, and
// the emulator's memory does not grow with the body it refused.
TEST(EmulatorBodyLimitsTest, BoundsSlowBodiesAndRefusesLargeOrUnsignedOnesUnread) {
    TemporarySandbox sandbox;
    emu::Emulator::Options options;
    options.dataDir = sandbox.home() + "/data";
    options.headerTimeout = std::chrono::milliseconds(300);
    emu::Emulator emulator(options);
    ASSERT_TRUE(emulator.start());
    const auto grant = emulator.openSession("demo");
    ASSERT_TRUE(grant);
    const Session s{grant->sessionKey, grant->sessionSecret};

    // A signed body sent one byte every 50 ms is cut after the time-out: 20 bytes a second is far
    // below the rate a body must keep.
    {
        std::vector<std::unique_ptr<SlowClient>> slow;
        slow.push_back(std::make_unique<SlowClient>(emulator.port(), "a"));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->sendAtOnce("POST /searchFile.action HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                            signedHeaders(s, "POST", "/searchFile.action") +
                                            "Content-Length: 100000\r\n\r\nfileName=a"));
        const auto start = std::chrono::steady_clock::now();
        trickle(slow, 50, [&] { return std::chrono::steady_clock::now() - start > testsupport::kHangLimit; });
        EXPECT_TRUE(slow.back()->closed());
    }

    struct Case {
        const char* name;
        std::string head;
        int status;
    };
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    const std::vector<Case> cases = {
        {"unsigned 1 GiB", "POST /searchFile.action HTTP/1.1\r\nHost: h\r\n" + form + "Content-Length: 1073741824\r\n\r\n", 400},
        {"unknown path 1 GiB", "POST /nothing.action HTTP/1.1\r\nHost: h\r\n" + form + "Content-Length: 1073741824\r\n\r\n", 413},
        {"signed 1 GiB", "POST /searchFile.action HTTP/1.1\r\nHost: h\r\n" + signedHeaders(s, "POST", "/searchFile.action") +
                             form + "Content-Length: 1073741824\r\n\r\n", 413},
        {"signed contacts backup over 64 MB", "POST /contacts HTTP/1.1\r\nHost: h\r\n" + signedHeaders(s, "POST", "") + form +
                                                  "Content-Length: 67108865\r\n\r\n", 413},
        {"unsigned upload data", "PUT /uploadFileData.action HTTP/1.1\r\nHost: h\r\nContent-Length: 1073741824\r\n\r\n", 400},
        {"no length", "POST /searchFile.action HTTP/1.1\r\nHost: h\r\n" + signedHeaders(s, "POST", "/searchFile.action") +
                          form + "Transfer-Encoding: chunked\r\n\r\n", 411},
    };
    const long before = residentBytes();
    long most = before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlowClient client(emulator.port(), c.head);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.sendAtOnce(c.head));
        // Answered before any byte of the body, and the connection ends.
        bool closed = false;
        EXPECT_EQ(rawStatus(client.socket(), kAnswerMs, &closed), c.status);
        EXPECT_TRUE(closed);
        // The body the client pushes anyway is not taken in.
        const std::string chunk(1 << 20, 'x');
        std::int64_t sent = 0;
        for (int i = 0; i < 1024; ++i) {
            const ssize_t n = ::send(client.socket(), chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
            most = std::max(most, residentBytes());
        }
        EXPECT_LT(sent, std::int64_t(64) << 20);
    }
    EXPECT_LT(most - before, 100L << 20);
    // Signed requests within their limits are answered as before.
    httplib::Client client("127.0.0.1", emulator.port());
    const std::string date = httpDate();
    const auto found = client.Post(
        "/searchFile.action",
        {{"Date", date},
         {"sessionKey", s.key},
         {"Signature", hmacSha1Hex(s.secret, "SessionKey=" + s.key + "&Operate=POST&RequestURI=/searchFile.action&Date=" + date)}},
        std::string("folderId=0&recursive=1&fileName=a&") + kClientFacts, "application/x-www-form-urlencoded");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 200) << found->body;
}

// A connection that has not sent a request's head in full within the header time-out is closed,
// whether it sends a plain head or a TLS handshake one byte at a time, or nothing.
TEST(EmulatorHeaderTimeoutTest, ClosesAConnectionWhoseHeadIsLate) {
    TemporarySandbox sandbox;
    emu::Emulator::Options options;
    options.dataDir = sandbox.home() + "/data";
    options.headerTimeout = std::chrono::milliseconds(200);
    emu::Emulator emulator(options);
    ASSERT_TRUE(emulator.start());

    const std::string tlsHello("\x16\x03\x01\x02\x00\x01", 6);
    for (const std::string& head : {std::string(kEndlessHead), tlsHello}) {
        std::vector<std::unique_ptr<SlowClient>> slow;
        slow.push_back(std::make_unique<SlowClient>(emulator.port(), head));
        ASSERT_TRUE(slow.back()->connected());
        const auto start = std::chrono::steady_clock::now();
        trickle(slow, 20, [&] { return std::chrono::steady_clock::now() - start > std::chrono::seconds(10); });
        EXPECT_TRUE(slow.back()->closed()) << head.size();
    }
    SlowClient silent(emulator.port(), "x");
    ASSERT_TRUE(silent.connected());
    pollfd fd{silent.socket(), POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 10000), 1);
    silent.noteReadable();
    EXPECT_TRUE(silent.closed());

    // A head that comes at once is served.
    httplib::Client client("127.0.0.1", emulator.port());
    const auto answer = client.Get("/noSuchOperation.action");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
}

// A TLS client on a busy machine that takes most of the header time-out before its hello and as
// long again before its finishing flight takes longer in all than the time-out, but never stalls
// within a step: it is served.
TEST(EmulatorHeaderTimeoutTest, ServesATlsClientWhoseHandshakeStepsEachComeInTime) {
    TemporarySandbox sandbox;
    emu::Emulator::Options options;
    options.dataDir = sandbox.home() + "/data";
    options.headerTimeout = std::chrono::milliseconds(2000);
    emu::Emulator emulator(options);
    ASSERT_TRUE(emulator.start());
    const auto pause = std::chrono::milliseconds(1200);   // two of them pass the time-out

    SlowClient tcp(emulator.port(), "x");
    ASSERT_TRUE(tcp.connected());
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    ASSERT_TRUE(context);
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), SSL_free);
    ASSERT_TRUE(ssl && SSL_set_fd(ssl.get(), tcp.socket()) == 1);
    ASSERT_EQ(::fcntl(tcp.socket(), F_SETFL, ::fcntl(tcp.socket(), F_GETFL) | O_NONBLOCK), 0);
    // Runs the client's side of the handshake until it is done or needs the server's next flight.
    const auto step = [&] {
        for (;;) {
            const int rc = SSL_connect(ssl.get());
            if (rc == 1) return true;
            const int error = SSL_get_error(ssl.get(), rc);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
            pollfd fd{tcp.socket(), static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
            if (::poll(&fd, 1, 10000) != 1) return false;
            if (error == SSL_ERROR_WANT_READ) return true;   // the server's flight has begun to come
        }
    };

    std::this_thread::sleep_for(pause);   // waits-check: allow (a slow client's pauses are the subject)
    ASSERT_TRUE(step());   // the hello went out and the server's flight is coming
    std::this_thread::sleep_for(pause);   // waits-check: allow (a slow client's pauses are the subject)
    bool done = false;
    for (int i = 0; i < 100 && !done; ++i) {
        const int rc = SSL_connect(ssl.get());
        done = rc == 1;
        if (!done) {
            ASSERT_EQ(SSL_get_error(ssl.get(), rc), SSL_ERROR_WANT_READ) << "the handshake failed";
            pollfd fd{tcp.socket(), POLLIN, 0};
            ASSERT_EQ(::poll(&fd, 1, 10000), 1);
        }
    }
    ASSERT_TRUE(done);

    const std::string request = "GET /noSuchOperation.action HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(SSL_write(ssl.get(), request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
    std::string answer;
    char buffer[4096];
    const auto start = std::chrono::steady_clock::now();
    while (answer.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() - start < testsupport::kHangLimit) {
        const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
        if (n > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (SSL_get_error(ssl.get(), n) != SSL_ERROR_WANT_READ) break;
        pollfd fd{tcp.socket(), POLLIN, 0};
        ::poll(&fd, 1, 1000);
    }
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 404 Not Found");
}

}  // namespace

TEST_F(EmulatorTest, DailyCheckInAnswersDoneNowThenAlreadyDone) {
    const Session s = session();
    EXPECT_EQ(text(get("/userSignCheck.action", "", s).body, "result"), "0");
    const Answer first = get("/userSign.action", "", s);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(text(first.body, "result"), "1");
    EXPECT_EQ(text(get("/userSignCheck.action", "", s).body, "result"), "1");
    EXPECT_EQ(text(get("/userSign.action", "", s).body, "result"), "-1");

    emulator().failNextRequests("/userSign.action", 1, "InternalError", 500);
    EXPECT_EQ(get("/userSign.action", "", s).errorCode(), "InternalError");
    EXPECT_EQ(text(get("/userSign.action", "", s).body, "result"), "-1");
}

TEST_F(EmulatorTest, TestControlSetsTheHeadImageAddress) {
    const Session s = session();
    ASSERT_TRUE(emulator().setHeadPortraitUrl("alice", "http://img.example/alice-2.png"));
    EXPECT_EQ(text(get("/getUserInfoExt.action", "", s).body, "headPortraitUrl"), "http://img.example/alice-2.png");
    EXPECT_FALSE(emulator().setHeadPortraitUrl("nobody", "http://img.example/x.png"));
}

TEST_F(EmulatorTest, AccelerationSessionsTakeTheNumberAskedForAndRefuseRepeatsAndStrangers) {
    const Session s = session();
    EXPECT_EQ(text(get("/qos/checkQosAbility.action", "", s).body, "qosAbility"), "0");
    emulator().setNextQosSn(77);
    EXPECT_EQ(text(post("/qos/startQos.action", "", s).body, "qosSn"), "77");
    EXPECT_EQ(post("/qos/startQos.action", "", s).errorCode(), "repeatQos");

    EXPECT_EQ(post("/qos/heartbeatQos.action", "qosSn=77&uploadFlow=10&downloadFlow=20", s).status, 200);
    const auto heartbeat = emulator().lastRequest("/qos/heartbeatQos.action");
    ASSERT_TRUE(heartbeat);
    EXPECT_EQ(heartbeat->param("qosSn"), "77");
    EXPECT_EQ(heartbeat->param("downloadFlow"), "20");
    EXPECT_EQ(post("/qos/heartbeatQos.action", "qosSn=78&uploadFlow=1&downloadFlow=1", s).errorCode(), "notInQos");
    EXPECT_EQ(text(post("/qos/stopQos.action", "qosSn=77&uploadFlow=5&downloadFlow=5", s).body, "result"), "0");

    // Without the control the service numbers the session itself; failed starts on purpose.
    const auto next = text(post("/qos/startQos.action", "", s).body, "qosSn");
    ASSERT_TRUE(next);
    EXPECT_NE(*next, "77");
    emulator().failNextRequests("/qos/startQos.action", 1, "repeatQos");
    EXPECT_EQ(post("/qos/startQos.action", "", s).errorCode(), "repeatQos");
    EXPECT_EQ(emulator().requestCount("/qos/startQos.action"), 4);
}

TEST_F(EmulatorTest, SharesMadeByTheTestsAreListedCountedAndSavedFromInsideAFolder) {
    const Session alice = session();
    const Session bob = session("bob");
    const auto shareId = emulator().addShare({"alice", "Docs", 1, 2, 1, 1700000000, {"bob"}});
    ASSERT_TRUE(shareId);
    EXPECT_FALSE(emulator().addShare({"alice", "Docs/none.txt", 1, 1, 1, 1700000000, {}}));
    EXPECT_FALSE(emulator().addShare({"alice", "Docs", 1, 1, 1, 1700000000, {"nobody"}}));

    const Answer sent = get("/listShareFiles.action", "", alice);
    EXPECT_THAT(texts(sent.body, "name"), ElementsAre("Docs"));
    EXPECT_THAT(texts(sent.body, "status"), ElementsAre("2"));
    // The details report the counts the test set, 0 before.
    EXPECT_EQ(text(get("/getShareFileDetails.action", "shareId=" + std::to_string(*shareId), alice).body, "viewCount"), "0");
    ASSERT_TRUE(emulator().setShareCounts(*shareId, 5, 2));
    const Answer details = get("/getShareFileDetails.action", "shareId=" + std::to_string(*shareId), alice);
    EXPECT_EQ(text(details.body, "viewCount"), "5");
    EXPECT_EQ(text(details.body, "downCount"), "2");
    EXPECT_THAT(texts(details.body, "nickname"), ElementsAre("Alice", "Bobby"));   // sharer, receiver
    EXPECT_FALSE(emulator().setShareCounts(987654, 1, 1));

    // The receiver saves an entry inside the shared folder; once only; nothing outside the share.
    const std::string docs = idOf("-11", "Docs", alice);
    const std::string inside = idOf(docs, "a.txt", alice);
    EXPECT_EQ(post("/batchSaveFile.action", "fileIdList=" + inside, bob).status, 200);
    EXPECT_FALSE(idOf("-11", "a.txt", bob).empty());
    EXPECT_EQ(post("/batchSaveFile.action", "fileIdList=" + inside, bob).errorCode(), "FileAlreadyExists");
    EXPECT_EQ(post("/batchSaveFile.action", "fileIdList=" + idOf("-11", "song.mp3", alice), bob).errorCode(),
              "ShareInfoNotFound");
    EXPECT_EQ(text(get("/getShareFileDetails.action", "shareId=" + std::to_string(*shareId), alice).body, "dumpCount"), "1");
}

namespace {

// Live heap bytes: the sanitizer's count when it runs (freed memory it holds back is not counted), else glibc's.
std::size_t liveHeapBytes() {
#if CV_EMULATOR_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The contacts interface's account field: the login name in single DES, CBC, PKCS#7, Base64.
std::string contactsAccount(const std::string& login) {
    OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
    OSSL_PROVIDER* standard = context ? OSSL_PROVIDER_load(context, "default") : nullptr;
    OSSL_PROVIDER* legacy = context ? OSSL_PROVIDER_load(context, "legacy") : nullptr;
    EVP_CIPHER* des = standard && legacy ? EVP_CIPHER_fetch(context, "DES-CBC", nullptr) : nullptr;
    const unsigned char key[8] = {'H', 'b', 'n', 'r', '2', 't', '4', '7'};
    const unsigned char iv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
    std::string cipherText(login.size() + 16, '\0');
    int length = 0, last = 0;
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    auto* out = reinterpret_cast<unsigned char*>(cipherText.data());
    const bool done = des && cipher && EVP_EncryptInit_ex2(cipher, des, key, iv, nullptr) == 1 &&
                      EVP_EncryptUpdate(cipher, out, &length, reinterpret_cast<const unsigned char*>(login.data()),
                                        static_cast<int>(login.size())) == 1 &&
                      EVP_EncryptFinal_ex(cipher, out + length, &last) == 1;
    EVP_CIPHER_CTX_free(cipher);
    EVP_CIPHER_free(des);
    if (legacy) OSSL_PROVIDER_unload(legacy);
    if (standard) OSSL_PROVIDER_unload(standard);
    OSSL_LIB_CTX_free(context);
    if (!done) return {};
    cipherText.resize(static_cast<std::size_t>(length + last));
    std::string base64(4 * ((cipherText.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                        reinterpret_cast<const unsigned char*>(cipherText.data()),
                                        static_cast<int>(cipherText.size()));
    base64.resize(static_cast<std::size_t>(written));
    return base64;
}

// Every byte but letters and digits percent-encoded, as the client encodes the cards.
std::string percentEncoded(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
            out += escape;
        }
    }
    return out;
}

// A contacts-interface request of the session's user, signed over an empty path, as the client
// sends it; `cards` is the value of the last field (a backup's vCards).
httplib::Result contactsPost(int port, const Session& s, const std::string& login, const std::string& fields,
                             const std::string& cards = {}) {
    const std::string date = httpDate();
    const httplib::Headers headers{
        {"Date", date}, {"sessionKey", s.key},
        {"Signature", hmacSha1Hex(s.secret, "SessionKey=" + s.key + "&Operate=POST&RequestURI=&Date=" + date)}};
    httplib::Client client("127.0.0.1", port);
    return client.Post("/contacts", headers,
                       fields + "&s=" + percentEncoded(contactsAccount(login)) + "&" + kClientFacts + "&vcards=" +
                           percentEncoded(cards),
                       "application/x-www-form-urlencoded");
}

bool sendAll(int sock, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The answer on a raw connection, up to the end of its XML document or the connection's end.
std::string rawAnswer(int sock, std::chrono::seconds limit) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && got.find("</rsp>") == std::string::npos) {
        pollfd fd{sock, POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// A held operation's request counts as held once it has arrived whole: its head alone is logged
// but not held, so that a client seen held has nothing left to send, and the held request carries
// its form.
TEST_F(EmulatorTest, AHeldFormRequestIsHeldOnceItsBodyHasArrived) {
    const Session s = session();
    const std::string path = "/searchFile.action";
    emulator().holdAnswers(path, true);
    SlowClient client(emulator().port(), "x");
    ASSERT_TRUE(client.connected());
    const std::string form = "folderId=-11&keyword=held&" + std::string(kClientFacts);
    ASSERT_TRUE(client.sendAtOnce("POST " + path + " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n" + signedHeaders(s, "POST", path) +
                                  "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                  std::to_string(form.size()) + "\r\n\r\n"));
    const auto logged = [&] {
        const auto log = emulator().requestLog();
        return std::any_of(log.begin(), log.end(), [&](const emu::RecordedRequest& r) { return r.path == path; });
    };
    ASSERT_TRUE(testsupport::pollUntil(logged));
    EXPECT_TRUE(emulator().heldRequests(path).empty());
    ASSERT_TRUE(sendAll(client.socket(), form));
    ASSERT_TRUE(testsupport::pollUntil([&] { return !emulator().heldRequests(path).empty(); }));
    const auto held = emulator().heldRequests(path);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held.front().param("keyword"), "held");
    emulator().releaseHeldRequests();
    EXPECT_THAT(rawAnswer(client.socket(), testsupport::kHangLimit), ::testing::StartsWith("HTTP/1.1 "));
}

// The text of an XML element, unescaped.
std::string unescapedText(const std::string& xml, const std::string& name) {
    const auto open = xml.find("<" + name + ">");
    const auto close = xml.find("</" + name + ">");
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    std::string text;
    text.reserve(close - open);
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&#13;", '\r'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (std::size_t i = open + name.size() + 2; i < close;) {
        const std::size_t entity = std::min(xml.find('&', i), close);
        text.append(xml, i, entity - i);
        if (entity == close) break;
        i = entity;
        for (const auto& [escaped, plain] : kEntities) {
            if (xml.compare(i, escaped.size(), escaped) == 0) {
                text += plain;
                i += escaped.size();
                break;
            }
        }
        if (i == entity) text += xml[i++];
    }
    return text;
}

}  // namespace

// Four concurrent 16 MB contacts backups (two accounts, two each) go to disk as they come: the heap
// grows by a few megabytes, not by the bodies, and a restore gives the cards back byte for byte, as
// it still does for a backup kept as text by an earlier version.
TEST_F(EmulatorTest, LargeContactsBackupsGoToDiskAsTheyComeAndARestoreGivesThemBack) {
    std::string cards;
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(1000 + i);
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:李;四" + n + "\r\nTEL;TYPE=CELL:+86 139 0000 " + n +
                 "\r\nNOTE:a<b & c>d 100% \"q\" 'a' 住在北京市海淀区中关村大街二十七号楼😀\r\nEND:VCARD\r\n";
    }
    const std::string block = percentEncoded(cards);
    const std::size_t repeats = (std::size_t(16) << 20) / block.size();
    const std::int64_t count = static_cast<std::int64_t>(200 * repeats);

    struct Sender {
        Session session;
        std::string account;
        std::string answer;
    };
    std::vector<Sender> senders;
    for (const char* login : {"alice", "alice", "bob", "bob"}) senders.push_back({session(login), contactsAccount(login), {}});
    ASSERT_FALSE(senders[0].account.empty());

    const std::size_t before = liveHeapBytes();
    std::atomic<std::size_t> most{before};
    std::atomic<bool> sending{true};
    std::thread sampler([&] {
        while (sending) {
            most = std::max(most.load(), liveHeapBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));   // waits-check: allow (the sampling period)
        }
    });
    std::vector<std::thread> threads;
    for (Sender& sender : senders) {
        threads.emplace_back([&, port = emulator().port()] {
            SlowClient client(port, "x");
            if (!client.connected()) return;
            const std::string fields = "type=C08&source=1&app=3002&enc=utf-8&count=" + std::to_string(count) + "&s=" +
                                       percentEncoded(sender.account) + "&" + kClientFacts + "&vcards=";
            const std::string head = "POST /contacts HTTP/1.1\r\nHost: h\r\n" + signedHeaders(sender.session, "POST", "") +
                                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                     std::to_string(fields.size() + block.size() * repeats) + "\r\n\r\n" + fields;
            bool sent = sendAll(client.socket(), head);
            for (std::size_t i = 0; sent && i < repeats; ++i) sent = sendAll(client.socket(), block);
            if (sent) sender.answer = rawAnswer(client.socket(), std::chrono::seconds(60));
        });
    }
    for (std::thread& thread : threads) thread.join();
    sending = false;
    sampler.join();
    for (const Sender& sender : senders) {
        EXPECT_THAT(sender.answer, ::testing::StartsWith("HTTP/1.1 200"));
        EXPECT_EQ(text(sender.answer, "result"), "0");
        EXPECT_EQ(text(sender.answer, "count"), std::to_string(count));
    }
    // Held, the four bodies took over 64 MB; streamed, each takes a few megabytes.
    EXPECT_LT(most - before, std::size_t(32) << 20);

    // Signed over an empty path, as the contacts interface is called.
    const auto restore = [&](const Sender& sender) {
        const std::string date = httpDate();
        const Session& s = sender.session;
        const httplib::Headers headers{
            {"Date", date}, {"sessionKey", s.key},
            {"Signature", hmacSha1Hex(s.secret, "SessionKey=" + s.key + "&Operate=POST&RequestURI=&Date=" + date)}};
        httplib::Client client("127.0.0.1", emulator().port());
        return answer(client.Post("/contacts", headers,
                                  "type=C10&source=1&app=3002&enc=utf-8&s=" + percentEncoded(sender.account) + "&" +
                                      kClientFacts + "&vcards=",
                                  "application/x-www-form-urlencoded"));
    };
    const Answer restored = restore(senders[0]);
    ASSERT_EQ(restored.status, 200);
    EXPECT_EQ(text(restored.body.substr(0, restored.body.find("<vcards>")), "count"), std::to_string(count));
    const std::string vcards = unescapedText(restored.body, "vcards");
    ASSERT_EQ(vcards.size(), cards.size() * repeats);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < repeats; ++i) differing += vcards.compare(i * cards.size(), cards.size(), cards) != 0;
    EXPECT_EQ(differing, 0u);

    // A backup an earlier version kept as text.
    ASSERT_TRUE(emulator().setContactsBackup("bob", cards, 200));
    const Answer old = restore(senders[2]);
    EXPECT_EQ(text(old.body, "count"), "200");
    EXPECT_EQ(unescapedText(old.body, "vcards"), cards);
}

// A one-card backup on a raw connection of its own, sent whole but for its last byte: the service
// reads its body, holding a large body's place, until finish() sends that byte.
class HeldBackup {
public:
    HeldBackup(int port, const Session& s, const std::string& login) : client_(port, "x") {
        const std::string body = "type=C08&source=1&app=3002&enc=utf-8&count=1&s=" + percentEncoded(contactsAccount(login)) +
                                 "&" + kClientFacts + "&vcards=" + percentEncoded("BEGIN:VCARD\r\nN:Held;;;;\r\nEND:VCARD\r\n");
        last_ = body.back();
        EXPECT_TRUE(client_.connected());
        EXPECT_TRUE(client_.sendAtOnce("POST /contacts HTTP/1.1\r\nHost: h\r\n" + signedHeaders(s, "POST", "") +
                                       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, body.size() - 1)));
    }

    int socket() const { return client_.socket(); }
    // Sends the last byte: the answer's status (0 when none came).
    int finish() {
        client_.sendAtOnce(std::string(1, last_));
        return rawStatus(client_.socket(), kAnswerMs);
    }

private:
    SlowClient client_;
    char last_ = 0;
};

// Waits for the first of the bodies, all sent side by side, to be answered: that one must be refused
// before its body is read (429, the connection closed), and it is taken out. False when none was
// answered or the answer was another.
::testing::AssertionResult oneRefused(std::vector<std::unique_ptr<HeldBackup>>& bodies) {
    std::vector<pollfd> fds;
    for (const auto& body : bodies) fds.push_back({body->socket(), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), kAnswerMs) <= 0) return ::testing::AssertionFailure() << "none was answered";
    const auto first = std::find_if(fds.begin(), fds.end(), [](const pollfd& fd) { return fd.revents != 0; });
    const auto at = bodies.begin() + (first - fds.begin());
    bool closed = false;
    const int status = rawStatus((*at)->socket(), kAnswerMs, &closed);
    bodies.erase(at);
    if (status != 429 || !closed)
        return ::testing::AssertionFailure() << "the first answer was " << status << (closed ? ", closed" : ", kept open");
    return ::testing::AssertionSuccess();
}

// One account's large bodies are taken two at a time: of three sent side by side one is refused
// before its body is read and the two others are read whole; once one of them breaks off and the
// service has let its connection go, its place is taken again.
TEST_F(EmulatorTest, OneAccountsLargeBodiesAreTakenTwoAtATime) {
    const Session s = session();
    std::vector<std::unique_ptr<HeldBackup>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<HeldBackup>(emulator().port(), s, "alice"));
    ASSERT_TRUE(oneRefused(held));

    held.erase(held.begin());   // breaks off
    ASSERT_TRUE(testsupport::pollUntil([&] { return emulator().openConnections() == held.size(); }))
        << emulator().openConnections() << " connections open";
    for (int i = 0; i < 2; ++i) held.push_back(std::make_unique<HeldBackup>(emulator().port(), s, "alice"));
    ASSERT_TRUE(oneRefused(held)) << "with the place free again, one of two more is taken";
    ASSERT_EQ(held.size(), 2u);
    for (const auto& body : held) EXPECT_EQ(body->finish(), 200);
}

// Four accounts holding two large bodies each, all eight places of second bodies, cannot hold off
// another account's first: of its two bodies sent side by side one is read whole, the other waits
// for room among the eight and is refused.
TEST_F(EmulatorTest, OthersLargeBodiesCannotHoldOffAnAccountsFirst) {
    std::vector<std::unique_ptr<HeldBackup>> held;
    for (int account = 0; account < 4; ++account) {
        const std::string login = "holder" + std::to_string(account);
        ASSERT_TRUE(emulator().addOperatorAccessToken("token-" + login, login));
        const Session s = session(login);
        std::vector<std::unique_ptr<HeldBackup>> three;
        for (int i = 0; i < 3; ++i) three.push_back(std::make_unique<HeldBackup>(emulator().port(), s, login));
        ASSERT_TRUE(oneRefused(three)) << login << "'s two others are being read";
        for (auto& body : three) held.push_back(std::move(body));
    }
    const Session bob = session("bob");
    std::vector<std::unique_ptr<HeldBackup>> bobs;
    for (int i = 0; i < 2; ++i) bobs.push_back(std::make_unique<HeldBackup>(emulator().port(), bob, "bob"));
    ASSERT_TRUE(oneRefused(bobs)) << "a second body waits for room among the eight";
    EXPECT_EQ(bobs[0]->finish(), 200) << "the first is taken, not refused";
    for (const auto& body : held) EXPECT_EQ(body->finish(), 200);
}

// A large body keeps its place only at a pace and within a deadline: one coming below the pace once
// the grace has passed, or one still coming at the deadline, is cut with 408 before it is whole; a
// steady one is taken whole. Short settings stand for the service's own (64 KiB a second after 30 s,
// whole within 10 minutes); each client sends a piece every 20 ms until the body is whole or answered.
TEST_F(EmulatorTest, ALargeBodyBelowItsPaceOrPastItsDeadlineIsCut) {
    std::string cards;
    for (int i = 0; i < 20; ++i)
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;五" + std::to_string(i) + "\r\nTEL:1390000" + std::to_string(1000 + i) +
                 "\r\nEND:VCARD\r\n";
    const std::string block = percentEncoded(cards);
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        emu::LargeBodyPace pace;
        std::size_t piece;    // bytes sent every 20 ms
        std::size_t blocks;   // the body's length, in blocks of 20 cards
        int status;
    };
    const std::size_t endless = (std::size_t(60) << 20) / block.size();
    const std::vector<Case> cases = {
        // 1.6 MB a second, 25 times the pace, for over half a second.
        {"steady", {64 * 1024, milliseconds(200), std::chrono::minutes(10)}, 32 * 1024, (std::size_t(1) << 20) / block.size(), 200},
        // 50 KB a second.
        {"below the pace", {64 * 1024, milliseconds(200), std::chrono::minutes(10)}, 1024, endless, 408},
        // Far above its pace, but not whole at the deadline.
        {"past the deadline", {1024, milliseconds(200), milliseconds(1000)}, 32 * 1024, endless, 408},
    };
    std::string stream;
    while (stream.size() < block.size() + 32 * 1024) stream += block;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(std::chrono::seconds(10), {}, c.pace);
        const Session s = session("bob");
        SlowClient client(emulator().port(), "x");
        ASSERT_TRUE(client.connected());
        const std::string fields = "type=C08&source=1&app=3002&enc=utf-8&count=" + std::to_string(20 * c.blocks) + "&s=" +
                                   percentEncoded(contactsAccount("bob")) + "&" + kClientFacts + "&vcards=";
        const std::size_t length = block.size() * c.blocks;
        ASSERT_TRUE(client.sendAtOnce("POST /contacts HTTP/1.1\r\nHost: h\r\n" + signedHeaders(s, "POST", "") +
                                      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                      std::to_string(fields.size() + length) + "\r\n\r\n" + fields));
        const auto answered = [&] {
            pollfd fd{client.socket(), POLLIN, 0};
            return ::poll(&fd, 1, 0) > 0;
        };
        std::size_t sent = 0;
        const auto givenUp = std::chrono::steady_clock::now() + testsupport::kHangLimit;
        while (sent < length && !answered() && std::chrono::steady_clock::now() < givenUp) {
            const std::string_view piece = std::string_view(stream).substr(sent % block.size(), std::min(c.piece, length - sent));
            if (!sendAll(client.socket(), piece)) break;
            sent += piece.size();
            std::this_thread::sleep_for(milliseconds(20));   // waits-check: allow (a slow client's pace is the subject)
        }
        const std::string answer = rawAnswer(client.socket(), testsupport::kHangLimit);
        EXPECT_THAT(answer, ::testing::StartsWith("HTTP/1.1 " + std::to_string(c.status))) << answer.substr(0, 300);
        if (c.status == 200) {
            EXPECT_EQ(text(answer, "result"), "0");
            EXPECT_EQ(text(answer, "count"), std::to_string(20 * c.blocks));
        } else {
            EXPECT_THAT(answer, ::testing::HasSubstr("请求内容传输过慢"));
            EXPECT_LT(sent, length);
        }
    }
}

// A restore answers the stored cards with their MD5; a stored content file that no longer matches
// its recorded digest (cut on disk) is refused with an error, never sent as a smaller restore.
TEST_F(EmulatorTest, ARestoreGivesTheCardsDigestAndRefusesADamagedStoredBackup) {
    std::string cards;
    for (int i = 0; i < 40; ++i)
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Card" + std::to_string(i) + ";;;;\r\nEND:VCARD\r\n";
    const Session s = session("alice");
    const auto call = [&](const std::string& fields) {
        return answer(contactsPost(emulator().port(), s, "alice", fields, fields.find("C08") != std::string::npos ? cards : ""));
    };
    const Answer backedUp = call("type=C08&source=1&app=3002&enc=utf-8&count=40");
    ASSERT_EQ(text(backedUp.body, "result"), "0") << backedUp.body;
    const std::string md5 = emu::crypto::md5Hex(cards);
    const Answer whole = call("type=C10&source=1&app=3002&enc=utf-8");
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(text(whole.body, "md5"), md5);
    EXPECT_EQ(unescapedText(whole.body, "vcards"), cards);

    {
        emu::Store store(sandbox_.home() + "/data");
        std::filesystem::resize_file(store.contentPath(md5), cards.size() / 2);
    }
    const Answer damaged = call("type=C10&source=1&app=3002&enc=utf-8");
    EXPECT_EQ(damaged.status, 500);
    EXPECT_EQ(text(damaged.body, "code"), "ContactsBackupDamaged");
    EXPECT_EQ(damaged.body.find("<vcards>"), std::string::npos);
    // The search still answers the count the backup recorded.
    EXPECT_EQ(text(call("type=C09&source=1&app=3002&enc=utf-8").body, "count"), "40");
}

// A large form (read as it arrives) reads its fields as a small one does, which the HTTP library
// reads: escapes and "+" decoded, the first of a repeated name, an empty value or none. In the large
// one a field whose escape is malformed is left out, as it does not decode, and a value keeps a raw
// "=" (the library's own reading keeps only what follows the last).
TEST_F(EmulatorTest, ALargeFormsFieldsReadAsASmallFormsDo) {
    const Session s = session("alice");
    const struct {
        const char* fields;
        const char* name;
        const char* value;
    } cases[] = {
        {"note=a%20b+c%2B%E4%B8%AD", "note", "a b c+\xE4\xB8\xAD"},
        {"note=1&note=2", "note", "1"},
        {"note=&other=x", "note", ""},
        {"note&other=x", "note", ""},
        {"n%6Fte=x%3D%26y", "note", "x=&y"},
        {"other=x&&note=y", "note", "y"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(contactsPost(emulator().port(), s, "alice", std::string("type=C09&") + c.fields)) << c.fields;
        const auto large = emulator().lastRequest("/contacts");
        post("/searchFile.action", c.fields, s);
        const auto small = emulator().lastRequest("/searchFile.action");
        ASSERT_TRUE(large && small) << c.fields;
        EXPECT_EQ(large->param(c.name), c.value) << c.fields;
        EXPECT_EQ(small->param(c.name), c.value) << c.fields;
        EXPECT_EQ(large->param("type"), "C09") << c.fields;
    }
    ASSERT_TRUE(contactsPost(emulator().port(), s, "alice", "type=C09&note=%zz&other=x=y"));
    const auto large = emulator().lastRequest("/contacts");
    ASSERT_TRUE(large);
    EXPECT_FALSE(large->param("note"));
    EXPECT_EQ(large->param("other"), "x=y");
}

// A new backup removes the content of the one it replaces unless something else refers to it (a
// file of the same bytes): one account keeps one backup's content, however many it sends.
TEST_F(EmulatorTest, ABackupRemovesTheContentItReplacesUnlessAFileHasIt) {
    const Session s = session("alice");
    const emu::Store store(sandbox_.home() + "/data");
    const auto backUp = [&](const std::string& cards) {
        const Answer sent = answer(contactsPost(emulator().port(), s, "alice", "type=C08&source=1&app=3002&enc=utf-8&count=1", cards));
        EXPECT_EQ(text(sent.body, "result"), "0") << sent.body;
        return store.contentPath(emu::crypto::md5Hex(cards));
    };
    std::vector<std::filesystem::path> contents;
    for (int i = 0; i < 12; ++i)
        contents.push_back(backUp("BEGIN:VCARD\r\nN:Person" + std::to_string(i) + ";;;;\r\nEND:VCARD\r\n"));
    for (std::size_t i = 0; i + 1 < contents.size(); ++i) EXPECT_FALSE(std::filesystem::exists(contents[i])) << i;
    EXPECT_TRUE(std::filesystem::exists(contents.back()));

    const auto shared = backUp("aaaa");   // the bytes of the file Docs/a.txt
    backUp("BEGIN:VCARD\r\nN:Last;;;;\r\nEND:VCARD\r\n");
    EXPECT_TRUE(std::filesystem::exists(shared));
    EXPECT_FALSE(std::filesystem::exists(contents.back()));
}

// A photo backup's generated name (the photo's second) that a file of the folder has taken, from an
// earlier backup or another photo of that second, is kept apart with "_1", "_2" before the
// extension; the same photo backed up again is the file it was. A user's upload keeps its name.
// Uploads in flight hold their bytes in the space: side by side they cannot pass the capacity, and
// a commit past it (the capacity lowered meanwhile) is refused and can be made once there is room.
TEST_F(EmulatorTest, UploadsSideBySidePastTheCapacityAreRefusedAndSoIsACommitPastIt) {
    const Session s = session();
    const auto setCapacity = [&](int bytes) {
        emu::Store store(sandbox_.home() + "/data");
        store.prepare("UPDATE users SET capacity = ? WHERE login_name = 'alice'").bind(bytes).step();
    };
    // alice holds a few dozen bytes of her 1,000: two uploads of 400 fit, a third does not.
    const std::string content(400, 'q');
    std::vector<Answer> created(6);
    {
        std::vector<std::thread> senders;
        for (std::size_t i = 0; i < created.size(); ++i)
            senders.emplace_back([&, i] {
                created[i] = post("/createUploadFile.action",
                                  "parentFolderId=-11&fileName=big" + std::to_string(i) + ".bin&size=400", s);
            });
        for (std::thread& sender : senders) sender.join();
    }
    std::vector<std::string> accepted;
    for (const Answer& answer : created) {
        if (const auto id = text(answer.body, "uploadFileId")) {
            accepted.push_back(*id);
        } else {
            EXPECT_EQ(answer.status, 400) << answer.body;
            EXPECT_EQ(text(answer.body, "code"), "InsufficientStorageSpace") << answer.body;
        }
    }
    ASSERT_EQ(accepted.size(), 2u);
    for (const std::string& id : accepted) ASSERT_EQ(putUploadData(id, content, s).status, 200);

    const Answer first = post("/commitUploadFile.action", "uploadFileId=" + accepted[0], s);
    ASSERT_EQ(first.status, 200) << first.body;
    setCapacity(700);
    const Answer refused = post("/commitUploadFile.action", "uploadFileId=" + accepted[1], s);
    EXPECT_EQ(text(refused.body, "code"), "InsufficientStorageSpace") << refused.body;
    const auto committed = [&] {
        const std::vector<std::string> names = texts(get("/listFiles.action", "folderId=-11", s).body, "name");
        return std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.starts_with("big"); });
    };
    EXPECT_EQ(committed(), 1);
    setCapacity(1000);
    const Answer later = post("/commitUploadFile.action", "uploadFileId=" + accepted[1], s);
    EXPECT_EQ(later.status, 200) << later.body;
    EXPECT_EQ(committed(), 2);
}

// A copy, a restore from the recycle bin and a save of a share or of a group's files are refused as
// an upload past the capacity is, leaving everything as it was, once what they add passes the
// capacity, and made when it fits; a restore that adds no bytes is made even past the capacity.
TEST_F(EmulatorTest, CopiesRestoresAndSavesPastTheCapacityAreRefusedAsAnUploadIs) {
    struct Case {
        const char* name;
        const char* login;
        std::function<void(const Session&)> prepare;
        std::function<Answer(const Session&)> change;
        std::int64_t bytes;   // what the change adds
    };
    const auto id = [&](const char* login, const std::string& path) {
        std::string folder = "-11";
        for (const std::string& name : platform::text::split(path, "/")) folder = idOf(folder, name, session(login));
        return folder;
    };
    const auto shareDocs = [&](const Session&) { ASSERT_TRUE(emulator().addShare({"alice", "Docs", 1, 1, 1, 1700000000, {"bob"}})); };
    const auto shareInGroup = [&](const Session&) {
        ASSERT_EQ(post("/createGroupSpace.action", "folderId=" + id("alice", "Docs") + "&memberList=bob:write", session()).status,
                  200);
    };
    std::string removed;   // what the change names: a deleted entry's id, a share's
    const auto removeFile = [&](const char* login, const char* path) {
        return [&, login, path](const Session& s) {
            removed = id(login, path);
            ASSERT_EQ(post("/deleteFile.action", "fileId=" + removed, s).status, 200);
        };
    };
    const auto removeFolder = [&](const char* login, const char* path) {
        return [&, login, path](const Session& s) {
            removed = id(login, path);
            ASSERT_EQ(post("/deleteFolder.action", "folderId=" + removed, s).status, 200);
        };
    };
    const std::vector<Case> cases = {
        {"a copy", "bob", [](const Session&) {},
         [&](const Session& s) {
             return post("/copyFile.action", "fileId=" + id("bob", "bob.txt") + "&destParentFolderId=-11&destFileName=copy.txt", s);
         },
         3},
        {"a restored file", "alice", removeFile("alice", "Docs/a.txt"),
         [&](const Session& s) { return post("/restoreFileFromRecycleBin.action", "fileId=" + removed, s); }, 4},
        {"a restored folder", "alice", removeFolder("alice", "Docs"),
         [&](const Session& s) { return post("/restoreFolderFromRecycleBin.action", "folderId=" + removed, s); }, 11},
        {"a received share", "bob", shareDocs,
         [&](const Session& s) { return post("/copyShareFile.action", "beSharedFileId=" + id("alice", "Docs"), s); }, 11},
        {"received shares together", "bob", shareDocs,
         [&](const Session& s) {
             return post("/batchSaveFile.action",
                         "fileIdList=" + id("alice", "Docs/a.txt") + ";" + id("alice", "Docs/Sub/deep.txt"), s);
         },
         8},
        {"a group's files", "bob", shareInGroup,
         [&](const Session& s) {
             return post("/v2group/groupBatchSaveFile.action",
                         "fileIdList=" + id("alice", "Docs/a.txt") + ";" + id("alice", "Docs/Sub/deep.txt"), s);
         },
         8},
        {"a group's file", "bob", shareInGroup,
         [&](const Session& s) { return post("/transGroupSpaceFile.action", "fileId=" + id("alice", "Docs/a.txt"), s); }, 4},
        {"a share saved from its link", "bob",
         [&](const Session&) {
             const auto share = emulator().addShare({"alice", "Pics", 1, 1, 1, 1700000000, {"bob"}});
             ASSERT_TRUE(share);
             removed = std::to_string(*share);
         },
         [&](const Session& s) { return get("/saveShareFile.action", "shareId=" + removed, s); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator_->stop();
        std::filesystem::remove_all(sandbox_.home() + "/data");
        restart(std::chrono::milliseconds(10000));
        const Session s = session(c.login);
        c.prepare(s);
        const auto space = [&] {
            const emu::Store store(sandbox_.home() + "/data");
            const emu::Id user = store.userByLogin(c.login).value().id;
            auto count = store.prepare("SELECT (SELECT COUNT(*) FROM entries WHERE user_id = ?) || ' entries, ' || "
                                       "(SELECT COUNT(*) FROM recycled WHERE user_id = ?) || ' recycled'");
            count.bind(user, user).step();
            return std::pair(store.usedSpace(user), count.text(0));
        };
        const auto setCapacity = [&](std::int64_t bytes) {
            emu::Store store(sandbox_.home() + "/data");
            store.prepare("UPDATE users SET capacity = ? WHERE login_name = ?").bind(bytes, std::string(c.login)).step();
        };
        const auto before = space();
        setCapacity(before.first + c.bytes - 1);
        const Answer refused = c.change(s);
        EXPECT_EQ(refused.status, 400) << refused.body;
        EXPECT_EQ(refused.errorCode(), "InsufficientStorageSpace") << refused.body;
        EXPECT_EQ(text(refused.body, "message"), "空间不足") << refused.body;
        EXPECT_EQ(space(), before);
        setCapacity(before.first + c.bytes);
        const Answer made = c.change(s);
        EXPECT_EQ(made.status, 200) << made.body;
        EXPECT_EQ(space().first, before.first + c.bytes);
    }

    // An empty folder adds nothing: restored even past the capacity.
    const Session s = session();
    ASSERT_EQ(post("/createFolder.action", "parentFolderId=-11&folderName=Empty", s).status, 200);
    const std::string empty = idOf("-11", "Empty", s);
    ASSERT_EQ(post("/deleteFolder.action", "folderId=" + empty, s).status, 200);
    {
        emu::Store store(sandbox_.home() + "/data");
        store.prepare("UPDATE users SET capacity = 1 WHERE login_name = 'alice'").step();
    }
    EXPECT_EQ(post("/restoreFolderFromRecycleBin.action", "folderId=" + empty, s).status, 200);
    EXPECT_FALSE(idOf("-11", "Empty", s).empty());
}

// A JPEG with an EXIF block holding the orientation (0: none) and the shoot time ("yyyy:MM:dd
// HH:mm:ss", none when null) after its start; by default the smallest a reader takes for one.
std::string jpegWithExif(int orientation, const char* dateTimeOriginal, std::string jpeg = "\xff\xd8\xff\xd9") {
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_MOTOROLA);
    const auto add = [exif](ExifIfd ifd, ExifTag tag) {
        ExifEntry* entry = exif_entry_new();
        exif_content_add_entry(exif->ifd[ifd], entry);
        exif_entry_initialize(entry, tag);
        exif_entry_unref(entry);
        return entry;
    };
    if (orientation != 0)
        exif_set_short(add(EXIF_IFD_0, EXIF_TAG_ORIENTATION)->data, EXIF_BYTE_ORDER_MOTOROLA,
                       static_cast<ExifShort>(orientation));
    if (dateTimeOriginal) std::memcpy(add(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL)->data, dateTimeOriginal, 20);
    unsigned char* block = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &block, &size);
    exif_data_unref(exif);
    std::string segment = "\xff\xe1";
    segment += static_cast<char>((size + 2) >> 8);
    segment += static_cast<char>((size + 2) & 0xff);
    segment.append(reinterpret_cast<const char*>(block), size);
    std::free(block);
    return jpeg.insert(2, segment);
}

// An MP3 of silent frames (MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes, 26 ms each) behind
// an ID3v2.3 tag of text frames.
std::string mp3WithTags(const std::vector<std::pair<std::string, std::string>>& frames, int frameCount) {
    std::string tag;
    for (const auto& [id, value] : frames) {
        const auto size = static_cast<std::uint32_t>(value.size() + 1);
        tag += id;
        for (int shift : {24, 16, 8, 0}) tag += static_cast<char>((size >> shift) & 0xff);
        tag += std::string("\0\0\0", 3) + value;   // no flags, ISO-8859-1
    }
    std::string mp3 = std::string("ID3\x03\0\0", 6);
    const auto size = static_cast<std::uint32_t>(tag.size());
    for (int shift : {21, 14, 7, 0}) mp3 += static_cast<char>((size >> shift) & 0x7f);
    mp3 += tag;
    for (int i = 0; i < frameCount; ++i) mp3 += std::string("\xff\xfb\x90\x00", 4) + std::string(413, '\0');
    return mp3;
}

// The service reads what a stored file's bytes say: a picture's EXIF shoot time places it on its
// day of the timeline and its orientation is answered in its media attributes, a song's tags and
// duration in its own; nothing for bytes that say none.
TEST_F(EmulatorTest, AStoredFileIsAnsweredWithWhatItsBytesSay) {
    const Session s = session("bob");
    struct Photo {
        const char* name;
        int orientation;
        const char* taken;
        const char* orientationText;   // null: none answered
        const char* day;               // null: no shoot time
    };
    const Photo photos[] = {
        {"portrait.jpg", 6, "2024:07:14 10:30:00", "Rotate 90 CW", "2024-07-14"},
        {"left.jpg", 8, "2023:01:01 08:00:00", "Rotate 270 CW", "2023-01-01"},
        {"upright.jpg", 1, "2025:05:05 23:59:59", "Horizontal (normal)", "2025-05-05"},
        {"undated.jpg", 3, nullptr, "Rotate 180", nullptr},
        {"blank.jpg", 0, "0000:00:00 00:00:00", nullptr, nullptr},
    };
    // The portrait shot holds a picture twice as wide as high, as a camera held upright stores it.
    const auto stored = platform::Image::fromColor({0.2, 0.4, 0.8, 1}, platform::Size{64, 32}).encodeJPEG(0.9);
    for (const Photo& photo : photos) {
        const std::string picture = photo.orientation == 6 ? std::string(stored.begin(), stored.end()) : "\xff\xd8\xff\xd9";
        ASSERT_EQ(uploadFile("-11", photo.name, jpegWithExif(photo.orientation, photo.taken, picture), s).status, 200)
            << photo.name;
    }
    const std::string song = mp3WithTags({{"TPE1", "Night Trio"}, {"TALB", "Blue Hours"}, {"TIT2", "Nocturne"}}, 40);
    const Answer committed = uploadFile("-11", "nocturne.mp3", song, s);
    ASSERT_EQ(committed.status, 200);
    EXPECT_NE(committed.body.find("<name>Performer</name><value>Night Trio</value>"), std::string::npos) << committed.body;
    ASSERT_EQ(uploadFile("-11", "plain.mp3", testsupport::notMedia(), s).status, 200);

    const Answer structure = get("/photo/getTimeStructure.action", "beginDate=1970-01-01&endDate=2026-12-31", s);
    EXPECT_THAT(texts(structure.body, "shootDate"), ElementsAre("2025-05-05", "2024-07-14", "2023-01-01")) << structure.body;
    const Answer day = get("/photo/listPhotoFile.action", "phType=0&beginDate=2024-07-14&endDate=2024-07-14", s);
    EXPECT_THAT(texts(day.body, "name"), ElementsAre("portrait.jpg")) << day.body;
    EXPECT_THAT(texts(day.body, "shootTime"), ElementsAre("2024-07-14 10:30:00"));
    // The timeline's thumbnail stands as the photo was taken, since its answer gives no orientation;
    // the file list's keeps the stored pixels beside the orientation it answers.
    const auto pictureSize = [&](const std::string& address) {
        httplib::Client client("127.0.0.1", emulator().port());
        const auto got = client.Get(address.substr(address.find("/thumbnail/")));
        const auto image = got ? platform::Image::decode(std::span(reinterpret_cast<const std::uint8_t*>(got->body.data()),
                                                                    got->body.size()))
                               : platform::Image();
        return std::pair(image.pixelWidth(), image.pixelHeight());
    };
    const auto timelineIcon = text(day.body, "smallUrl");
    ASSERT_TRUE(timelineIcon) << day.body;
    EXPECT_EQ(pictureSize(*timelineIcon), std::pair(32, 64));
    const Answer listed = get("/listFiles.action", "folderId=-11&iconOption=15", s);
    const auto listedIcon = listed.body.find("<name>portrait.jpg</name>");
    ASSERT_NE(listedIcon, std::string::npos) << listed.body;
    const auto listIcon = text(listed.body.substr(listedIcon), "smallUrl");
    ASSERT_TRUE(listIcon) << listed.body;
    EXPECT_EQ(pictureSize(*listIcon), std::pair(64, 32));
    const Answer undated = get("/photo/listPhotoFile.action", "phType=1", s);
    EXPECT_THAT(texts(undated.body, "name"), testing::UnorderedElementsAre("undated.jpg", "blank.jpg")) << undated.body;

    // Each file's attributes, as a listing that asks for them and the file's record give them.
    const Answer listing = get("/listFiles.action", "folderId=-11&mediaAttr=1", s);
    const auto attributesOf = [](const std::string& body, const std::string& name) {
        const auto at = body.find("<name>" + name + "</name>");
        if (at == std::string::npos) return std::vector<std::string>{"no " + name};
        const std::string entry = body.substr(at, body.find("</file>", at) - at);
        std::vector<std::string> found;
        const std::regex attribute(
            "<mediaAttr><streamKind>([^<]*)</streamKind><name>([^<]*)</name><value>([^<]*)</value></mediaAttr>");
        for (std::sregex_iterator it(entry.begin(), entry.end(), attribute), end; it != end; ++it)
            found.push_back((*it)[1].str() + "/" + (*it)[2].str() + "=" + (*it)[3].str());
        return found;
    };
    for (const Photo& photo : photos) {
        const std::vector<std::string> expected =
            photo.orientationText ? std::vector<std::string>{std::string("exif/Orientation=") + photo.orientationText}
                                  : std::vector<std::string>{};
        EXPECT_EQ(attributesOf(listing.body, photo.name), expected) << photo.name;
    }
    const std::vector<std::string> songAttributes = attributesOf(listing.body, "nocturne.mp3");
    ASSERT_EQ(songAttributes.size(), 4u) << listing.body;
    EXPECT_THAT(std::vector(songAttributes.begin(), songAttributes.begin() + 3),
                ElementsAre("general/Performer=Night Trio", "general/Album=Blue Hours", "general/Title=Nocturne"));
    EXPECT_THAT(songAttributes[3], testing::MatchesRegex("general/Duration=10[0-9][0-9]"));   // 40 frames of 26 ms
    EXPECT_THAT(attributesOf(listing.body, "plain.mp3"), IsEmpty());
    EXPECT_EQ(get("/listFiles.action", "folderId=-11", s).body.find("mediaAttr"), std::string::npos)
        << "attributes that were not asked for";
    const Answer record = get("/getFileInfo.action", "fileId=" + idOf("-11", "nocturne.mp3", s) + "&mediaAttr=1", s);
    EXPECT_NE(record.body.find("<name>Performer</name><value>Night Trio</value>"), std::string::npos) << record.body;
}

// A client that starts a file over (its first upload holds some data) leaves that upload behind: the
// file holds its space once, not once for each start.
TEST_F(EmulatorTest, AFileStartedOverHoldsItsSpaceOnce) {
    const Session s = session();
    const std::string content(400, 'r');
    const std::string form =
        "parentFolderId=-11&fileName=again.bin&size=400&md5=" + emu::crypto::md5Hex(content);
    const auto first = text(post("/createUploadFile.action", form, s).body, "uploadFileId");
    ASSERT_TRUE(first);
    ASSERT_EQ(putUploadData(*first, content.substr(0, 10), s).status, 200);
    const auto again = text(post("/createUploadFile.action", form, s).body, "uploadFileId");
    ASSERT_TRUE(again);
    ASSERT_NE(*again, *first);
    const Answer other = post("/createUploadFile.action", "parentFolderId=-11&fileName=other.bin&size=400", s);
    EXPECT_TRUE(text(other.body, "uploadFileId")) << other.body;
    ASSERT_EQ(putUploadData(*again, content, s).status, 200);
    const Answer committed = post("/commitUploadFile.action", "uploadFileId=" + *again, s);
    EXPECT_EQ(committed.status, 200) << committed.body;
}

TEST_F(EmulatorTest, BackupUploadsKeepGeneratedNamesApartInTheFolderAndTheSamePhotoIsNotAddedTwice) {
    const Session s = session();
    const std::string docs = idOf("-11", "Docs", s);
    const auto upload = [&](const std::string& name, const std::string& content, int operation) {
        return uploadFile(docs, name, content, s, operation);
    };
    const std::string name = "iPhone_20260101120000.jpg";
    const Answer first = upload(name, "photo one", 2);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(text(first.body, "name"), name);
    EXPECT_EQ(text(upload(name, "photo two", 2).body, "name"), "iPhone_20260101120000_1.jpg");
    EXPECT_EQ(text(upload(name, "photo three", 2).body, "name"), "iPhone_20260101120000_2.jpg");
    const Answer again = upload(name, "photo one", 2);
    EXPECT_EQ(text(again.body, "id"), text(first.body, "id"));
    EXPECT_EQ(text(upload("iPhone_20260101120000_1.jpg", "photo four", 2).body, "name"), "iPhone_20260101120000_1_1.jpg");
    // The smallest free number: "_1_1" and "_04" hold none, a gap before "_4" is filled first.
    EXPECT_EQ(text(upload("iPhone_20260101120000_04.jpg", "photo five", 2).body, "name"), "iPhone_20260101120000_04.jpg");
    EXPECT_EQ(text(upload("iPhone_20260101120000_4.jpg", "photo six", 2).body, "name"), "iPhone_20260101120000_4.jpg");
    EXPECT_EQ(text(upload(name, "photo seven", 2).body, "name"), "iPhone_20260101120000_3.jpg");
    EXPECT_EQ(text(upload(name, "photo eight", 2).body, "name"), "iPhone_20260101120000_5.jpg");
    EXPECT_EQ(text(upload("a.txt", "user's own", 1).body, "name"), "a.txt");

    const Answer listing = get("/listFiles.action", "folderId=" + docs, s);
    EXPECT_THAT(texts(listing.body, "name"),
                testing::UnorderedElementsAre("Sub", "a.txt", "a.txt", "b.txt", "C.txt", name, "iPhone_20260101120000_1.jpg",
                                              "iPhone_20260101120000_2.jpg", "iPhone_20260101120000_1_1.jpg",
                                              "iPhone_20260101120000_04.jpg", "iPhone_20260101120000_4.jpg",
                                              "iPhone_20260101120000_3.jpg", "iPhone_20260101120000_5.jpg"));
}
