// The file share sheet (phone and tablet), the group-target sheet of a file or an upload, and the
// QR scanner with the manager that acts on what it reads.
#include <algorithm>

#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "UI/CommonUI/popups/WaitHub.h"
#include "contacts/screens/SelectContactBaseViewCtr.h"
#include "discovery/ActionList.h"
#include "files/recording_upload_starter.h"
#include "discovery/web/CustomWebViewController.h"
#include "groupspace/GroupSpacePosting.h"
#include "platform/device/camera.h"
#include "platform/foundation/bundle.h"
#include "transfer/hub/TransferListManager.h"
#include "platform/device/device.h"
#include "platform/device/pasteboard.h"
#include "platform/device/social_sdks.h"
#include "platform/device/url_schemes.h"
#include "platform/graphics/context.h"
#include "platform/graphics/qr.h"
#include "platform/ui/button.h"
#include "platform/ui/layer_types.h"
#include "platform/ui/popover_controller.h"
#include "share/screens/CmnShareViewController.h"
#include "share/screens/QrCodeScanManager.h"
#include "account/AurinAccountManager.h"
#include "account/UserManager.h"
#include "share/screens/ShareFooterViewController.h"
#include "share_flow_support.h"
#include "shell/base/AnimatedNavigationController.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"

namespace sharetest {
namespace {

// A marketing action list holding one "share_options" action with these ways turned on.
void offerOnly(std::initializer_list<const char*> ways) {
    // Ways that are not named get no key at all, not a false one. An empty list still delivers the
    // action, with an empty dictionary, and the sheet reads that differently from having no
    // action: the first hides every way, the second shows them all.
    auto action = std::make_shared<CARespAction>();
    action->actionId = "share_options";
    action->actionType = 1;
    platform::Dictionary params;
    for (const char* way : ways) params.set(way, platform::Value(true));
    action->actionParam = params;
    ActionList::instance().processNewActionList({action});
}

// Puts the process-wide state that a share sheet reads (action list, social SDK logs, installed
// URL schemes, pasteboard) into a known condition around each test, so a test may change it freely
// and need not undo it itself.
class ShareSheetTest : public ShareFlowFixture {
protected:
    void SetUp() override {
        ShareFlowFixture::SetUp();
        ActionList::instance().reset();
        platform::resetSocialSDKs();
        // Both chat apps count as installed for the whole test, so the social buttons can be
        // tapped without a test having to set that up.
        for (const char* scheme : {"weixin", "yixin"}) platform::UrlSchemes::setInstalled(scheme, true);
        platform::Pasteboard::general().clear();
    }
    void TearDown() override {
        // Our own cleanup runs before the base class takes its part down, the reverse of SetUp, so
        // a modal still open is dismissed while the fixture's screens exist.
        UICustomModalManager::instance().dismissCustomModal();
        for (const char* scheme : {"weixin", "yixin"}) platform::UrlSchemes::setInstalled(scheme, false);
        platform::resetSocialSDKs();
        ActionList::instance().reset();
        ShareFlowFixture::TearDown();
    }

