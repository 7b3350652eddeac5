// The operator account service's limits on guessing: texted codes expire and are spent by wrong
// tries, wrong passwords wait longer and longer by account and by client address (while the owner
// elsewhere still signs in), and texts to one number or from one address are limited.
#include "server/account_service.h"
#include "server/crypto.h"

#include "support/sandbox_fixture.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace account_limits {

constexpr char kSecret[] = "limits-test-secret";
constexpr char kSeed[] = R"({"users": [{"loginName": "owner", "password": "right-pass", "profile": {"mobile": "13900139000"}}]})";

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// An HTTP request from the client address `from` (any 127.x.y.z), answered on a connection of its
// own; the answer's body.
std::string exchange(int port, const std::string& from, const std::string& request) {
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return {};
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    std::string got;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        ::connect(sock, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0 &&
        ::send(sock, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(sock);
    const auto body = got.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : got.substr(body + 4);
}

class AccountLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }

    // (Re)starts the service on the test's data folder.
    void restart() {
        if (service_) service_->stop();
        emu::AccountService::Options options;
        options.seedJson = kSeed;
        options.appSecret = kSecret;
        options.dataDir = sandbox_.home() + "/data";
        service_ = std::make_unique<emu::AccountService>(std::move(options));
        ASSERT_TRUE(service_->start());
    }

    // The query of a signed request of the registered app carrying `params` enciphered.
    static std::string signedQuery(const std::string& params) {
        const std::string paras = emu::crypto::xxteaEncipherHex(params, kSecret);
        const std::string sign = upper(emu::crypto::hmacSha1Hex(kSecret, std::string("cloud") + "1" + "json" + "1.0" + paras));
        return "appId=cloud&clientType=1&format=json&version=1.0&paras=" + paras + "&sign=" + sign;
    }

    // An API call's answer.
    nlohmann::json call(const std::string& action, const std::string& params, const std::string& from = "127.0.0.1") {
        const std::string body = exchange(service_->port(), from,
                                          "POST /api/" + action + "?" + signedQuery(params) +
                                              " HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return nlohmann::json::parse(body, nullptr, false);
    }
    static int result(const nlohmann::json& answer) { return answer.is_object() ? answer.value("result", -1) : -1; }
    static std::string message(const nlohmann::json& answer) { return answer.is_object() ? answer.value("msg", "") : ""; }

    // The login form submitted from `from`: the page it answers.
    std::string submitForm(const std::string& password, const std::string& from) {
        const std::string page = exchange(service_->port(), from,
                                          "GET /api/clientSuit/wapLogin4corva.do?" + signedQuery("x=1") +
                                              " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
        const auto at = page.find("var loginId = \"");
        if (at == std::string::npos) return {};
        const std::string id = page.substr(at + 15, 32);
        return exchange(service_->port(), from,
                        "GET /api/clientSuit/wapLoginSubmit.do?loginId=" + id + "&userName=owner&password=" + password +
                            " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    }

    TemporarySandbox sandbox_;
    std::unique_ptr<emu::AccountService> service_;
};

// A reset code is spent by five wrong tries: thousands of guesses after them change nothing, not
// even the right code; a new code works, an expired one does not.
TEST_F(AccountLimitsTest, AResetCodeIsSpentByWrongTriesAndExpires) {
    const auto reset = [&](const std::string& captcha, const std::string& password) {
        return call("account/findPwd.do", "mobile=13900139000&captcha=" + captcha + "&password=" + password);
    };
    ASSERT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2")), 0);
    const auto code = service_->lastTextMessage("13900139000");
    ASSERT_TRUE(code);
    int accepted = 0;
    for (int guess = 0; guess < 2000; ++guess) {
        char text[8];
        std::snprintf(text, sizeof text, "%06d", guess);
        if (text == *code) continue;
        accepted += result(reset(text, "stolen")) == 0;
    }
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(result(reset(*code, "stolen")), 1005) << "spent after five wrong tries";
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass")), 0);

    ASSERT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2")), 0);
    service_->expireTextMessages();
    EXPECT_EQ(result(reset(*service_->lastTextMessage("13900139000"), "stolen")), 1005) << "expired";

    ASSERT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2")), 0);
    const auto fresh = service_->lastTextMessage("13900139000");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(result(reset("x", "new-pass")), 1005);
    EXPECT_EQ(result(reset(*fresh, "new-pass")), 0) << "four wrong tries leave the code usable";
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=new-pass")), 0);
}

// A thousand wrong passwords from one address: five are tried, the rest are refused with when to try
// again, also the right one from there; the owner elsewhere signs in, and there once the wait passed.
TEST_F(AccountLimitsTest, WrongPasswordsWaitLongerAndLongerWhileTheOwnerStillSignsIn) {
    int wrong = 0, waiting = 0;
    std::string words;
    for (int i = 0; i < 1000; ++i) {
        const auto answer = call("clientSuit/sdkLogin.do", "userName=owner&password=guess" + std::to_string(i));
        wrong += result(answer) == 2002;
        if (result(answer) == 1008) ++waiting, words = message(answer);
    }
    EXPECT_EQ(wrong, 5);
    EXPECT_EQ(waiting, 995);
    EXPECT_EQ(words, "密码错误次数过多，请1分钟后再试");
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass")), 1008);
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass", "127.0.0.2")), 0);
    // The login form counts with the same limits.
    EXPECT_THAT(submitForm("guess", "127.0.0.1"), ::testing::HasSubstr("密码错误次数过多"));
    service_->forgetLimits();
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass")), 0);

    // The login form: five wrong passwords from another address, then a wait there too.
    for (int i = 0; i < 5; ++i) EXPECT_THAT(submitForm("guess", "127.0.0.3"), ::testing::HasSubstr("用户名或密码错误"));
    EXPECT_THAT(submitForm("right-pass", "127.0.0.3"), ::testing::HasSubstr("请1分钟后再试"));
}

// Texts within ten minutes: five from one address to one number, ten from one address; the
// number's owner elsewhere still gets its code.
TEST_F(AccountLimitsTest, TextsAreLimitedByNumberAndByAddress) {
    const auto text = [&](const std::string& mobile, const std::string& from) {
        return call("account/captcha.do", "mobile=" + mobile + "&type=2", from);
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(result(text("13900139000", "127.0.0.4")), 0);
    const auto refused = text("13900139000", "127.0.0.4");
    EXPECT_EQ(result(refused), 1008);
    EXPECT_EQ(message(refused), "获取验证码过于频繁，请10分钟后再试");
    EXPECT_EQ(result(text("13900139000", "127.0.0.5")), 0) << "the owner's own request";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(result(text("1390013910" + std::to_string(i), "127.0.0.4")), 0);
    EXPECT_EQ(result(text("13900139200", "127.0.0.4")), 1008) << "the address's ten";
}

// The limits are kept in the service's data folder: a service started again on it (the embedded one
// starts with every launch of the app) still refuses the wrong passwords' waits and the texts, and
// lets the owner in once they are forgotten.
TEST_F(AccountLimitsTest, LimitsSurviveARestart) {
    for (int i = 0; i < 5; ++i) ASSERT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=guess")), 2002);
    ASSERT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass")), 1008);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2", "127.0.0.4")), 0);
    ASSERT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2", "127.0.0.4")), 1008);

    restart();
    const auto waiting = call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass");
    EXPECT_EQ(result(waiting), 1008);
    EXPECT_EQ(message(waiting), "密码错误次数过多，请1分钟后再试");
    EXPECT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2", "127.0.0.4")), 1008);
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass", "127.0.0.2")), 0)
        << "the owner elsewhere";

    service_->forgetLimits();
    restart();
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass")), 0);
    EXPECT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2", "127.0.0.4")), 0);
}

}  // namespace account_limits
