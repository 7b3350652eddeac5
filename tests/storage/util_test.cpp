/*
 * Checks the account, text and device helpers of Util, together with WeakReferenceObj. In the
 * account tests a login name becomes a tag, and that tag names the user's directories and is
 * stored in the per-user marks, so the escaping rules of the tag carry over to both. The signed-in
 * user, the main bundle path and the device profile are process-wide; fixtures, scope guards or
 * the tests themselves reset them. Files go into a sandbox.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CmnLib/CmnFunc.h"
#include "contacts/phone/PhoneNumber.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "storage/Util.h"
#include "storage/WeakReferenceObj.h"
#include "support/sandbox_fixture.h"

namespace fs = platform::fs;

namespace {

// Replaces the current user with one that has nothing but a login name; it stays signed in until
// the next call or until the fixture clears it.
void signIn(std::string loginName) {
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = std::move(loginName);
    APIUtil::setUserInfo(std::move(user));
}

class UtilUserTest : public SandboxFixture {
protected:
    // A derived destructor runs before that of its base, so the user is cleared before the base
    // part of the fixture is destroyed.
    ~UtilUserTest() override { APIUtil::setUserInfo(nullptr); }
};

// Points the main bundle at a folder of its own with the given information dictionary.
class TemporaryBundle {
public:
    explicit TemporaryBundle(const std::string& folder, const platform::Dictionary& info)
        : saved_(platform::Bundle::main().bundlePath()) {
        // The folder and its Info.plist are complete before the bundle is switched over, so no
        // reader meets a bundle without its dictionary.
        fs::createDirectory(folder);
        platform::plist::writeFile(fs::join(folder, "Info.plist"), platform::Value(info));
        platform::Bundle::setMainPath(folder);
    }
    // Only the path is restored; the folder stays on disk, which is why callers place it inside a
    // sandbox. Guards must end in reverse order of creation, as scopes do, or an outdated path
    // comes back.
    ~TemporaryBundle() { platform::Bundle::setMainPath(saved_); }

private:
    std::string saved_;
};

TEST_F(UtilUserTest, UserTagIsTheLoginNameBeforeTheFirstAt) {
    EXPECT_EQ(Util::userTag(), std::nullopt);
    struct Case {
        const char* loginName;
        std::optional<std::string> tag;
    };
    // An empty login name gives no tag, while one that starts with "@" gives an empty tag; the two
    // are different results. A slash is escaped wherever it occurs, but dots only when they are
    // the whole name. The percent sign is escaped as well, since otherwise the names "50/" and
    // "50%2F" would share the tag "50%2F".
    const Case cases[] = {
        {"a.b@c", "a.b"},
        {"13800138000", "13800138000"},
        {"x@y@z", "x"},
        {"", std::nullopt},
        {"@velto.com", ""},
        // Never a path component that leaves its folder.
        {"../x@y", "..%2Fx"},
        {"..@y", "%2E%2E"},
        {".", "%2E"},
        {"a/b", "a%2Fb"},
        {"50%2F", "50%252F"},
    };
    for (const Case& c : cases) {
        signIn(c.loginName);
        EXPECT_EQ(Util::userTag(), c.tag) << c.loginName;
    }
    // The length is given because a plain literal would end at the zero byte; the five bytes are
    // a, zero, b, @ and c.
    signIn(std::string("a\0b@c", 5));
    EXPECT_EQ(Util::userTag(), "a%00b");
}

TEST_F(UtilUserTest, DirectoriesAppearOnFirstUse) {
    const std::string caches = CmnFunc::getCachesDirectory();
    // Asking for a path is what creates the directory, as the checks on disk show.
    EXPECT_EQ(Util::appDataDirectory(), caches + "/.appdata");
    EXPECT_EQ(Util::favoriteDataDirectory(), caches + "/.favdata");
    EXPECT_TRUE(fs::isDirectory(caches + "/.appdata"));
    EXPECT_TRUE(fs::isDirectory(caches + "/.favdata"));

    // Without a user the per-user directories are the shared roots.
    EXPECT_EQ(Util::currentUserAppDataDirectory(), caches + "/.appdata/");
    // With no tag the path ends in a slash; the path of a signed-in user does not.
    EXPECT_EQ(Util::currentUserDocumentDirectory(), CmnFunc::getPrivateDocumentDirectory() + "/");

    signIn("13800138000@velto.com");
    const std::string userDirectory = caches + "/.appdata/13800138000";
    // Signing in creates nothing by itself; the directory appears with the first request for its
    // path.
    EXPECT_FALSE(fs::exists(userDirectory));
    EXPECT_EQ(Util::currentUserAppDataDirectory(), userDirectory);
    EXPECT_TRUE(fs::isDirectory(userDirectory));
    EXPECT_EQ(Util::currentUserDocumentDirectory(), CmnFunc::getPrivateDocumentDirectory() + "/13800138000");
    EXPECT_TRUE(fs::isDirectory(CmnFunc::getPrivateDocumentDirectory() + "/13800138000"));

    const std::string file = Util::getUserDirectory("filesystemcache", "list.plist");
    EXPECT_EQ(file, userDirectory + "/filesystemcache/list.plist");
    EXPECT_TRUE(fs::isDirectory(userDirectory + "/filesystemcache"));
    // Only the folder is made; the file is left for the caller to write.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(UtilUserTest, HostileLoginNamesStayInsideTheirRoots) {
    const std::string appData = Util::appDataDirectory();
    const std::string documents = CmnFunc::getPrivateDocumentDirectory();
    for (const char* loginName : {"../x@y", "..@y", "../../etc", "/abs@y"}) {
        signIn(loginName);
        const std::string userData = Util::currentUserAppDataDirectory();
        const std::string userDocuments = Util::currentUserDocumentDirectory();
        EXPECT_TRUE(fs::isInside(appData, userData) && userData != appData + "/..") << userData;
        // The parent must be the root itself, so the whole login name has become a single
        // component directly below it.
        EXPECT_EQ(fs::deletingLastComponent(userData), appData) << userData;
        EXPECT_EQ(fs::deletingLastComponent(userDocuments), documents) << userDocuments;
        EXPECT_TRUE(fs::isDirectory(userData));
    }
    // Taken literally, "../x" below the .appdata folder would have named this place.
    EXPECT_FALSE(fs::exists(fs::join(CmnFunc::getCachesDirectory(), "x")));
    EXPECT_FALSE(fs::exists(fs::join(CmnFunc::getCachesDirectory(), "etc")));
}

TEST_F(UtilUserTest, PerUserMarksHoldEachTagOnce) {
    const std::string key = "guideShown";
    // With nobody signed in there is no tag to store, so the key stays unset.
    Util::setDefineKey(key);
    EXPECT_TRUE(Util::getDefineKey(key).isNull());
    EXPECT_FALSE(Util::isSaveDefineKey(key));

    signIn("alice@velto.com");
    EXPECT_FALSE(Util::isSaveDefineKey(key));
    Util::setDefineKey(key);
    // The second call must not add the tag again.
    Util::setDefineKey(key);
    EXPECT_TRUE(Util::isSaveDefineKey(key));
    EXPECT_EQ(Util::getDefineKey(key), platform::Value(platform::Array{"alice"}));

    signIn("bob");
    EXPECT_FALSE(Util::isSaveDefineKey(key));
    Util::setDefineKey(key);
    // The marks of all users share one array under the key, in the order they were added, so a new
    // user must not replace the earlier ones.
    EXPECT_EQ(Util::getDefineKey(key), platform::Value(platform::Array{"alice", "bob"}));

    signIn("@velto.com");   // an empty tag marks nothing
    Util::setDefineKey(key);
    EXPECT_FALSE(Util::isSaveDefineKey(key));
    EXPECT_EQ(platform::UserDefaults::standard().arrayForKey(key)->size(), 2u);
}

TEST(UtilPosting, PostsOnTheMainThreadInOrder) {
    std::vector<std::string> received;
    bool receivedOnMain = true;
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        "UtilPostingTest", nullptr, [&](const platform::Notification& note) {
            // One flag gathers the result of every delivery: a single one on another thread, or
            // with a sender object, turns it false for good.
            receivedOnMain = receivedOnMain && platform::RunLoop::isMainThread() && note.object == nullptr;
            received.push_back(note.userInfo.at("n").toText());
        });
    // "POSTNAME" is the name to post under, and "POSTDIC" arrives as the userInfo of the
    // notification.
    const auto dic = [](int n) {
        return platform::Dictionary{{"POSTNAME", "UtilPostingTest"}, {"POSTDIC", platform::Dictionary{{"n", n}}}};
    };

    // On the main thread the post happens at once.
    EXPECT_TRUE(Util::postInMainThreadWithDic(dic(0)));
    EXPECT_EQ(received, std::vector<std::string>{"0"});

    // From another thread it is handed over without waiting, and arrives in order.
    std::thread poster([&] {
        for (int n = 1; n <= 3; ++n) Util::postInMainThreadWithDic(dic(n));
    });
    poster.join();
    // The poster has finished, but the main loop has not turned since, so only the first post has
    // arrived.
    EXPECT_EQ(received.size(), 1u);
    platform::RunLoop::main().runUntil([&] { return received.size() == 4; }, 10);
    EXPECT_EQ(received, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_TRUE(receivedOnMain);

    // Without "POSTNAME" nothing is posted.
    EXPECT_FALSE(Util::postInMainThreadWithDic({{"POSTDIC", platform::Dictionary{{"n", 9}}}}));
    // The loop runs until idle so that a post queued by mistake would arrive before the count is
    // checked.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(received.size(), 4u);
}

TEST(UtilFacts, VersionsAndModelNames) {
    // Declared before the bundle guard and therefore destroyed after it: the bundle path is
    // restored while the sandbox still exists.
    const TemporarySandbox sandbox;
    TemporaryBundle bundle(fs::join(sandbox.home(), "bundle"), {{"CFBundleShortVersionString", "3.2.1"}});
    EXPECT_EQ(Util::getAppVersion(), "3.2.1");
    // The dictionary above has no entry for this value or the next, so neither is taken from it.
    EXPECT_EQ(Util::getProVersion(), "1.0.4");
    EXPECT_EQ(Util::getAppDefaultImage(), "AppIcon60x60");

    // A default-constructed profile, installed again after the loop so that the last machine name
    // does not stay in force.
    const platform::DeviceProfile saved;
    // A machine name without an entry is returned unchanged, as with "iPhone9,9".
    for (const auto& [machine, name] : std::vector<std::pair<std::string, std::string>>{
             {"iPhone4,1", "iPhone4S"}, {"iPad2,5", "iPad mini WiFi"}, {"x86_64", "iPhone Simulator"},
             {"i386", "iPhone Simulator"}, {"iPhone9,9", "iPhone9,9"}}) {
        platform::DeviceProfile profile;
        profile.machine = machine;
        platform::Device::setProfile(profile);
        EXPECT_EQ(Util::platform(), machine);
        EXPECT_EQ(Util::platformString(), name);
    }
    platform::Device::setProfile(saved);
}

// Mobile numbers as the regular expression "^(1)\\d{10}$" over the text without separators, eleven
// UTF-16 units long, judged them: the hand-written check gives the same answer on every case.
TEST(UtilValidation, TelephoneAnswersAsItsRegularExpression) {
    // Both conditions are needed: the pattern counts characters and accepts decimal digits of any
    // script, while the length counts UTF-16 units. A digit that takes two units therefore matches
    // the pattern but makes the length twelve.
    const auto byRegex = [](std::string_view text) {
        const std::string number = unformattedPhoneNumber(text);
        return platform::text::utf16Length(number) == 11 && platform::text::matchesWhole(R"(^(1)\d{10}$)", number);
    };
    // Each of these digits takes three bytes in UTF-8, so substr(3, 30) below drops the first and
    // keeps the other ten.
    const std::string fullWidth = "\uFF11\uFF13\uFF18\uFF10\uFF10\uFF11\uFF13\uFF18\uFF10\uFF10\uFF10";   // １３８…
    // These take two bytes each, so substr(2) leaves nine digits.
    const std::string arabicIndic = "\u0663\u0668\u0660\u0660\u0661\u0663\u0668\u0660\u0660\u0660";  // ten digits
    const std::string mathBold8 = "\U0001D7D6";   // a digit outside the Basic Multilingual Plane
    // Separators are removed from the bytes in a single pass, which can join the bytes around
    // them: D9 and A1 then form U+0661, a decimal digit. In the last row, the length of 12 covers
    // ten digits, the written zero byte and the one that ends the literal.
    const struct {
        std::string text;
        bool mobile;
    } cases[] = {
        {"", false},
        {" ", false},
        {"           ", false},
        {"13800138000", true},
        {" 13800138000 ", true},
        {"138 0013 8000", true},
        {"138-0013-8000", true},
        {"-1-3-8-0-0-1-3-8-0-0-0-", true},
        {"(138)0013.8000", true},
        {"138/0013/8000", true},
        {"138\u00A0" "0013\u00A0" "8000", true},
        {"138\u3000" "0013" "8000", false},          // ideographic space is no separator
        {"138\t00138000", false},
        {"13800138000\n", false},
        {"+8613800138000", false},
        {"+86 138 0013 8000", false},
        {"8613800138000", false},
        {"1380013800", false},                    // 10 digits
        {"138001380001", false},                  // 12 digits
        {"23800138000", false},
        {"03800138000", false},
        {"1380013800a", false},
        {"1" + arabicIndic, true},                // decimal digits of any script
        {"1" + arabicIndic + "0", false},
        {"1" + arabicIndic.substr(2), false},
        {fullWidth, false},                       // a full-width first digit is no "1"
        {"1" + fullWidth.substr(3, 30), true},
        {"1-" + fullWidth.substr(3, 15) + " " + fullWidth.substr(18, 15), true},
        {"1" + mathBold8 + "000000000", false},    // eleven characters but twelve UTF-16 units
        {"1\u00B2" "000000000", false},            // superscript two is no decimal digit
        {"1\u2460" "000000000", false},            // circled one neither
        {"1380013800\xFF", false},                 // ill-formed
        {"1380013800\xD9-\xA1", true},             // a lead byte and its trail split by a separator: U+0661
        {"1380013800\xD9\u00A0\xA1", true},       // the same split by a no-break space
        {"1380013800\xD9", false},                 // the lead byte alone
        {"1380013800\xC2\xC2\xA0\xA0", false},     // a no-break space left once the inner one goes
        {std::string("1380013800\0", 12), false},
    };
    for (const auto& [text, mobile] : cases) {
        // Some texts hold control characters or ill-formed bytes, so they are printed in escaped
        // form.
        EXPECT_EQ(Util::isTelephone(text), mobile) << testing::PrintToString(text);
        EXPECT_EQ(byRegex(text), mobile) << testing::PrintToString(text);
    }
}

TEST(UtilValidation, NumberIsAsciiDigitsOnly) {
    for (const std::string text : {"", "0", "0123456789", " 1", "1 ", "12a", "\u0661", "\uFF11", "1\n", "\xFF"}) {
        // The pattern and a plain search must both agree with the helper. An empty text passes,
        // digits of other scripts do not, and "1\n" fails although "$" in many regex dialects also
        // matches before a final line break.
        EXPECT_EQ(Util::isNumber(text), platform::text::matchesWhole("^[0-9]*$", text)) << testing::PrintToString(text);
        EXPECT_EQ(Util::isNumber(text), text.find_first_not_of("0123456789") == std::string::npos) << testing::PrintToString(text);
    }
}

TEST(UtilValidation, Patterns) {
    // The last literal is split because a \x escape takes in every hex digit that follows;
    // unsplit, the zeros of "0013" would join the A0.
    for (const char* number : {"13800138000", "138-0013-8000", "138 0013 8000", "(138)0013.8000",
                               "138\xC2\xA0" "0013/8000"})
        EXPECT_TRUE(Util::isTelephone(number)) << number;
    for (const char* number : {"23800138000", "1380013800", "138001380001", "1380013800a", ""})
        EXPECT_FALSE(Util::isTelephone(number)) << number;

    // This check takes the text as it stands, without removing separators first, and still
    // requires the leading 1.
    EXPECT_TRUE(Util::isPureNumandCharacters("13800138000"));
    EXPECT_FALSE(Util::isPureNumandCharacters("138-0013-8000"));
    EXPECT_FALSE(Util::isPureNumandCharacters("23800138000"));

    EXPECT_TRUE(Util::isEmailNumber("a.b+c@mail.velto.com"));
    EXPECT_FALSE(Util::isEmailNumber("a@b"));
    // The whole text must be an address; one contained in a longer text is not enough.
    EXPECT_FALSE(Util::isEmailNumber("see a@b.com"));

    // One letter anywhere is sufficient here.
    EXPECT_TRUE(Util::isContactletter("12a34"));
    EXPECT_FALSE(Util::isContactletter("1234"));
    EXPECT_FALSE(Util::isContactletter(""));
    // Every character must be a letter, not just the first, and an empty text passes.
    EXPECT_TRUE(Util::isFirstChar(""));
    EXPECT_TRUE(Util::isFirstChar("Abc"));
    EXPECT_FALSE(Util::isFirstChar("Ab1"));
    EXPECT_TRUE(Util::isNumber(""));
    EXPECT_TRUE(Util::isNumber("0123"));
    EXPECT_FALSE(Util::isNumber("12a"));

    EXPECT_TRUE(Util::isEmptyStr(std::nullopt));
    EXPECT_TRUE(Util::isEmptyStr(""));
    EXPECT_TRUE(Util::isEmptyStr(" \t\r\n\xE3\x80\x80"));   // ideographic space too
    EXPECT_FALSE(Util::isEmptyStr(" a "));
}

TEST(UtilText, PhoneNumbersAndCounts) {
    // Only separators go; letters and other characters stay, so the result need not be a number.
    EXPECT_EQ(unformattedPhoneNumber("(010) 1234-5678/9.0\xC2\xA0" "x"), "0101234567890x");
    EXPECT_EQ(unformattedPhoneNumber(" -/.() "), "");
    EXPECT_EQ(unformattedPhoneNumber("电话 138"), "电话138");

    // Of eleven characters the first three and the last four stay, with four stars between them;
    // any other length tested here is returned unchanged.
    EXPECT_EQ(Util::securityCenterPhone("13800138000"), "138****8000");
    EXPECT_EQ(Util::securityCenterPhone("1234567890"), "1234567890");
    // Positions are counted in characters: these eleven take 33 bytes, and cutting by bytes would
    // split them.
    EXPECT_EQ(Util::securityCenterPhone("一二三四五六七八九十甲"), "一二三****八九十甲");

    // Leading zeros are dropped even when nothing else is left, so "000" becomes empty and not
    // "0".
    EXPECT_EQ(Util::getTheCorrectNum("000"), "");
    EXPECT_EQ(Util::getTheCorrectNum("0012"), "12");
    EXPECT_EQ(Util::getTheCorrectNum("120"), "120");

    EXPECT_EQ(Util::max99textForCount(0), "0");
    // 99 is the last count shown exactly.
    EXPECT_EQ(Util::max99textForCount(99), "99");
    EXPECT_EQ(Util::max99textForCount(100), "99+");

    // An absent text and malformed JSON give the same empty result.
    EXPECT_EQ(Util::dictionaryWithJsonString(std::nullopt), std::nullopt);
    EXPECT_EQ(Util::dictionaryWithJsonString("{bad"), std::nullopt);
    EXPECT_EQ(Util::dictionaryWithJsonString(R"({"a": [1, "b"]})"),
              platform::Value(platform::Dictionary{{"a", platform::Array{1, "b"}}}));
}

TEST(UtilText, AccountNamesLoseTheConfiguredMailDomain) {
    const TemporarySandbox sandbox;
    {
        TemporaryBundle bundle(fs::join(sandbox.home(), "mail"),
                               {{"Config_Distribution", platform::Dictionary{{"MailDomain", "mail.example"}}}});
        EXPECT_EQ(Util::getAccountPreStr("13800138000@mail.example"), "13800138000");
        // The domain goes even when it is repeated, but it has to end the name: in the next line
        // ".org" follows it and nothing is cut.
        EXPECT_EQ(Util::getAccountPreStr("x@mail.example@mail.example"), "x");
        EXPECT_EQ(Util::getAccountPreStr("x@mail.example.org"), "x@mail.example.org");
        EXPECT_EQ(Util::getAccountPreStr("13800138000@velto.com"), "13800138000@velto.com");
    }
    {
        TemporaryBundle bundle(fs::join(sandbox.home(), "plain"), {});
        // Without a configured domain a default one applies, so the address that was kept whole
        // above now loses its ending.
        EXPECT_EQ(Util::getAccountPreStr("13800138000@velto.com"), "13800138000");
        EXPECT_EQ(Util::getAccountPreStr("13800138000"), "13800138000");
    }
}

// Adds nothing to its base, since only the identity of an instance matters here.
class Referent : public platform::Object {};

TEST(WeakReferenceObjTest, HoldersOfOneObjectAreEqual) {
    auto object = std::make_shared<Referent>();
    const auto first = WeakReferenceObj::weakReferenceWithObject(object);
    const auto second = WeakReferenceObj::weakReferenceWithObject(object);
    const auto another = std::make_shared<Referent>();
    const auto other = WeakReferenceObj::weakReferenceWithObject(another);
    EXPECT_EQ(first->weakRef(), object);
    EXPECT_TRUE(first->isEqual(*second));
    EXPECT_FALSE(first->isEqual(*other));
    // A holder is not equal to the object it refers to, only to other holders.
    EXPECT_FALSE(first->isEqual(*object));
    EXPECT_NE(first->description().find("{WeakReferenceObj:<"), std::string::npos);

    // This was the only owner, so the object is destroyed here; the holders must not have kept it
    // alive.
    object.reset();
    EXPECT_EQ(first->weakRef(), nullptr);
    EXPECT_TRUE(first->isEqual(*second));
    // The other object is still owned by a local variable, so its holder refers to something while
    // the first one no longer does.
    EXPECT_FALSE(first->isEqual(*other));
    EXPECT_TRUE(WeakReferenceObj::weakReferenceWithObject(nullptr)->isEqual(*first));   // both hold none
    // Once the object is gone, the description shows "(null)" in its place.
    EXPECT_EQ(first->description(), "{WeakReferenceObj:(null)}");
}

}  // namespace
