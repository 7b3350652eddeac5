// The session store: signature helpers, wire dates, client facts, per-account tokens, the
// session records and the keep-alive cycle.
#include <filesystem>
#include <regex>

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/UserSessionInfo.h"
#include "framework_fixtures.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/user_defaults.h"
#include "support/keychain_support.h"

namespace {

using namespace cloudfw;

// Pins the process time zone for the life of the object.
struct ZoneScope {
    // Initialised before the constructor body runs, so it holds the zone that was in force before
    // the change.
    std::string saved = platform::defaultTimeZone();
    explicit ZoneScope(const std::string& zone) { platform::setDefaultTimeZone(zone); }
    // Runs on an early return from a failed ASSERT too, so the zone does not leak into later
    // tests.
    ~ZoneScope() { platform::setDefaultTimeZone(saved); }
};

TEST(APIUtilTest, HmacSha1IsLowerCaseHex) {
    // The message comes first and the key second; swapping them would give a different digest. The
    // result is 40 hexadecimal digits for the 20 bytes of a SHA-1 value.
    EXPECT_EQ(APIUtil::hmac_sha1("The quick brown fox jumps over the lazy dog", "key"),
              "de7c9b85b8b78aa6bc8a7a36f70a90701c9db4d9");
}

TEST(APIUtilTest, SignatureFillsTheTextAndPrintsAbsentEntriesAsNull) {
    const platform::Dictionary values{{"sessionKey", "k"}, {"Operate", "GET"}, {"RequestURI", "/a.action"},
                                      {"Date", "Tue, 14 Nov 2023 22:13:20 GMT"}, {"sessionSecret", "s"}};
    // The secret is the signing key and does not appear in the signed text. The entry is looked up
    // as sessionKey but written as SessionKey, so the two spellings are not interchangeable.
    EXPECT_EQ(APIUtil::getSignature(values),
              APIUtil::hmac_sha1("SessionKey=k&Operate=GET&RequestURI=/a.action&Date=Tue, 14 Nov 2023 22:13:20 GMT", "s"));
    // Absent entries still keep their place in the text, so its shape does not depend on which
    // values are known.
    EXPECT_EQ(APIUtil::getSignature({{"Operate", "GET"}}),
              APIUtil::hmac_sha1("SessionKey=(null)&Operate=GET&RequestURI=(null)&Date=(null)", ""));
}

TEST(APIUtilTest, WireDatesReadAndWriteInTheDeviceZone) {
    // The zone is eight hours ahead of GMT, so 22:13:20 on the 14th reads as 06:13:20 on the 15th.
    // GMTString is not affected by it.
    ZoneScope zone("Asia/Shanghai");
    EXPECT_EQ(APIUtil::GMTString(platform::Date{1700000000}), "Tue, 14 Nov 2023 22:13:20 GMT");
    EXPECT_EQ(APIUtil::dateFromString("2023-11-15 06:13:20"), platform::Date{1700000000});
    EXPECT_EQ(APIUtil::stringFromDate(platform::Date{1700000000}), "2023-11-15 06:13:20");
    // The long form needs its time of day; a bare date is refused, not read as midnight.
    EXPECT_FALSE(APIUtil::dateFromString("2023-11-15"));
    EXPECT_FALSE(APIUtil::dateFromString(std::nullopt));
    EXPECT_FALSE(APIUtil::stringFromDate(std::nullopt));
    // A short date means midnight in the device zone: 6 h 13 min 20 s is 22400 seconds, and
    // 1700000000 less 22400 is 1699977600. Writing a short date drops the time, so reading it back
    // does not restore the original moment.
    EXPECT_EQ(APIUtil::dateFromStringShort("2023-11-15"), platform::Date{1699977600});
    EXPECT_EQ(APIUtil::stringFromDateShort(platform::Date{1700000000}), "2023-11-15");
    EXPECT_FALSE(APIUtil::dateFromStringShort("15/11/2023"));
}

TEST(APIUtilTest, MicroblogCodes) {
    for (const auto& [code, name] : std::vector<std::pair<int, std::string>>{{1, "163"}, {2, "QQ"}, {3, "SINA"}, {4, "SOHU"}}) {
        EXPECT_EQ(APIUtil::stringFromMicroblogCode(code), name);
        EXPECT_EQ(APIUtil::microblogCodeFromString(name), code);
    }
    EXPECT_FALSE(APIUtil::stringFromMicroblogCode(5));
    // Names are matched with their case, and 0 is the answer for a name that is not known.
    EXPECT_EQ(APIUtil::microblogCodeFromString("sina"), 0);
}

TEST(APIUtilTest, EmptyStrings) {
    EXPECT_TRUE(APIUtil::isEmptyStr(std::nullopt));
    EXPECT_TRUE(APIUtil::isEmptyStr(""));
    // Text made up only of white space counts as empty, while blanks around a letter do not.
    EXPECT_TRUE(APIUtil::isEmptyStr(" \t\r\n"));
    EXPECT_FALSE(APIUtil::isEmptyStr(" a "));
}

TEST(APIUtilTest, RandomParameterCarriesTheRoundedTime) {
    // The fraction .6 tells rounding from truncation: the expected second is 1700000001, not
    // 1700000000.
    auto clock = std::make_shared<platform::ManualClock>(1700000000.6);
    platform::Clock::install(clock);
    const std::string text = APIUtil::generateRandomParam();
    // The manual clock is taken out before the check, so the outcome of the check cannot leave it
    // installed for other tests.
    platform::Clock::install(nullptr);
    EXPECT_TRUE(std::regex_match(text, std::regex("rand=[0-9]{1,4}_1700000001"))) << text;
}

TEST(APIUtilTest, ClientTypeFollowsTheIdiom) {
    const auto saved = platform::Device::profile();
    auto tablet = saved;
    tablet.idiom = platform::DeviceIdiom::Pad;
    platform::Device::setProfile(tablet);
    EXPECT_EQ(APIUtil::getClientType(), "CORVAIPAD");
    // An idiom that is not the tablet's is reported as the phone type.
    tablet.idiom = platform::DeviceIdiom::Unspecified;
    platform::Device::setProfile(tablet);
    EXPECT_EQ(APIUtil::getClientType(), "CORVAIPHONE");
    // The profile is shared by the whole process, so the saved one must be put back.
    platform::Device::setProfile(saved);
    EXPECT_EQ(APIUtil::getClientType(), "CORVAIPHONE");
    EXPECT_EQ(APIUtil::getAcceptEncoding(), "gzip");
}

TEST(APIUtilTest, NetworkAccessModeFollowsTheWiFiLink) {
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(APIUtil::getNetworkAccessMode(), "MOBILE");
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(APIUtil::getNetworkAccessMode(), "WIFI");
    // Drops the forced status, which would otherwise hold for later tests as well.
    platform::Reachability::reset();
}

TEST(APIUtilTest, ServiceAddressFallsBackToTheBuiltInOne) {
    CloudAPI::instance().setServerUrl("");
    const std::string fallback = APIUtil::getAPIServerUrl();
    // Only the scheme is checked, so the built-in host can change without touching this test.
    EXPECT_TRUE(fallback.starts_with("http://")) << fallback;
    CloudAPI::instance().setServerUrl("http://127.0.0.1:9");
    EXPECT_EQ(APIUtil::getAPIServerUrl(), "http://127.0.0.1:9");
    // The address lives in a shared instance, so it is cleared again before the test goes on.
    CloudAPI::instance().setServerUrl("");
    EXPECT_TRUE(APIUtil::getCloudContactUrl().starts_with("http://"));
    EXPECT_TRUE(APIUtil::getCloudContactUrl().ends_with("/api"));
}

TEST(APIUtilTest, SessionValuesAreKeptAndCleared) {
    APIUtil::setSessionKey("k");
    APIUtil::setEAccessToken("t");
    auto ext = std::make_shared<CARespUserInfoExt>();
    APIUtil::setUserInfoExt(ext);
    EXPECT_EQ(APIUtil::getSessionKey(), "k");
    EXPECT_EQ(APIUtil::getEAccessToken(), "t");
    EXPECT_EQ(APIUtil::getUserInfoExt(), ext);
    // These values belong to the class and not to an object, so they outlive the test unless they
    // are cleared. Passing no value clears one, and the getter then returns nothing.
    APIUtil::setSessionKey(std::nullopt);
    APIUtil::setEAccessToken(std::nullopt);
    APIUtil::setUserInfoExt(nullptr);
    EXPECT_FALSE(APIUtil::getSessionKey());
    EXPECT_FALSE(APIUtil::getEAccessToken());
    EXPECT_FALSE(APIUtil::getUserInfoExt());
}

class AccountTokenTest : public SandboxFixture {
protected:
    // Keychain entries outlast a single test, so they are cleared on both sides: beforehand
    // against leftovers, afterwards so that none are passed on.
    void SetUp() override { testsupport::clearKeychain(); }
    void TearDown() override { testsupport::clearKeychain(); }
};

TEST_F(AccountTokenTest, TokenIsKeptPerAccountWithOrWithoutTheMailSuffix) {
    APIUtil::setAccountToken("token-1", "alice@velto.com");
    // The suffix is ignored in finding the entry, so a token saved under the full address is found
    // by the bare name and the other way round.
    EXPECT_EQ(APIUtil::getAccessToken("alice"), "token-1");
    EXPECT_EQ(APIUtil::getAccessToken("alice@velto.com"), "token-1");
    EXPECT_FALSE(APIUtil::getAccessToken("bob"));
    // A missing account gives an empty text, while an account without a token gives no value;
    // callers can tell the two apart.
    EXPECT_EQ(APIUtil::getAccessToken(""), "");
    EXPECT_EQ(APIUtil::getAccessToken(std::nullopt), "");

    // An empty or absent token is not stored, and neither is a token that comes without an
    // account.
    APIUtil::setAccountToken("", "bob");
    APIUtil::setAccountToken(std::nullopt, "bob");
    APIUtil::setAccountToken("token-2", "");
    EXPECT_FALSE(APIUtil::getAccessToken("bob"));

    APIUtil::cleanAccountToken("alice@velto.com");
    EXPECT_FALSE(APIUtil::getAccessToken("alice"));
}

TEST_F(AccountTokenTest, TokenIsNotInTheUserDefaults) {
    APIUtil::setAccountToken("secret-token", "alice");
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(defaults.objectForKey("MYEACCESSTOKEN_alice").isNull());
    // Forces the defaults out to disk, so the search below covers what they would really have
    // written.
    ASSERT_TRUE(defaults.synchronize());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
        if (!entry.is_regular_file()) continue;
        // A file that cannot be read counts as empty here and so does not fail the search.
        const auto bytes = platform::fs::readFile(entry.path().string()).value_or(platform::Data{});
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("secret-token"), std::string::npos) << entry.path();
    }
}