    // Builds the phone sheet through the same hand-off the file list uses and pushes it. The list
    // holds a second entry, a.jpg, so the tests can tell that the sheet works on the entry it was
    // opened for: the later checks expect doc.txt or Trip, not a.jpg.
    std::shared_ptr<ShareFooterViewController> pushSheet(const std::string& name) {
        const auto file = rootEntry(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. A missing entry is recorded as a failure and the helper
        // carries on with a null file.
        EXPECT_TRUE(file);
        auto sheet = std::static_pointer_cast<ShareFooterViewController>(
            FileListHandOffs::installed().shareSheet({file, rootEntry("a.jpg")}, "icon.png", "", "", {file}, false));
        show(sheet);
        return sheet;
    }

    // The option views that show, in the order of their places (top to bottom, left to right).
    static std::vector<std::shared_ptr<platform::ui::View>> shownInPlaceOrder(const ShareFooterViewController& sheet) {
        // Works from the frames and not from the sheet's own order, so comparing the result with
        // optionViewsInPlaceOrder() checks that the layout really follows that order. Hidden views
        // are left out, which means that an equal result also proves that nothing is hidden.
        std::vector<std::shared_ptr<platform::ui::View>> shown;
        for (const auto& option : sheet.optionViewsInPlaceOrder())
            if (!option->isHidden()) shown.push_back(option);
        // Sorts by row, then by column. The tops are compared exactly, so views of one row must
        // have the same minY; a difference of a fraction of a point would make them count as
        // separate rows.
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
            return a->frame().minY() != b->frame().minY() ? a->frame().minY() < b->frame().minY() : a->frame().minX() < b->frame().minX();
        });
        return shown;
    }
};

TEST_F(ShareSheetTest, TheOfferedWaysFillTheFirstPlacesInTheDevicesOrder) {
    // Without a share-options action every way shows, in the phone's order, at the recorded places.
    const auto all = pushSheet("doc.txt");
    EXPECT_EQ(all->title(), "分享");
    // The recorded places are optional, so they are checked before they are read. The count is
    // asserted too, since the indexed reads further down rely on it.
    ASSERT_TRUE(all->allPositons);
    ASSERT_EQ(all->allPositons->size(), 11u);
    EXPECT_EQ(shownInPlaceOrder(*all), all->optionViewsInPlaceOrder());
    EXPECT_EQ(shownInPlaceOrder(*all)[8], all->emailView);   // ninth on a phone
    keepRender("share-sheet-all.png");
    // Pops the sheet and lets the navigation settle, so that the next one is built afresh from the
    // action list in force by then.
    navigation->popViewController(false);
    ui.advance(0.5);

    // WeChat chat and the public link only: places 1 and 2, every other way hidden. A later list
    // leaves the layout as it is.
    offerOnly({"weixin", "public"});
    // The list has to be in place before this call, because the sheet is to be laid out from it.
    // With two ways on, weixinView takes allPositons[0] and publicshareView allPositons[1], with
    // no gap for the ways between them.
    const auto two = pushSheet("doc.txt");
    EXPECT_EQ(shownInPlaceOrder(*two), (std::vector<std::shared_ptr<platform::ui::View>>{two->weixinView, two->publicshareView}));
    EXPECT_EQ(two->weixinView->frame(), (*two->allPositons)[0]);
    EXPECT_EQ(two->publicshareView->frame(), (*two->allPositons)[1]);
    keepRender("share-sheet-packed.png");
    // With the action gone, a new sheet would show every way. The one already open must not
    // change, and contactView, which was not offered, stays hidden.
    ActionList::instance().reset();
    ui.advance(0.5);
    EXPECT_TRUE(two->contactView->isHidden());
    navigation->popViewController(false);
    ui.advance(0.5);

    // An action that turns nothing on hides every way; DLNA is offered only for media.
    offerOnly({"cloud_play", "contact"});
    // cloud_play is turned on here but doc.txt is not media, so contactView is the only view left.
    // An offer alone is not enough for that way; the kind of file counts as well.
    const auto none = pushSheet("doc.txt");
    EXPECT_EQ(shownInPlaceOrder(*none), (std::vector<std::shared_ptr<platform::ui::View>>{none->contactView}));
    navigation->popViewController(false);
    ui.advance(0.5);
    offerOnly({});
    const auto hidden = pushSheet("doc.txt");
    EXPECT_TRUE(shownInPlaceOrder(*hidden).empty());
}

TEST_F(ShareSheetTest, SocialWaysSendTheExtractLinkOfTheSheetsOwnFile) {
    const auto sheet = pushSheet("doc.txt");
    // Each row pairs a button handler with the app that must receive the message and the scene it
    // must carry: 0 for the plain button and 1 for its PYQ counterpart. The app is held by
    // reference because its request log has to be the live one.
    const struct {
        void (ShareFooterViewController::*tap)();
        platform::SocialApp& app;
        int scene;
    } cases[] = {{&ShareFooterViewController::weixinBtn_Click, platform::SocialApp::weChat(), 0},
                 {&ShareFooterViewController::PYQBtn_Click, platform::SocialApp::weChat(), 1},
                 {&ShareFooterViewController::yixinBtn_Click, platform::SocialApp::yiXin(), 0},
                 {&ShareFooterViewController::yixinPYQBtn_Click, platform::SocialApp::yiXin(), 1}};
    for (const auto& c : cases) {
        // The log is not cleared between rows, so each row measures its own growth. The second
        // WeChat row starts with the first row's message already counted.
        const std::size_t before = c.app.requests().size();
        ((*sheet).*c.tap)();
        // The handler first asks the server for a link and sends the message only once the answer
        // is in. settle() lets the request finish, and the advance after it gives the main loop
        // time to pass the message on.
        settle();
        ui.advance(0.5);
        // Type 1 asks for an extract link; the public link in the next test is asked for with type
        // 2.
        EXPECT_EQ(lastField("/createShareLink.action", "shareType"), "1");
        EXPECT_EQ(lastField("/createShareLink.action", "fileId"), std::to_string(sheet->file->fileId));
        // Asserted because back() on an empty log is undefined. Exactly one more also rules out a
        // message that is sent twice.
        ASSERT_EQ(c.app.requests().size(), before + 1);
        const auto sent = c.app.requests().back();
        EXPECT_EQ(sent.scene, c.scene);
        EXPECT_EQ(sent.title, "doc.txt");
        EXPECT_NE(sent.webpageUrl.find("share.action?id="), std::string::npos);
    }
    // Another file's link answer sends nothing.
    const std::size_t before = platform::SocialApp::weChat().requests().size();
    // Link answers are broadcast without a sender, so an open sheet also hears those meant for
    // others and has to compare fileId. The id here is one higher than the sheet's own, and
    // everything else looks like a usable answer.
    platform::NotificationCenter::defaultCenter().post(
        ExtractShareNofitication, nullptr, {{"url", platform::Value("https://x/share.action?id=1")}, {"fileId", platform::Value(sheet->file->fileId + 1)}});
    ui.advance(0.5);
    EXPECT_EQ(platform::SocialApp::weChat().requests().size(), before);
    navigation->popViewController(false);
    ui.advance(0.5);

    // A folder's message carries the folder image.
    const auto folder = pushSheet("Trip");
    folder->weixinBtn_Click();
    settle();
    ui.advance(0.5);
    // The count is still the one taken before the foreign answer was posted, so this would also
    // catch a message which that answer had caused late.
    ASSERT_EQ(platform::SocialApp::weChat().requests().size(), before + 1);
    EXPECT_EQ(platform::SocialApp::weChat().requests().back().title, "Trip");
    EXPECT_FALSE(platform::SocialApp::weChat().requests().back().thumbImage.isNull());
}

// The success path checks three things in turn: the kind of link asked for, the toast, and the
// address on the pasteboard. The failure path then makes the same call on the same sheet, which
// shows that one share does not block the next.
TEST_F(ShareSheetTest, ThePublicLinkIsCopiedAndAFailureSaysSo) {
    const auto sheet = pushSheet("doc.txt");
    sheet->publicShare();
    settle();
    ui.advance(0.2);
    EXPECT_EQ(lastField("/createShareLink.action", "shareType"), "2");
    EXPECT_TRUE(toastShows("分享成功，链接已复制，可在“我的分享－发出的分享”中查看"));
    // The result is optional and is asserted before it is dereferenced, so an empty pasteboard
    // fails here and does not crash the test.
    const auto copied = platform::Pasteboard::general().stringForType("public.utf8-plain-text");
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->find("share.action?id="), std::string::npos);
    ui.advance(4);
    // Only the next single request fails, with a code the service would give. The user sees the
    // general failure text and not that code.
    server().failNextRequests("/createShareLink.action", 1, "ShareOverLimitedNumber");
    sheet->publicShare();
    settle();
    ui.advance(0.2);
    EXPECT_TRUE(toastShows("公开分享失败"));
}

