// The office app's hand-off SDK: registers the client, answers whether the office app (store or
// enterprise edition) is installed, opens its store page, and hands a file's bytes to the office
// app over a loopback link. The SDK listens on its local port; the office app is launched by its
// URL scheme with the port and a fresh session token, fetches the file and reports back: data
// (the edited file under "Body"), finished, closed with an error, aborted. Only the session of the
// hand-off in progress is heard; a request with any other token is refused. The delegate is
// called on the SDK's own thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform::kits {

struct OfficeHandoffError {
    int code = 0;
    std::string message;
};

class OfficeHandoffDelegate {
public:
    virtual ~OfficeHandoffDelegate() = default;
    virtual void officeDidReceiveData(const std::map<std::string, Data>& data) {}
    virtual void officeDidFinish() {}
    virtual void officeDidCloseWithError(const OfficeHandoffError& error) {}
    virtual void officeDidAbort() {}
};

class OfficeHandoff {
public:
    static constexpr int kDefaultPort = 3121;
    static constexpr const char* kStoreScheme = "wpsoffice";
    static constexpr const char* kEnterpriseScheme = "wpsofficeent";
    static constexpr const char* kStoreURL = "appstore://apps.store.example/app/wpsoffice";
    // Error codes of sendFile.
    enum ErrorCode { NotRegistered = 1, NotInstalled = 2, LinkFailed = 3, LaunchFailed = 4 };

    static OfficeHandoff& sharedInstance();
    // Tests: a port used in place of the one the client sets (0: any free port); nullopt clears it.
    static void setPortOverride(std::optional<int> port);

    void registerApp(const std::string& key);
    bool isRegistered() const;
    void setDebugMode(bool on);
    bool debugMode() const;
    void setLocalPort(int port);
    int localPort() const;
    // The port the link listens on while it runs; 0 when it does not.
    int boundPort() const;

    bool isStoreEditionInstalled() const;
    bool isEnterpriseEditionInstalled() const;
    void openStorePage();

    // Starts the hand-off of `bytes` named `name`; the previous session ends. Answers the error,
    // none when the office app was launched.
    std::optional<OfficeHandoffError> sendFile(Data bytes, const std::string& name,
                                               std::shared_ptr<OfficeHandoffDelegate> delegate);
    void applicationDidEnterBackground();
    int backgroundNotices() const;

    // Stops the link and forgets registration and sessions (tests).
    void reset();

    OfficeHandoff(const OfficeHandoff&) = delete;
    OfficeHandoff& operator=(const OfficeHandoff&) = delete;

private:
    OfficeHandoff();
    ~OfficeHandoff();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The office app's side for tests and the host: takes the latest hand-off the app launched and
// answers through its session.
class FakeOfficeApp {
public:
    struct File {
        std::string name;
        Data bytes;
    };
    // Installs (or removes) the store or enterprise edition's scheme.
    static void install(bool enterprise = false);
    static void remove();

    // Reads the latest launch address and fetches its file; nullopt when there is none or the file
    // cannot be fetched.
    std::optional<File> receive();
    // Another peer: the same link with a token of its own choice.
    void useSession(std::string token) { session_ = std::move(token); }
    const std::string& session() const { return session_; }

    // Reads of the link: the file within kMaxFileBytes, an event's answer within kMaxAnswerBytes,
    // each whole within kLinkSeconds; a read past them fails as an unreachable link.
    static constexpr std::int64_t kMaxFileBytes = 32 << 20;
    static constexpr std::int64_t kMaxAnswerBytes = 64 << 10;
    static constexpr double kLinkSeconds = 30;

    // The link's HTTP status: 200 heard, 403 refused; -1 when unreachable.
    int returnData(const std::optional<Data>& body);
    int finish();
    int closeWithError(int code, const std::string& message);
    int abort();

private:
    std::string linkUrl(const std::string& pathAndQuery) const;
    int post(const std::string& kind, const std::string& extraQuery, const Data& body);
    int port_ = 0;
    std::string session_;
};

}  // namespace platform::kits
