// The contact pickers against the emulator through the UI driver: the picker with its chip strip
// (phone, mail and hand-typed kinds), and the phone and mail selection screens, each sharing the
// demo's document with POST /shareFile.action.
#include <gtest/gtest.h>

#include "contacts/CheckContanctsTel.h"
#include "contacts/screens/ContactSelectViewController.h"
#include "contacts/screens/SelectContactBaseViewCtr.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/text_field.h"
#include "share/share_flow_support.h"
#include "shell/base/IconTitleConfirmViewController.h"

namespace {

using sharetest::ShareFlowFixture;

// Drives the contact screens as a user would and checks what reaches the service. The fixture puts
// three people and one document in place, a helper opens a screen and waits until the contacts are
// listed, and the test then taps rows or types into the search bar and confirms. The outcome is
// read in three places: the state of the screen, the toast or alert shown, and the fields of the
// recorded share request. Since the index is read asynchronously, taps on people must come after
// that wait. The chip strip is also tested by itself, with no server or navigation.
platform::AddressBookPerson bookPerson(std::string last, std::string first, std::string phone, std::string mail) {
    platform::AddressBookPerson person;
    person.lastName = std::move(last);
    person.firstName = std::move(first);
    person.phones.push_back({platform::kAddressBookMobileLabel, std::move(phone)});
    person.emails.push_back({platform::kAddressBookHomeLabel, platform::Value(std::move(mail))});
    return person;
}

// Gives every test the same three people, each with one phone and one mail, so that a single tap
// on a name picks exactly one number or address. Two of the phone numbers contain hyphens, which
// lets the request show that book numbers are sent cleaned.
class ContactPickerTest : public ShareFlowFixture {
protected:
    void SetUp() override {
        ShareFlowFixture::SetUp();
        auto& book = platform::AddressBook::shared();
        book.addPerson(bookPerson("张", "三", "138-0000-0000", "friend@example.com"));
        book.addPerson(bookPerson("李", "四", "13900000000", "other@example.com"));
        book.addPerson(bookPerson("王", "五", "136-1234-5678", "third@example.com"));
        // Has to follow the additions: an index cached earlier would lack these people, and the
        // pickers would list the old content.
        CheckContanctsTel::invalidateCaches();
        file = rootEntry("doc.txt");
        // A fatal failure in SetUp makes gtest skip the test body, so the helpers and tests can
        // use file without checking it for null.
        ASSERT_TRUE(file);
    }
    void TearDown() override {
        ShareFlowFixture::TearDown();
        CheckContanctsTel::invalidateCaches();
    }

    std::shared_ptr<ContactSelectViewController> openPicker(bool mail = false, bool custom = false) {
        auto picker = std::make_shared<ContactSelectViewController>();
        picker->setFileId(file->fileId);
        picker->setIsMail(mail);
        picker->setIsCustomContact(custom);
        show(picker);
        // The list fills only after the index has been read, so returning earlier would let a test
        // tap a name that is not there yet. The hand-typed kind is opened without this wait, as
        // its test types a number instead of tapping a person.
        if (!custom) EXPECT_TRUE(runMainUntil([&] { return ui.findByText("张三") != nullptr; }));
        return picker;
    }
    // Works for any screen that is default-constructible, takes a file id and lists the people of
    // the book. The phone and the mail selection share it.
    template <class Screen>
    std::shared_ptr<Screen> openSelection() {
        auto screen = std::make_shared<Screen>();
        screen->setFileId(file->fileId);
        show(screen);
        EXPECT_TRUE(runMainUntil([&] { return ui.findByText("张三") != nullptr; }));
        return screen;
    }
    // The share requests sent, and the last one's lists: "count: mobile list / mail list".
    std::string shares() {
        const auto count = requests("/shareFile.action").size();
        if (count == 0) return "0";
        // The "-" tells a field that was not sent from one sent empty. In "1: 13800000000 / " the
        // mail list was present but empty; had it been missing, the text would end in "/ -".
        return std::to_string(count) + ": " + lastField("/shareFile.action", "shareMobile").value_or("-") + " / " +
               lastField("/shareFile.action", "shareEmail").value_or("-");
    }
    std::string alertMessage() {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        return alerts.empty() ? std::string() : alerts.back()->message();
    }
    void typeSearch(const std::shared_ptr<platform::ui::TextField>& field, const std::string& text) {
        ui.typeText(*field, text);
        ui.advance(0.3);
        settle();
    }