TEST_F(ShareSheetTest, ContactsEmailGroupsAndTheAgreementOpenTheirScreensOnAPhone) {
    const auto sheet = pushSheet("doc.txt");
    sheet->contactBtn_Click();
    ui.advance(0.6);
    // The cast yields null when another kind of screen is on top, so the assertion after it checks
    // both that something was pushed and that it is the right screen.
    const auto share = std::dynamic_pointer_cast<ShareMainViewController>(navigation->topViewController());
    ASSERT_TRUE(share);
    EXPECT_EQ(share->file, sheet->file);
    navigation->popViewController(false);
    ui.advance(0.6);
    sheet->eMailBtn_Click();
    ui.advance(0.6);
    const auto mail = std::dynamic_pointer_cast<SelectEmailViewController>(navigation->topViewController());
    ASSERT_TRUE(mail);
    // The first cast would also accept a class derived from the e-mail picker. This one makes sure
    // that it is not the phone-number picker, which the tablet sheet opens for contacts.
    EXPECT_FALSE(std::dynamic_pointer_cast<SelectTelViewController>(mail));
    EXPECT_EQ(mail->fileId, sheet->file->fileId);
    navigation->popViewController(false);
    ui.advance(0.6);
    sheet->groupSpaceBtn_Click();
    ui.advance(0.6);
    const auto groups = std::dynamic_pointer_cast<CmnShareViewController>(navigation->topViewController());
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->file, sheet->file);
    // The icon name given to the share sheet when it was made is handed on to the group sheet,
    // together with the file.
    EXPECT_EQ(groups->img, "icon.png");
    settle();
    navigation->popViewController(false);
    ui.advance(0.6);

    // The agreement: pushed with the transition on the app's animated navigation only.
    sheet->shareProtocol();
    ui.advance(0.6);
    EXPECT_EQ(navigation->topViewController(), sheet);
    auto animated = std::make_shared<AnimatedNavigationController>(std::make_shared<platform::ui::ViewController>());
    // The animated navigation has to be the window's root before the second sheet is pushed, so
    // that its screens are really on display when the transition runs.
    window->setRootViewController(animated);
    auto second = std::static_pointer_cast<ShareFooterViewController>(
        FileListHandOffs::installed().shareSheet({sheet->file}, "", "", "", {}, false));
    animated->pushViewController(second, false);
    ui.advance(0.6);
    second->shareProtocol();
    ui.advance(1);
    const auto page = std::dynamic_pointer_cast<CustomWebViewController>(animated->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "Aurin云服务协议");
    EXPECT_EQ(page->currentUrl(), CAClientServices::url(CAOutsideService::MobileWeb) + "/licence/service_agreement.html");
    // Puts the fixture's navigation back as the root, so that tear-down finds the window as the
    // fixture knows it.
    window->setRootViewController(navigation);
}

TEST_F(ShareSheetTest, WeiboOnAPausedUploadResumesItAndWaits) {
    // The upload starts out paused and the path does not lead to a real file. The test needs only
    // the change of state and the wait, never a finished upload.
    const auto task = UploadObject::initWithURL("file:///nowhere/a.jpg", -11, nullptr);   // paused
    ASSERT_EQ(task->state(), UploadObject::Paused);
    auto sheet = ShareFooterViewController::initWithUploadObject(task);
    show(sheet);
    sheet->weixinBtn_Click();   // WeChat waits for nothing: there is no file
    ui.advance(0.2);
    EXPECT_EQ(sheet->curShareType, 0);
    sheet->weiboBtn_Click();
    ui.advance(0.2);
    // The chosen way is remembered as 4 while the upload runs. The WeChat tap before it left the
    // value at 0, so it did not register a share to be made later.
    EXPECT_EQ(sheet->curShareType, 4);
    // Resumed on the upload engine's worker, which reports the new state to the main loop.
    EXPECT_TRUE(runMainUntil([&] { return task->state() != UploadObject::Paused; }));
    ASSERT_TRUE(sheet->t_WaitHub);
    EXPECT_EQ(sheet->t_WaitHub->superview(), sheet->view());
    EXPECT_TRUE(ui.findByText("上传中..."));
    // Closing the wait with no file shares nothing.
    sheet->executeShareToBlog();
    EXPECT_EQ(sheet->t_WaitHub->superview(), nullptr);
    // The upload manager is reached through a singleton and outlives the test, so the resumed task
    // is taken out again. The manager may be null, hence the check.
    if (const auto& manager = TransferListManager::instance().uploadManager()) manager->RemoveUpload(task);
}

// Repeats the set-up of the phone tests with a tablet device and adds the ownership rules of a
// popover. The tests of ShareSheetTest do not run again here, because TEST_F binds each test to
// the fixture it names.
class TabletShareSheetTest : public ShareSheetTest {
protected:
    const char* device() const override { return "tablet"; }

    // Closes the sheets as their opener does (the sheet and its popover hold each other), so that
    // none outlives the test and answers the link notifications of later ones.
    void TearDown() override {
        // Each sheet is locked only for its turn in the loop. Clearing its popover breaks the
        // cycle between the two, and hiding comes first because the popover has to be still there
        // to be hidden.
        for (const auto& weak : popped_)
            if (const auto sheet = weak.lock()) {
                sheet->hidePopoverController();
                sheet->setPopoverCtr(nullptr);
            }
        popover.reset();
        ShareSheetTest::TearDown();
        // Checked last, after the fixture's own reference and the base class's screens are gone,
        // as either could still keep a sheet alive. A sheet reported here is held by something
        // else.
        for (const auto& weak : popped_) EXPECT_TRUE(weak.expired()) << "a share sheet outlived its test";
    }

    // The sheet is handed its own popover so that it can close it when it opens a picker. A second
    // call in one test replaces the fixture's popover; the earlier one then lives on through its
    // sheet, which is why popped_ records every sheet and not just the latest.
    std::shared_ptr<ShareFooterViewController_iPad> popSheet(const std::shared_ptr<CARespFile>& file, const std::string& url) {
        auto sheet = std::static_pointer_cast<ShareFooterViewController_iPad>(
            FileListHandOffs::installed().shareSheet({file}, "", url, "", {file}, true));
        popped_.push_back(sheet);
        popover = std::make_shared<platform::ui::PopoverController>(sheet);
        sheet->setPopoverCtr(popover);
        popover->setPopoverContentSize({390, 483});
        popover->presentPopoverFromRect({10, 10, 10, 10}, *navigation->view(), platform::ui::PopoverArrowDirectionAny, false);
        ui.advance(0.6);
        return sheet;
    }
    std::shared_ptr<platform::ui::PopoverController> popover;

private:
    // Weak on purpose: strong references here would keep the sheets alive and make the check at
    // the end of TearDown fail every time.
    std::vector<std::weak_ptr<ShareFooterViewController_iPad>> popped_;
};

