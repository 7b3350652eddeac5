// The phone private space end to end: the row of the file list opens the private-space list, which
// lays the code screen over itself when the service has no safe-access session; the code request,
// its countdown and the code's rules; a correct code opens the list with its rows; the operations
// it offers and the rows it withholds while the gate is not permitted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ctime>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileOper.h"
#include "files/browser/CloudFileItem.h"
#include "security/screens/SafeMobileModifyController.h"
#include "security/screens/SafeMobileResultController.h"
#include "platform/net/reachability.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "security/screens/SecurityFileListWorkerViewController.h"
#include "security/screens/SecurityViewers.h"
#include "viewers/BrowserPhoto.h"
#include "security/security_fixture.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"

namespace {

using platform::ui::ControlState;

// Plays the path from the root list's private-space row to an opened space against the emulated
// service. openSpace returns the list screen, whose securityInputCtrl is the code screen, and
// covered tells whether that view still lies over the list. A test passes the gate either through
// real requests, with sendCode and typeCode, or by openSession and SecurityVerify's setPermitted
// before the list opens. The service's session and the app's permission are separate state; the
// last test clears just the second. Replies come asynchronously, so results are awaited in until,
// while the countdown is moved on by ui.advance.
std::vector<std::uint64_t> types(const std::vector<std::shared_ptr<FileOper>>& opers) {
    std::vector<std::uint64_t> list;
    for (const auto& oper : opers) list.push_back(oper->operType());
    return list;
}

class PrivateSpaceTest : public securitytest::SecurityFixture<> {
protected:
    // Network state and queued failures are reset here rather than in the tests that set them, so
    // they are also undone when an assertion ends a test early.
    void TearDown() override {
        platform::Reachability::reset();
        // A count of 0 leaves no request due to fail, in case a test stopped after arming the
        // failure but before its request went out.
        server().failNextRequests("/getSafeAccessKey.action", 0, "");
        SecurityFixture::TearDown();
    }

    // The root file list, loaded, then a tap on its private-space row.
    std::shared_ptr<SecurityFileListWorkerViewController> openSpace() {
        root = FileListWorkerViewController::initLoadFolder(nullptr, 0);
        navigation->pushViewController(root, false);
        ui.advance(0);
        settle();
        // The private-space row has to be on screen before it can be tapped, so the root's load
        // settles first; the same wait follows the tap for the opened list.
        ui.advance(0.5);
        ui.tap("私密空间");
        ui.advance(0.5);
        settle();
        ui.advance(0.5);
        auto space = std::dynamic_pointer_cast<SecurityFileListWorkerViewController>(navigation->topViewController());
        // Not fatal, because gtest's ASSERT macros can't be used in a function that returns a
        // value; each test asserts on the pointer itself.
        EXPECT_NE(space, nullptr);
        return space;
    }

    // viewIfLoaded looks at the code screen without making it load its view, so the question
    // doesn't change the state it asks about.
    static bool covered(SecurityFileListWorkerViewController& space) {
        const auto& cover = space.securityInputCtrl->viewIfLoaded();
        return cover && cover->superview() == space.view();
    }

    // Counts what the table is told to show over all its sections, not what dataListSource holds.
    // The two differ while the gate is closed: the data can be there with no row shown.
    static std::int64_t rows(SecurityFileListWorkerViewController& space) {
        const auto table = space.dataTableView();
        std::int64_t count = 0;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            count += table->numberOfRowsInSection(section);
        return count;
    }

    // Titles are kept per control state. The countdown is read from the Disabled one, since the
    // button stays disabled while it runs.
    static std::string sendTitle(SecurityInputController& input, ControlState state) {
        return input.getSecCodeBtn->title(state);
    }

    // Opens the safe-access session on the service, as a login with a code would.
    void openSession() {
        // Opens the service's side alone. SecurityVerify's permission isn't touched, so the last
        // test sets that separately.
        emu::Store store(dataDir());
        store.setSafeAccessUntil(APIUtil::getSessionKey().value_or(""), std::time(nullptr) + 900);
    }

    // Asks for a code on the code screen and waits for the countdown.
    std::string sendCode(SecurityInputController& input) {
        // Finds the button by its idle title, so an earlier countdown must have run out before
        // this is called again.
        ui.tap("发送验证码");
        // The countdown starts after the service has answered, not at the tap, so the code read
        // next belongs to this request.
        EXPECT_TRUE(until([&] { return sendTitle(input, ControlState::Disabled) == "30秒后重发"; }));
        return lastCode();
    }