    std::shared_ptr<CARespFile> file;
};

TEST_F(ContactPickerTest, ThreeChosenContactsShareInOneRequestAndThePickerCloses) {
    const auto picker = openPicker();
    // Taken before the first tap, while the strip is hidden, because the strip later pushes the
    // list down by its own height.
    const double listTop = picker->contactView->frame().minY();
    EXPECT_TRUE(picker->lineLayoutView->isHidden());
    for (const char* name : {"张三", "李四", "王五"}) {
        ui.tap(name);
        ui.advance(0.3);
    }
    EXPECT_EQ(picker->rightButton->title(), "确定(3)");
    EXPECT_FALSE(picker->lineLayoutView->isHidden());
    EXPECT_EQ(picker->contactView->frame().minY(), listTop + picker->lineLayoutView->frame().height());
    keepRender("contact-picker-three-chips.png");

    // A second tap while the request runs sends nothing; the answer is held until both taps are
    // done, so that it cannot close the picker under the second.
    server().holdAnswers("/shareFile.action", true);
    ui.tap("确定(3)");
    // Waits until the first request has reached the server, so that the second tap surely falls
    // within a running request and not before it.
    ASSERT_TRUE(runMainUntil([&] { return server().heldRequests("/shareFile.action").size() == 1; }));
    ui.tap("确定(3)");
    server().holdAnswers("/shareFile.action", false);
    server().releaseHeldRequests();
    ASSERT_TRUE(runMainUntil([&] { return toastShows("分享成功"); }));
    settle();
    ui.advance(0.3);
    // Three contacts travel in one field, joined by "|" and without hyphens. They are not in index
    // order, which would start with 李四 (L) and end with 张三 (Z).
    EXPECT_EQ(shares(), "1: 13800000000|13900000000|13612345678 / ");
    EXPECT_TRUE(toastShows("分享成功"));
    EXPECT_EQ(FlowMarketingManager::grantCoinCalls(), 1u);
    ui.advance(0.6);
    // The test still owns the picker, so this compares against a live object and shows that it has
    // left the top of the navigation.
    EXPECT_NE(navigation->topViewController(), picker);
}

TEST_F(ContactPickerTest, UnchoosingEveryContactHidesTheStripAndNothingChosenAsksForOne) {
    const auto picker = openPicker();
    const auto listFrame = picker->contactView->frame();
    ui.tap("确定");
    EXPECT_EQ(alertMessage(), "请添加分享联系人");
    platform::ui::AlertView::visibleAlerts().back()->dismissWithClickedButtonIndex(0, false);
    ui.tap("张三");
    ui.tap("李四");
    EXPECT_EQ(picker->rightButton->title(), "确定(2)");
    // A chosen name is on screen twice, on its list row and on its chip, so tapping by text would
    // be ambiguous. The last match has to be the row: a tap on a chip opens the person's card and
    // does not unchoose anyone.
    ui.tap(*ui.views("李四").back());
    ui.tap(*ui.views("张三").back());
    EXPECT_EQ(picker->rightButton->title(), "确定");
    EXPECT_TRUE(picker->lineLayoutView->isHidden());
    EXPECT_EQ(picker->contactView->frame(), listFrame);
    EXPECT_EQ(shares(), "0");
}

TEST_F(ContactPickerTest, TheDailyLimitKeepsThePickerOpenAndConfirmingWorksAgain) {
    const auto picker = openPicker();
    // Only one request is refused, so the second confirmation gets the normal answer. That the
    // button can again be tapped as "确定(1)" shows that the choice survived the refusal and that
    // the guard against double sending was released.
    server().failNextRequests("/shareFile.action", 1, "ShareOverLimitedNumber");
    ui.tap("李四");
    ui.tap("确定(1)");
    settle();
    ui.advance(0.1);
    EXPECT_TRUE(toastShows("您今天分享的次数已达上限"));
    EXPECT_EQ(navigation->topViewController(), picker);
    EXPECT_EQ(FlowMarketingManager::grantCoinCalls(), 0u);
    ui.advance(2.5);
    ui.tap("确定(1)");
    settle();
    EXPECT_EQ(requests("/shareFile.action").size(), 2u);
    EXPECT_TRUE(toastShows("分享成功"));
}

TEST_F(ContactPickerTest, TheMailKindListsAddressesAndSharesThemAsMail) {
    openPicker(true);
    EXPECT_TRUE(ui.findByText("friend@example.com"));
    ui.tap("张三");
    ui.tap("确定(1)");
    settle();
    EXPECT_EQ(shares(), "1:  / friend@example.com");
}

TEST_F(ContactPickerTest, AChipTapShowsThePersonAndItsRemoveButtonUnchoosesThem) {
    const auto picker = openPicker();
    ui.tap("张三");
    const auto chip = picker->lineLayoutCtrl->lineLayoutView->collectionView->visibleCells();
    ASSERT_EQ(chip.size(), 1u);
    ui.tap(*chip.front());
    ui.advance(0.5);
    ASSERT_TRUE(picker->memberInfoView);
    EXPECT_EQ(picker->memberInfoView->currentTitle(), "张三");
    EXPECT_EQ(picker->memberInfoView->currentSubTitle(), "13800000000");
    EXPECT_FALSE(picker->memberInfoView->currentIcon().isNull());   // "man.png" without a photo
    ui.tap("移除");
    ui.advance(0.5);
    // The choice is held by the picker and by the list controller, and the button title is derived
    // from it. Removal through the card has to reach all three, or a removed person would still be
    // marked or counted.
    EXPECT_TRUE(picker->getSelectMember().empty());
    EXPECT_EQ(picker->rightButton->title(), "确定");
    EXPECT_TRUE(picker->contactCtrl->getSetlectContacts()->empty());
}

TEST_F(ContactPickerTest, ATypedNumberBecomesAChipShowingTheNumberAndClearsTheSearch) {
    const auto picker = openPicker(false, true);
    // The bar is looked up by class name and then cast. A view of another type gives null, which
    // the assertion below catches before the bar is used.
    const auto bar = std::dynamic_pointer_cast<platform::ui::SearchBar>(
        ui.findByClass("UISearchBar"));
    ASSERT_TRUE(bar);
    typeSearch(bar->textField(), "13800000000");
    ASSERT_TRUE(ui.findByText("自定义联系人"));
    ui.tap("自定义联系人");
    ui.advance(0.3);
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(ui.findByText("自定义联系人"));
    const auto chips = picker->getSelectMember();
    ASSERT_EQ(chips.size(), 1u);
    // The contact behind this chip is named with the placeholder "自定义联系人", which would look the
    // same for every typed number, so the chip text falls back to the number.
    EXPECT_TRUE(ui.findByText("13800000000"));   // the chip shows the number
    ui.tap("确定(1)");
    settle();
    EXPECT_EQ(shares(), "1: 13800000000 / ");
}

TEST(LineLayoutTest, ChipsAreAddedByNumberAndRemovedByName) {
    const auto strip = LineLayoutViewController::initLineLayoutWithFrame({0, 0, 320, 50});
    strip->loadViewIfNeeded();
    // Each call makes a new object, so a chip found again by the strip has been matched by its
    // fields and not by its pointer.
    const auto make = [](std::string name, std::string number) {
        auto contact = std::make_shared<PersonContact>();
        contact->personName = std::move(name);
        contact->contactNumber = std::move(number);
        return contact;
    };
    strip->addMember(make("Ann", "13800000000"));
    strip->addMember(make("Ann Work", "13800000000"));   // same number: no chip
    strip->addMember(make("Ann", "13900000000"));
    strip->addMember(nullptr);
    // Four additions leave two chips: the repeated number and the null contact are ignored, while
    // a second Ann with another number is accepted.
    ASSERT_EQ(strip->getLineInObject().size(), 2u);
    strip->removeMember(make("Ann", "0"));   // the first of that name, whatever its number
    ASSERT_EQ(strip->getLineInObject().size(), 1u);
    EXPECT_EQ(strip->getLineInObject()[0]->contactNumber, "13900000000");
    EXPECT_EQ(LineLayoutViewController::chipText(*make("自定义联系人", "13700000000")), "13700000000");
    EXPECT_EQ(LineLayoutViewController::chipText(*make("  ", "13700000000")), "13700000000");
    EXPECT_EQ(LineLayoutViewController::chipText(*make("Ann", "13700000000")), "Ann");
}

TEST_F(ContactPickerTest, ThePhoneSelectionSharesTheMarkedPersons) {
    const auto screen = openSelection<SelectTelViewController>();
    EXPECT_EQ(screen->title(), "选择联系人");
    ui.tap("张三");
    ui.tap("王五");
    EXPECT_EQ(screen->rightButton->title(), "确定(2)");
    keepRender("select-tel-checked.png");
    ui.tap("确定(2)");
    settle();
    // As in the picker, the marked numbers are sent cleaned and not in index order, where 王五 (W)
    // would come before 张三 (Z).
    EXPECT_EQ(shares(), "1: 13800000000|13612345678 / ");
    EXPECT_TRUE(toastShows("分享成功"));
    EXPECT_EQ(FlowMarketingManager::grantCoinCalls(), 1u);
}

TEST_F(ContactPickerTest, ThePhoneSelectionOffersATypedNumberOnlyWhenItIsAMobileNumber) {
    const auto screen = openSelection<SelectTelViewController>();
    // One digit too few, one too many, and eleven digits that do not start with 1. None of them is
    // part of a number in the book either, so the search is active but the table has no rows.
    for (const char* text : {"1381234567", "138123456789", "23812345678"}) {
        typeSearch(screen->searchBar->textField(), text);
        EXPECT_TRUE(screen->isSearch) << text;
        EXPECT_TRUE(screen->customArr.empty()) << text;
        EXPECT_EQ(screen->dataTableView->numberOfRowsInSection(0), 0) << text;
        screen->searchBar->setText("");
        // The handler is called directly, so that leaving the search does not depend on setText
        // announcing the change. Each round then starts outside a search, and isSearch has to be
        // set by its own text.
        screen->searchBarTextDidChange(*screen->searchBar, "");
    }
    ui.tap("李四");   // marked, but a typed entry is what confirm sends
    typeSearch(screen->searchBar->textField(), "138-1234-5678");
    ASSERT_EQ(screen->customArr.size(), 1u);
    EXPECT_TRUE(ui.findByText("无名字"));
    EXPECT_TRUE(ui.findByText("138-1234-5678"));
    keepRender("select-tel-typed.png");
    ui.tap("确定(1)");
    settle();
    // The title would read "确定(1)" for either the marked 李四 or the typed entry, so only the
    // request shows which was sent. The typed number passes the mobile check with its hyphens and
    // is sent with them, unlike numbers from the book.
    EXPECT_EQ(shares(), "1: 138-1234-5678 / ");
    EXPECT_TRUE(toastShows("分享失败：该号码尚未开通云盘"));   // the service's words
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(ContactPickerTest, TheMailSelectionSharesAddressesAndRefusesTextWithoutAnAt) {
    const auto screen = openSelection<SelectEmailViewController>();
    EXPECT_EQ(screen->title(), "选择邮箱");
    ui.tap("确定");
    EXPECT_EQ(alertMessage(), "请添加分享联系人");
    platform::ui::AlertView::visibleAlerts().back()->dismissWithClickedButtonIndex(0, false);
    keepRender("select-email.png");
    typeSearch(screen->searchBar->textField(), "nobody.example.com");
    EXPECT_TRUE(screen->customArr.empty());
    screen->searchBar->setText("");
    screen->searchBarTextDidChange(*screen->searchBar, "");
    // Mail entries are found by the person's name too, so one character is enough to bring up the
    // row that shows the address.
    typeSearch(screen->searchBar->textField(), "李");
    ui.tap("other@example.com");   // a search result: chosen, back to the index
    EXPECT_FALSE(screen->isSearch);
    ui.tap("确定(1)");
    settle();
    EXPECT_EQ(shares(), "1:  / other@example.com");
}

}  // namespace
