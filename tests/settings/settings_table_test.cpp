// The settings table on small descriptions, through the UI driver: switches, text fields, the
// choice list, headings and footers, button and mail rows, the slider cell's layout.
#include <filesystem>
#include <fstream>

#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "settings/SettingSchemaReader.h"
#include "settings/SettingSpecifier.h"
#include "settings/SettingStore.h"
#include "settings/screens/SettingCells.h"
#include "settings/screens/SettingValuesViewController.h"
#include "settings/screens/SettingWebViewController.h"
#include "platform/device/url_schemes.h"
#include "platform/web/web_view.h"
#include "settings_fixture.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using platform::ui::IndexPath;
using settingstest::NoticeLog;

// Every test here puts its row description in place with useDescription before a table is built,
// because the table takes its rows and seeded defaults from that description.
class SettingTableTest : public settingstest::SettingsScreenTest {
protected:
    // The table is pushed before it is returned, so callers can look for its rows and read seeded
    // values straight away. The shared pointer also keeps the table alive after it is popped.
    std::shared_ptr<SettingTableViewController> showTable() {
        auto table = std::make_shared<SettingTableViewController>();
        push(table);
        return table;
    }
};

// What the table's owner heard.
class TableOwner : public SettingTableDelegate {
public:
    // A counter rather than a flag, so a second report of the same ending would fail a test that
    // expects 1.
    int ended = 0;
    void settingsViewControllerDidEnd(SettingTableViewController&) override { ++ended; }
};

