// The sent page of my shares and the share details, against an emulator whose demo account has
// only the shares each test makes: date sections, the operations row, activation, cancelling one
// or several shares (each answer deciding for its own share), and the two details screens.
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/FileOper.h"
#include "platform/device/pasteboard.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "share/screens/SendShareInfoViewController.h"
#include "share/screens/SendShareListWorkerController.h"
#include "server/cloud_share_lists.h"
#include "server/store.h"
#include "share_test_support.h"

namespace sharetest {
namespace {

// Runs the sent page and both details screens against an emulator seeded with two accounts and
// four files but no shares. Each test adds its own shares through share(), opens the page and
// works it by taps or by operation codes, then compares the page's data with the requests the
// emulator recorded. The emulator lives for the whole suite, so the ids made by a test are
// collected and removed from its store afterwards.
constexpr const char* kSentSeed = R"json({"users": [
  {"loginName": "demo", "password": "velto-demo-2026", "capacity": 1073741824,
   "profile": {"nickname": "Demo"},
   "files": [{"file": "a.txt", "text": "a"}, {"file": "b.txt", "text": "b"}, {"file": "c.txt", "text": "c"},
             {"file": "d.txt", "text": "d"}]},
  {"loginName": "friend", "password": "velto-friend-2026", "capacity": 1073741824,
   "profile": {"nickname": "Friend"}}
]})json";

class SentSharesTest : public ShareFixture {
public:
    // Runs once for the suite. The process id in the file name keeps parallel test processes from
    // overwriting each other's seed.
    static void SetUpTestSuite() {
        const auto path = std::filesystem::temp_directory_path() / ("cloudvelto-sent-seed-" + std::to_string(::getpid()) + ".json");
        // The stream is a temporary that closes at the end of this statement, so the seed is fully
        // written before the emulator starts.
        std::ofstream(path) << kSentSeed;
        startEmulator(path.string());
        // The file is needed only while the emulator starts; later access goes through its own
        // data directory.
        std::filesystem::remove(path);
    }

protected:
    // Adds a share of demo's file dated ago seconds in the past. Status 2 is a share waiting for
    // activation; review 0 is under review, 1 passed and 2 rejected. Returns the share's id, or 0
    // with a recorded failure.
    std::int64_t share(const std::string& path, std::int64_t ago, std::int64_t status = 1, std::int64_t review = 1,
                       std::vector<std::string> receivers = {}) {
        emu::Emulator::ShareSeed seed;
        seed.owner = "demo";
        seed.path = path;
        seed.status = status;
        seed.reviewStatus = review;
        seed.shared = std::time(nullptr) - ago;
        seed.receivers = std::move(receivers);
        const auto id = server().addShare(seed);
        // Not a fatal assertion, since those cannot be used in a function that returns a value.
        EXPECT_TRUE(id);
        made_.push_back(id.value_or(0));
        return id.value_or(0);
    }
    // The ids in made_ belong to one test, as the framework builds a new fixture object for each.
    void TearDown() override {
        ShareFixture::TearDown();
        // Later tests start without these shares.
        emu::Store store(dataDir());
        for (const auto id : made_) emu::removeShare(store, id);
    }
    // The folder id is given twice, in the key and as the second argument, and both must name the
    // sent page.
    std::shared_ptr<SendShareListWorkerController> openSent() {
        auto key = std::make_shared<CARespFile>();
        key->fileId = -10003;
        auto screen = SendShareListWorkerController::initLoadFolder(key, -10003);
        show(screen);
        return screen;
    }
    // Finds a share by file name in the page's data, not in its cells; null when it is not there,
    // which tests use to show that a share has left. Objects of another kind are passed over.
    static std::shared_ptr<CAResSendedFile> row(SendShareListWorkerController& screen, const std::string& name) {
        for (const auto& object : screen.dataListSource)
            if (auto file = std::dynamic_pointer_cast<CAResSendedFile>(object); file && file->fileName == name) return file;
        return nullptr;
    }
    // Opens the share's operations row with its arrow.
    void openRow(SendShareListWorkerController& screen, const std::string& name) {
        const auto table = screen.dataTableView();
        // The shares are spread over date sections, so the search covers all of them and skips
        // cells that are not file cells.
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            for (std::int64_t r = 0; r < table->numberOfRowsInSection(section); ++r) {
                const auto cell = std::dynamic_pointer_cast<ShareFileCell>(
                    table->cellForRowAtIndexPath(platform::ui::IndexPath{section, r}));
                if (!cell || cell->nameLabel->text() != name) continue;
                // The cell holds its arrow weakly, so it is locked for the time of the tap.
                if (const auto arrow = cell->singleSelBtn.lock())
                    arrow->sendActionsForControlEvents(platform::ui::ControlEvents::TouchUpInside);
                ui.advance(0.5);
                return;
            }
        ADD_FAILURE() << "no row " << name;
    }
    // Operation codes of the row that is currently open, in display order; empty when no row is
    // open.
    static std::vector<std::uint64_t> rowOperations(SendShareListWorkerController& screen) {
        std::vector<std::uint64_t> types;
        if (const auto& row = screen.sendShareListWorker->sigSelItemData)
            for (const auto& oper : row->itemWorkerData->operList) types.push_back(oper->operType());
        return types;
    }
    std::vector<std::int64_t> made_;
};