TEST_F(TabletShareSheetTest, ThePopoverPutsEmailThirdCopiesTheImageAddressAndShowsPickersAsModals) {
    const auto file = rootEntry("a.jpg");
    const auto sheet = popSheet(file, "http://h/large.jpg");
    EXPECT_EQ(shownInPlaceOrder(*sheet), sheet->optionViewsInPlaceOrder());
    // Index 2 is the third place. On a phone the same view is ninth, at index 8, so the two
    // devices must not share one order.
    EXPECT_EQ(shownInPlaceOrder(*sheet)[2], sheet->emailView);
    keepRender("share-sheet-tablet.png");
    sheet->copyUrl();
    ui.advance(0.2);
    EXPECT_EQ(platform::Pasteboard::general().stringForType("public.utf8-plain-text"), "http://h/large.jpg");
    EXPECT_TRUE(toastShows("已复制到剪贴板——可粘贴到其它地方"));
    ui.advance(3);

    // Contacts: the phone-number picker for the file in a custom modal; the popover goes first.
    sheet->contactBtn_Click();
    ui.advance(0.6);
    EXPECT_FALSE(popover->isPopoverVisible());
    // A reference to the manager's own list and not a copy, so it is read before
    // dismissCustomModal() changes that list. The newest modal is the last entry.
    const auto& modals = UICustomModalManager::instance().modalVCArr();
    ASSERT_FALSE(modals.empty());
    // The picker is not the modal's direct content: it sits inside a navigation controller, and
    // the test has to go through that to reach it.
    const auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(modals.back()->popController->contentViewController());
    ASSERT_TRUE(nav);
    const auto tel = std::dynamic_pointer_cast<SelectTelViewController>(nav->topViewController());
    ASSERT_TRUE(tel);
    EXPECT_EQ(tel->fileId, file->fileId);
    UICustomModalManager::instance().dismissCustomModal();
    ui.advance(0.6);

    // Without an image address nothing is copied.
    platform::Pasteboard::general().clear();
    const auto plain = popSheet(rootEntry("doc.txt"), "");
    plain->copyUrl();
    ui.advance(0.2);
    EXPECT_TRUE(toastShows("仅只支持图片"));
    EXPECT_EQ(platform::Pasteboard::general().numberOfItems(), 0u);
}

// --- The group-target sheet.

std::shared_ptr<CARespGetNewGroupSpaceInfo> groupRecord(std::int64_t id, const std::string& name, std::optional<std::string> nickname,
                                                        std::string account) {
    auto group = std::make_shared<CARespGetNewGroupSpaceInfo>();
    group->groupSpaceId = id;
    group->folderName = name;
    group->nickname = std::move(nickname);
    group->userAccount = std::move(account);
    return group;
}

// Drives the group sheet in two ways: with made-up answers posted through answerList(), which give
// exact ids and names, or with groups that really exist on the test server.
class GroupTargetSheetTest : public ShareFlowFixture {
protected:
    // The group-list answer the sheet hears: the groups, or a failure with that code.
    static void answerList(const std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>>& groups, std::int64_t code = 0) {
        // A failure still carries a page, here an empty one, next to the error. The sheet
        // therefore has to look at the error before it takes over the groups.
        auto page = std::make_shared<CARespListGroupSpace>();
        CAList<platform::Object> entries(groups.begin(), groups.end());
        page->groupSpaces = entries;
        page->count = static_cast<std::int32_t>(groups.size());
        platform::Dictionary info;
        info.set(GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(code)));
        info.set(GROUPSPACEVALUE, platform::Value(page));
        platform::NotificationCenter::defaultCenter().post(NEWLISTGROUPSPACENOTIFICATION, nullptr, info);
    }

    static std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>> groups(int count) {
        std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>> list;
        // Gives ids from 100 and names from G0. Only the first group has a nickname and the rest
        // have an empty one; odd rows belong to the account demo, even rows to acct0, acct2 and so
        // on. Row 2 is thus id 102, G2, of acct2, without a nickname.
        for (int i = 0; i < count; ++i)
            list.push_back(groupRecord(100 + i, "G" + std::to_string(i), i == 0 ? std::optional<std::string>("Ann") : std::optional<std::string>(""),
                                       i % 2 ? "demo" : "acct" + std::to_string(i)));
        return list;
    }

    std::shared_ptr<CmnShareViewController> openFor(std::shared_ptr<platform::Object> content) {
        std::shared_ptr<CmnShareViewController> sheet;
        // The content's actual class decides which initialiser is used, so one helper serves both
        // kinds of sheet. Whatever is not an UploadObject is taken to be a cloud file.
        if (auto upload = std::dynamic_pointer_cast<UploadObject>(content))
            sheet = CmnShareViewController::initWithUploadObject(upload);
        else
            sheet = CmnShareViewController::initWithFileId({std::dynamic_pointer_cast<CARespFile>(content)}, "", "", "");
        show(sheet);
        return sheet;
    }

    void tick(const std::shared_ptr<CmnShareViewController>& sheet, std::int64_t row) {
        // A row that has no cell on screen gives null here. The assertion then leaves only this
        // helper and not the calling test, so the test goes on with that row unticked.
        const auto cell = std::dynamic_pointer_cast<ShareFileCell>(sheet->myTableView->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell && cell->selectButton);
        // A tap toggles the row: the second tick of the same row takes it out again.
        ui.tap(*cell->selectButton);
        ui.advance(0.1);
    }

    static std::vector<std::int64_t> queuedGroups() {
        std::vector<std::int64_t> ids;
        // Reads the queue in its stored order, which the tests compare as it is. Each entry must
        // be of type 9, the share into a group, or spaceId would not be the field to look at.
        for (const auto& share : ShareManager::instance().objectArr()) {
            EXPECT_EQ(share->ShareType, 9);
            ids.push_back(share->spaceId);
        }
        return ids;
    }
};

TEST_F(GroupTargetSheetTest, RowsNameTheCreatorAndTickedGroupsAreQueuedInTheOrderTicked) {
    const auto task = UploadObject::initWithURL("file:///nowhere/a.jpg", -11, nullptr);   // not finished
    const auto sheet = openFor(task);
    EXPECT_EQ(sheet->title(), "群空间");
    // Posts the answer by hand, so the rows have known ids whatever groups the account has.
    answerList(groups(4));
    ui.advance(0.2);
    ASSERT_EQ(sheet->myTableView->numberOfRowsInSection(0), 4);
    const auto cell = [&](std::int64_t row) {
        return std::dynamic_pointer_cast<ShareFileCell>(sheet->myTableView->cellForRowAtIndexPath({0, row}));
    };
    EXPECT_EQ(cell(0)->prepTimeLabel->text(), "Ann创建的群");
    EXPECT_EQ(cell(2)->prepTimeLabel->text(), "acct2创建的群");   // no nickname: the account
    EXPECT_FALSE(sheet->sendButton->isEnabled());

    // Three ticked and the second unticked: the first and third, in that order.
    tick(sheet, 2);
    tick(sheet, 1);
    tick(sheet, 0);
    tick(sheet, 1);
    EXPECT_TRUE(sheet->sendButton->isEnabled());
    ui.tap(*sheet->sendButton);
    ui.advance(0.2);
    EXPECT_EQ(queuedGroups(), (std::vector<std::int64_t>{102, 100}));
    EXPECT_TRUE(toastShows("上传完成后会自动进行分享"));
    // Leaving the sheet keeps them for the upload.
    navigation->popViewController(false);
    // The upload is not finished, so the queued shares have to survive the sheet that made them;
    // dropping them with the sheet would lose the promised automatic share.
    ui.advance(0.5);
    EXPECT_EQ(queuedGroups().size(), 2u);
}