// One setting passes through three stored forms. The default "slow" equals FalseValue and is
// seeded as false, a tap stores the row's own "fast", and the next table finds "fast" equal to
// TrueValue and leaves true in the store.
TEST_F(SettingTableTest, SwitchStoresItsOwnValuesAndTheNextTableSeedsThemAsBooleans) {
    useDescription(Array{Dictionary{{"Type", "PSToggleSwitchSpecifier"}, {"Key", "mode"}, {"Title", "模式"},
                                    {"TrueValue", "fast"}, {"FalseValue", "slow"}, {"DefaultValue", "slow"}}});
    auto& defaults = platform::UserDefaults::standard();
    const auto first = showTable();
    EXPECT_EQ(defaults.objectForKey("mode"), Value(false));   // seeded from the default
    // The log starts after the table is on screen, so the single notice expected below can only
    // come from the tap.
    NoticeLog changes(kAppSettingChanged);
    auto toggle = std::dynamic_pointer_cast<SettingSwitch>(ui.findByClass("SettingSwitch"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isOn());
    ui.tap(*toggle);
    EXPECT_EQ(defaults.objectForKey("mode"), Value("fast"));
    ASSERT_EQ(changes.infos.size(), 1u);
    EXPECT_EQ(changes.infos[0].at("mode"), Value("fast"));   // what the store holds, not the position

    // The store still holds "fast" when the first table leaves. The half second lets the pop
    // finish, so the second table is pushed onto a settled stack.
    navigation->popViewController(false);
    ui.advance(0.5);
    showTable();
    EXPECT_EQ(defaults.objectForKey("mode"), Value(true));
    // The pointer still refers to the first table's switch, so the switch has to be looked up
    // again to see the state the second table gave it.
    toggle = std::dynamic_pointer_cast<SettingSwitch>(ui.findByClass("SettingSwitch"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isOn());
}

// Each typed character sends a change notice carrying the whole text so far, while the end notice
// comes once, when return is pressed.
TEST_F(SettingTableTest, TextFieldAnnouncesEachKeystrokeAndItsEndOnce) {
    useDescription(Array{Dictionary{{"Type", "PSTextFieldSpecifier"}, {"Key", "name"}, {"Title", "名字"},
                                    {"DefaultValue", "ab"}}});
    showTable();
    NoticeLog changes(kAppSettingChanged);
    NoticeLog ends(kAppTextEndEditing);
    // The field is found by the text it shows, which is the seeded default "ab". Typing then
    // appends to it: "c" gives "abc" and "d" gives "abcd".
    ui.tap("ab");
    ui.typeText("cd");
    ASSERT_EQ(changes.infos.size(), 2u);
    EXPECT_EQ(changes.infos[0].at("name"), Value("abc"));
    EXPECT_EQ(changes.infos[1].at("name"), Value("abcd"));
    // Checked before return is pressed, since afterwards an end notice sent too early could not be
    // told from the proper one.
    EXPECT_TRUE(ends.infos.empty());
    ui.pressReturn();
    ui.advance(0.5);
    ASSERT_EQ(ends.infos.size(), 1u);
    EXPECT_EQ(ends.infos[0].at("name"), Value("abcd"));
    // With no first responder left, the field has really given up the keyboard and has not just
    // announced that it did.
    EXPECT_FALSE(platform::ui::Responder::firstResponder());
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("name"), Value("abcd"));
}

// Values and Titles are parallel lists matched by position: the default 2 is at index 1 of Values,
// so its title is "中". The tests that use these rows rely on that pairing when they expect a title
// for a stored value.
Array choiceRows() {
    return Array{Dictionary{{"Type", "PSMultiValueSpecifier"}, {"Key", "size"}, {"Title", "尺寸"}, {"DefaultValue", 2},
                            {"Values", Array{1, 2, 3}}, {"Titles", Array{"小", "中", "大"}}}};
}

// Returns the titles of all ticked rows, so that two ticks at once show up as a wrong list and no
// tick as an empty one. Only visible cells are looked at, which is enough for the three choices
// used here.
std::vector<std::string> checkedRows(platform::ui::TableView& table) {
    std::vector<std::string> checked;
    for (const auto& cell : table.visibleCells())
        if (cell->accessoryType() == platform::ui::TableViewCell::AccessoryType::Checkmark)
            checked.push_back(cell->textLabel()->text());
    return checked;
}

// A pick must move the tick, send one notice and reach the file without the list being closed. A
// tap on the value already ticked must do none of this.
TEST_F(SettingTableTest, ChoiceListWritesAPickOutAtOnceAndIgnoresTheCheckedValue) {
    useDescription(choiceRows());
    const auto file = (std::filesystem::path(sandbox_->home()) / "choices.plist").string();
    auto table = std::make_shared<SettingTableViewController>();
    // The store is set before the push, so the table works on this file from its first appearance
    // and not on the standard defaults.
    table->setSettingsStore(std::make_shared<SettingFileStore>(file));
    push(table);
    EXPECT_TRUE(ui.findByText("中"));   // the default's title as the row's value
    ui.tap("尺寸");
    ui.advance(0.5);
    const auto list = std::dynamic_pointer_cast<SettingValuesViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(checkedRows(*list->tableView()), std::vector<std::string>{"中"});

    NoticeLog changes(kAppSettingChanged);
    ui.tap("大");
    EXPECT_EQ(checkedRows(*list->tableView()), std::vector<std::string>{"大"});
    ASSERT_EQ(changes.infos.size(), 1u);
    EXPECT_EQ(changes.infos[0].at("size"), Value(3));
    // The file is read directly and not through the store, so a value held only in memory would
    // fail here.
    const auto written = platform::plist::readFile(file);   // out at once
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["size"], Value(3));
    shot("choice-list");

    // With the file gone, any write would create it again. That makes the second tap's lack of a
    // write visible, which comparing contents could not do, as the value would be 3 either way.
    std::filesystem::remove(file);
    ui.tap("大");
    EXPECT_EQ(changes.infos.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file));

    // Back in the table, the row must show the title of the new value 3 and no longer "中".
    ui.back();
    ui.advance(0.5);
    EXPECT_TRUE(ui.findByText("大"));
}

