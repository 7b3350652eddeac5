// The share screen of a file ("分享") with its way bar, group confirmation and help mask; the QR save
// screen; the contact search bar.
#include <algorithm>
#include <mutex>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "contacts/screens/ContactSelectViewController.h"
#include "platform/graphics/qr.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/text_field.h"
#include "share/screens/QrArchivedViewController.h"
#include "share/screens/SearchBarViewController.h"
#include "share_flow_support.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

namespace sharetest {
namespace {

// The address of the last extract link announced while it lives.
struct LinkNotesForQr {
    // Members are built in the order they are declared, so the mutex and the address exist before
    // the observer is registered and a note can arrive.
    LinkNotesForQr()
        : token(platform::NotificationCenter::defaultCenter().observe(
              ExtractShareNofitication, nullptr, [this](const platform::Notification& note) {
                  std::lock_guard lock(mutex);
                  // A note without this key leaves the earlier address in place.
                  if (const auto* url = note.userInfo.find("accessUrl")) accessUrl = url->toText();
              })) {}
    std::mutex mutex;
    std::string accessUrl;
    std::shared_ptr<platform::NotificationCenter::Token> token;
};

// A group picker that only records who asked.
struct PickerStandIn : platform::ui::ViewController {
    // Weak, so the picker does not keep the screen that opened it alive. The test locks it to see
    // who that was.
    std::weak_ptr<ShareToGroupSpaceViewDelegate> delegate;
};

class ShareScreenTest : public ShareFlowFixture {
protected:
    // Opens the screen through the installed hand-off, the way the file list gets it, so that
    // wiring is tested too. The cast gives null if another kind of screen comes back.
    std::shared_ptr<ShareMainViewController> openShare(const std::string& name) {
        file = rootEntry(name);
        // EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(file);
        auto screen = std::dynamic_pointer_cast<ShareMainViewController>(FileListHandOffs::installed().shareScreen(file, {}));
        show(screen);
        return screen;
    }

    // A group record with nothing but its id, which is what the confirmation tests need of a
    // picked group.
    static std::shared_ptr<CARespGetNewGroupSpaceInfo> group(std::int64_t id) {
        auto record = std::make_shared<CARespGetNewGroupSpaceInfo>();
        record->groupSpaceId = id;
        return record;
    }

