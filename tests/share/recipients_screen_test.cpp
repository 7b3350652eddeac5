// The recipients screen: typed numbers and addresses become chips, the chip rows, the delete key,
// people from the address book's picker, and "分享" handing the share to the engine.
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/people_picker.h"
#include "platform/ui/text_view.h"
#include "share/ShareObject.h"
#include "share/screens/AddContactController.h"
#include "share/screens/ShareFileController.h"
#include "share_flow_support.h"

namespace sharetest {
namespace {

// Drives the recipient forms through simulated typing, taps and delete presses, then compares the
// chips' layout, the stored recipients and the requests the emulator received. The helpers open a
// form, change its recipients and run the UI clock so that the result is settled before a check.
// Each accepted recipient shows up in three parallel places: a record in sharePeoples, its display
// text in receptionDtoArray and a chip. Confirming turns the records into the mobile and e-mail
// lists of the ShareObject, which the fixture keeps so tests can read it after the form has
// closed. A second suite at the end does the same for the table form of ShareFileController.
class RecipientsScreenTest : public ShareFlowFixture {
protected:
    // The share-object form for a cloud file, presented in a form sheet as the share sheet does.
    std::shared_ptr<AddContactController> open(std::int32_t type, std::shared_ptr<CARespFile> file = nullptr) {
        // Replaced on each call, so after several opens the member belongs to the latest form.
        share = std::make_shared<ShareObject>();
        share->ShareType = type == 0 ? ShareObject::kToMobiles : ShareObject::kToEmails;
        // Without a file the form still gets an empty CARespFile, so contentObj is not null; a
        // test that checks the request passes a real entry.
        share->contentObj = file ? std::static_pointer_cast<platform::Object>(file) : std::make_shared<CARespFile>();
        auto screen = AddContactController::initWithShareObj(share);
        // Set before the form is presented: 0 takes phone numbers, 1 takes e-mail addresses,
        // matching the ShareType chosen above.
        screen->type = type;
        auto sheet = std::make_shared<platform::ui::NavigationController>(screen);
        sheet->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
        navigation->presentViewController(sheet, false);
        ui.advance(0.5);
        return screen;
    }

    // Return is what submits the text. An accepted entry leaves the field empty, while a refused
    // one keeps its text and raises an alert that the caller has to close.
    void type(AddContactController& screen, const std::string& text) {
        ui.typeText(*screen.receptionTextView, text);
        ui.pressReturn();
        ui.advance(0.3);
    }

    // Reaches the chips only when the field is empty, which is the state type() leaves after an
    // accepted recipient.
    void deleteKey(AddContactController& screen) {
        screen.receptionTextView->deleteBackward();
        ui.advance(0.1);
    }

    static std::string entry(const platform::Dictionary& record, const char* key) { return record.at(key).toText(); }

    // Picks the person through the address book's picker, as a person taps the row.
    void pick(AddContactController& screen, const std::string& name) {
        ui.tap(*screen.addButton);
        ui.advance(0.6);
        // A fatal assertion returns from this helper alone, and it needs the void return type; the
        // calling test carries on afterwards.
        ASSERT_TRUE(screen.picker);
        // The row is found by its visible text, first name before last name: addPerson("Zhang",
        // "San", ...) is picked as "San Zhang".
        ui.tap(name);
        ui.advance(0.6);
    }