// The open list has to follow the store by itself: nothing is tapped between the outside change
// and the check of the ticks.
TEST_F(SettingTableTest, ChoiceListFollowsValuesStoredElsewhere) {
    useDescription(choiceRows());
    showTable();
    ui.tap("尺寸");
    ui.advance(0.5);
    const auto list = std::dynamic_pointer_cast<SettingValuesViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    // Written straight to the standard defaults, which this table uses because no other store was
    // set. Value 1 is at index 0, so the tick belongs on "小".
    platform::UserDefaults::standard().setObject(Value(1), "size");
    ui.advance(0.1);
    EXPECT_EQ(checkedRows(*list->tableView()), std::vector<std::string>{"小"});
    platform::UserDefaults::standard().setObject(Value(7), "size");   // not among the values
    ui.advance(0.1);
    EXPECT_TRUE(checkedRows(*list->tableView()).empty());
    // An unknown value leaves no checked item at all, so callers of checkedItem must be ready for
    // an empty result.
    EXPECT_FALSE(list->checkedItem());
}

class ButtonPresses {
public:
    // The function-local static lets the button's action count presses without capturing anything
    // from the test. It returns a reference so that the action can raise the count and the test
    // can reset it.
    static int& count() {
        static int presses = 0;
        return presses;
    }
};

// The two group rows open sections 0 and 1, each with one row below its heading: the button in the
// first and the mail row in the second.
TEST_F(SettingTableTest, HeadingsFootersButtonsAndMailRows) {
    // The action is registered under the same two names that the button row carries in
    // SettingButtonClass and SettingButtonAction, and it receives the row's key.
    SettingScreenRegistry::registerButtonAction("TestButtons", "press", [](SettingTableViewController&, const std::string& key) {
        EXPECT_EQ(key, "gate");
        ++ButtonPresses::count();
    });
    // The count lives as long as the process, so a repeated run would otherwise start from the
    // presses of the one before.
    ButtonPresses::count() = 0;
    const std::string longTitle = "这一组的标题很长很长，说明了这一组设置的用途，以及每一项设置会怎样改变应用的行为和显示";
    useDescription(Array{
        Dictionary{{"Type", "PSGroupSpecifier"}, {"Key", "g1"}, {"Title", "短"}},
        Dictionary{{"Type", "SettingButtonSpecifier"}, {"Key", "gate"}, {"DefaultValue", false},
                   {"EnableText", "打开"}, {"DisableText", "已关闭"}, {"SettingButtonClass", "TestButtons"},
                   {"SettingButtonAction", "press"}},
        Dictionary{{"Type", "PSGroupSpecifier"}, {"Key", "g2"}, {"Title", longTitle}, {"FooterText", "末尾说明"}},
        Dictionary{{"Type", "SettingMailComposeSpecifier"}, {"Title", "写信"}, {"SettingMailComposeSubject", "问题"},
                   {"SettingMailComposeToRecipents", Array{"help@example.com"}}}});
    const auto table = showTable();
    auto& tableView = *table->tableView();

    // Credits close the last section only; without them its footer is its own text.
    EXPECT_FALSE(table->tableViewTitleForFooterInSection(tableView, 0));
    EXPECT_EQ(table->tableViewTitleForFooterInSection(tableView, 1),
              std::string("末尾说明\n\n") + SettingTableViewController::kCredits);
    // The footer text is worked out anew on each call, so the switch takes effect on the next
    // question without a reload.
    table->setShowCreditsFooter(false);
    EXPECT_EQ(table->tableViewTitleForFooterInSection(tableView, 1), "末尾说明");
    // A title of several lines makes a taller header: its lines plus 15.
    const auto shortHeader = *table->tableViewHeightForHeaderInSection(tableView, 0);
    const auto longHeader = *table->tableViewHeightForHeaderInSection(tableView, 1);
    // Guards the comparison below: if the short title had no height beyond the 15, twice nothing
    // would be met by any long header.
    EXPECT_GT(shortHeader, 15);
    // Taking 15 off both leaves the text heights. If one line were 20 high, the short header would
    // be 35 and the long one would have to be at least 55.
    EXPECT_GE(longHeader - 15, 2 * (shortHeader - 15));

    // A disabled button shows its disabled text and does nothing.
    ASSERT_TRUE(ui.findByText("已关闭"));
    ui.tap("已关闭");
    EXPECT_EQ(ButtonPresses::count(), 0);
    // The button is enabled by the value stored under its key. The reload redraws the row with
    // "打开", the text the next tap searches for.
    platform::UserDefaults::standard().setBool(true, "gate");
    tableView.reloadData();
    ui.tap("打开");
    EXPECT_EQ(ButtonPresses::count(), 1);

    // Mail: an alert without an account, else the composer with the row's subject and recipients.
    platform::ui::MailComposeViewController::setCanSendMail(false);
    ui.tap("写信");
    ui.advance(0.5);
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "Mail not configured");
    EXPECT_FALSE(navigation->presentedViewController());
    // The alert is dismissed and given time to go, so that the second tap on "写信" reaches the row.
    alerts[0]->dismiss();
    ui.advance(0.5);
    platform::ui::MailComposeViewController::setCanSendMail(true);
    ui.tap("写信");
    ui.advance(0.5);
    const auto composer =
        std::dynamic_pointer_cast<platform::ui::MailComposeViewController>(table->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->subject(), "问题");
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"help@example.com"});
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_FALSE(table->presentedViewController());
}