    // Kept so that tests can compare ids, and even the object itself, with what a screen was
    // given.
    std::shared_ptr<CARespFile> file;
};

TEST_F(ShareScreenTest, TheScreenStacksItsPartsAndTheWayBarOpensEachWay) {
    ShareMainViewController::setGroupPickerMaker([](std::shared_ptr<ShareToGroupSpaceViewDelegate> delegate) {
        auto picker = std::make_shared<PickerStandIn>();
        picker->delegate = delegate;
        picker->setTitle("选择群空间");
        return std::static_pointer_cast<platform::ui::ViewController>(picker);
    });
    // Added before the screen opens, so the contact list that is read then already holds the
    // person.
    addPerson("Zhang", "San", "13800000000");
    const auto screen = openShare("doc.txt");
    EXPECT_EQ(screen->title(), "分享");
    EXPECT_FALSE(screen->dataSources);
    // From top to bottom: search bar, way bar, contacts row, each beginning where the one above
    // ends. The contact list is checked from below and must reach the bottom of the content.
    EXPECT_EQ(screen->shareWayView->view()->frame().minY(), screen->searchBarView->view()->frame().maxY());
    EXPECT_EQ(screen->addContactsInfoView->view()->frame().minY(), screen->shareWayView->view()->frame().maxY());
    EXPECT_EQ(screen->contactShowView->view()->frame().maxY(), screen->contentView->bounds().height());
    // The device's contacts, read off the main thread.
    EXPECT_TRUE(runMainUntil([&] { return ui.findByText("Zhang San") != nullptr; }));
    keepRender("share-screen.png");

    // 1: the QR save screen of the file.
    ui.tap("扫码转存");
    // Time for the push to finish before the top screen is read.
    ui.advance(0.6);
    const auto qr = std::dynamic_pointer_cast<QrArchivedViewController>(navigation->topViewController());
    ASSERT_TRUE(qr);
    // The same object, not just an equal one: the screen hands its file on.
    EXPECT_EQ(qr->file, file);
    navigation->popViewController(false);
    // The QR screen asks for a link as it opens, so that answer is let in before the test goes on.
    settle();
    ui.advance(0.6);
    // 2: the group picker, told to report to the screen.
    ui.tap("分享到群");
    ui.advance(0.6);
    const auto picker = std::dynamic_pointer_cast<PickerStandIn>(navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->delegate.lock(), screen);
    navigation->popViewController(false);
    ui.advance(0.6);
    // 3 and every other tag: the other ways' panel, which a second tap closes.
    platform::ui::View other;
    // Open means created, loaded and in the view tree. The loaded check stands before view(), so a
    // panel that was not yet shown is not touched by the question.
    const auto open = [&] {
        return screen->shareMenuOtherView && screen->shareMenuOtherView->isViewLoaded() &&
               screen->shareMenuOtherView->view()->superview() != nullptr;
    };
    // Each click flips the panel. Starting closed, 3 opens it, 0 closes it and 7 opens it again,
    // so it is open when the loop ends.
    for (std::int64_t tag : {3, 0, 7}) {
        const bool before = open();
        other.setTag(tag);
        // Called directly with a bare view as the sender, since the tag is what chooses the way
        // and a tap could not supply arbitrary ones.
        screen->shareWayView->btn_Click(&other);
        ui.advance(0.6);
        EXPECT_NE(open(), before) << tag;
    }
    // No sender at all counts as the other ways too: the panel left open by the loop closes.
    screen->shareWayView->btn_Click(nullptr);
    ui.advance(0.6);
    EXPECT_FALSE(open());
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(ShareScreenTest, APickedGroupIsConfirmedThenTheFileGoesIntoItsRoot) {
    const std::int64_t groupId = makeGroup("Family");
    ASSERT_NE(groupId, 0);
    const auto screen = openShare("doc.txt");
    // An id other than the made group's. This choice is cancelled, so a request for it would show
    // up in the count of 1 below.
    screen->showConfirmSmgView(group(groupId + 1000));
    ui.advance(0.6);
    EXPECT_TRUE(ui.findByText("确认分享到该群?"));
    ui.tap("取消");
    ui.advance(0.6);
    // A second choice replaces the first.
    screen->showConfirmSmgView(group(groupId));
    ui.advance(0.6);
    // The choice is stored when the question is shown, before the answer to it.
    EXPECT_EQ(screen->groupSpaceId, groupId);
    ui.tap("确定");
    settle();
    ui.advance(0.1);
    const auto sent = requests("/transGroupSpaceFile.action");
    // One request for two questions: cancelling sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastField("/transGroupSpaceFile.action", "fileId"), std::to_string(file->fileId));
    EXPECT_EQ(lastField("/transGroupSpaceFile.action", "dstGroupSpaceId"), std::to_string(groupId));
    // Checked in the service's store, beyond what the client says about it.
    EXPECT_EQ(groupFileNames(groupId), (std::vector<std::string>{"doc.txt"}));
    EXPECT_TRUE(toastShows("分享成功"));
    EXPECT_EQ(rewards(), 1u);
    ui.advance(3);

    const struct {
        const char* refusal;
        const char* toast;
    } cases[] = {{"GroupAlreadyFrozen", "该群被冻结，分享失败"},
                 {"ShareAuditNo", "内容违规,分享失败"},
                 {"PhotoCreateAlbumFailed", "分享失败"}};   // 6111
    // The same screen asks again each time, so a refused share must not stop the next one. Each
    // refusal is armed for one request, and the 3 at the end lets its toast go.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        server().failNextRequests("/transGroupSpaceFile.action", 1, c.refusal);
        screen->showConfirmSmgView(group(groupId));
        ui.advance(0.6);
        ui.tap("确定");
        settle();
        ui.advance(0.1);
        EXPECT_TRUE(toastShows(c.toast));
        ui.advance(3);
    }
    // Still the 1 of the successful share: the three refusals added nothing.
    EXPECT_EQ(rewards(), 1u);
}

class TabletShareScreenTest : public ShareScreenTest {
protected:
    // The base fixture asks for the device by this name, so the tests of this class run on the
    // tablet layout.
    const char* device() const override { return "tablet"; }
};

TEST_F(TabletShareScreenTest, APickedGroupAsksNothingAndSendsNothing) {
    const auto screen = openShare("doc.txt");
    screen->showConfirmSmgView(group(77));
    ui.advance(0.6);
    // The choice is stored as on the phone, but no question follows, and so no request.
    EXPECT_EQ(screen->groupSpaceId, 77);
    EXPECT_FALSE(ui.findByText("确认分享到该群?"));
    // Any request on its way would arrive here, so the empty list below means that none was made.
    settle();
    EXPECT_TRUE(requests("/transGroupSpaceFile.action").empty());
    keepRender("share-screen-tablet.png");
}

TEST_F(TabletShareScreenTest, TheWayBarSharesTheTabletsWidthInThirds) {
    const auto screen = openShare("doc.txt");
    const auto bar = screen->shareWayView->view();
    const double width = bar->bounds().width();
    // Guards the test's own point: a bar left at 320 or less would not show how the ways spread
    // over a tablet.
    ASSERT_GT(width, 320);
    std::vector<platform::Rect> frames;
    // The bar may hold other views besides its ways, so the buttons are picked out before
    // counting.
    for (const auto& way : bar->subviews())
        if (std::dynamic_pointer_cast<platform::ui::Button>(way)) frames.push_back(way->frame());
    ASSERT_EQ(frames.size(), 3u);
    // With a bar of 1024, a third is 341.3, so a width from 338.3 to 344.3 passes. The middles are
    // due at 1/6, 3/6 and 5/6 of the width: 170.7, 512 and 853.3.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].width(), width / 3, 3) << i;   // a point between neighbours
        // The point between neighbours grows with the bar: at the landscape tablet's 1024 points a
        // way's middle stands within a point and a half of its third's.
        EXPECT_NEAR(frames[i].midX(), width * (2.0 * static_cast<double>(i) + 1) / 6, 1.5) << i;
    }
}

TEST_F(ShareScreenTest, TheHelpMaskShowsAtTheTopRightAndAgainAfterClosing) {
    const auto screen = openShare("doc.txt");
    ui.tap("分享帮助");
    ui.advance(0.6);
    ASSERT_TRUE(screen->promptMaskView);
    EXPECT_TRUE(ui.findByText("分享帮助"));
    const auto window = Util::mainWindow();
    const auto info = screen->promptMaskView->getInfoViewOriSize();
    // The left edge lies one info width from the window's right edge, so the picture ends flush
    // with it.
    EXPECT_EQ(screen->promptMaskView->infoView()->frame().minX(), window->bounds().width() - info.width);
    screen->promptMaskView->clickMask();
    ui.advance(0.6);
    // Closing takes the view off the window, but the screen keeps the mask object.
    EXPECT_FALSE(screen->promptMaskView->view()->superview());
    const auto first = screen->promptMaskView;
    ui.tap("分享帮助");
    ui.advance(0.6);
    // The second tap brings back the same mask instead of building another.
    EXPECT_EQ(screen->promptMaskView, first);
    EXPECT_TRUE(screen->promptMaskView->view()->superview());
}

TEST_F(ShareScreenTest, TheSearchBarAndTheEntriesOpenTheContactPicker) {
    addPerson("Li", "Si", "13900000000");
    const auto screen = openShare("doc.txt");
    // The bar does not search here: a tap opens the picker, and no keyboard shows.
    for (int round = 0; round < 2; ++round) {
        // Two rounds, because the field must still answer a tap after the picker has been opened
        // and left once.
        ui.tap(*screen->searchBarView->tsearchBar->textField());
        ui.advance(0.6);
        const auto picker = std::dynamic_pointer_cast<ContactSelectViewController>(navigation->topViewController());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->fileId, file->fileId);
        // No contact is selected yet, unlike the tap on a listed person further down.
        EXPECT_FALSE(picker->selectObject);
        EXPECT_FALSE(screen->searchBarView->tsearchBar->textField()->isFirstResponder());
        navigation->popViewController(false);
        ui.advance(0.6);
    }
    ui.tap("添加联系人");
    ui.advance(0.6);
    auto picker = std::dynamic_pointer_cast<ContactSelectViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    // The add entry opens the same picker, told to take a typed number.
    EXPECT_TRUE(picker->isCustomContact);
    navigation->popViewController(false);
    ui.advance(0.6);
    // The address book is read off the main thread.
    ASSERT_TRUE(runMainUntil([&] { return ui.findByText("Li Si") != nullptr; }));
    ui.tap("Li Si");
    ui.advance(0.6);
    picker = std::dynamic_pointer_cast<ContactSelectViewController>(navigation->topViewController());
    // Tapping a person opens the picker with that contact already chosen. The pointer is checked
    // first, as the next line reads through it.
    ASSERT_TRUE(picker && picker->selectObject);
    EXPECT_EQ(picker->selectObject->contactNumber, "13900000000");
}