    // The same object the form writes to, so hasSetInfo and the two lists remain readable once the
    // form is dismissed.
    std::shared_ptr<ShareObject> share;
};

// Each case runs on a newly presented form, so the counts of one recipient or none are not
// affected by the cases before it.
TEST_F(RecipientsScreenTest, TypedRecipientsAreCheckedByTheirPattern) {
    // Texts with a '|' are refused for both types; that character joins the recipients in the
    // shareMobile field of the request, as the order test further down shows.
    const struct {
        std::int32_t type;
        const char* text;
        bool accepted;
    } cases[] = {
        {0, "13812345678", true},
        {0, "14712345678", true},
        {0, "12812345678", false},   // no such prefix
        {0, "1381234567", false},    // ten digits
        {0, "13812345678|13900000000", false},
        {1, "Ann <ann@example.com>", true},   // the address may stand anywhere in the text
        {1, "ann@example", false},
        {1, "a@example.com|b@example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto screen = open(c.type);
        type(*screen, c.text);
        if (c.accepted) {
            // Stops here on a wrong count, because the next checks index element 0.
            ASSERT_EQ(screen->sharePeoples.size(), 1u);
            const auto& record = screen->sharePeoples[0];
            EXPECT_EQ(entry(record, kContactNameKey), "");
            EXPECT_EQ(entry(record, kContactPhoneNumberKey), c.type == 0 ? c.text : "");
            EXPECT_EQ(entry(record, kContactEMailKey), c.type == 1 ? c.text : "");
            ASSERT_EQ(screen->chips().size(), 1u);
            EXPECT_EQ(screen->chips()[0]->frame().minX(), 71);
            EXPECT_EQ(screen->receptionTextView->text(), "");
            EXPECT_TRUE(screen->sureItem->isEnabled());
        } else {
            EXPECT_TRUE(screen->sharePeoples.empty());
            EXPECT_TRUE(screen->chips().empty());
            const auto alerts = platform::ui::AlertView::visibleAlerts();
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->title(), "提示");
            EXPECT_EQ(alerts[0]->message(), c.type == 0 ? "您输入的电话号码格式有误" : "您输入的EMail格式有误");
            // The alert has to be closed before the next case, which again expects exactly one
            // visible alert.
            ui.tap("确定");
            ui.advance(0.5);
            EXPECT_EQ(screen->receptionTextView->text(), c.text);   // kept for correction
        }
        // Frees the presenting controller so that the next open() can present its own sheet.
        navigation->dismissViewController(false);
        ui.advance(0.5);
    }
}

// Checks the layout by its rule instead of fixed widths, since label widths depend on the text. If
// the labels were 90 wide, the chips would start at 71 and 185; the third would start at 299 and
// end past 280, so it goes to x 2 on the next row, with the fourth at 116.
TEST_F(RecipientsScreenTest, ChipsFillARowUpTo280ThenStartTheNextAtTheLeftAndTheDeleteKeySelectsThenRemoves) {
    const auto screen = open(0);
    const std::vector<std::string> numbers = {"13812345678", "13912345678", "13612345678", "15012345678"};
    for (const auto& number : numbers) type(*screen, number);
    const auto chips = screen->chips();
    ASSERT_EQ(chips.size(), numbers.size());
    // A chip is 10 wider than its label, and the layout counts in label widths, so the 10 is taken
    // off here.
    const auto labelWidth = [&](std::size_t i) { return chips[i]->frame().width() - 10; };
    EXPECT_EQ(chips[0]->frame().minX(), 71);
    EXPECT_EQ(chips[0]->frame().minY(), 8);
    EXPECT_EQ(chips[1]->frame().minX(), 71 + labelWidth(0) + 24);
    // The first chip that does not fit before 280 starts a row 30 lower, at x 2.
    std::size_t wrapped = 1;
    while (wrapped < chips.size() && chips[wrapped]->frame().minY() == 8) ++wrapped;
    // Proves that some chip did wrap, and keeps the index used below inside the vector.
    ASSERT_LT(wrapped, chips.size());
    // The wrapped chip really had no room: the previous label's end, the gap of 24 and its own
    // label together pass 280.
    EXPECT_GT(chips[wrapped - 1]->frame().minX() + labelWidth(wrapped - 1) + 24 + labelWidth(wrapped), 280);
    EXPECT_EQ(chips[wrapped]->frame().minX(), 2);
    EXPECT_EQ(chips[wrapped]->frame().minY(), 38);
    // Two rows of chips; the text view follows the last chip on its row up to x 140, else takes
    // the next row.
    const auto& last = chips.back();
    // Ties the last chip to the second row; the text rows 30 and 60 below hold only for two rows
    // of chips.
    EXPECT_EQ(last->frame().minY(), 38);
    // The x where a further chip would start. A cursor of 120 puts the text view at (122, 30),
    // beside the last chip; a cursor of 230 puts it at (2, 60), on a row of its own.
    const double cursor = last->frame().minX() + labelWidth(chips.size() - 1) + 24;
    const double textRow = cursor <= 140 ? 30 : 60;
    EXPECT_EQ(screen->receptionTextView->frame().origin, (platform::Point{cursor <= 140 ? cursor + 2 : 2, textRow}));
    // The table begins 5 below the bottom of the text view, so it moves down whenever the text
    // view does.
    EXPECT_EQ(screen->tableView->frame().minY(), screen->receptionTextView->frame().height() + textRow + 5);
    keepRender("recipients.png");

    // A tap selects a chip; the delete key on the empty field removes the selected chip.
    ui.tap(*chips[0]);
    // A selected chip is marked by being disabled, so isEnabled() false means selected throughout
    // this test.
    EXPECT_FALSE(screen->chips()[0]->isEnabled());
    deleteKey(*screen);
    const std::vector<std::string> rest(numbers.begin() + 1, numbers.end());
    // The text list and the records must lose the same index, otherwise a chip would stand for
    // another person's number; the next check reads the record side.
    ASSERT_EQ(screen->receptionDtoArray, rest);
    EXPECT_EQ(entry(screen->sharePeoples[0], kContactPhoneNumberKey), rest[0]);
    // With none selected the first delete selects the last chip and the second removes it.
    deleteKey(*screen);
    // Three recipients remain, because this press only moved the selection.
    EXPECT_EQ(screen->receptionDtoArray.size(), rest.size());
    EXPECT_FALSE(screen->chips().back()->isEnabled());
    EXPECT_TRUE(screen->chips().front()->isEnabled());
    deleteKey(*screen);
    EXPECT_EQ(screen->receptionDtoArray, std::vector<std::string>(rest.begin(), rest.end() - 1));
    EXPECT_EQ(screen->sharePeoples.size(), rest.size() - 1);
}

// A single long address is enough to push the cursor past 140, so the text view drops a row
// although there is just one row of chips.
TEST_F(RecipientsScreenTest, PastX140TheTextViewTakesARowOfItsOwn) {
    const auto screen = open(1);
    type(*screen, "a.rather.long.recipient@example.com");
    ASSERT_EQ(screen->chips().size(), 1u);
    const double cursor = 71 + screen->chips()[0]->frame().width() - 10 + 24;
    ASSERT_GT(cursor, 140);
    // One row of chips puts the text view at y 30; with two rows the same rule gives 60.
    EXPECT_EQ(screen->receptionTextView->frame().origin, (platform::Point{2, 30}));
    // The add button follows the text view to its new row, 4 below its top.
    EXPECT_EQ(screen->addButton->frame().minY(), 34);
}

// Mixes picked and typed recipients so that the order of acceptance differs from any grouping by
// source.
TEST_F(RecipientsScreenTest, PeoplePickedAndTypedGoToTheEngineInTheOrderAccepted) {
    addPerson("Zhang", "San", "138-0000-0000", "friend@example.com");
    addPerson("Li", "Si", "139 0000 0000", "other@example.com");
    addPerson("Wang", "Wu", "", "third@example.com");   // no phone: no empty mobile entry
    const auto file = rootEntry("doc.txt");
    ASSERT_TRUE(file);
    const auto screen = open(0, file);

    // Sure without recipients only asks for one.
    ui.tap("分享");
    ui.advance(0.5);
    // Confirming with no recipients leaves the form open, so the same screen is used for the rest
    // of the test.
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts()[0]->message(), "请添加分享联系人");
    ui.tap("确定");
    ui.advance(0.5);