    void typeCode(SecurityInputController& input, const std::string& code) {
        // typeText adds to what the field holds, as the four-character test uses when it types "4"
        // after "123"; without clearing, a second code would be appended to the first.
        input.verifyCodeTxtField->setText("");
        ui.typeText(*input.verifyCodeTxtField, code);
    }

    // Replaced on each openSpace call, so it refers to the root list pushed last.
    std::shared_ptr<FileListWorkerViewController> root;
};

TEST_F(PrivateSpaceTest, WithoutASessionTheCodeScreenLiesOverTheEmptyList) {
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->currentFolderId, -10);
    EXPECT_EQ(space->currentSFolderId, -10);
    // The root list's own load settled before the tap, so the last listing request is the private
    // space's, and it carries the same -10 as the screen's folder ids.
    const auto listed = server().lastRequest("/listFiles.action");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->param("folderId"), std::optional<std::string>("-10"));
    ASSERT_TRUE(covered(*space));
    EXPECT_EQ(rows(*space), 0);
    EXPECT_TRUE(space->navigationItem()->rightBarButtonItems().empty());
    const auto& input = *space->securityInputCtrl;
    // The number is shown masked: the first three and last four digits stay and the four between
    // them become stars.
    EXPECT_EQ(labelText(input.secPhoneLable), "安全手机:138****5678");
    EXPECT_FALSE(input.secCtrlContainer->isHidden());
    EXPECT_TRUE(input.mobileModifyBtn->isHidden());
    EXPECT_FALSE(input.confirmBtn->isEnabled());
    EXPECT_EQ(space->title(), "私密空间");
    keepRender("private_code_screen_phone.png");
}

TEST_F(PrivateSpaceTest, TheSendButtonCountsDownThirtySecondsAfterEachAnswer) {
    // The second pass shows that a request the service answers with an error starts the same
    // thirty seconds as a successful one.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "request failed" : "code sent");
        const auto space = openSpace();
        ASSERT_NE(space, nullptr);
        auto& input = *space->securityInputCtrl;
        if (fails) server().failNextRequests("/getSafeAccessKey.action", 1, "InternalError");
        const int before = server().requestCount("/getSafeAccessKey.action");
        // Called directly instead of tapped, so the in-flight state can be checked right after the
        // call, before until or advance lets the answer in.
        input.clickGetSecCode();
        EXPECT_FALSE(input.getSecCodeBtn->isEnabled());
        EXPECT_EQ(sendTitle(input, ControlState::Disabled), SecurityInputController::kSendingTitle);
        EXPECT_NE(ui.findByText("验证码将发送给手机138****5678"), nullptr);
        ASSERT_TRUE(until([&] { return sendTitle(input, ControlState::Disabled) == "30秒后重发"; }));
        if (!fails) {
            EXPECT_EQ(server().requestCount("/getSafeAccessKey.action"), before + 1);
            EXPECT_EQ(server().lastRequest("/getSafeAccessKey.action")->method, "GET");
        }
        ui.advance(1);
        EXPECT_EQ(sendTitle(input, ControlState::Disabled), "29秒后重发");
        if (!fails) keepRender("private_countdown_phone.png");
        // Traced from 30: one second gave 29, these 28 bring it to 1 with the button still
        // disabled, and the one after them enables it.
        ui.advance(28);
        EXPECT_EQ(sendTitle(input, ControlState::Disabled), "1秒后重发");
        EXPECT_FALSE(input.getSecCodeBtn->isEnabled());
        ui.advance(1);
        EXPECT_TRUE(input.getSecCodeBtn->isEnabled());
        EXPECT_EQ(input.getSecCodeBtn->currentTitle(), "发送验证码");
        // Leaves the screens of this pass, so the next one starts from the navigation root with a
        // fresh code screen.
        navigation->popToRootViewController(false);
        ui.advance(0.5);
    }
}