class QrSaveTest : public ShareFlowFixture {
protected:
    // Opening is enough to make the screen ask for its link, so a listener or an armed refusal
    // must be in place before this is called.
    std::shared_ptr<QrArchivedViewController> open(const std::string& name) {
        file = rootEntry(name);
        EXPECT_TRUE(file);
        auto screen = QrArchivedViewController::initQrArchivedView(file);
        show(screen);
        return screen;
    }
    std::shared_ptr<CARespFile> file;
};

TEST_F(QrSaveTest, TheCodeReadsBackAsTheLinkThatSavesTheFile) {
    LinkNotesForQr notes;
    const auto screen = open("doc.txt");
    EXPECT_EQ(screen->title(), "扫码转存");
    // The ready state: no wait sign, the code shown, the retry button hidden. The failure test
    // below checks the reverse.
    EXPECT_FALSE(screen->isWaitProgressShown());
    EXPECT_FALSE(screen->Qrimage->isHidden());
    EXPECT_TRUE(screen->retryButton->isHidden());
    EXPECT_EQ(screen->tiesLabel->text(), QrArchivedViewController::kReadyHint);
    EXPECT_EQ(screen->fileName->text(), "doc.txt");
    EXPECT_EQ(screen->fileSize->text(), Util::textForSize(file->fileSize));
    const auto request = server().lastRequest("/createShareLink.action");
    ASSERT_TRUE(request);
    // Type 1 is the extract link, whose note carries the accessUrl that the code must contain.
    EXPECT_EQ(request->param("shareType"), "1");
    // Decodes the picture on the screen, so drawing and content are checked together against the
    // announced address.
    const auto read = platform::readQRCode(screen->Qrimage->image());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, notes.accessUrl);
    keepRender("qr-save.png");

    // A friend who scans it saves the file with the link's id and code.
    const std::string link = *read;
    const auto idAt = link.find("id=");
    const auto codeAt = link.find("&verifyCode=");
    ASSERT_NE(codeAt, std::string::npos);
    // The id stands between "id=" (3 characters) and "&verifyCode=" (12). In "id=42&verifyCode=ab"
    // the marks are at 0 and 5, so the id has 5 - 0 - 3 = 2 characters, and the code starts at 5 +
    // 12 = 17.
    const std::string shareId = link.substr(idAt + 3, codeAt - idAt - 3);
    // The session belongs to the whole client, so the demo's is cleared before the friend's key
    // and secret are set. The save then runs as another account.
    testsupport::clearClientSession();
    const auto grant = server().openSession("friend");
    ASSERT_TRUE(grant);
    APIUtil::setSessionKey(grant->sessionKey);
    APIUtil::setSessionSecret(grant->sessionSecret);
    SaveShareFileRequest save;
    save.shareId = std::stoll(shareId);
    save.verifyCode = link.substr(codeAt + 12);
    // Empty until the answer comes, so a missing answer cannot pass for the success code 0.
    std::optional<std::int64_t> code;
    CASaveShareFileBlock().saveShareFileApi(save, [&](std::int64_t, const CloudAPIError& error) { code = error.code; });
    settle();
    // The callback writes to the local above, so the test waits for it here before that goes out
    // of scope.
    runMainUntil([&] { return code.has_value(); });
    EXPECT_EQ(code, 0);
}