    pick(*screen, "San Zhang");
    type(*screen, "13612345678");
    pick(*screen, "Si Li");
    pick(*screen, "Wu Wang");
    // Picked people are listed by name and typed ones by their text; numbers and addresses come
    // from the records instead.
    ASSERT_EQ(screen->receptionDtoArray, (std::vector<std::string>{"San Zhang", "13612345678", "Si Li", "Wu Wang"}));
    EXPECT_EQ(entry(screen->sharePeoples[0], kContactPhoneNumberKey), "13800000000");   // digits only
    EXPECT_EQ(entry(screen->sharePeoples[0], kContactNameKey), "San Zhang");

    ui.tap("分享");
    ui.advance(0.6);
    EXPECT_TRUE(share->hasSetInfo);
    // Four recipients give three entries in each list: Wu Wang has no phone and the typed number
    // has no address, and neither leaves an empty entry.
    EXPECT_EQ(share->shareMobileList, (std::vector<std::string>{"13800000000", "13612345678", "13900000000"}));
    EXPECT_EQ(share->shareEmailList,
              (std::vector<std::string>{"friend@example.com", "other@example.com", "third@example.com"}));
    EXPECT_FALSE(navigation->presentedViewController());   // the screen closed
    // Lets the request reach the emulator before it is counted; the form has already closed by
    // then.
    settle();
    const auto sent = requests("/shareFile.action");
    // One request carries all the recipients of the file.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastField("/shareFile.action", "shareMobile"), "13800000000|13612345678|13900000000");
}

// Picked out of address book order, so the lists can only match if they follow the picks. The form
// is of the e-mail type, yet the mobile list is filled too. No file is given, so the check stops
// at the lists.
TEST_F(RecipientsScreenTest, ThreeRecipientsWithNumbersAndAddressesGiveListsOfThreeEach) {
    addPerson("Ann", "", "13800000000", "friend@example.com");
    addPerson("Bob", "", "13900000000", "other@example.com");
    addPerson("Cid", "", "13612345678", "third@example.com");
    const auto screen = open(1);
    for (const char* name : {"Bob", "Ann", "Cid"}) pick(*screen, name);
    ui.tap("分享");
    ui.advance(0.6);
    EXPECT_EQ(share->shareMobileList, (std::vector<std::string>{"13900000000", "13800000000", "13612345678"}));
    EXPECT_EQ(share->shareEmailList, (std::vector<std::string>{"other@example.com", "friend@example.com", "third@example.com"}));
}

TEST_F(RecipientsScreenTest, TheFileListFormSharesEachFileAndReportsTheCount) {
    const auto doc = rootEntry("doc.txt");
    const auto photo = rootEntry("a.jpg");
    ASSERT_TRUE(doc && photo);
    // Keeps every result it is told, so a second callback would show up as an extra element.
    struct Heard : AddContactDelegate {
        void AddContactResult(bool shared) override { results.push_back(shared); }
        std::vector<bool> results;
    };
    const auto heard = std::make_shared<Heard>();
    // This form comes from the installed hand-off and not from open(), so the fixture's share
    // member plays no part here.
    auto screen = std::static_pointer_cast<AddContactController>(
        FileListHandOffs::installed().addContactScreen({doc, photo}, heard));
    navigation->presentViewController(std::make_shared<platform::ui::NavigationController>(screen), false);
    ui.advance(0.5);
    EXPECT_TRUE(ui.findByText("准备分享的文件"));
    EXPECT_TRUE(ui.findByText("doc.txt"));
    type(*screen, "13800000000");
    // Refuses the first of the two requests and lets the second pass, which gives the count of one
    // out of two in the alert.
    server().failNextRequests("/shareFile.action", 1, "ShareAuditNo");
    ui.tap("分享");
    settle();
    ui.advance(0.5);
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "分享2个文件,成功1个文件.");
    ui.tap("确定");
    ui.advance(0.6);
    // One shared file out of two is enough for the delegate to hear true, and it hears it once.
    EXPECT_EQ(heard->results, (std::vector<bool>{true}));
    EXPECT_FALSE(navigation->presentedViewController());
}

}  // namespace
}  // namespace sharetest

