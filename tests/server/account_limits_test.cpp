// The operator account service's limits on guessing: texted codes expire and are spent by wrong
// tries, wrong passwords wait longer and longer by account at an address and by client address
// (while the owner elsewhere still signs in, whoever guesses), texts to one number or from one
// address are limited, and a damaged store of the limits is set aside.
#include "server/account_service.h"
#include "server/crypto.h"
#include "server/try_limits.h"

#include "support/sandbox_fixture.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace account_limits {

constexpr char kSecret[] = "limits-test-secret";
constexpr char kSeed[] = R"({"users": [{"loginName": "owner", "password": "right-pass", "profile": {"mobile": "13900139000"}},
                                      {"loginName": "marked", "password": "a+b c%&=\u4e2d"}]})";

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

    std::string dataDir() const { return sandbox_.home() + "/data"; }
    std::string limitsFile() const { return dataDir() + "/accounts.db"; }

    // The rows of the kept limits, by row id: what each holds.
    std::map<std::int64_t, std::string> keptRows() const {
        std::map<std::int64_t, std::string> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open(limitsFile().c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT rowid, kind || ' ' || key || ' ' || a || ' ' || b || ' ' || c || ' ' || d FROM limits",
                                   -1, &statement, nullptr) == SQLITE_OK)
                while (sqlite3_step(statement) == SQLITE_ROW)
                    rows[sqlite3_column_int64(statement, 0)] =
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return rows;
    }

    // Runs SQL on the kept limits while the service is stopped, as another program would.
    static void onFile(const std::string& file, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // (Re)starts the service on the test's data folder.
    void restart() {
        service_.reset();   // its connection to the store closed before another opens it
        emu::AccountService::Options options;
        options.seedJson = kSeed;
        options.appSecret = kSecret;
        options.dataDir = dataDir();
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

// Strangers at twenty addresses keep guessing the owner's password and asking texts for its number:
// each address guesses until its own wait, the owner signs in from an address it never used, and
// asks its reset text from the address it signed in from before, once others spent the number's.
TEST_F(AccountLimitsTest, StrangersAtTwentyAddressesNeitherShutOutTheOwnerNorSpendItsTexts) {
    ASSERT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass", "127.0.3.1")), 0);
    const auto stranger = [](int i) { return "127.0.1." + std::to_string(i + 1); };
    int guessed = 0, refused = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 20; ++i) {
            const int answer = result(call("clientSuit/sdkLogin.do", "userName=owner&password=guess", stranger(i)));
            guessed += answer == 2002;
            refused += answer == 1008;
        }
    }
    // Ten guesses make the account busy: from then on each address has one before its wait.
    EXPECT_LE(guessed, 30);
    EXPECT_EQ(guessed + refused, 100);
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass", "127.0.2.1")), 0);
    EXPECT_THAT(submitForm("right-pass", "127.0.2.2"), ::testing::Not(::testing::HasSubstr("密码错误次数过多")));
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=guess", stranger(0))), 1008)
        << "the strangers still wait";

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2", stranger(i))), 0) << stranger(i);
    EXPECT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2", "127.0.1.21")), 1008)
        << "the number's twenty from others";
    EXPECT_EQ(result(call("account/captcha.do", "mobile=13900139000&type=2", "127.0.3.1")), 0) << "the owner's own";
}

// A number counts as one however it is written (country code, trunk prefix, marks); a text that is
// not a mobile number is refused with the reason.
TEST_F(AccountLimitsTest, EverySpellingOfANumberCountsAsThatNumber) {
    const char* spellings[] = {"13900139000", "013900139000", "0013900139000", "+86013900139000",
                               "0086 0 13900139000", "+86 139-0013-9000"};
    std::vector<int> results;
    for (const char* spelling : spellings)
        results.push_back(result(call("account/captcha.do", std::string("mobile=") + spelling + "&type=2", "127.0.0.4")));
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 1008})) << "five texts to one number from one address";
    EXPECT_TRUE(service_->lastTextMessage("13900139000"));
    for (const char* wrong : {"1390013900", "139001390001", "+1 2025550100", "23900139000", "0086 12 13900139000"}) {
        const auto answer = call("account/captcha.do", std::string("mobile=") + wrong + "&type=2", "127.0.0.5");
        EXPECT_EQ(result(answer), 1001) << wrong;
        EXPECT_EQ(message(answer), "手机号码格式不正确，请输入11位手机号码") << wrong;
    }
}