TEST_F(GroupTargetSheetTest, ACloudFileGoesIntoTwoTickedGroupsAndTheSheetExplainsWhatIsMissing) {
    const std::int64_t first = makeGroup("Family");
    const std::int64_t second = makeGroup("Work");
    const std::int64_t third = makeGroup("Club");
    // A zero id means that a group could not be made. The ids serve no other purpose: later checks
    // read them from spaceObjs, so the test does not depend on the order in which the server lists
    // the groups.
    ASSERT_TRUE(first && second && third);
    const auto file = rootEntry("doc.txt");
    const auto sheet = openFor(file);
    settle();
    ui.advance(0.2);
    ASSERT_EQ(sheet->spaceObjs.size(), 3u);
    keepRender("group-target-sheet.png");
    // Confirming with nothing ticked.
    sheet->sureBtn_Click();
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("请选择需要分享到的群空间"));
    ui.advance(2.5);
    tick(sheet, 0);
    tick(sheet, 2);
    sheet->sureBtn_Click();
    settle();
    ui.advance(0.2);
    const auto sent = requests("/transGroupSpaceFile.action");
    // Two ticked groups give two requests, one for each target. The middle group, which was not
    // ticked, must stay empty, and that would show a mix-up between rows and groups.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(groupFileNames(sheet->spaceObjs[0]->groupSpaceId), (std::vector<std::string>{"doc.txt"}));
    EXPECT_TRUE(groupFileNames(sheet->spaceObjs[1]->groupSpaceId).empty());
    EXPECT_EQ(groupFileNames(sheet->spaceObjs[2]->groupSpaceId), (std::vector<std::string>{"doc.txt"}));
    ui.advance(3);

    // A failed answer keeps the rows.
    answerList({}, 500);
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("网络异常"));
    EXPECT_EQ(sheet->myTableView->numberOfRowsInSection(0), 3);
}

TEST_F(GroupTargetSheetTest, GroupButtonsFillThreeColumnsAndMoreShowsThemAllWhileTapsLockForASecond) {
    const auto sheet = openFor(rootEntry("doc.txt"));
    // The sheet asks for the real group list when it opens. That answer has to be in before the
    // made-up one is posted, or it could arrive later and replace the seven groups.
    settle();
    // The sheet lays out the buttons of the groups it is answered with.
    answerList(groups(7));
    ui.advance(0.1);
    const auto buttons = sheet->spaceBtnExternView->subviews();
    ASSERT_EQ(buttons.size(), 6u);   // five groups and "更多"
    // A button is 90 by 25 with gaps of 12, so column c starts at 12 + 102c and row r at 37r. The
    // fifth, with index 4, is column 1 of row 1: x = 114, y = 37. The sixth place, at 216 and 37,
    // goes to the button for more.
    const platform::Rect expected[] = {{12, 0, 90, 25}, {114, 0, 90, 25}, {216, 0, 90, 25}, {12, 37, 90, 25}, {114, 37, 90, 25}};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(buttons[i]->frame(), expected[i]) << i;
    const auto more = std::dynamic_pointer_cast<platform::ui::Button>(buttons[5]);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->title(), "更多");
    EXPECT_EQ(more->frame(), platform::Rect(216, 37, 90, 25));
    // The container is 37 high for each row: two rows give 74. Once all seven groups show they
    // need three rows, which gives 111, and the container below has to follow this height.
    EXPECT_EQ(sheet->spaceBtnExternView->frame().height(), 74);
    EXPECT_EQ(sheet->otherBtnExternView->frame().minY(), sheet->spaceBtnExternView->frame().maxY() + 15);
    keepRender("group-target-buttons.png");
    ui.tap(*more);
    ui.advance(0.1);
    // Seven groups and seven views, so the button for more has itself been removed.
    EXPECT_EQ(sheet->spaceBtnExternView->subviews().size(), 7u);
    EXPECT_EQ(sheet->spaceBtnExternView->frame().height(), 111);

    // A group button queues a share into its group; both containers take no touch for 1.0 s.
    const auto own = std::dynamic_pointer_cast<platform::ui::Button>(sheet->spaceBtnExternView->subviews()[1]);
    EXPECT_EQ(own->title(), "G1");
    // The handler reads its group from the button it is given. This is the second button, G1, with
    // id 101, and that id is expected in the request at the end.
    sheet->spaceBtnAction(*own);
    EXPECT_FALSE(sheet->spaceBtnExternView->isUserInteractionEnabled());
    EXPECT_FALSE(sheet->otherBtnExternView->isUserInteractionEnabled());
    // The two advances stand on either side of the limit: at 0.9 s touches are still off, at 1.1 s
    // they are back on.
    ui.advance(0.9);
    EXPECT_FALSE(sheet->otherBtnExternView->isUserInteractionEnabled());
    ui.advance(0.2);
    EXPECT_TRUE(sheet->spaceBtnExternView->isUserInteractionEnabled());
    EXPECT_TRUE(sheet->otherBtnExternView->isUserInteractionEnabled());
    settle();
    EXPECT_EQ(lastField("/transGroupSpaceFile.action", "dstGroupSpaceId"), "101");
}

// The upload's sheet: "next photo" closes it and reopens the camera into the upload's folder, or
// says the camera cannot be used.
TEST_F(GroupTargetSheetTest, NextPhotoClosesTheUploadsSheetThenReopensTheCameraIntoItsFolder) {
    // Both outcomes run through the same steps, and SCOPED_TRACE names the failing pass. The
    // starter is made anew in each pass, so the picks of the first are not counted in the second.
    for (const bool camera : {true, false}) {
        SCOPED_TRACE(camera ? "camera" : "no camera");
        RecordingUploadStarter starter;
        starter.cameraAvailable = camera;
        auto upload = std::make_shared<UploadObject>();
        const auto sheet = ImmediatelyCmnShareViewController::initWithUploadObject(upload);
        // An arbitrary folder id that must turn up in the recorded pick, which shows that the
        // camera is opened for this upload's folder.
        sheet->fileParentId = 42;
        navigation->presentViewController(sheet, false);
        ui.advance(0.5);
        settle();
        ASSERT_EQ(navigation->presentedViewController(), sheet);
        sheet->pressPhoto();
        ui.advance(0.5);
        // The sheet has to be gone in either case, including the one in which the camera cannot be
        // used and only an alert follows.
        EXPECT_FALSE(navigation->presentedViewController());
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        if (camera) {
            ASSERT_EQ(starter.picks.size(), 1u);
            EXPECT_EQ(starter.picks[0].source, "camera");
            EXPECT_EQ(starter.picks[0].folderId, 42);
            EXPECT_TRUE(alerts.empty());
        } else {
            EXPECT_TRUE(starter.picks.empty());
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->message(), "照相机不可用");
            // Closed by hand, because an alert left open would still be listed when a later test
            // counts the visible ones.
            alerts[0]->dismissWithClickedButtonIndex(0, false);
        }
    }
}