namespace sharetest {
namespace {

class ShareTableScreenTest : public ShareFlowFixture {};

// Covers people who lack a number or an address: the form holds a placeholder for the gap, and the
// request must leave it out.
TEST_F(ShareTableScreenTest, PickedPeopleShareEveryFileAndThePlaceholdersAreNotSent) {
    // Recipients are checked before files: with neither, only the recipients' alert.
    auto empty = ShareFileController::initWithShareFile({});
    show(empty);
    // Called directly, with neither files nor people, to reach the order of the two checks.
    empty->clickSure();
    ui.advance(0.5);
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts()[0]->message(), "请添加分享联系人");
    ui.tap("确定");
    ui.advance(0.5);
    navigation->popViewController(false);
    ui.advance(0.5);

    addPerson("Zhang", "San", "138 0000 0000");                  // no e-mail address
    // Built by hand to put the phone under the work label; the table then treats the person as
    // having no mobile number.
    platform::AddressBookPerson office;
    office.lastName = "Li";
    office.firstName = "Si";
    office.phones.push_back({platform::kAddressBookWorkLabel, "13900000000"});   // no mobile-labelled number
    office.emails.push_back({platform::kAddressBookWorkLabel, platform::Value("other@example.com")});
    platform::AddressBook::shared().addPerson(office);
    const auto doc = rootEntry("doc.txt");
    ASSERT_TRUE(doc);
    auto screen = ShareFileController::initWithShareFile({doc});
    show(screen);
    EXPECT_TRUE(ui.findByText("分享文件列表"));
    for (const char* name : {"San Zhang", "Si Li"}) {
        ui.tap("点击添加分享人");
        ui.advance(0.6);
        ui.tap(name);
        ui.advance(0.6);
    }
    // The number is shown in digits only, and a person without a mobile number is shown with 0 in
    // its place.
    EXPECT_TRUE(ui.findByText("San Zhang(13800000000)"));
    EXPECT_TRUE(ui.findByText("Si Li(0)"));
    // The missing address is stored as the text "null", not as an empty string.
    EXPECT_EQ(screen->sharePeoples[0].at(kContactEMailKey).toText(), "null");

    ui.tap("确定");
    settle();
    ui.advance(0.5);
    // San's number goes out without Si's 0, and in the next check Si's address goes out without
    // San's "null".
    EXPECT_EQ(lastField("/shareFile.action", "shareMobile"), "13800000000");
    EXPECT_EQ(lastField("/shareFile.action", "shareEmail"), "other@example.com");
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts()[0]->message(), "已经添加到 发出的分享");
    ui.tap("确定");
    ui.advance(0.6);
    // Closing the success alert also takes the form off the navigation stack.
    EXPECT_NE(navigation->topViewController(), screen);
}

}  // namespace
}  // namespace sharetest