TEST_F(QrSaveTest, AFailureOrAnAnswerWithoutAddressOffersARetryAndOnlyItsOwnFileCounts) {
    // Armed before the screen opens, since opening sends the request that is to be refused.
    server().failNextRequests("/createShareLink.action", 1, "ShareOverLimitedNumber");
    const auto screen = open("doc.txt");
    EXPECT_FALSE(screen->retryButton->isHidden());
    EXPECT_TRUE(screen->Qrimage->isHidden());
    EXPECT_EQ(screen->tiesLabel->text(), QrArchivedViewController::kRetryHint);
    ui.advance(3);

    // Retry: waiting again (the answer held meanwhile), then the code.
    server().holdAnswers("/createShareLink.action", true);
    // With the answers held, the screen stays in its waiting state long enough to be seen.
    ui.tap(*screen->retryButton);
    EXPECT_TRUE(screen->isWaitProgressShown());
    // Waits until the request is at the service. Released earlier, the hold would have nothing to
    // let go.
    ASSERT_TRUE(runMainUntil([&] { return server().heldRequests("/createShareLink.action").size() == 1; }));
    server().holdAnswers("/createShareLink.action", false);
    server().releaseHeldRequests();
    settle();
    ui.advance(0.2);
    EXPECT_FALSE(screen->isWaitProgressShown());
    EXPECT_FALSE(screen->Qrimage->isHidden());
    EXPECT_EQ(screen->tiesLabel->text(), QrArchivedViewController::kReadyHint);

    // Posts an extract note by hand, with an error object that reports success. A null url leaves
    // the key out, while the empty text used below sends the key with nothing in it.
    const auto post = [](std::int64_t fileId, const char* url) {
        platform::Dictionary info{{"error", platform::Value(std::make_shared<FSMErrorObject>(CloudAPIError()))},
                                  {kShareLinkFileIdKey, platform::Value(fileId)}};
        if (url) info.set("accessUrl", platform::Value(url));
        platform::NotificationCenter::defaultCenter().post(ExtractShareNofitication, nullptr, std::move(info));
    };
    // Another file's answer is not this screen's.
    post(file->fileId + 1, "");
    // The ready state from the retry is still there. Had the screen taken the note as its own, the
    // empty address would have hidden the code.
    EXPECT_FALSE(screen->Qrimage->isHidden());
    // Code 0 without an address: the retry state, not an empty code.
    post(file->fileId, "");
    EXPECT_FALSE(screen->retryButton->isHidden());
    EXPECT_TRUE(screen->Qrimage->isHidden());
    EXPECT_EQ(screen->tiesLabel->text(), QrArchivedViewController::kRetryHint);
}

