#include "server/account_service.h"

#include "server/connection_threads.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ctime>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/foundation/text.h"
#include "platform/store/sqlite_files.h"
#include "server/account_pages.h"
#include "server/cloud_service.h"
#include "server/crypto.h"
#include "server/form_text.h"
#include "server/limits_table.h"
#include "server/seed.h"
#include "server/try_limits.h"

namespace emu {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kAccessTokenLifetime = 7200;
constexpr std::size_t kAccountConnectionThreads = 64;
constexpr std::int64_t kUserTokenLifetime = 2592000;
constexpr std::int64_t kPageSessionLifetime = 3600;
constexpr const char* kPageSessionCookie = "sdkSession";
constexpr const char* kLoginSubmitPath = "/api/clientSuit/wapLoginSubmit.do";

// Texted codes (registration and password reset): each lives kCodeLifetime seconds and is spent
// by kMaxWrongCodes wrong tries. Within kTextWindow seconds one client address gets 5 texts to one
// number, as the cloud's code texts, and 10 in all; a number gets 20 from all addresses, so that
// one stranger cannot spend the number's owner's texts.
constexpr std::int64_t kCodeLifetime = 300;
constexpr int kMaxWrongCodes = 5;
constexpr std::size_t kMaxTextsToNumberFromAddress = 5;
constexpr std::size_t kMaxTextsFromAddress = 10;
constexpr std::size_t kMaxTextsToNumber = 20;
constexpr std::int64_t kTextWindow = 600;
// The result of a refusal that says when to try again.
constexpr int kTooManyTries = 1008;
constexpr const char* kNotAMobileNumber = "手机号码格式不正确，请输入11位手机号码";

std::int64_t nowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string minutesText(std::int64_t seconds) { return std::to_string((seconds + 59) / 60); }

// The account pages under "/sdk/wap/" and their titles.
const std::map<std::string, std::string> kAccountPages = {
    {"index", "我的"},     {"accountCheck", "帐号检测"}, {"securityCenter", "安全中心"},
    {"accountInfo", "帐号资料"}, {"discover", "发现"},        {"about", "关于"}};

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// "k=v&k2=v2", split at "&" and then at the first "=", a later pair of a name taking its place. API
// requests send the values as they are; the login page percent-encodes them.
std::map<std::string, std::string> parsePairs(const std::string& text, bool percentEncoded) {
    std::map<std::string, std::string> pairs;
    if (percentEncoded) {
        for (auto& [key, value] : formFields(text)) pairs[std::move(key)] = std::move(value);
        return pairs;
    }
    for (const std::string& piece : platform::text::split(text, "&"))
        if (const auto equals = piece.find('='); equals != std::string::npos)
            pairs[piece.substr(0, equals)] = piece.substr(equals + 1);
    return pairs;
}

// "k=v&k2=v2" of the answer's values, percent-encoded or as they are (the login page's answer, read
// without decoding).
std::string joinPairs(const Json& answer, bool percentEncoded) {
    std::string text;
    for (const auto& [key, value] : answer.items()) {
        if (!text.empty()) text += '&';
        const std::string plain = value.is_string() ? value.get<std::string>() : value.dump();
        text += key + "=" + (percentEncoded ? platform::text::percentEncode(plain) : plain);
    }
    return text;
}

// The value of one cookie of a "Cookie" field.
std::string cookieValue(const std::string& field, const std::string& name) {
    std::size_t start = 0;
    while (start < field.size()) {
        const std::size_t end = std::min(field.find(';', start), field.size());
        std::string piece = field.substr(start, end - start);
        piece.erase(0, piece.find_first_not_of(' '));
        if (piece.starts_with(name + "=")) return piece.substr(name.size() + 1);
        start = end + 1;
    }
    return {};
}

Json header(int code, const std::string& message) { return Json{{"result", code}, {"msg", message}}; }

struct Account {
    std::string loginName;
    std::string password;
    std::string mobile;
    std::string userId;
};

struct TextedCode {
    std::string code;
    std::int64_t expires = 0;
    int wrongTries = 0;
};

}  // namespace

