// The loopback emulator of the operator's account service (the single-sign-on peer): signed,
// enciphered requests under "/api/", JSON answers. It checks the signature and the registered app,
// deciphers the parameters with the app's secret, signs in the seeded accounts and issues operator
// access tokens. It also serves the web pages: the login page (whose form ends in the callback
// address carrying the enciphered answer) and the account pages under "/sdk/wap/", signed in by the
// session cookie that an access token buys, whose scripts call the client's page bridge.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace emu {

class AccountService {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;              // 0: a free port
        std::string seedJson{};    // accounts ("users" with "loginName", "password", "profile"."mobile"); empty: the demo accounts
        std::string appKey = "cloud";
        std::string appSecret{};   // the registered app's secret
        std::string dataDir{};     // keeps the limits across restarts ("accounts.db"); empty: in memory only
    };

    // One request as the service understood it.
    struct Call {
        std::string action;                          // the path below "/api/"
        bool signatureValid = false;
        std::map<std::string, std::string> params;   // the deciphered (or plain) parameters
        std::map<std::string, std::string> outer;    // the address's parameters
        std::string contentType;
        std::string body;
        std::string cookies;                         // the request's "Cookie" field (web pages)
    };

    explicit AccountService(Options options);
    ~AccountService();
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    // Serves; false (with the reason on stderr) when the limits kept in the data folder cannot be opened.
    bool start();
    void stop();
    int port() const;
    // "http://<host>:<port>/api/"
    std::string baseUrl() const;

    // Test controls; thread-safe.
    std::vector<Call> calls() const;
    void clearCalls();
    // While on, requests under "/api/" wait before they are answered; off (or stop()) lets them go.
    void holdApiAnswers(bool on);
    // The same for the requests to one action (the path below "/api/").
    void holdAnswers(const std::string& action, bool on);
    // How many requests to the action wait now, held by either.
    int heldRequests(const std::string& action) const;
    // Forgets the wrong passwords and the texts counted so far, as if their windows had passed.
    void forgetLimits();
    // Every code texted so far counts as expired from now on.
    void expireTextMessages();
    // The last text-message code sent to the mobile number (as digits, without the country code).
    std::optional<std::string> lastTextMessage(const std::string& mobile) const;
    // The account the mobile network recognises (the implicit sign-in without a user token); none: none.
    void setNetworkIdentity(std::optional<std::string> loginName);
    // The login name of a live operator access token.
    std::optional<std::string> tokenUser(const std::string& accessToken) const;
    // Called with each access token issued and its login name (the cloud service learns it from here).
    void setTokenIssuedHandler(std::function<void(const std::string& token, const std::string& loginName)> handler);
    // The login name that confirmed the QR sign-in `uuid`.
    std::optional<std::string> qrConfirmation(const std::string& uuid) const;
    // What the operator's account app hands back after signing in `loginName`: the query
    // "paras=<enciphered answer>&sign=<signature>"; none for an unknown name.
    std::optional<std::string> handBackQuery(const std::string& loginName);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace emu