// The three shares differ in age, status and review result, so one page shows three sections and
// all three review texts.
TEST_F(SentSharesTest, SharesFallUnderTheirDateTextsAndAWaitingShareIsActivatedFromItsRow) {
    const auto waiting = share("a.txt", 30, 2, 1);
    // 310 seconds reads as five minutes. The extra ten seconds stay clear of the lower edge, and
    // some 50 seconds may pass before the text would change to six.
    share("b.txt", 5 * 60 + 10, 2, 2);
    share("c.txt", 7 * 60 + 10, 1, 0);
    const auto screen = openSent();
    const auto table = screen->dataTableView();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->numberOfSections(), 3);
    for (const char* text : {"刚刚", "5分钟前", "7分钟前", "链接分享", "审核通过", "审核不通过", "审核中"})
        EXPECT_TRUE(ui.findByText(text)) << text;

    openRow(*screen, "a.txt");
    // In these tests 22 cancels a share, 21 activates it and 20 opens its details.
    EXPECT_EQ(rowOperations(*screen), (std::vector<std::uint64_t>{22, 21, 20}));
    EXPECT_TRUE(ui.findByLabel("激活"));
    keepRender("sent_list_phone.png");
    screen->onClickOper(21);
    settle();
    const auto activation = server().lastRequest("/activeShare.action");
    ASSERT_TRUE(activation);
    EXPECT_EQ(activation->method, "GET");
    EXPECT_EQ(activation->param("shareId"), std::to_string(waiting));
    EXPECT_TRUE(toastShows("激活成功"));
    // The row is still open after the activation and has dropped 21, since the share no longer
    // waits.
    EXPECT_EQ(rowOperations(*screen), (std::vector<std::uint64_t>{22, 20}));

    openRow(*screen, "b.txt");   // waiting, but rejected
    EXPECT_EQ(rowOperations(*screen), (std::vector<std::uint64_t>{22, 20}));
}

// Runs the same selection through a declined and then a confirmed question, so the second part
// also shows that declining kept the selection.
TEST_F(SentSharesTest, SelectingTwoOffersOnlyCancelAndTheConfirmedCancelRemovesThem) {
    const auto first = share("a.txt", 20);
    const auto second = share("b.txt", 25);
    share("c.txt", 30);
    auto screen = openSent();
    ASSERT_EQ(screen->dataListSource.size(), 3u);
    // Puts the page into multiple selection, where a tap on a row selects it; the next line makes
    // sure of that before the taps.
    screen->rightMaskSelectType(4);
    ASSERT_FALSE(screen->isNormalState());
    ui.tap("a.txt");
    ui.tap("b.txt");
    ui.advance(0.5);
    ASSERT_EQ(screen->getSelectFiles().size(), 2u);
    const auto bar = screen->getMutilSelectOperList();
    // With two shares selected, activation and details are not offered, only the cancel operation.
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar.front()->operType(), 22u);

    // "取消" sends nothing.
    answerLater("取消");
    screen->onClickOper(22);
    settle();
    EXPECT_EQ(server().requestCount("/cancelShareFile.action"), 0);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());

    // The answer is arranged before the operation that raises the question.
    answerLater("确定");
    screen->onClickOper(22);
    settle();
    EXPECT_NE(askedScreen.find("是否需要取消分享该文件"), std::string::npos);
    // One request for each selected share; the declined attempt added none to this count.
    EXPECT_EQ(server().requestCount("/cancelShareFile.action"), 2);
    const auto cancel = server().lastRequest("/cancelShareFile.action");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->method, "POST");
    const auto id = cancel->param("shareId").value_or("");
    // Only the last request is read, and the order of the two is not fixed, so either id is right.
    EXPECT_TRUE(id == std::to_string(first) || id == std::to_string(second)) << id;
    EXPECT_TRUE(toastShows("取消分享成功"));
    EXPECT_TRUE(screen->isNormalState());
    ASSERT_EQ(screen->dataListSource.size(), 1u);
    EXPECT_TRUE(row(*screen, "c.txt"));
    // The tab bar was hidden once when the selection began and shown once when it ended; the
    // declined question changed nothing.
    EXPECT_EQ(tabbarHidden, (std::vector<bool>{true, false}));

    // Opened again while its list would be fresh, the page does not bring the cancelled shares back.
    navigation->popToRootViewController(false);
    screen = openSent();
    EXPECT_EQ(screen->dataListSource.size(), 1u);
    screen->rightMaskSelectType(4);
    // Leaves multiple selection again, so the test ends with the page in its normal state.
    screen->cancelMutilSelect();
}

