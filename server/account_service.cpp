#include "server/account_service.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/crypto.h"
#include "server/seed.h"

namespace emu {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kAccessTokenLifetime = 7200;
constexpr std::int64_t kUserTokenLifetime = 2592000;

// XXTEA with the account service's framing: little-endian words, a last word holding the plain
// length, the key's first 16 bytes as four words.
class Cipher {
public:
    static std::optional<std::string> decipherHex(const std::string& hex, const std::string& key) {
        if (hex.empty() || hex.size() % 8 != 0 || key.empty()) return std::nullopt;
        std::string bytes;
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int high = digit(hex[i]), low = digit(hex[i + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            bytes.push_back(static_cast<char>(high * 16 + low));
        }
        std::vector<std::uint32_t> v = words(bytes);
        if (v.size() < 2) return std::nullopt;
        decipher(v, keyWords(key));
        const std::uint32_t length = v.back();
        if (length > 4 * (v.size() - 1)) return std::nullopt;
        return toBytes(v).substr(0, length);
    }

    static std::string encipherHex(const std::string& plain, const std::string& key) {
        std::vector<std::uint32_t> v = words(plain);
        v.push_back(static_cast<std::uint32_t>(plain.size()));
        encipher(v, keyWords(key));
        return crypto::toHex(toBytes(v));
    }

private:
    static constexpr std::uint32_t kDelta = 0x9E3779B9;

    static int digit(char c) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
    static std::vector<std::uint32_t> words(std::string_view bytes) {
        std::vector<std::uint32_t> v((bytes.size() + 3) / 4, 0);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            v[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
        return v;
    }
    static std::string toBytes(const std::vector<std::uint32_t>& v) {
        std::string bytes(v.size() * 4, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(v[i / 4] >> (8 * (i % 4)));
        return bytes;
    }
    static std::array<std::uint32_t, 4> keyWords(std::string_view key) {
        const auto v = words(key.substr(0, 16));
        std::array<std::uint32_t, 4> k{};
        std::copy(v.begin(), v.end(), k.begin());
        return k;
    }
    static std::uint32_t mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p, std::uint32_t e,
                            const std::array<std::uint32_t, 4>& k) {
        return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
    }
    static void encipher(std::vector<std::uint32_t>& v, const std::array<std::uint32_t, 4>& k) {
        const std::size_t n = v.size();
        std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n), sum = 0, z = v[n - 1], y;
        do {
            sum += kDelta;
            const std::uint32_t e = (sum >> 2) & 3;
            std::size_t p = 0;
            for (; p < n - 1; ++p) {
                y = v[p + 1];
                z = v[p] += mx(sum, y, z, p, e, k);
            }
            y = v[0];
            z = v[n - 1] += mx(sum, y, z, p, e, k);
        } while (--rounds);
    }
    static void decipher(std::vector<std::uint32_t>& v, const std::array<std::uint32_t, 4>& k) {
        const std::size_t n = v.size();
        std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n), sum = rounds * kDelta, y = v[0], z;
        do {
            const std::uint32_t e = (sum >> 2) & 3;
            std::size_t p = n - 1;
            for (; p > 0; --p) {
                z = v[p - 1];
                y = v[p] -= mx(sum, y, z, p, e, k);
            }
            z = v[n - 1];
            y = v[0] -= mx(sum, y, z, p, e, k);
            sum -= kDelta;
        } while (--rounds);
    }
};

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// "k=v&k2=v2" with percent-encoded values.
std::map<std::string, std::string> parsePairs(const std::string& text) {
    std::map<std::string, std::string> pairs;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string piece = text.substr(start, end - start);
        if (const auto equals = piece.find('='); equals != std::string::npos)
            pairs[piece.substr(0, equals)] = httplib::detail::decode_url(piece.substr(equals + 1), true);
        start = end + 1;
    }
    return pairs;
}