// --- The scanner.

// A picture of the text's QR code, as a camera frame.
platform::Image qrFrame(const std::string& text) {
    const auto code = platform::QRCode::encode(text);
    const platform::Image modules = code->image(4);
    // Enlarges the code sixfold. With interpolation off, each module keeps hard edges and does not
    // blur into its neighbours, and the context's scale of 1 makes points equal pixels.
    const double side = modules.pixelWidth() * 6;
    platform::GraphicsContext context({side, side}, 1);
    context.setInterpolationQuality(platform::InterpolationQuality::None);
    context.drawImage(modules, {0, 0, side, side});
    return context.makeImage();
}

class QrScanTest : public ShareFlowFixture {
protected:
    void SetUp() override {
        ShareFlowFixture::SetUp();
        // Gives the service's web host a known value. The scan manager compares scanned addresses
        // with it, so the tables below are written for exactly this host, over https and without a
        // port.
        CAClientServices::setUrl(CAOutsideService::MobileWeb, "https://m.cloudvelto.example");
        platform::Camera::setAvailable(true);
        platform::Camera::setAuthorizationStatus(platform::CameraAuthorization::Authorized);
        platform::UrlSchemes::openedURLs();
    }
    void TearDown() override {
        // The maker set in a test captures that test's local variables by reference. It has to be
        // removed here, since the manager is a singleton and would otherwise keep a function that
        // refers to destroyed objects.
        QrCodeScanManager::setGroupPageMaker({});
        platform::Camera::setAvailable(false);
        platform::Camera::setAuthorizationStatus(platform::CameraAuthorization::NotDetermined);
        CAClientServices::setUrl(CAOutsideService::MobileWeb, "");
        // The manager's alerts and its progress view do not belong to a screen of the test, so
        // popping screens does not close them.
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        QrCodeScanManager::instance().hideWaitProgress();
        ShareFlowFixture::TearDown();
    }

    std::shared_ptr<QrcodeScannerViewController> openScanner() {
        QrCodeScanManager::instance().OpenQrCodeScanner(navigation->topViewController());
        ui.advance(1);
        return std::dynamic_pointer_cast<QrcodeScannerViewController>(navigation->topViewController());
    }

    // Scans the text and lets the dispatch and its answer run.
    void scan(const std::string& text) {
        const auto scanner = openScanner();
        ASSERT_TRUE(scanner);
        // The camera starts once the scanner has appeared, after the screen before it has settled.
        ASSERT_TRUE(runMainUntil([&] {
            ui.advance(0.1);
            return platform::QRCaptureSession::current() != nullptr;
        }));
        ASSERT_TRUE(platform::QRCaptureSession::deliverFrame(qrFrame(text)));
        // The first advance lets the scanner close and the text be dispatched, settle() lets a
        // request it caused be answered, and the second advance shows the result on screen.
        ui.advance(0.3);
        settle();
        ui.advance(0.3);
    }
};

TEST_F(QrScanTest, TheScannerChecksTheCameraThenReportsOnlyItsFirstText) {
    struct Case {
        bool camera;
        platform::CameraAuthorization access;
        const char* alert;   // null: scanning starts
    };
    const Case cases[] = {{false, platform::CameraAuthorization::Authorized, "获取二维码扫描设备失败"},
                          {true, platform::CameraAuthorization::Denied, nullptr},
                          {true, platform::CameraAuthorization::Restricted, nullptr},
                          {true, platform::CameraAuthorization::NotDetermined, nullptr}};
    const auto name = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName");
    const std::string denied = "请在[设置]->[隐私]->[相机]->[" + (name.isText() ? name.toText() : "") + "]，打开相机使用权限";
    // Taken by value, since the table is const and the copy's alert may be replaced. The string
    // behind that pointer is declared outside the loop, so it outlives the pointer.
    for (auto c : cases) {
        if (c.access == platform::CameraAuthorization::Denied) c.alert = denied.c_str();
        platform::Camera::setAvailable(c.camera);
        platform::Camera::setAuthorizationStatus(c.access);
        const auto scanner = openScanner();
        ASSERT_TRUE(scanner);
        EXPECT_EQ(scanner->title(), "扫一扫");
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        if (c.alert) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->message(), c.alert);
            // When scanning cannot start there must be no session at all, not merely one that is
            // stopped.
            EXPECT_FALSE(scanner->session);
            ui.tap("确认");
            ui.advance(1);
            EXPECT_NE(navigation->topViewController(), scanner);   // its button leaves the scanner
            continue;
        }
        EXPECT_TRUE(alerts.empty());
        ASSERT_TRUE(scanner->session);
        // With restricted access the scanner still opens and shows no alert, but its session has
        // no input. For the undecided state the session does have one.
        EXPECT_EQ(scanner->session->hasInput(), c.access != platform::CameraAuthorization::Restricted);
        const auto line = scanner->scannerLine->layer()->animationForKey("SCANLINEMOVE");
        ASSERT_TRUE(line);
        EXPECT_EQ(line->duration, 2);
        // The sweep of the line takes 2 s and repeats without end, so its active duration is
        // infinite.
        EXPECT_TRUE(std::isinf(line->activeDuration()));
        const auto mask = std::dynamic_pointer_cast<platform::ui::ShapeLayer>(scanner->maskView->layer()->mask());
        ASSERT_TRUE(mask);
        // With the even-odd rule an area enclosed by two outlines is not filled, which is how one
        // mask path can cover the surroundings and leave a window open.
        EXPECT_EQ(mask->fillRule(), platform::FillRule::EvenOdd);
        navigation->popViewController(false);
        ui.advance(1);
    }
    platform::Camera::setAuthorizationStatus(platform::CameraAuthorization::Authorized);
    const auto scanner = openScanner();
    keepRender("qr-scanner.png");
    // A frame without a readable code: the failure toast, and scanning goes on.
    ASSERT_TRUE(platform::QRCaptureSession::deliverFrame(platform::Image::fromColor(platform::Color::white(), {120, 120})));
    ui.advance(0.2);
    EXPECT_TRUE(toastShows("扫码失败，请刷新二维码或重新扫描"));
    EXPECT_EQ(navigation->topViewController(), scanner);
    ASSERT_TRUE(scanner->session);
    // The first text closes the scanner; a second frame read in the meantime is not reported.
    const auto session = scanner->session;
    const std::size_t openedBefore = platform::UrlSchemes::openedURLs().size();
    ASSERT_TRUE(platform::QRCaptureSession::deliverFrame(qrFrame("https://elsewhere.example/page")));
    // Both frames are delivered before the UI clock moves, so the second arrives while the scanner
    // is still closing. The session accepts it, but the opened addresses grow by one only.
    ASSERT_TRUE(platform::QRCaptureSession::deliverFrame(qrFrame("https://elsewhere.example/other")));
    ui.advance(0.5);
    EXPECT_FALSE(session->isRunning());
    // Here the session has stopped, so the frame is not even accepted, unlike the second one.
    EXPECT_FALSE(platform::QRCaptureSession::deliverFrame(qrFrame("https://elsewhere.example/third")));
    EXPECT_NE(navigation->topViewController(), scanner);
    const auto opened = platform::UrlSchemes::openedURLs();
    ASSERT_EQ(opened.size(), openedBefore + 1);
    EXPECT_EQ(opened.back(), "https://elsewhere.example/page");
}