TEST_F(PrivateSpaceTest, TheCodeNeedsFourCharactersAndRejectedCodesSayWhy) {
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    auto& input = *space->securityInputCtrl;
    const std::string code = sendCode(input);
    ASSERT_EQ(code.size(), 4u);

    typeCode(input, "123");
    EXPECT_FALSE(input.confirmBtn->isEnabled());
    // Return reaches the code check although the confirm button is disabled, so the length rule
    // has to hold there too: three characters give a tip and no request.
    ui.pressReturn();
    EXPECT_NE(ui.findByText(SecurityInputController::kIllegalCode), nullptr);
    EXPECT_EQ(server().requestCount("/safeAccessKeyLogin.action"), 0);
    ui.typeText(*input.verifyCodeTxtField, "4");
    EXPECT_TRUE(input.confirmBtn->isEnabled());

    // The emulator's code could happen to be "0000", so the wrong code is picked to differ from it
    // whatever was sent.
    const std::string wrong = code == "0000" ? "1111" : "0000";
    typeCode(input, wrong);
    ui.tap(*input.confirmBtn);
    ASSERT_TRUE(until([&] { return !labelText(input.secTipLabel).empty(); }));
    EXPECT_EQ(labelText(input.secTipLabel), "动态码输入错误，请重试");
    EXPECT_TRUE(covered(*space));

    server().expireTextMessages();
    typeCode(input, code);
    ui.tap(*input.confirmBtn);
    // Waits for the exact words. The tip of the wrong code may still be in the label, and a wait
    // for any text could end on it before this answer arrives.
    ASSERT_TRUE(until([&] { return labelText(input.secTipLabel) == "动态码已失效，请重新获取"; }));
    EXPECT_FALSE(SecurityVerify::instance().isPermitted());
    EXPECT_TRUE(covered(*space));
    EXPECT_EQ(rows(*space), 0);
}

TEST_F(PrivateSpaceTest, FiveWrongCodesSpendTheCodeAndTheRightOneThenOpensNothing) {
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    auto& input = *space->securityInputCtrl;
    const std::string code = sendCode(input);
    ASSERT_EQ(code.size(), 4u);
    // One attempt, returning the tip it led to. The tip is cleared first and the request count
    // compared, so the same words from the attempt before can't pass for this one's answer.
    const auto check = [&](const std::string& typed) {
        const int before = server().requestCount("/safeAccessKeyLogin.action");
        input.secTipLabel->setText("");
        typeCode(input, typed);
        ui.tap(*input.confirmBtn);
        EXPECT_TRUE(until([&] {
            return server().requestCount("/safeAccessKeyLogin.action") > before && !labelText(input.secTipLabel).empty();
        }));
        return labelText(input.secTipLabel);
    };
    const std::string wrong = code == "0000" ? "1111" : "0000";
    // Four wrong codes leave the sent one usable. The fifth is answered as expired instead of
    // wrong, and from then on the right code gets the same reply.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(check(wrong), "动态码输入错误，请重试") << i;
    EXPECT_EQ(check(wrong), "动态码已失效，请重新获取");
    EXPECT_EQ(check(code), "动态码已失效，请重新获取");
    EXPECT_FALSE(SecurityVerify::instance().isPermitted());
    EXPECT_TRUE(covered(*space));
}

TEST_F(PrivateSpaceTest, TooManyCodeRequestsShowTheServicesWordsAndNoCountdown) {
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    auto& input = *space->securityInputCtrl;
    for (int i = 0; i < 5; ++i) {
        sendCode(input);
        // Runs the countdown out, since the button has to be enabled and back to its idle title
        // before the next sendCode can tap it.
        ui.advance(30);
        ASSERT_TRUE(input.getSecCodeBtn->isEnabled()) << i;
    }
    input.clickGetSecCode();
    // Five requests were accepted, and this sixth is refused. Just the end of the message is
    // matched, so the waiting time in front of it isn't fixed by the test.
    ASSERT_TRUE(until([&] { return labelText(input.secTipLabel).find("分钟后再试") != std::string::npos; }));
    // Unlike the error in the countdown test, this refusal leaves the button ready at once.
    EXPECT_TRUE(input.getSecCodeBtn->isEnabled());
    EXPECT_EQ(input.getSecCodeBtn->currentTitle(), "发送验证码");
    EXPECT_NE(ui.findByText(labelText(input.secTipLabel)), nullptr);
}