TEST(SessionRecordsTest, ArchivesUseTheirKeys) {
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = "demo";
    // Larger than a 32-bit integer can hold, so the round trip also shows that the full width is
    // kept.
    user->capacity = 5'000'000'000;
    user->available = 7;
    user->maxFilesize = 8;
    user->mailVeltoUsedSize = 9;
    user->orderAmount = 10;
    platform::KeyedArchiver archiver;
    archiver.encodeObject("user", user);
    auto session = std::make_shared<UserSessionInfo>();
    session->loginName = "demo";
    session->sessionKey = "k";
    session->keepAlive = 600;
    session->getUserInfoSpan = 3600;
    // Both records go into one archive under names of their own, so equal key names inside them do
    // not collide.
    archiver.encodeObject("session", session);
    const auto bytes = archiver.finish();
    ASSERT_TRUE(bytes);

    platform::KeyedUnarchiver reader(*bytes);
    const auto readUser = reader.decodeObject<CARespUserInfo>("user");
    const auto readSession = reader.decodeObject<UserSessionInfo>("session");
    ASSERT_TRUE(readUser && readSession);
    EXPECT_EQ(readUser->loginName, "demo");
    EXPECT_EQ(readUser->capacity, 5'000'000'000);
    EXPECT_EQ(readUser->orderAmount, 10);
    EXPECT_EQ(readSession->keepAlive, 600);
    EXPECT_EQ(readSession->getUserInfoSpan, 3600);

    // A round trip alone would still pass if a key were renamed for writing and reading alike, yet
    // archives written before could no longer be read. So the archive is also parsed as a plain
    // property list and searched for the key names.
    const auto plain = platform::plist::parse(*bytes);
    ASSERT_TRUE(plain);
    const std::string dump = plain->describe();
    // sessionSecret and getFileDiffSpan were never set above; their keys must be written even so.
    for (const char* key : {"loginNameKey", "capacityKey", "availableKey", "maxFilesizeKey", "mailVeltoUsedSizeKey",
                            "orderAmountKey", "sessionSecret", "getFileDiffSpan"})
        EXPECT_NE(dump.find(key), std::string::npos) << key;
}

// The keep-alive cycle on a manual clock, counting the requests that reach the server.
class KeepAliveTest : public FrameworkTest {
protected:
    static constexpr const char* kPath = "/keepUserSession.action";

    void SetUp() override {
        // The clock is in place before the base fixture starts, so whatever it sets up already
        // runs on manual time.
        platform::Clock::install(clock);
        FrameworkTest::SetUp();
    }
    void TearDown() override {
        // Ending the cycle comes first, then the queue is drained, and only then do the server and
        // the clock go. In another order a late turn could meet a server or clock that is no
        // longer there.
        APIUtil::setKeepAlive(0);
        settle();
        FrameworkTest::TearDown();
        platform::Clock::install(nullptr);
    }
    // Lets the main loop run what is due and the queue finish what it was given.
    void settle() {
        // The main loop runs before the wait because its due timers are what put requests into the
        // queue; waiting first could miss them.
        platform::RunLoop::main().runUntilIdle();
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
    }
    // Returns the total number of requests so far, not those added by this step. Advancing by 0
    // runs only what is already due.
    int advance(double seconds) {
        clock->advance(seconds);
        settle();
        return server.count(kPath);
    }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
};

TEST_F(KeepAliveTest, FirstTurnAtOnceThenEveryThreeQuartersOfThePeriod) {
    APIUtil::setKeepAlive(600);
    // Three quarters of 600 is 450; the getter returns this interval and not the period that was
    // passed in.
    EXPECT_EQ(APIUtil::getKeepAlive(), 450);
    EXPECT_EQ(server.count(kPath), 0);   // handed to the main loop, not sent in place
    EXPECT_EQ(advance(0), 1);
    // One second short of the interval nothing new is sent, and the next second brings the second
    // request.
    EXPECT_EQ(advance(449), 1);
    EXPECT_EQ(advance(1), 2);
    EXPECT_EQ(advance(450), 3);
    EXPECT_EQ(server.requests().back().header("sessionKey"), "k");
}

TEST_F(KeepAliveTest, NoPeriodSendsNothing) {
    for (std::int64_t seconds : {0, -5}) {
        APIUtil::setKeepAlive(seconds);
        // Zero and negative periods are both stored as 0, and not even the immediate first request
        // is made.
        EXPECT_EQ(APIUtil::getKeepAlive(), 0);
        EXPECT_EQ(advance(1000), 0);
    }
}

TEST_F(KeepAliveTest, OneSecondSendsOnceAndStartsNoCycle) {
    APIUtil::setKeepAlive(1);
    // Three quarters of one second is 0.75, which becomes 0 in whole seconds. The first request
    // still goes out, but without an interval there is nothing to repeat.
    EXPECT_EQ(APIUtil::getKeepAlive(), 0);
    EXPECT_EQ(advance(0), 1);
    EXPECT_EQ(advance(1000), 1);
}

TEST_F(KeepAliveTest, NewPeriodReplacesTheRunningCycle) {
    APIUtil::setKeepAlive(600);
    EXPECT_EQ(advance(0), 1);
    EXPECT_EQ(advance(100), 1);
    APIUtil::setKeepAlive(900);   // 675 s from now on, one cycle only
    // The new period brings its own immediate request, at second 100 of the test.
    EXPECT_EQ(advance(0), 2);
    // Second 450 is when the first cycle would have sent; the unchanged count shows that it was
    // replaced. The new cycle's turn comes 325 seconds later, 675 after the change.
    EXPECT_EQ(advance(350), 2);   // the old cycle's turn
    EXPECT_EQ(advance(325), 3);
    EXPECT_EQ(advance(675), 4);
}

TEST_F(KeepAliveTest, SignedOutSendsNoMoreAndEndsTheCycle) {
    auto& main = platform::RunLoop::main();
    // The deadline before any cycle is remembered, because other timers may exist; finding it
    // again later shows that the keep-alive timer itself is gone and not just silent.
    const auto idle = main.nextTimerDeadline();
    APIUtil::setKeepAlive(600);
    EXPECT_EQ(advance(0), 1);
    EXPECT_NE(main.nextTimerDeadline(), idle);
    clearSession();
    APIUtil::setKeepAlive(0);
    EXPECT_EQ(advance(0), 1);
    EXPECT_EQ(main.nextTimerDeadline(), idle);
    // Three full intervals of the former cycle pass without another request.
    EXPECT_EQ(advance(450 * 3), 1);
}

TEST_F(KeepAliveTest, TurnWithoutSessionSendsNothing) {
    APIUtil::setKeepAlive(600);
    EXPECT_EQ(advance(0), 1);
    // Only the key is removed and the period is left alone, so the timer goes on and its turn at
    // second 450 sends nothing. With a new key the turn at second 900 sends again, without another
    // call to setKeepAlive.
    APIUtil::setSessionKey(std::nullopt);   // rejected by the server: the period stays
    EXPECT_EQ(advance(450), 1);
    APIUtil::setSessionKey("k2");
    EXPECT_EQ(advance(450), 2);
}

}  // namespace