TEST_F(QrScanTest, ShareLinksAreReadByParameterName) {
    // The names are matched whole and without regard to case: ID counts as id, while userId and
    // fileId do not, although they end in it. shareId is accepted too. A number is read up to the
    // first character that is no digit, so 9x gives 9; without an id the result is 0, and of two
    // ids the last one counts.
    const struct {
        const char* text;
        std::int64_t shareId;
        std::optional<std::string> verify, access;
    } cases[] = {
        {"https://h/share.action?id=12&verifyCode=v", 12, "v", std::nullopt},
        {"https://h/shareDir.action?ID=7&accessCode=ab12&verifyCode=q", 7, "q", "ab12"},
        {"https://h/share.action?shareId=9x", 9, std::nullopt, std::nullopt},
        {"https://h/share.action?userId=5&fileId=6", 0, std::nullopt, std::nullopt},
        {"https://h/share.action", 0, std::nullopt, std::nullopt},
        {"https://h/share.action?id=3&id=4", 4, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = QrCodeScanManager::shareLinkParameters(c.text);
        EXPECT_EQ(read.shareId, c.shareId) << c.text;
        EXPECT_EQ(read.verifyCode, c.verify) << c.text;
        EXPECT_EQ(read.accessCode, c.access) << c.text;
    }
    // The signed-in page is only for the service's own web host and port, exactly.
    const struct {
        const char* text;
        bool ours;
    } addresses[] = {
        {"https://m.cloudvelto.example/a", true},
        {"HTTPS://M.CloudVelto.Example:443/a?b=1", true},
        {"https://m.cloudvelto.example./a", true},
        {"https://m.cloudvelto.example:8443/a", false},
        {"http://m.cloudvelto.example/a", false},
        {"http://x.m.cloudvelto.example:8080/a", false},
        {"https://evil.example/?u=m.cloudvelto.example", false},
        {"https://m.cloudvelto.example.evil.example/", false},
        {"https://m.cloudvelto.example@evil.example/", false},
        {"https://m.cloudvelto.example\\@evil.example/", false},
        {"https://m.cloudvelto.example:99999/", false},
        {"ftp://m.cloudvelto.example/", false},
    };
    for (const auto& a : addresses) EXPECT_EQ(QrCodeScanManager::isServiceWebAddress(a.text), a.ours) << a.text;
    // Nor is the sign-on hand-off given to any other address.
    EXPECT_EQ(UserManager::instance().ssoLogin("https://m.cloudvelto.example:8443/x"), "https://m.cloudvelto.example:8443/x");
    EXPECT_EQ(UserManager::instance().ssoLogin("https://outside.example/x"), "https://outside.example/x");
    EXPECT_NE(UserManager::instance().ssoLogin("https://m.cloudvelto.example/x").find("/ssoLogin.action?"), std::string::npos);
    // The service's own pages carry unencoded values (a group number with a space) and are still signed.
    const std::string report = UserManager::instance().groupReportWithGroupNumber("88 01", "家人", 7, "a.txt");
    EXPECT_NE(report.find("/ssoLogin.action?"), std::string::npos) << report;
    // The target address travels as one encoded parameter, so its = becomes %3D and the space in
    // 88 01 becomes %20. Encoding the space twice would give %2520.
    EXPECT_NE(report.find("groupNumber%3D88%2001"), std::string::npos) << report;
}

TEST_F(QrScanTest, EachKindOfTextIsActedOn) {
    // A save that the service answers with each code.
    const struct {
        const char* failure;   // null: the save goes through
        const char* toast;
    } saves[] = {{"FileAlreadyExists", "文件已存在"}, {"CopyFileOverLimitedNumError", "您今天可转存次数已达上限"}};
    for (const auto& s : saves) {
        // Fails exactly the one request that the following scan causes, so each row gets its own
        // answer.
        server().failNextRequests("/saveShareFile.action", 1, s.failure);
        scan("https://h/share.action?id=12&verifyCode=v");
        const auto request = server().lastRequest("/saveShareFile.action");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "GET");
        // The link's id parameter is sent to the service under the name shareId; the verify code
        // keeps its name.
        EXPECT_EQ(request->param("shareId"), "12");
        EXPECT_EQ(request->param("verifyCode"), "v");
        EXPECT_TRUE(toastShows(s.toast)) << s.toast;
        ui.advance(3);
    }

    // A link without its verify code (a guessed id and access code) is not tried.
    server().clearRequests();
    scan("https://h/share.action?id=9001&accessCode=4321");
    EXPECT_FALSE(server().lastRequest("/saveShareFile.action"));
    EXPECT_TRUE(toastShows("分享链接不完整，转存失败"));
    ui.advance(3);

    // Device binding: the code before the marker, after "qrCode="; asked first, sent only when
    // confirmed; the marker alone sends nothing.
    // The question is the app's; the scanned code is quoted as scanned text, on one line and cut
    // to its ends when long.
    scan("x?qrCode=请在本机输入密码并确认\n这是官方设备0123456789#QRCodeLogin");
    // Asserted because the message is read through this pointer; a scan that raised no question
    // would otherwise crash the test.
    ASSERT_TRUE(QrCodeScanManager::instance().confirmAlert);
    EXPECT_EQ(QrCodeScanManager::instance().confirmAlert->message(),
              "确认将扫描到的设备绑定到您的帐号？绑定后该设备将使用您的帐号。\n扫描内容:「请在本机输入密码…6789」");
    ui.tap("取消");
    ui.advance(1);
    scan("x?qrCode=abc#QRCodeLogin");
    ASSERT_TRUE(QrCodeScanManager::instance().confirmAlert);
    EXPECT_NE(QrCodeScanManager::instance().confirmAlert->message().find("扫描内容:「abc」"), std::string::npos);
    ui.tap("取消");
    ui.advance(1);
    // The log was last emptied before the two cancelled scans, so this covers both of them.
    EXPECT_FALSE(server().lastRequest("/bindQRCode.action"));
    EXPECT_FALSE(toastShows("绑定成功"));
    scan("x?qrCode=abc#QRCodeLogin");
    // The same scan as before, checked again before confirming: the question alone must not have
    // sent the request.
    EXPECT_FALSE(server().lastRequest("/bindQRCode.action"));
    ui.tap("确认绑定");
    ui.advance(0.3);
    settle();
    const auto bind = server().lastRequest("/bindQRCode.action");
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->method, "POST");
    EXPECT_EQ(bind->param("qrCode"), "abc");
    EXPECT_TRUE(toastShows("绑定成功"));
    ui.advance(3);
    // Drops the binding that was just confirmed, so that the next check can only find a request
    // caused by the marker on its own.
    server().clearRequests();
    scan("#QRCodeLogin");
    EXPECT_FALSE(server().lastRequest("/bindQRCode.action"));

    // A sign-in code of the operator's account site: asked first, naming what will happen.
    const std::string login = "https://" + AurinAccountManager::accountWebSiteHost() + "/qr?uuid=AbC123";
    scan(login);
    ASSERT_TRUE(QrCodeScanManager::instance().confirmAlert);
    EXPECT_NE(QrCodeScanManager::instance().confirmAlert->message().find("登录另一台设备"), std::string::npos);
    ui.tap("取消");
    ui.advance(1);
    // Neither toast may show: after a cancel the sign-in must not have been tried at all, not
    // merely have failed.
    EXPECT_FALSE(toastShows("登录成功"));
    EXPECT_FALSE(toastShows("登录失败"));
    // The same host's name inside another address is not a sign-in code.
    scan("https://other.example/?next=" + AurinAccountManager::accountWebSiteHost() + "/qr");
    EXPECT_EQ(platform::UrlSchemes::openedURLs().back(), "https://other.example/?next=" + AurinAccountManager::accountWebSiteHost() + "/qr");

    // A group code: the found-group page of its last component.
    std::vector<std::string> numbers;
    // Stands in for the real group page and records the number it is asked for, so the test sees
    // both how often a page was made and for which group.
    QrCodeScanManager::setGroupPageMaker([&](const std::string& number) {
        numbers.push_back(number);
        auto page = std::make_shared<platform::ui::ViewController>();
        page->setTitle("group " + number);
        return page;
    });
    scan("https://m.cloudvelto.example/group/join/8812");
    EXPECT_EQ(numbers, (std::vector<std::string>{"8812"}));
    EXPECT_EQ(navigation->topViewController()->title(), "group 8812");
    // "group" elsewhere, or on another host, opens no group page.
    scan("http://other.example/a-group/123");
    scan("https://m.cloudvelto.example/act?from=group/5");
    EXPECT_EQ(numbers, (std::vector<std::string>{"8812"}));
    // The second of the two scans is on the service's own host and is opened inside the app. The
    // last address opened outside is therefore still that of the first scan.
    EXPECT_EQ(platform::UrlSchemes::openedURLs().back(), "http://other.example/a-group/123");

    // The service's web host opens signed in; the same name in another host's query goes outside.
    scan("https://m.cloudvelto.example/act/1");
    const auto page = std::dynamic_pointer_cast<CustomWebViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    // The page shows the sign-on address and not the scanned one itself, since the web view
    // reaches the target by way of it.
    EXPECT_NE(page->currentUrl().find("ssoLogin.action"), std::string::npos);
    scan("https://other.example/?next=m.cloudvelto.example");
    EXPECT_EQ(platform::UrlSchemes::openedURLs().back(), "https://other.example/?next=m.cloudvelto.example");
}