TEST_F(PrivateSpaceTest, OfflineTheCodeScreenSaysThereIsNoNetwork) {
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    auto& input = *space->securityInputCtrl;
    // The network goes after the space has opened, because opening it needs the listing from the
    // service.
    testsupport::setNetworkState(platform::NetworkStatus::NotReachable);
    const int before = server().requestCount("/getSafeAccessKey.action");
    input.clickGetSecCode();
    ASSERT_TRUE(until([&] { return labelText(input.secTipLabel) == SecurityInputController::kNoNetworkTip; }));
    EXPECT_EQ(ui.findByText("验证码将发送给手机138****5678"), nullptr);
    EXPECT_TRUE(input.getSecCodeBtn->isEnabled()) << "no countdown for a code that was never sent";
    EXPECT_EQ(input.getSecCodeBtn->currentTitle(), "发送验证码");
    EXPECT_EQ(server().requestCount("/getSafeAccessKey.action"), before);

    // Both actions give the same tip, so the first one is cleared; otherwise the wait below would
    // end at once without the confirm button having done anything.
    input.secTipLabel->setText("");
    typeCode(input, "1234");
    ui.tap(*input.confirmBtn);
    ASSERT_TRUE(until([&] { return !labelText(input.secTipLabel).empty(); }));
    EXPECT_EQ(labelText(input.secTipLabel), SecurityInputController::kNoNetworkTip);
}

TEST_F(PrivateSpaceTest, ACorrectCodeOpensTheSpaceWithItsRows) {
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    auto& input = *space->securityInputCtrl;
    const std::string code = sendCode(input);
    typeCode(input, code);
    ui.tap(*input.confirmBtn);
    // The cover going and the rows coming are awaited together, since either could be seen without
    // the other.
    ASSERT_TRUE(until([&] { return !covered(*space) && rows(*space) > 0; }));
    settle();
    ui.advance(0.5);
    const auto login = server().lastRequest("/safeAccessKeyLogin.action");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->method, "GET");
    EXPECT_EQ(login->param("accessKey"), std::optional<std::string>(code));
    EXPECT_TRUE(space->isVerified);
    EXPECT_NE(ui.findByText("diary.txt"), nullptr);
    EXPECT_FALSE(space->navigationItem()->rightBarButtonItems().empty());
    ui.advance(3);
    keepRender("private_space_filled_phone.png");

    // Nothing of the private space's listing is left on disk in the clear.
    navigation->popToRootViewController(false);
    // Lets work still running after the pop finish, so the scan below sees the files as they end
    // up.
    settle();
    std::vector<std::string> holding;
    const std::string dataFolder = dataDir();
    for (const auto& item : std::filesystem::recursive_directory_iterator(sandbox->home())) {
        // The emulator's data folder is passed over: it is the service's own store, where the
        // file's name belongs.
        if (!item.is_regular_file() || item.path().string().rfind(dataFolder, 0) == 0) continue;
        const auto bytes = platform::fs::readFile(item.path().string());
        if (bytes && std::string(bytes->begin(), bytes->end()).find("diary.txt") != std::string::npos)
            holding.push_back(item.path().string());
    }
    // gtest evaluates the streamed part when the check fails, which means holding has an entry;
    // front() isn't called on the empty vector.
    EXPECT_TRUE(holding.empty()) << holding.front();
}

TEST_F(PrivateSpaceTest, WithoutASecurityQuestionTheListLeadsToTheQuestion) {
    // Set before the space opens. The safe mobile stays, so the code step works as usual and the
    // missing question shows up after the code is accepted.
    setProfile(securitytest::kSafeMobile, 0);
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    auto& input = *space->securityInputCtrl;
    typeCode(input, sendCode(input));
    ui.tap(*input.confirmBtn);
    ASSERT_TRUE(until([&] { return std::dynamic_pointer_cast<SafeMobileResultController>(navigation->topViewController()) != nullptr; }));
    const auto result = std::dynamic_pointer_cast<SafeMobileResultController>(navigation->topViewController());
    EXPECT_EQ(result->curTitle, "私密空间");
    EXPECT_EQ(result->popType, 4);
    // The private list must be gone from the whole stack, not just covered, so that going back
    // from the result page can't land on it.
    for (const auto& screen : navigation->viewControllers())
        EXPECT_EQ(std::dynamic_pointer_cast<SecurityFileListWorkerViewController>(screen), nullptr);
}

TEST_F(PrivateSpaceTest, WithoutASafeMobileTheCodeScreenOffersTheBinding) {
    // The reverse of the case above: a question but no safe mobile, so there is no number to send
    // a code to and the binding button takes the place of the code controls.
    setProfile("", 1);
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    const auto& input = *space->securityInputCtrl;
    ASSERT_TRUE(covered(*space));
    EXPECT_EQ(labelText(input.secPhoneLable), SecurityInputController::kNoSafeMobile);
    EXPECT_TRUE(input.secCtrlContainer->isHidden());
    EXPECT_FALSE(input.mobileModifyBtn->isHidden());
    EXPECT_TRUE(input.notVerificationBtn->isHidden());
    EXPECT_TRUE(input.instructionsLab->isHidden());
    ui.advance(3);
    keepRender("private_code_screen_unbound_phone.png");
    ui.tap("绑定安全手机");
    ui.advance(1);
    EXPECT_NE(std::dynamic_pointer_cast<SafeMobileModifyController>(navigation->topViewController()), nullptr);
}

