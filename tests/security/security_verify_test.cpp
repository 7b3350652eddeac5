// The private-space gate against the emulator: the binding dialog without a safe mobile, the code
// request and its announcement, the outcomes of a check (permitted, wrong, expired, refused on
// demand), the re-verification after a login, and the unbinding screen's operations.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "security/screens/SecurityModifyViewController.h"
#include "security/security_fixture.h"

namespace {

// Stands in for a screen behind the gate. The two flags say which kind of screen: errors makes it
// claim both error callbacks, and unbinding makes the gate use the operations that remove a safe
// mobile. Callbacks append under the lock, so a test can poll the lists while an answer arrives on
// another thread.
class RecordingGateDelegate : public SecurityVerifyDelegate {
public:
    explicit RecordingGateDelegate(bool errors = true, bool unbinding = false) : errors_(errors), unbinding_(unbinding) {}

    void SecurityVerifyReturn(int result) override {
        std::lock_guard lock(mutex_);
        results.push_back(result);
    }
    // With false the gate cannot hand the error to the screen: a failed check then shows the
    // gate's own toast, and after a login no new code is sent.
    bool implementsSecurityVerifyError() const override { return errors_; }
    void securityVerifyError(const CloudAPIError& error) override {
        std::lock_guard lock(mutex_);
        verifyErrors.push_back(error.code);
    }
    bool implementsSecurityGetSafeAccessError() const override { return errors_; }
    void securityGetSafeAccessError(const CloudAPIError& error) override {
        std::lock_guard lock(mutex_);
        // A code request that succeeds is reported here too, with error code 0, so an entry in
        // this list means "answered" and not "failed".
        codeAnswers.push_back(error.code);
    }
    bool isSafeMobileCancelController() const override { return unbinding_; }

    template <class T>
    std::vector<T> read(const std::vector<T>& list) {
        // Copies the list while holding the lock, so the caller can compare the copy at leisure.
        // Reading a member directly while a callback appends to it would be a data race.
        std::lock_guard lock(mutex_);
        return list;
    }

    std::vector<int> results;
    std::vector<std::int64_t> verifyErrors;
    std::vector<std::int64_t> codeAnswers;

private:
    std::mutex mutex_;
    bool errors_;
    bool unbinding_;
};

class SecurityVerifyTest : public securitytest::SecurityFixture<> {
protected:
    // Asks for a code for the delegate and waits for the texted one.
    std::string requestCode(const std::shared_ptr<RecordingGateDelegate>& delegate, const char* path = "/getSafeAccessKey.action") {
        // Both counts are relative, so the helper can run several times in one test. The wait
        // watches codeAnswers, which calls for a delegate built with errors on; tests with a quiet
        // delegate use settle() instead. The path names the operation expected to be called
        // exactly once.
        const int before = server().requestCount(path);
        const std::size_t answers = delegate->read(delegate->codeAnswers).size();
        SecurityVerify::instance().verifySecurity(delegate);
        EXPECT_TRUE(until([&] { return delegate->read(delegate->codeAnswers).size() == answers + 1; }));
        EXPECT_EQ(server().requestCount(path), before + 1);
        return lastCode();
    }
    void login(const std::string& code) {
        // The check names no delegate: its outcome goes to the one the gate already holds, so
        // verifySecurity or setDelegate has to come first.
        SecurityVerify::instance().loginSecurity(code);
        settle();
        ui.advance(0.1);
    }
};

TEST_F(SecurityVerifyTest, WithoutASafeMobileTheBindingDialogOpensAndSendsNoCode) {
    setProfile("", 1);
    auto delegate = std::make_shared<RecordingGateDelegate>();
    auto& gate = SecurityVerify::instance();
    gate.verifySecurity(delegate);
    ui.advance(0.5);
    // Waits before counting, so that a code request sent late would still be seen.
    settle();
    EXPECT_EQ(server().requestCount("/getSafeAccessKey.action"), 0);
    ASSERT_NE(gate.securityModifyViewController(), nullptr);
    EXPECT_NE(ui.findByText(SecurityModifyViewController::kTitle), nullptr);
    ui.tap(SecurityModifyViewController::kCancelTitle);
    // The delegate gets 1 for a refusal; the tests of a successful check below expect 2.
    EXPECT_EQ(delegate->read(delegate->results), std::vector<int>{1});
    EXPECT_EQ(gate.securityVerifyResult(), SecurityVerify::kRefused);
    EXPECT_FALSE(gate.isPermitted());
    // A successful binding permits.
    gate.SecurityModifyViewReturn(true);
    EXPECT_TRUE(gate.isPermitted());
}

TEST_F(SecurityVerifyTest, ACodeRequestIsAnnouncedWithTheMaskedNumber) {
    auto delegate = std::make_shared<RecordingGateDelegate>();
    const std::string code = requestCode(delegate);
    EXPECT_EQ(code.size(), 4u);
    // The first three and the last four digits stay readable and the four between them are masked.
    EXPECT_NE(ui.findByText("验证码将发送给手机138****5678"), nullptr);
    EXPECT_EQ(delegate->read(delegate->codeAnswers), std::vector<std::int64_t>{0});
    EXPECT_EQ(server().lastRequest("/getSafeAccessKey.action")->method, "GET");
}

TEST_F(SecurityVerifyTest, ACheckPermitsOnlyWithTheRightLiveCode) {
    auto delegate = std::make_shared<RecordingGateDelegate>();
    auto& gate = SecurityVerify::instance();
    // One way for a check to fail: prepare requests a fresh code, sets up the emulator if needed
    // and returns what to send; error is the code the delegate must receive.
    struct Case {
        const char* what;
        std::function<std::string()> prepare;   // the code to send
        std::int64_t error;
    };
    // Should the texted code happen to be "0000", the first case sends "1111", so what it sends is
    // wrong whatever code was drawn.
    const Case cases[] = {
        {"wrong code", [&] { return requestCode(delegate) == "0000" ? std::string("1111") : std::string("0000"); }, 2108},
        {"expired code",
         [&] {
             // This is the code that was texted, and it is expired only after it was read. Age is
             // all that is wrong with it, hence 2100 and not the 2108 of a wrong code.
             const auto code = requestCode(delegate);
             server().expireTextMessages();
             return code;
         },
         2100},
        {"code refused as out of date",
         [&] {
             // The code is right and still live; the emulator is told to refuse the next single
             // check, so 2109 reflects the service's answer alone.
             const auto code = requestCode(delegate);
             server().failNextRequests("/safeAccessKeyLogin.action", 1, "VerificationCodeInvalid");
             return code;
         },
         2109},
    };
    // The cases share one delegate, whose list keeps growing: {2108}, then {2108, 2100}, then
    // {2108, 2100, 2109}. Comparing the whole list also catches an error reported twice or not at
    // all.
    std::vector<std::int64_t> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        login(c.prepare());
        expected.push_back(c.error);
        EXPECT_EQ(delegate->read(delegate->verifyErrors), expected);
        EXPECT_FALSE(gate.isPermitted());
        EXPECT_FALSE(gate.reVerified());
        EXPECT_TRUE(delegate->read(delegate->results).empty());
        EXPECT_FALSE(gate.isWaitProgressShown());
    }
    const std::string code = requestCode(delegate);
    // Cleared after the code was requested, so the check found below belongs to this login and not
    // to one of the failed cases.
    server().clearRequests();
    login(code);
    EXPECT_EQ(server().lastRequest("/safeAccessKeyLogin.action")->param("accessKey"), std::optional<std::string>(code));
    EXPECT_EQ(delegate->read(delegate->results), std::vector<int>{2});
    EXPECT_TRUE(gate.isPermitted());
    EXPECT_TRUE(gate.reVerified());
    // While permitted the gate shows no wait pop-up, yet still sends a check.
    gate.showWaitProgress("正在验证");
    EXPECT_FALSE(gate.isWaitProgressShown());
    const int checks = server().requestCount("/safeAccessKeyLogin.action");
    // A check made while permitted does not take the permission away, whatever code it carries;
    // unInit() below clears both the permission and the re-verified mark.
    login("0000");
    EXPECT_EQ(server().requestCount("/safeAccessKeyLogin.action"), checks + 1);
    EXPECT_TRUE(gate.isPermitted());
    gate.unInit();
    EXPECT_FALSE(gate.isPermitted());
    EXPECT_FALSE(gate.reVerified());
}