TEST_F(QrScanTest, AFriendScansTheSaveCodeOfAFileAndFindsItInTheSavedFolder) {
    // demo's extract link, as its QR save screen shows it.
    const auto file = rootEntry("doc.txt");
    ASSERT_TRUE(file);
    std::string link;
    // Catches the link from the same notification that the share sheets listen to. The lambda
    // writes into a local string, which stays empty until an answer with an accessUrl has come.
    auto token = platform::NotificationCenter::defaultCenter().observe(
        ExtractShareNofitication, nullptr, [&](const platform::Notification& note) {
            if (const auto* url = note.userInfo.find("accessUrl")) link = url->toText();
        });
    ShareManager::instance().shareLinkFile(file->fileId, 1);
    settle();
    ASSERT_TRUE(runMainUntil([&] { return !link.empty(); }));
    settle();   // nothing asked in demo's session is still out when friend's replaces it

    // friend scans it.
    testsupport::clearClientSession();
    const auto grant = server().openSession("friend");
    ASSERT_TRUE(grant);
    APIUtil::setSessionKey(grant->sessionKey);
    APIUtil::setSessionSecret(grant->sessionSecret);
    scan(link);
    EXPECT_TRUE(toastShows("转存成功"));
    const auto list = std::dynamic_pointer_cast<FileListWorkerViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "转存的文件");
    // Opens the server's data directly, so the copy is confirmed where it is stored and not only
    // by what the client's list shows.
    emu::Store store(dataDir());
    const auto user = store.userByLogin("friend");
    ASSERT_TRUE(user);
    const auto saved = store.child(user->id, emu::kRootFolder, "转存的文件");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(store.child(user->id, saved->id, "doc.txt"));
    // A wrong code is refused.
    scan(link.substr(0, link.find("verifyCode=") + 11) + "nope");
    EXPECT_TRUE(toastShows("转存失败"));
}

}  // namespace
}  // namespace sharetest