// Mixes one refused and one accepted cancel in a single selection, to show that each share follows
// its own answer.
TEST_F(SentSharesTest, OnlyTheSharesWhoseCancelSucceededLeaveWithOneToast) {
    share("a.txt", 20);
    share("b.txt", 25);
    share("d.txt", 35);
    auto screen = openSent();
    ASSERT_EQ(screen->dataListSource.size(), 3u);
    screen->rightMaskSelectType(4);
    ui.tap("a.txt");
    ui.tap("b.txt");
    ui.advance(0.5);
    // Only the first of the two requests is refused; which file it belongs to is left open.
    server().failNextRequests("/cancelShareFile.action", 1, "ShareInfoNotFound");
    answerLater("确定");
    screen->onClickOper(22);
    settle();
    EXPECT_EQ(server().requestCount("/cancelShareFile.action"), 2);
    EXPECT_TRUE(toastShows("取消分享失败"));
    // One failure in the group decides the message, so the success toast must not appear beside
    // it.
    EXPECT_FALSE(toastShows("取消分享成功"));
    // One of the two is gone, the other stays with the unselected third.
    EXPECT_EQ(screen->dataListSource.size(), 2u);
    EXPECT_TRUE(row(*screen, "d.txt"));
    // The two truth values must differ: exactly one of the pair is still listed, whichever was
    // refused.
    EXPECT_NE(static_cast<bool>(row(*screen, "a.txt")), static_cast<bool>(row(*screen, "b.txt")));
}

TEST_F(SentSharesTest, DetailsOpenThePersonScreenForAReceiverWithNicknameAndAccount) {
    const auto id = share("c.txt", 40, 1, 1, {"friend"});
    // Sets 5 views and 2 downloads on the server, so the texts below can only come from the
    // details request.
    ASSERT_TRUE(server().setShareCounts(id, 5, 2));
    auto screen = openSent();
    openRow(*screen, "c.txt");
    screen->onClickOper(20);
    settle();
    ui.advance(1);
    // The cast fails for any other screen, so it also checks which of the details screens was
    // opened.
    const auto details = std::dynamic_pointer_cast<SendShareFileInfoViewController>(navigation->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(server().lastRequest("/getShareFileDetails.action")->param("shareId"), std::to_string(id));
    EXPECT_TRUE(ui.findByText("浏览次数:5"));
    EXPECT_TRUE(ui.findByText("下载次数:2"));
    EXPECT_TRUE(ui.findByText("Friend"));
    ui.tap("关闭");
    ui.advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);
}

// The screen is built straight from a details object, so no share is made on the emulator.
TEST_F(SentSharesTest, TheLinkDetailsCopyTheLinkAsItsTypeAsks) {
    struct Case {
        const char* what;
        std::int64_t type;
        std::string url;
        std::string code;
        std::optional<std::string> copied;   // none: nothing copied
        const char* toast;
        const char* codeLabel;
    };
    // A link share copies its address followed by the code in brackets, and a public share the
    // address alone. An address of two blanks counts as no link, so nothing is copied even though
    // a code exists.
    const std::vector<Case> cases = {
        {"link share", 1, "https://s.example/x", "abcd", std::string("https://s.example/x (访问码:abcd)"), "复制分享链接成功", "abcd"},
        {"public share", 2, "https://s.example/y", "", std::string("https://s.example/y"), "复制分享链接成功", "无"},
        {"no link", 1, "  ", "abcd", std::nullopt, "复制分享链接失败", "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the address copied by the case before would still be there when the last
        // case expects none.
        platform::Pasteboard::general().clear();
        auto details = std::make_shared<ShareFileDetails>();
        details->shareType = c.type;
        details->shareUrl = c.url;
        details->accessCode = c.code;
        details->reviewStatus = 1;
        details->viewCount = 3;
        auto screen = SendShareInfoViewController::initSendShareFileInfo(details);
        show(screen);
        // An empty code is shown as "无" instead of a blank label.
        EXPECT_EQ(screen->passwordLable->text(), c.codeLabel);
        EXPECT_EQ(screen->shareStateLable->text(), "审核通过");
        EXPECT_EQ(screen->browsedLable->text(), "3");
        ui.tap(*screen->linkCopyBtn);
        ui.advance(0.2);
        EXPECT_TRUE(toastShows(c.toast));
        EXPECT_EQ(platform::Pasteboard::general().stringForType("public.utf8-plain-text"), c.copied);
        if (std::string(c.what) == "link share") keepRender("link_details_phone.png");
        navigation->popToRootViewController(false);
        // Gives the toast time to go, because the first two cases expect the same text.
        ui.advance(3);
    }
}

}  // namespace
}  // namespace sharetest
