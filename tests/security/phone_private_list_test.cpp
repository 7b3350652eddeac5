// The private space on the older phone file manager: the inline code view laid over the list while
// the service has no safe-access session, its empty-code alert, a correct code that lifts it and
// brings the rows and the right bar items, and the rows' own look.
#include <gtest/gtest.h>

#include <ctime>

#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/browser/ShareFileCell.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/text_field.h"
#include "security/screens/SecurityListController.h"
#include "security/security_fixture.h"

namespace {

// Drives the list by taps against the emulator, while two helpers write the starting state
// straight into its store: addFile puts a file into a folder, and openSession grants safe access
// without a code. Both run before openSpace, which goes in through the root list and returns after
// the loads have settled. The tests then wait in until, because the code view and the rows follow
// from the service's replies. TearDown empties the private folder again, so a file added here
// doesn't turn up in a later test.
class PhonePrivateListTest : public securitytest::SecurityFixture<> {
protected:
    // visibleAlerts is a static list, so an alert left by a test that stopped early could spoil
    // the count of exactly one that the empty-code check makes.
    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        store.transaction([&] {
            const std::int64_t now = std::time(nullptr);
            for (const auto& entry : store.children(user->id, emu::kPrivateFolder)) store.recycle(user->id, entry.id, now);
            // The rfind from position 0 is a prefix test: "hidden-a.txt" gives 0 and goes, while a
            // name with "hidden" further in doesn't match and stays.
            for (const auto& entry : store.children(user->id, emu::kRootFolder))
                if (entry.name.rfind("hidden", 0) == 0) store.recycle(user->id, entry.id, now);
        });
        // Comes after the recycling, so the entries just moved are there to be purged.
        store.purge(user->id, std::nullopt);
        SecurityFixture::TearDown();
    }
    void addFile(std::int64_t folder, const std::string& name) {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        store.transaction([&] { store.addFile(user->id, folder, name, "x", false, std::time(nullptr)); });
    }
    void openSession() {
        emu::Store store(dataDir());
        store.setSafeAccessUntil(APIUtil::getSessionKey().value_or(""), std::time(nullptr) + 900);
    }
    // The root of the older phone file manager, then a tap on its private-space row.
    std::shared_ptr<SecurityListController> openSpace() {
        navigation->pushViewController(FileManagerController::initLoadFolderId(FileBrowserController::kRootFolderId, 0),
                                       false);
        ui.advance(0);
        settle();
        ui.advance(0.5);
        ui.tap("私密空间");
        ui.advance(0.5);
        settle();
        ui.advance(0.5);
        auto space = std::dynamic_pointer_cast<SecurityListController>(navigation->topViewController());
        // An EXPECT, since gtest's fatal assertions need a function returning void; callers
        // therefore assert on the pointer before using it.
        EXPECT_NE(space, nullptr);
        return space;
    }
    // The row showing the file of that name (row 0 is the spacer), or 0.
    static std::int64_t listed(SecurityListController& space, const std::string& name) {
        // The first file, at index 0, is row 1, because the spacer takes row 0.
        for (std::size_t i = 0; i < space.fileLists.size(); ++i)
            if (space.fileLists[i]->fileName == name) return static_cast<std::int64_t>(i) + 1;
        // The spacer's own row number can stand for "not found", so callers test for a result
        // above 0.
        return 0;
    }
    // Asks where the code view is attached rather than whether it exists, so a view that was
    // created and later lifted off counts as not covering.
    static bool covered(SecurityListController& space) {
        return space.curView && space.curView->superview() == space.view();
    }
};

TEST_F(PhonePrivateListTest, TheCodeViewCoversTheListUntilACorrectCodeBringsTheRows) {
    addFile(emu::kPrivateFolder, "hidden-a.txt");
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->title(), "私密空间");
    EXPECT_EQ(space->currentSFolderId, 0);
    ASSERT_TRUE(until([&] { return covered(*space); }));
    EXPECT_TRUE(space->navigationItem()->rightBarButtonItems().empty());
    EXPECT_TRUE(space->fileLists.empty());
    keepRender("private_list_code_phone.png");

    // An empty code is refused before anything is sent.
    server().clearRequests();
    ui.tap("确定");
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().front()->message(), "验证码不能为空");
    platform::ui::AlertView::visibleAlerts().front()->dismiss();
    // The request record was cleared just before the tap, so a login found here would come from
    // the empty code.
    EXPECT_FALSE(server().lastRequest("/safeAccessKeyLogin.action"));

    ui.tap("获取验证码");
    ASSERT_TRUE(until([&] { return !lastCode().empty(); }));
    ui.typeText(*space->verityTxt, lastCode());
    ui.tap("确定");
    // The lifted view alone isn't enough: the row has to be in the list too before the checks
    // below mean anything.
    ASSERT_TRUE(until([&] { return !covered(*space) && listed(*space, "hidden-a.txt") > 0; }));
    EXPECT_TRUE(SecurityVerify::instance().isPermitted());
    EXPECT_FALSE(space->navigationItem()->rightBarButtonItems().empty());
    EXPECT_TRUE(space->emptyLabel->isHidden());
}

TEST_F(PhonePrivateListTest, RowsHaveTheirIconFurtherInAndNoStar) {
    addFile(emu::kPrivateFolder, "hidden-a.txt");
    openSession();
    const auto space = openSpace();
    ASSERT_NE(space, nullptr);
    ASSERT_TRUE(until([&] { return listed(*space, "hidden-a.txt") > 0; }));
    ui.advance(0.1);
    // The row number from listed, spacer included, is passed on as it is.
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(space->myTableView->cellForRowAtIndexPath(
        FileBrowserController::getIndexPathWithIndex(listed(*space, "hidden-a.txt"))));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel->text(), "hidden-a.txt");
    EXPECT_EQ(cell->iconView->frame().minX(), SecurityListController::kRowIconX);
    EXPECT_TRUE(cell->startFavorite->isHidden());
    EXPECT_FALSE(covered(*space));
    keepRender("private_list_phone.png");
}

}  // namespace