std::string encodePairs(const Json& answer) {
    std::string text;
    for (const auto& [key, value] : answer.items()) {
        if (!text.empty()) text += '&';
        text += key + "=" +
                httplib::detail::encode_query_param(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return text;
}

Json header(int code, const std::string& message) { return Json{{"result", code}, {"msg", message}}; }

struct Account {
    std::string loginName;
    std::string password;
    std::string mobile;
    std::string userId;
};

}  // namespace

struct AccountService::Impl {
    Options options;
    mutable std::mutex mutex;
    std::vector<Account> accounts;
    std::map<std::string, std::string> accessTokens;   // token -> login name
    std::map<std::string, std::string> userTokens;     // token -> login name
    std::map<std::string, std::string> textMessages;   // mobile -> code
    std::map<std::string, std::string> qrConfirmations;
    std::optional<std::string> networkIdentity;
    std::function<void(const std::string&, const std::string&)> tokenIssued;
    std::vector<Call> calls;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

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

    Json act(const std::string& action, const std::map<std::string, std::string>& p) {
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
                const std::string password = httplib::detail::decode_url(get("password"), true);
                const Account* a = account(get("userName"));
                answer = (a && crypto::sameText(a->password, password)) ? signIn(*a, "登录成功", notify, issued)
                                                                         : header(2002, "用户名或密码错误");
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
                const std::string mobile = get("mobile");
                if (mobile.empty()) {
                    answer = header(1001, "手机号码为空");
                } else {
                    textMessages[mobile] = crypto::randomDigits(6);
                    answer = header(0, "验证码已发送");
                }
            } else if (action == "account/isUserNameExist.do") {
                answer = header(0, "成功");
                answer["isExist"] = account(get("userName")) ? "true" : "false";
            } else if (action == "account/register.do" || action == "account/findPwd.do") {
                const bool registering = action == "account/register.do";
                const std::string mobile = get(registering ? "userName" : "mobile");
                const auto code = textMessages.find(mobile);
                if (code == textMessages.end() || !crypto::sameText(code->second, get("captcha"))) {
                    answer = header(1005, "验证码错误");
                } else if (registering == (account(mobile) != nullptr)) {
                    answer = registering ? header(1006, "用户已存在") : header(1007, "用户不存在");
                } else {
                    textMessages.erase(code);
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
            } else if (action == "authorized/revoke.do") {
                answer = accessTokens.erase(get("accessToken")) ? header(0, "成功") : header(1003, "accessToken无效");
            } else if (action == "clientSuit/uploadResponseLog.do") {
                answer = header(0, "成功");
            } else {
                answer = header(404, "不支持的操作");
            }
        }
        if (notify && !issued.empty()) notify(issued, answer["userName"].get<std::string>());
        return answer;
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        Call call;
        call.action = request.matches[1];
        call.contentType = request.get_header_value("Content-Type");
        call.body = request.body;
        for (const auto& [key, value] : request.params) call.outer.emplace(key, value);
        auto outer = [&](const char* key) {
            const auto it = call.outer.find(key);
            return it == call.outer.end() ? std::string() : it->second;
        };
        Json answer;
        if (outer("appId") != options.appKey) {
            answer = header(1002, "应用未注册");
        } else {
            const std::string paras = outer("paras");
            const std::string signText = outer("appId") + outer("clientType") + outer("format") + outer("version") + paras;
            call.signatureValid = crypto::sameText(outer("sign"), upper(crypto::hmacSha1Hex(options.appSecret, signText)));
            const auto plain = call.signatureValid ? Cipher::decipherHex(paras, options.appSecret) : std::nullopt;
            if (!call.signatureValid) {
                answer = header(1001, "签名错误");
            } else if (!plain) {
                answer = header(1003, "参数错误");
            } else {
                call.params = parsePairs(*plain);
                answer = act(call.action, call.params);
            }
        }
        {
            std::lock_guard lock(mutex);
            calls.push_back(call);
        }
        response.set_content(answer.dump(), "application/json;charset=UTF-8");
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
    impl_->server = std::make_unique<httplib::Server>();
    // One request per connection, so that stop() need not wait out idle keep-alive connections.
    impl_->server->set_keep_alive_max_count(1);
    impl_->server->Post(R"(/api/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        impl_->handle(request, response);
    });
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
    impl_->thread = std::thread([server = impl_->server.get()] { server->listen_after_bind(); });
    while (!impl_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void AccountService::stop() {
    if (!impl_->server) return;
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
    impl_->port = 0;
}

int AccountService::port() const { return impl_->port; }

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

std::optional<std::string> AccountService::lastTextMessage(const std::string& mobile) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->textMessages.find(mobile);
    if (it == impl_->textMessages.end()) return std::nullopt;
    return it->second;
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
    const std::string paras = Cipher::encipherHex(encodePairs(answer), impl_->options.appSecret);
    return "paras=" + paras + "&sign=" + upper(crypto::hmacSha1Hex(impl_->options.appSecret, paras));
}

}  // namespace emu