struct AccountService::Impl {
    Options options;
    mutable std::mutex mutex;
    std::vector<Account> accounts;
    std::map<std::string, std::string> accessTokens;   // token -> login name
    std::map<std::string, std::string> userTokens;     // token -> login name
    std::map<std::string, TextedCode> textMessages;    // mobile -> the last code texted to it
    std::map<std::string, std::vector<std::int64_t>> textTimes;   // "mobile:…" and "address:…" -> times of texts in the window
    PasswordTries passwordTries;
    std::map<std::string, std::string> qrConfirmations;
    std::map<std::string, std::string> pageSessions;   // account pages' session cookie -> login name
    std::set<std::string> loginPages;                  // ids of login pages served and not yet used
    std::optional<std::string> networkIdentity;
    std::function<void(const std::string&, const std::string&)> tokenIssued;
    std::vector<Call> calls;
    bool holdingApi = false;
    std::set<std::string> heldActions;
    std::map<std::string, int> waiting;   // action -> requests to it held now
    bool stopping = false;
    std::condition_variable apiReleased;

    std::unique_ptr<LimitsTable> limits;   // the texts and wrong passwords counted, kept across restarts
    std::int64_t lastPruned = 0;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    // Opens the data folder's database of limits and takes what it kept. A file that cannot be read
    // as one is set aside (as "accounts.db.damaged") and the limits start empty; throws when even a
    // new one cannot be made.
    void openLimits() {
        if (options.dataDir.empty() || limits) return;
        std::filesystem::create_directories(options.dataDir);
        const std::filesystem::path path = std::filesystem::path(options.dataDir) / "accounts.db";
        platform::sqlite::setAsideDamagedFiles(path.string(), "account service");
        std::vector<LimitsTable::Row> rows;
        try {
            limits = std::make_unique<LimitsTable>(path, "limits");
            rows = limits->rows();
        } catch (const std::exception& error) {
            limits.reset();
            const std::filesystem::path aside = path.string() + ".damaged";
            std::error_code ignored;
            std::filesystem::remove_all(aside, ignored);
            std::filesystem::rename(path, aside, ignored);
            for (const char* extra : {"-wal", "-shm"}) std::filesystem::remove_all(path.string() + extra, ignored);
            std::cerr << "account service: " << error.what() << "; the file was set aside as " << aside.string()
                      << " and the limits start empty\n";
            limits = std::make_unique<LimitsTable>(path, "limits");
        }
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     ignored);
        std::lock_guard lock(mutex);
        const std::int64_t now = nowSeconds();
        for (const LimitsTable::Row& row : rows) {
            if (row.kind == "text" && row.a > now - kTextWindow) textTimes[row.key].push_back(std::min(row.a, now));
            else if (row.kind == "password")
                passwordTries.limits().restore(row.key, {row.a, row.b, row.c, row.d}, now);
        }
        for (auto& [key, times] : textTimes) std::sort(times.begin(), times.end());
        lastPruned = now;
        limits->eraseUpTo("text", 'a', now - kTextWindow);
        keepLimits(now);
        limits->flush();
    }

    // Queues the changed limits for the database; the caller holds the lock and flushes after it.
    // Texts that left their window are dropped once a minute.
    void keepLimits(std::int64_t now) {
        const auto changes = passwordTries.limits().takeChanges();
        if (!limits) return;
        limits->keep("password", changes);
        if (now - lastPruned >= 60) {
            lastPruned = now;
            for (auto it = textTimes.begin(); it != textTimes.end();) {
                std::erase_if(it->second, [now](std::int64_t t) { return t <= now - kTextWindow; });
                it = it->second.empty() ? textTimes.erase(it) : std::next(it);
            }
            limits->eraseUpTo("text", 'a', now - kTextWindow);
        }
    }

    // Writes the queued limits, outside the service's lock.
    void flushLimits() {
        if (limits) limits->flush();
    }

    Account* account(const std::string& loginName) {
        for (auto& a : accounts)
            if (a.loginName == loginName || (!a.mobile.empty() && a.mobile == loginName)) return &a;
        return nullptr;
    }

    // A signed-in answer for the account; the caller holds the lock. Returns the handler to tell.
    Json signIn(const Account& a, const std::string& message,
                std::function<void(const std::string&, const std::string&)>& notify, std::string& token) {
        token = crypto::randomHex(16);
        const std::string userToken = crypto::randomHex(16);
        accessTokens[token] = a.loginName;
        userTokens[userToken] = a.loginName;
        notify = tokenIssued;
        Json answer = header(0, message);
        answer["accessToken"] = token;
        answer["accessTokenExpiresIn"] = kAccessTokenLifetime;
        answer["userToken"] = userToken;
        answer["userTokenExpiresIn"] = kUserTokenLifetime;
        answer["userId"] = a.userId;
        answer["userName"] = a.loginName;
        answer["openId"] = crypto::md5Hex(a.loginName);
        answer["mobileName"] = a.mobile;
        return answer;
    }

    // Drops the times that left the window; the seconds until the oldest leaves it when the list is full, else 0.
    std::int64_t textWait(const std::string& key, std::size_t limit, std::int64_t now) {
        auto& times = textTimes[key];
        std::erase_if(times, [now](std::int64_t t) { return t <= now - kTextWindow; });
        if (times.empty()) {
            textTimes.erase(key);
            return 0;
        }
        if (times.size() < limit) return 0;
        return std::max<std::int64_t>(1, times.front() + kTextWindow - now);
    }

    // Whether the code texted to `mobile` is `captcha`: a wrong one counts against the code, which
    // is spent after kMaxWrongCodes of them; an expired one is never right. The caller holds the lock.
    bool rightCode(const std::string& mobile, const std::string& captcha, std::int64_t now) {
        const auto it = textMessages.find(mobile);
        if (it == textMessages.end()) return false;
        if (it->second.expires <= now || it->second.wrongTries >= kMaxWrongCodes) {
            textMessages.erase(it);
            return false;
        }
        if (crypto::sameText(it->second.code, captcha)) return true;
        if (++it->second.wrongTries >= kMaxWrongCodes) textMessages.erase(it);
        return false;
    }

    Json act(const std::string& action, const std::map<std::string, std::string>& p, const std::string& address) {
        const std::int64_t now = nowSeconds();
        auto get = [&](const char* key) {
            const auto it = p.find(key);
            return it == p.end() ? std::string() : it->second;
        };
        std::function<void(const std::string&, const std::string&)> notify;
        std::string issued;
        Json answer;
        {
            std::lock_guard lock(mutex);
            if (action == "clientSuit/sdkLogin.do") {
                // The password travels percent-encoded inside the parameters.
                const std::optional<std::string> password = formDecoded(get("password"));
                const Account* a = account(get("userName"));
                const std::string name = a ? a->loginName : get("userName");
                if (const std::int64_t wait = passwordTries.wait(name, address, now); wait > 0) {
                    answer = header(kTooManyTries, PasswordTries::waitText(wait));
                } else {
                    const bool right = a && password && crypto::sameText(a->password, *password);
                    passwordTries.count(name, address, right, a != nullptr, now);
                    keepLimits(now);
                    answer = right ? signIn(*a, "登录成功", notify, issued) : header(2002, "用户名或密码错误");
                }
            } else if (action == "clientSuit/autoLogin.do") {
                const std::string userToken = get("userToken");
                std::optional<std::string> name;
                if (!userToken.empty()) {
                    if (const auto it = userTokens.find(userToken); it != userTokens.end()) name = it->second;
                } else {
                    name = networkIdentity;
                }
                const Account* a = name ? account(*name) : nullptr;
                answer = a ? signIn(*a, "登录成功", notify, issued) : header(1004, "无法识别用户");
            } else if (action == "account/captcha.do") {
                // Counted, and the code kept, under the number however it was written. Texts asked
                // from an address the number's account signed in from have their own budget: others
                // asking for the number cannot spend it.
                const std::string mobile = normalisedMobile(get("mobile"));
                const Account* holder = mobile.empty() ? nullptr : account(mobile);
                const bool own = holder && passwordTries.isOwnAddress(holder->loginName, address, now);
                std::vector<std::pair<std::string, std::size_t>> budgets = {
                    {"mobile:" + mobile + "@" + address, kMaxTextsToNumberFromAddress},
                    {"address:" + address, kMaxTextsFromAddress}};
                if (!own) budgets.emplace_back("mobile:" + mobile, kMaxTextsToNumber);
                std::int64_t wait = 0;
                for (const auto& [key, limit] : budgets)
                    if (!mobile.empty()) wait = std::max(wait, textWait(key, limit, now));
                if (get("mobile").empty()) {
                    answer = header(1001, "手机号码为空");
                } else if (mobile.empty()) {
                    answer = header(1001, kNotAMobileNumber);
                } else if (wait > 0) {
                    answer = header(kTooManyTries, "获取验证码过于频繁，请" + minutesText(wait) + "分钟后再试");
                } else {
                    for (const auto& [key, limit] : budgets) {
                        textTimes[key].push_back(now);
                        if (limits) limits->add({"text", key, now});
                    }
                    keepLimits(now);
                    textMessages[mobile] = TextedCode{crypto::randomDigits(6), now + kCodeLifetime, 0};
                    answer = header(0, "验证码已发送");
                }
            } else if (action == "account/isUserNameExist.do") {
                // Result 0: the name is taken; 51002: no such user.
                answer = account(get("userName")) ? header(0, "用户已存在") : header(51002, "用户不存在");
            } else if (action == "account/register.do" || action == "account/findPwd.do") {
                const bool registering = action == "account/register.do";
                const std::string mobile = normalisedMobile(get(registering ? "userName" : "mobile"));
                if (mobile.empty()) {
                    answer = header(1001, kNotAMobileNumber);
                } else if (!rightCode(mobile, get("captcha"), now)) {
                    answer = header(1005, textMessages.contains(mobile) ? "验证码错误" : "验证码错误或已失效，请重新获取");
                } else if (registering == (account(mobile) != nullptr)) {
                    answer = registering ? header(1006, "用户已存在") : header(1007, "用户不存在");
                } else {
                    textMessages.erase(mobile);
                    if (registering) {
                        accounts.push_back(Account{mobile, get("password"), mobile,
                                                   std::to_string(10001 + accounts.size())});
                    } else {
                        account(mobile)->password = get("password");
                    }
                    answer = header(0, "成功");
                }
            } else if (action == "account/getUserInfo.do") {
                const auto it = accessTokens.find(get("accessToken"));
                const Account* a = it == accessTokens.end() ? nullptr : account(it->second);
                if (a) {
                    answer = header(0, "成功");
                    answer["userId"] = a->userId;
                    answer["userName"] = a->loginName;
                    answer["mobile"] = a->mobile;
                } else {
                    answer = header(1003, "accessToken无效");
                }
            } else if (action == "account/qrCodeLogin.do") {
                const auto it = accessTokens.find(get("accessToken"));
                if (it == accessTokens.end() || get("uuid").empty()) {
                    answer = header(1003, "accessToken无效");
                } else {
                    qrConfirmations[get("uuid")] = it->second;
                    answer = header(0, "扫码登录成功");
                }
            } else if (action == "account/unifyLessLoginSafe.do") {
                const auto it = accessTokens.find(get("accessToken"));
                if (it == accessTokens.end()) {
                    answer = header(1003, "accessToken无效");
                } else {
                    const std::string session = crypto::randomHex(16);
                    pageSessions[session] = it->second;
                    const Json cookies = Json::array({Json{{"key", kPageSessionCookie},
                                                           {"value", session},
                                                           {"domain", options.host},
                                                           {"path", "/"},
                                                           {"maxAge", kPageSessionLifetime}}});
                    answer = header(0, "成功");
                    answer["data"] = crypto::xxteaEncipherHex(cookies.dump(), options.appSecret);
                }
            } else if (action == "authorized/revoke.do") {
                answer = accessTokens.erase(get("accessToken")) ? header(0, "成功") : header(1003, "accessToken无效");
            } else if (action == "clientSuit/uploadResponseLog.do") {
                answer = header(0, "成功");
            } else {
                answer = header(404, "不支持的操作");
            }
        }
        flushLimits();
        if (notify && !issued.empty()) notify(issued, answer["userName"].get<std::string>());
        return answer;
    }

    static Call callOf(const httplib::Request& request) {
        Call call;
        call.action = request.matches[1];
        call.contentType = request.get_header_value("Content-Type");
        call.body = request.body;
        call.cookies = request.get_header_value("Cookie");
        for (const auto& [key, value] : request.params) call.outer.emplace(key, value);
        return call;
    }

    // Checks the app and the signature and deciphers the parameters into the call; the answer to
    // give instead when the request is refused.
    std::optional<Json> verify(Call& call, bool percentEncodedValues) const {
        auto outer = [&](const char* key) {
            const auto it = call.outer.find(key);
            return it == call.outer.end() ? std::string() : it->second;
        };
        if (outer("appId") != options.appKey) return header(1002, "应用未注册");
        const std::string paras = outer("paras");
        const std::string signText = outer("appId") + outer("clientType") + outer("format") + outer("version") + paras;
        call.signatureValid = crypto::sameText(outer("sign"), upper(crypto::hmacSha1Hex(options.appSecret, signText)));
        if (!call.signatureValid) return header(1001, "签名错误");
        const auto plain = crypto::xxteaDecipherHex(paras, options.appSecret);
        if (!plain) return header(1003, "参数错误");
        call.params = parsePairs(*plain, percentEncodedValues);
        return std::nullopt;
    }

    void record(Call call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        Call call = callOf(request);
        const auto refused = verify(call, false);
        const Json answer = refused ? *refused : act(call.action, call.params, request.remote_addr);
        record(std::move(call));
        response.set_content(answer.dump(), "application/json;charset=UTF-8");
    }

    // The login page, for a signed request of the registered app.
    void loginPage(const httplib::Request& request, httplib::Response& response) {
        Call call = callOf(request);
        const auto refused = verify(call, true);
        record(std::move(call));
        if (refused) {
            response.status = 403;
            response.set_content(refused->dump(), "application/json;charset=UTF-8");
            return;
        }
        const std::string loginId = crypto::randomHex(16);
        {
            std::lock_guard lock(mutex);
            loginPages.insert(loginId);
        }
        response.set_content(account_pages::loginPage(loginId, kLoginSubmitPath, ""), "text/html;charset=UTF-8");
    }

    // The login page's form: a signed-in answer goes to the callback address, enciphered; a
    // refused one shows the page again.
    void loginSubmit(const httplib::Request& request, httplib::Response& response) {
        const std::string loginId = request.get_param_value("loginId");
        std::function<void(const std::string&, const std::string&)> notify;
        std::string issued;
        Json answer;
        {
            // Destroyed after the lock: the limits are written outside it.
            const struct FlushAfter {
                Impl& impl;
                ~FlushAfter() { impl.flushLimits(); }
            } flushAfter{*this};
            std::lock_guard lock(mutex);
            if (!loginPages.contains(loginId)) {
                response.status = 403;
                response.set_content(header(1003, "参数错误").dump(), "application/json;charset=UTF-8");
                return;
            }
            const Account* a = account(request.get_param_value("userName"));
            const std::string name = a ? a->loginName : request.get_param_value("userName");
            const std::int64_t now = nowSeconds();
            if (const std::int64_t wait = passwordTries.wait(name, request.remote_addr, now); wait > 0) {
                response.set_content(account_pages::loginPage(loginId, kLoginSubmitPath, std::to_string(kTooManyTries),
                                                              PasswordTries::waitText(wait)),
                                     "text/html;charset=UTF-8");
                return;
            }
            const bool right = a && crypto::sameText(a->password, request.get_param_value("password"));
            passwordTries.count(name, request.remote_addr, right, a != nullptr, now);
            keepLimits(now);
            if (!right) {
                response.set_content(account_pages::loginPage(loginId, kLoginSubmitPath, "2002"),
                                     "text/html;charset=UTF-8");
                return;
            }
            loginPages.erase(loginId);
            answer = signIn(*a, "登录成功", notify, issued);
        }
        if (notify) notify(issued, answer["userName"].get<std::string>());
        response.set_redirect("http://" + options.host + ":" + std::to_string(port) +
                              "/api/oauthLoginSuitCallBack.jsp?paras=" +
                              crypto::xxteaEncipherHex(joinPairs(answer, false), options.appSecret));
    }

    // An account page, signed in when the request carries a live session cookie.
    void accountPage(const httplib::Request& request, httplib::Response& response) {
        const auto page = kAccountPages.find(request.matches[1]);
        if (page == kAccountPages.end()) {
            response.status = 404;
            return;
        }
        Call call;
        call.action = "sdk/wap/" + page->first + ".do";
        call.cookies = request.get_header_value("Cookie");
        std::string user;
        {
            std::lock_guard lock(mutex);
            const auto it = pageSessions.find(cookieValue(call.cookies, kPageSessionCookie));
            if (it != pageSessions.end()) user = it->second;
        }
        record(std::move(call));
        response.set_content(account_pages::accountPage(page->second, user), "text/html;charset=UTF-8");
    }
};