// The navigation's own delegate: what it heard shown.
class NavigationWatcher : public platform::ui::NavigationControllerDelegate {
public:
    // The pointers serve only to compare identity and keep nothing alive. They stand in the order
    // in which the controllers were announced.
    std::vector<const platform::ui::ViewController*> shown;
    void navigationControllerWillShowViewController(platform::ui::NavigationController&,
                                                   platform::ui::ViewController& controller, bool) override {
        shown.push_back(&controller);
    }
};

// While settings screens are on top, the table stands in as the navigation's delegate. Pushing a
// foreign screen makes it report the end once and hand the place back.
TEST_F(SettingTableTest, LeavingForAnotherScreenEndsTheSettings) {
    useDescription(choiceRows());
    const auto owner = std::make_shared<TableOwner>();
    const auto watcher = std::make_shared<NavigationWatcher>();
    // Set before the table is pushed, so that the table finds a delegate in place which it has to
    // restore later.
    navigation->setDelegate(watcher);
    auto table = std::make_shared<SettingTableViewController>();
    table->setDelegate(owner);
    push(table);
    EXPECT_EQ(navigation->delegate(), table);
    ui.tap("尺寸");   // the choice list belongs to the settings
    ui.advance(0.5);
    EXPECT_EQ(owner->ended, 0);
    // A plain view controller, unlike the choice list, is not one of the settings screens, so
    // showing it counts as leaving them.
    const auto other = std::make_shared<platform::ui::ViewController>();
    navigation->pushViewController(other, false);
    ui.advance(0.5);
    EXPECT_EQ(owner->ended, 1);
    // The navigation's own delegate is back and heard the step that left the settings.
    EXPECT_EQ(navigation->delegate(), watcher);
    ASSERT_FALSE(watcher->shown.empty());
    EXPECT_EQ(watcher->shown.back(), other.get());
}