TEST_F(PrivateSpaceTest, ThePrivateSpaceOffersItsOwnOperationsAndWithholdsRowsUntilPermitted) {
    {
        // The inner scope closes this store before the app starts asking the service.
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        store.transaction([&] {
            const auto inner = store.addFolder(user->id, emu::kPrivateFolder, "Inner", std::time(nullptr));
            store.addFile(user->id, inner, "deep.txt", "x", false, std::time(nullptr));
        });
    }
    openSession();
    // Needed besides the session: the table shows rows when the app's own permission is set,
    // whatever the service has listed.
    SecurityVerify::instance().setPermitted();
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    EXPECT_FALSE(covered(*space));
    EXPECT_TRUE(space->isVerified);
    ASSERT_NE(ui.findByText("diary.txt"), nullptr);
    ASSERT_NE(ui.findByText("Inner"), nullptr);

    std::shared_ptr<CARespFile> file, folder;
    for (const auto& row : space->dataListSource) {
        // Sorts each row by kind, a later one replacing an earlier; one file and one folder are
        // enough to compare their operations.
        const auto record = std::static_pointer_cast<CARespFile>(row);
        (record->isFile() ? file : folder) = record;
    }
    ASSERT_TRUE(file && folder);
    SingleSelectItemWorkerData fileOpers, folderOpers;
    space->securityListWorker->addOperForData(fileOpers, *file);
    space->securityListWorker->addOperForData(folderOpers, *folder);
    // The lists are compared in order, not as sets. A file differs from a folder by operation 2
    // alone, which comes first.
    EXPECT_EQ(types(fileOpers.currentOperList()), (std::vector<std::uint64_t>{2, 3, 8, 10}));
    EXPECT_EQ(types(folderOpers.currentOperList()), (std::vector<std::uint64_t>{3, 8, 10}));

    space->startMutilSelect();
    ui.tap("diary.txt");
    EXPECT_EQ(types(space->getMutilSelectOperList()), (std::vector<std::uint64_t>{2, 8, 3}));
    ui.tap("Inner");
    // With a folder added to the selection, operation 2 drops out, as it isn't offered for
    // folders, and the others keep their order.
    EXPECT_EQ(types(space->getMutilSelectOperList()), (std::vector<std::uint64_t>{8, 3}));
    // Selection mode has to end here, or the later tap on "Inner" would select the folder instead
    // of opening it.
    space->cancelMutilSelect();
    ui.advance(0.5);

    // No photo is needed, as the operations are asked for without showing the browser.
    const auto photos = std::make_shared<Security_PhotoBrowser>(std::vector<std::shared_ptr<BrowserPhoto>>{});
    EXPECT_EQ(types(photos->getMutilSelectOperList()), (std::vector<std::uint64_t>{12, 13, 3}));
    const auto preview = std::make_shared<Security_PreviewDocumentController>();
    EXPECT_EQ(types(preview->getMutilSelectOperList()), (std::vector<std::uint64_t>{1, 11, 3}));

    // A folder opens its own private-space list, under the same gate.
    ui.tap("Inner");
    ui.advance(0.5);
    settle();
    ui.advance(0.5);
    const auto inner = std::dynamic_pointer_cast<SecurityFolderFileListWorkerViewController>(navigation->topViewController());
    ASSERT_NE(inner, nullptr);
    // The subfolder's list still carries the private space's -10, here also its parent's id.
    EXPECT_EQ(inner->currentSFolderId, -10);
    EXPECT_EQ(inner->parentFolderId, -10);
    EXPECT_NE(ui.findByText("deep.txt"), nullptr);

    // The gate forgotten (a sign-out): rows go although the service still lists them.
    SecurityVerify::instance().unInit();
    // Asks the table again without a new listing. The records stay in dataListSource while the row
    // count falls to 0, so the gate works where rows are counted, not by dropping the data.
    inner->reloadData();
    ui.advance(0.1);
    EXPECT_FALSE(inner->dataListSource.empty());
    EXPECT_EQ(inner->dataTableView()->numberOfRowsInSection(0), 0);
}

}  // namespace