TEST_F(SecurityVerifyTest, AfterALoginOnlyScreensThatShowErrorsGetANewCode) {
    auto& gate = SecurityVerify::instance();
    auto screen = std::make_shared<RecordingGateDelegate>();
    login(requestCode(screen));
    ASSERT_TRUE(gate.reVerified());

    auto quiet = std::make_shared<RecordingGateDelegate>(false);
    // Taken after the login, so it includes the first code request. The quiet screen must leave it
    // unchanged and the last step must raise it by exactly one.
    const int before = server().requestCount("/getSafeAccessKey.action");
    gate.verifySecurity(quiet);
    settle();
    EXPECT_EQ(server().requestCount("/getSafeAccessKey.action"), before);
    EXPECT_NE(ui.findByText(SecurityVerify::kTimeoutToast), nullptr);
    EXPECT_TRUE(quiet->read(quiet->results).empty());

    requestCode(screen);
    EXPECT_EQ(server().requestCount("/getSafeAccessKey.action"), before + 1);
}

TEST_F(SecurityVerifyTest, AFailedCheckWithoutAnErrorLineShowsTheGatesToast) {
    auto quiet = std::make_shared<RecordingGateDelegate>(false);
    // The quiet delegate records no answer to a code request, so the test settles here and does
    // not go through requestCode.
    SecurityVerify::instance().verifySecurity(quiet);
    settle();
    SecurityVerify::instance().setDelegate(quiet);
    login("0000");
    EXPECT_NE(ui.findByText("验证失败,重新输入验证码"), nullptr);
    EXPECT_FALSE(SecurityVerify::instance().isPermitted());
}

TEST_F(SecurityVerifyTest, TheUnbindingScreenUsesTheUnbindingOperations) {
    auto unbinding = std::make_shared<RecordingGateDelegate>(true, true);
    const std::string code = requestCode(unbinding, "/getCancelBindCode.action");
    EXPECT_EQ(server().requestCount("/getSafeAccessKey.action"), 0);
    login(code);
    // The unbinding check carries the code as cancelKey, where the ordinary one uses accessKey.
    EXPECT_EQ(server().lastRequest("/cancelSafeMobile.action")->param("cancelKey"), std::optional<std::string>(code));
    EXPECT_EQ(unbinding->read(unbinding->results), std::vector<int>{2});
    EXPECT_TRUE(SecurityVerify::instance().isPermitted());
    // Unbinding permits without marking the gate as re-verified, unlike a login with an access
    // code.
    EXPECT_FALSE(SecurityVerify::instance().reVerified());
}

}  // namespace