// A limits store that is not one (bytes that are no database, a cut file, a table of other columns,
// a folder) is set aside and the service starts with empty limits, which it keeps again.
TEST_F(AccountLimitsTest, ADamagedLimitsStoreIsSetAsideAndTheServiceStarts) {
    for (int i = 0; i < 40; ++i) call("clientSuit/sdkLogin.do", "userName=name" + std::to_string(i) + "&password=x",
                                      "127.0.4." + std::to_string(i / 10 + 1));
    service_.reset();
    std::string whole;
    {
        std::ifstream in(limitsFile(), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(whole.size(), 4096u) << "more than one page to cut";
    const struct {
        const char* what;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"random bytes", [](const std::string& file) {
             std::ofstream(file, std::ios::binary) << std::string(8192, '\x5a') + "not a database";
         }},
        {"cut", [&whole](const std::string& file) {
             std::ofstream(file, std::ios::binary) << whole.substr(0, whole.size() / 2 + 100);
         }},
        {"other columns", [](const std::string& file) { onFile(file, "CREATE TABLE limits (who TEXT, until TEXT)"); }},
        {"a folder", [](const std::string& file) { std::filesystem::create_directories(file + "/inside"); }},
    };
    for (const auto& c : cases) {
        service_.reset();
        for (const char* end : {"", "-wal", "-shm", ".damaged"}) std::filesystem::remove_all(limitsFile() + end);
        c.damage(limitsFile());
        restart();
        EXPECT_TRUE(std::filesystem::exists(limitsFile() + ".damaged")) << c.what;
        EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass")), 0) << c.what;
    }
    for (int i = 0; i < 5; ++i) call("clientSuit/sdkLogin.do", "userName=owner&password=guess");
    restart();
    EXPECT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass")), 1008)
        << "the new store keeps the limits";
}

// A wait read back from the store is no longer than the rules give; rows whose time passed are
// dropped, and what one address adds is bounded.
TEST_F(AccountLimitsTest, KeptWaitsAreBoundedAndPassedRowsDropped) {
    service_.reset();
    const std::int64_t now = std::time(nullptr);
    onFile(limitsFile(), "DELETE FROM limits;"
                         "INSERT INTO limits VALUES ('password', 'account:owner@127.0.0.1', 9, " + std::to_string(now) +
                             ", 1099511627776, 900);"
                         "INSERT INTO limits VALUES ('password', 'account:gone@127.0.0.1', 9, 1000, 2000, 900);"
                         "INSERT INTO limits VALUES ('text', 'address:127.0.0.9', 1000, 0, 0, 0)");
    restart();
    const auto waiting = call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass");
    EXPECT_EQ(result(waiting), 1008);
    EXPECT_EQ(message(waiting), "密码错误次数过多，请15分钟后再试");
    const auto rows = keptRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_THAT(rows.begin()->second, ::testing::StartsWith("password account:owner@127.0.0.1 9 "));

    // One address over many made-up names: twenty counted, the rest refused before they add a row.
    for (int i = 0; i < 60; ++i) call("clientSuit/sdkLogin.do", "userName=made-up-" + std::to_string(i) + "&password=x", "127.0.5.1");
    EXPECT_LE(keptRows().size(), 1u + 20 + 1);
}

// Each counted try writes the rows that changed and leaves the others as they were: with 100,000
// made-up names kept, the table is cut to its bound at start, and a sign-in rewrites no other row.
TEST_F(AccountLimitsTest, ASignInWritesOnlyTheRowsThatChanged) {
    service_.reset();
    const std::string now = std::to_string(std::time(nullptr));
    onFile(limitsFile(),
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
           "INSERT INTO limits SELECT 'password', 'account:made-up-' || i || '@127.9.' || (i / 5000) || '.' || (i % 250), 1, " +
               now + ", 0, 900 FROM n");
    restart();
    const auto before = keptRows();
    EXPECT_LE(before.size(), emu::PasswordTries::kMaxKeys);
    EXPECT_GE(before.size(), emu::PasswordTries::kMaxKeys - 1);
    ASSERT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=guess", "127.0.6.1")), 2002);
    ASSERT_EQ(result(call("clientSuit/sdkLogin.do", "userName=owner&password=right-pass", "127.0.6.2")), 0);
    const auto after = keptRows();
    int kept = 0;
    for (const auto& [id, row] : before) {
        const auto it = after.find(id);
        kept += it != after.end() && it->second == row;
    }
    // The try's three keys and the sign-in's own address came in, as many of the soonest to be
    // dropped went; every other row kept its place.
    EXPECT_GE(kept, static_cast<int>(before.size()) - 4);
    EXPECT_LE(after.size(), emu::PasswordTries::kMaxKeys);
}

// A password travels percent-encoded, "+" a space, as the client encodes it, and one whose escape is
// malformed is a wrong one; the login page's parameters are decoded the same way, a later value of
// a name taking its place.
TEST_F(AccountLimitsTest, APasswordAndTheLoginPagesParametersAreDecodedAsTheClientEncodesThem) {
    const struct {
        const char* password;
        int result;
    } cases[] = {
        {"a%2Bb%20c%25%26%3D%E4%B8%AD", 0},
        {"a%2bb+c%25%26%3d%e4%b8%ad", 0},
        {"a+b+c%25%26%3D%E4%B8%AD", 2002},
        {"a%2Bb%20c%25%26%3D%E4%B8%A", 2002},
        {"a%2Bb%20c%&=%E4%B8%AD", 2002},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result(call("clientSuit/sdkLogin.do", std::string("userName=marked&password=") + c.password)), c.result)
            << c.password;

    service_->clearCalls();
    const std::string page = exchange(service_->port(), "127.0.0.1",
                                      "GET /api/clientSuit/wapLogin4corva.do?" +
                                          signedQuery("name=a%20b+c%2B&empty=&twice=1&twice=2&bad=%zz") +
                                          " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    EXPECT_NE(page.find("var loginId = \""), std::string::npos) << page;
    const auto calls = service_->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params, (std::map<std::string, std::string>{{"name", "a b c+"}, {"empty", ""}, {"twice", "2"}}));
}

}  // namespace account_limits