TEST_F(QrSaveTest, AFolderShowsItsNameAloneBesideTheIcon) {
    const auto screen = open("Trip");
    EXPECT_TRUE(screen->fileSize->isHidden());
    // With the size line hidden, the name gets the full height of the icon.
    EXPECT_EQ(screen->fileName->frame().height(), screen->fileImage->frame().height());
    EXPECT_FALSE(screen->fileImage->image().isNull());
}

// What the search bar tells its owner.
struct SearchHeard : SearchBarViewControllerDelegate {
    void HasDataUpdate(const PersonContactList& results) override { updates.push_back(results); }
    void NotDataUpdate() override { ++cleared; }
    void searchPushViewController() override { ++pushes; }
    // One entry per call, so the tests can check how often results came as well as what they held.
    std::vector<PersonContactList> updates;
    int cleared = 0;
    int pushes = 0;
};

class ContactSearchBarTest : public ShareFlowFixture {
protected:
    // The modes and the delegate are set before view() is asked for below, so the bar has them
    // when its view is first used.
    std::shared_ptr<SearchBarViewController> open(bool customNumbers, bool canSearch = true) {
        auto bar = SearchBarViewController::initSearchBarView();
        bar->bNotSearchData = customNumbers;
        bar->bCanSearch = canSearch;
        bar->delegate = heard;
        holder = std::make_shared<platform::ui::ViewController>();
        // Keeps the holder's content from running under the navigation bar, where the search bar
        // could not be tapped.
        holder->setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
        show(holder);
        holder->view()->addSubview(bar->view());
        holder->addChildViewController(bar);
        ui.advance(0.2);
        return bar;
    }
    std::shared_ptr<platform::ui::ViewController> holder;
    std::shared_ptr<SearchHeard> heard = std::make_shared<SearchHeard>();
    // References into heard, which is declared above them and so built first. Putting another
    // object into heard would leave them pointing at the old one.
    std::vector<PersonContactList>& updates = heard->updates;
    int& cleared = heard->cleared;
    int& pushes = heard->pushes;
};