AccountService::AccountService(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    const Json seed = Json::parse(impl_->options.seedJson.empty() ? demoAccountJson() : impl_->options.seedJson);
    std::int64_t id = 10001;
    for (const auto& user : seed.value("users", Json::array())) {
        impl_->accounts.push_back(Account{user.value("loginName", ""), user.value("password", ""),
                                          user.value("profile", Json::object()).value("mobile", ""),
                                          std::to_string(id++)});
    }
}

AccountService::~AccountService() { stop(); }

bool AccountService::start() {
    if (impl_->server) return true;
    try {
        impl_->openLimits();
    } catch (const std::exception& error) {
        std::cerr << "account service: " << error.what() << '\n';
        return false;
    }
    impl_->server = std::make_unique<httplib::Server>();
    // One request per connection, so that stop() need not wait out idle keep-alive connections.
    impl_->server->set_keep_alive_max_count(1);
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = false;
    }
    impl_->server->Post(R"(/api/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        {
            const std::string action = request.matches[1];
            std::unique_lock lock(impl_->mutex);
            const auto goes = [&] {
                return impl_->stopping || (!impl_->holdingApi && !impl_->heldActions.contains(action));
            };
            if (!goes()) {
                ++impl_->waiting[action];
                impl_->apiReleased.wait(lock, goes);
                if (--impl_->waiting[action] == 0) impl_->waiting.erase(action);
            }
        }
        impl_->handle(request, response);
    });
    impl_->server->Get(R"(/api/(clientSuit/wapLogin4(?:corva|third)\.do))",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           impl_->loginPage(request, response);
                       });
    impl_->server->Get(kLoginSubmitPath, [this](const httplib::Request& request, httplib::Response& response) {
        impl_->loginSubmit(request, response);
    });
    impl_->server->Get(R"(/sdk/wap/(\w+)\.do)", [this](const httplib::Request& request, httplib::Response& response) {
        impl_->accountPage(request, response);
    });
    impl_->server->new_task_queue = [] { return new emu::ConnectionThreads(kAccountConnectionThreads); };
    const int port = impl_->options.port == 0
                         ? impl_->server->bind_to_any_port(impl_->options.host)
                         : (impl_->server->bind_to_port(impl_->options.host, impl_->options.port) ? impl_->options.port
                                                                                                  : -1);
    if (port < 0) {
        std::cerr << "account service: cannot listen on " << impl_->options.host << '\n';
        impl_->server.reset();
        return false;
    }
    impl_->port = port;
    emu::widenBacklog(*impl_->server);
    impl_->thread = std::thread([server = impl_->server.get()] { server->listen_after_bind(); });
    while (!impl_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void AccountService::stop() {
    if (!impl_->server) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->apiReleased.notify_all();
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
    impl_->port = 0;
}

int AccountService::port() const { return impl_->port; }

void AccountService::holdApiAnswers(bool on) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->holdingApi = on;
    }
    impl_->apiReleased.notify_all();
}