// Each end image takes 32 off the slider on its own side, and the centre moves by half of that. At
// width 320 with only the minimum image, the slider is 266 wide and centred at 176, so it runs
// from 43 to 309. Without images it runs from 11 to 309.
TEST_F(SettingTableTest, SliderCellMakesRoomForItsEndImages) {
    struct Case {
        bool minImage, maxImage;
        double width, centerX;
    };
    const double W = 320;
    const std::vector<Case> cases = {{true, true, W - 86, W / 2},
                                     {true, false, W - 54, W / 2 + 16},
                                     {false, true, W - 54, W / 2 - 16},
                                     {false, false, W - 22, W / 2}};
    const auto image = platform::Image::fromColor(platform::Color::black(), {10, 10});
    for (const auto& c : cases) {
        // A fresh cell for every case, so no image or frame is carried over from the case before.
        auto cell = platform::ui::Nib::instantiate<SettingSliderSpecifierCell>(SettingSliderSpecifierCell::kNibName);
        cell->setFrame(platform::Rect(0, 0, W, 44));
        cell->slider->setMinimumValueImage(c.minImage ? image : platform::Image());
        cell->slider->setMaximumValueImage(c.maxImage ? image : platform::Image());
        // Layout is run by hand because the cell is in no table here. The images must be set
        // first, since they decide the frame.
        cell->layoutSubviews();
        const auto frame = cell->slider->frame();
        EXPECT_DOUBLE_EQ(frame.width(), c.width);
        EXPECT_DOUBLE_EQ(frame.x() + frame.width() / 2, c.centerX);
        EXPECT_EQ(cell->minImage->isHidden(), !c.minImage);
        EXPECT_EQ(cell->maxImage->isHidden(), !c.maxImage);
    }
}

}  // namespace

namespace {

TEST(SettingWebPageTest, LinksStayOnThePagesHostAndMailLinksOpenTheComposer) {
    registerSettingWebViewController();
    EXPECT_FALSE(SettingScreenRegistry::make(SettingWebViewController::kClassName, "", "https://help.example.com/", "k"));
    const auto page = std::dynamic_pointer_cast<SettingWebViewController>(SettingScreenRegistry::make(
        SettingWebViewController::kClassName, "initWithFile:key:", "https://help.example.com/faq.html", "k"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), "https://help.example.com/faq.html");
    // Clears the list of opened addresses, so the exact comparison below sees only what this page
    // sends out.
    platform::UrlSchemes::reset();
    platform::web::WebView web;
    const auto link = platform::web::NavigationType::LinkClicked;
    // The host is compared without regard to letter case, and the path may differ from that of the
    // first page.
    EXPECT_TRUE(page->shouldStartLoad(web, {.url = "https://HELP.example.com/other.html"}, link));
    EXPECT_TRUE(page->shouldStartLoad(web, {.url = "about:blank"}, link));
    // Refusing the load is half of the behaviour; the other half is that the address is opened
    // outside the page, exactly once.
    EXPECT_FALSE(page->shouldStartLoad(web, {.url = "https://elsewhere.example.org/x"}, link));
    EXPECT_EQ(platform::UrlSchemes::openedURLs(), std::vector<std::string>{"https://elsewhere.example.org/x"});
    platform::UrlSchemes::reset();

    // "to" twice adds both after the address; "cc" twice keeps the last; two "?" are ignored.
    const auto mail = SettingWebViewController::parseMailTo(
        "mailto:a@example.com?to=b@example.com,c@example.com&cc=d@example.com&TO=e@example.com&cc=f@example.com"
        "&subject=%E4%BD%A0%E5%A5%BD&body=x%20y&odd&x=1=2");
    // Pieces without a usable name and value, such as "odd" and "x=1=2", are skipped and do not
    // make the whole link fail.
    ASSERT_TRUE(mail);
    // Field names ignore case, so "TO" adds to the same list as "to", and a comma splits one field
    // into several addresses.
    EXPECT_EQ(mail->to, (std::vector<std::string>{"a@example.com", "b@example.com", "c@example.com", "e@example.com"}));
    EXPECT_EQ(mail->cc, std::vector<std::string>{"f@example.com"});
    // The escapes are six bytes of UTF-8 that form two characters, so decoding has to join the
    // bytes before reading them as text.
    EXPECT_EQ(mail->subject, "你好");
    EXPECT_EQ(mail->body, "x y");
    EXPECT_FALSE(SettingWebViewController::parseMailTo("mailto:a@example.com?subject=1?body=2"));
}

}  // namespace