TEST_F(ContactSearchBarTest, ACustomNumberBecomesTheSingleEntryAtItsEleventhDigit) {
    const auto bar = open(true);
    EXPECT_EQ(bar->tsearchBar->placeholder(), " 请输入手机号");
    // Ten digits are not yet a number, so nothing is reported. The eleventh brings the entry
    // without any search tap.
    ui.typeText("1381234567");
    EXPECT_TRUE(updates.empty());
    ui.typeText("8");
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_EQ(updates[0].size(), 1u);
    EXPECT_EQ(updates[0][0]->personName, "自定义联系人");
    EXPECT_EQ(updates[0][0]->contactNumber, "13812345678");
    bar->searchBarSearchButtonClicked(*bar->tsearchBar);
    ui.advance(0.1);
    EXPECT_FALSE(toastShows("请输入正确的手机号码"));

    // Clearing the text says so and searches nothing.
    bar->tsearchBar->textField()->becomeFirstResponder();
    ui.tap(*bar->tsearchBar->textField());
    // Eleven deletions empty the field. The shorter texts on the way report no result, so the
    // count of updates stays at 1.
    for (int i = 0; i < 11; ++i) bar->tsearchBar->textField()->deleteBackward();
    EXPECT_GE(cleared, 1);
    EXPECT_EQ(updates.size(), 1u);
    // Eleven digits that are no mobile number: the toast shows and the text stays to be corrected.
    ui.typeText("23456789012");
    EXPECT_EQ(bar->tsearchBar->text(), "23456789012");
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("请输入正确的手机号码"));
    // Eleven digits alone are not enough: this text starts with 2, and no entry is made from it.
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(ContactSearchBarTest, ANumberTypedWithSpacesOrTheCountryCodeIsReadAsItsDigits) {
    const auto bar = open(true);
    // Spaces, dashes and a leading +86 must all come down to the same eleven digits, 13900139000.
    for (const std::string typed : {"139 0013 9000", "+86 139-0013-9000", "+8613900139000"}) {
        SCOPED_TRACE(typed);
        // Clears the listener's own list through the reference, so the size of 1 below belongs to
        // this text.
        updates.clear();
        bar->tsearchBar->setText("");
        bar->tsearchBar->textField()->becomeFirstResponder();
        // Typed key by key: no prefix of it is refused or cleared.
        for (const char key : typed) ui.typeText(std::string(1, key));
        EXPECT_EQ(bar->tsearchBar->text(), typed);
        // One result per text, though a prefix can have eleven digits too: "+86139001390" holds
        // 86139001390, which must be neither reported nor refused.
        ASSERT_EQ(updates.size(), 1u);
        ASSERT_EQ(updates[0].size(), 1u);
        EXPECT_EQ(updates[0][0]->contactNumber, "13900139000");
        bar->searchBarSearchButtonClicked(*bar->tsearchBar);
        ui.advance(0.1);
        EXPECT_FALSE(toastShows("请输入正确的手机号码"));
    }
}

TEST_F(ContactSearchBarTest, SearchingFindsPeopleByNumberNameOrInitials) {
    addPerson("张", "三", "13800000000");
    addPerson("Li", "Si", "139-0000-0000");
    const auto bar = open(false);
    // "1390" finds 139-0000-0000, so dashes do not count in a number, and it passes over
    // 13800000000. "zs" finds a name in Chinese characters by its initials, and "000" is in both
    // numbers.
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {{"1390", {"Li Si"}}, {"si", {"Li Si"}}, {"zs", {"张三"}}, {"张", {"张三"}}, {"000", {"张三", "Li Si"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        updates.clear();
        // Called directly, past the keyboard. The result comes later through the delegate, so the
        // test waits for an update.
        bar->handleSearchForTerm(c.text);
        ASSERT_TRUE(runMainUntil([&] { return !updates.empty(); }));
        std::vector<std::string> names;
        for (const auto& contact : updates.back()) names.push_back(contact->personName);
        // Both sides are sorted, so the test fixes who is found and not in what order.
        std::sort(names.begin(), names.end());
        auto expected = c.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
}

TEST_F(ContactSearchBarTest, WithoutSearchingATapOnlyAsksForThePicker) {
    const auto bar = open(false, false);
    for (int i = 0; i < 2; ++i) {
        ui.tap(*bar->tsearchBar->textField());
        ui.advance(0.2);
    }
    // One request for the picker per tap. The field never keeps the focus, so the second tap is
    // noticed as well.
    EXPECT_EQ(pushes, 2);
    EXPECT_FALSE(bar->tsearchBar->textField()->isFirstResponder());
}

}  // namespace
}  // namespace sharetest