void AccountService::holdAnswers(const std::string& action, bool on) {
    {
        std::lock_guard lock(impl_->mutex);
        if (on)
            impl_->heldActions.insert(action);
        else
            impl_->heldActions.erase(action);
    }
    impl_->apiReleased.notify_all();
}

int AccountService::heldRequests(const std::string& action) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->waiting.find(action);
    return it == impl_->waiting.end() ? 0 : it->second;
}

std::string AccountService::baseUrl() const {
    return "http://" + impl_->options.host + ":" + std::to_string(impl_->port) + "/api/";
}

std::vector<AccountService::Call> AccountService::calls() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->calls;
}

void AccountService::clearCalls() {
    std::lock_guard lock(impl_->mutex);
    impl_->calls.clear();
}

void AccountService::forgetLimits() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->passwordTries.clear();
        impl_->textTimes.clear();
        impl_->passwordTries.limits().takeChanges();
        if (impl_->limits) impl_->limits->clear();
    }
    impl_->flushLimits();
}

void AccountService::expireTextMessages() {
    std::lock_guard lock(impl_->mutex);
    for (auto& [mobile, code] : impl_->textMessages) code.expires = 0;
}

std::optional<std::string> AccountService::lastTextMessage(const std::string& mobile) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->textMessages.find(normalisedMobile(mobile));
    if (it == impl_->textMessages.end()) return std::nullopt;
    return it->second.code;
}

void AccountService::setNetworkIdentity(std::optional<std::string> loginName) {
    std::lock_guard lock(impl_->mutex);
    impl_->networkIdentity = std::move(loginName);
}

std::optional<std::string> AccountService::tokenUser(const std::string& accessToken) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->accessTokens.find(accessToken);
    if (it == impl_->accessTokens.end()) return std::nullopt;
    return it->second;
}

void AccountService::setTokenIssuedHandler(std::function<void(const std::string&, const std::string&)> handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->tokenIssued = std::move(handler);
}

std::optional<std::string> AccountService::qrConfirmation(const std::string& uuid) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->qrConfirmations.find(uuid);
    if (it == impl_->qrConfirmations.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> AccountService::handBackQuery(const std::string& loginName) {
    std::function<void(const std::string&, const std::string&)> notify;
    std::string issued;
    Json answer;
    {
        std::lock_guard lock(impl_->mutex);
        const Account* a = impl_->account(loginName);
        if (!a) return std::nullopt;
        answer = impl_->signIn(*a, "登录成功", notify, issued);
    }
    if (notify) notify(issued, loginName);
    const std::string paras = crypto::xxteaEncipherHex(joinPairs(answer, true), impl_->options.appSecret);
    return "paras=" + paras + "&sign=" + upper(crypto::hmacSha1Hex(impl_->options.appSecret, paras));
}

}  // namespace emu
