/*
 * Collects recipients, typed or picked from the address book, and starts the share with them. An
 * accepted recipient adds a record to sharePeoples and a label to receptionDtoArray; the two
 * vectors run in parallel, and a chip's tag is its index in both. drawContactInterface rebuilds
 * the chips from the labels and moves the views below them. clickSure turns the records into a
 * mobile list and an e-mail list. It then either completes the share object and leaves at once, or
 * starts the file-list share and stays until one notification per file has been counted and the
 * result alert is closed.
 */
#include "share/screens/AddContactController.h"

#include <algorithm>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/UIUtil.h"
#include "files/FileSystemManager.h"
#include "platform/device/address_book.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"
#include "share/ShareManager.h"
#include "share/ShareObject.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(AddContactController, "AddContactController", "UIViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

// The first row starts right of the caption, which ends at 8 + 60 = 68; wrapped rows start at 2
// instead.
constexpr double kChipStartX = 71;
constexpr double kRowLimit = 280;
constexpr double kRowHeight = 30;
// The text view is 140 wide and sits 2 right of x, so at the limit it ends at 140 + 2 + 140 = 282,
// just short of the add button at 286.
constexpr double kTextViewLimit = 140;
constexpr double kAreaWidth = 320;

// Keeps only ASCII digits, so a leading plus sign goes too: "(010) 55-01" becomes "0105501". Text
// without a digit gives an empty string, which the picker code treats as no number.
std::string digitsOnly(const std::string& number) {
    std::string digits;
    for (const char c : number)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

std::string entry(const platform::Dictionary& record, const char* key) {
    const auto* value = record.find(key);
    return value ? value->toText() : std::string();
}

// The chip area, the separator and the table of files; outlets go to the owner.
CV_REGISTER_NIB("AddContactController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setBackgroundColor(Color::white());
    auto area = std::make_shared<platform::ui::ScrollView>(root->bounds());
    area->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto caption = std::make_shared<platform::ui::Label>(Rect(8, 8, 60, 20));
    caption->setText("收件人:");
    caption->setFont(platform::Font::system(14));
    caption->setTextColor(Color::white(0.4));
    // The place drawContactInterface gives the text view when there are no chips: x 71 + 2 = 73, y
    // 0. A redraw moves only the origin, so the 140 by 36 size set here is the one the chip layout
    // reckons with.
    auto text = std::make_shared<platform::ui::TextView>(Rect(kChipStartX + 2, 0, 140, 36));
    text->setFont(platform::Font::system(14));
    auto add = std::make_shared<Button>(platform::ui::ButtonType::ContactAdd, Rect(286, 4, 28, 28));
    // The tag keeps this button out of chips(); without it a redraw would remove the button along
    // with the chips.
    add->setTag(AddContactController::kAddButtonTag);
    add->setAccessibilityLabel("添加联系人");
    // Matches the layout drawContactInterface computes without chips: the line at 36 + 0 + 3 = 39
    // and the table at 36 + 0 + 5 = 41.
    auto line = std::make_shared<View>(Rect(0, 39, kAreaWidth, 1));
    line->setBackgroundColor(Color::white(0.85));
    auto table = std::make_shared<platform::ui::TableView>(Rect(0, 41, kAreaWidth, 420));
    area->addSubview(caption);
    area->addSubview(text);
    area->addSubview(add);
    area->addSubview(line);
    area->addSubview(table);
    root->addSubview(area);
    if (const auto screen = std::dynamic_pointer_cast<AddContactController>(owner)) {
        screen->receptionView = area;
        screen->receptionTextView = text;
        screen->addButton = add;
        screen->lineView = line;
        screen->tableView = table;
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

// The name is the one the nib above is registered under, so the two must change together. With no
// extended edges the content starts below the navigation bar, which would otherwise cover the
// first chip row.
AddContactController::AddContactController() : ViewController("AddContactController") {
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
}

AddContactController::~AddContactController() = default;

// Nothing is observed in this form, since clickSure closes the screen without waiting for a
// result.
std::shared_ptr<AddContactController> AddContactController::initWithShareObj(std::shared_ptr<ShareObject> object) {
    auto screen = std::make_shared<AddContactController>();
    screen->shareObj = std::move(object);
    return screen;
}

// The observer is added here and not in the constructor, because a weak pointer to the screen can
// be had only once make_shared has returned. The callback holds the screen weakly so that the
// observer does not keep its own owner alive.
std::shared_ptr<AddContactController> AddContactController::initWithShareFile(const HandOffFiles& files) {
    auto screen = std::make_shared<AddContactController>();
    screen->shareFiles = files;
    const std::weak_ptr<AddContactController> weak = screen;
    screen->shareObserver_ = platform::NotificationCenter::defaultCenter().observe(
        FSMShareFileDidFinishNotification, nullptr, [weak](const platform::Notification& note) {
            if (const auto self = weak.lock()) self->shareFileDidFinishNotification(note);
        });
    return screen;
}

void AddContactController::viewDidLoad() {
    setTitle("分享文件");
    // The bar items belong to the screen, so their callbacks hold it weakly; a strong pointer
    // would close a cycle and the screen would not be freed.
    const std::weak_ptr<AddContactController> weak = std::static_pointer_cast<AddContactController>(shared_from_this());
    sureItem = std::make_shared<platform::ui::BarButtonItem>("分享", platform::ui::BarButtonItemStyle::Done,
                                                             [weak](platform::ui::BarButtonItem&) {
                                                                 if (const auto self = weak.lock()) self->clickSure();
                                                             });
    backItem = std::make_shared<platform::ui::BarButtonItem>("返回", platform::ui::BarButtonItemStyle::Plain,
                                                             [weak](platform::ui::BarButtonItem&) {
                                                                 if (const auto self = weak.lock()) self->clickback();
                                                             });
    navigationItem()->setRightBarButtonItem(sureItem);
    navigationItem()->setLeftBarButtonItem(backItem);
    const auto self = std::static_pointer_cast<AddContactController>(shared_from_this());
    if (receptionTextView) receptionTextView->setDelegate(self);
    if (tableView) {
        tableView->setDataSource(self);
        tableView->setDelegate(self);
    }
    if (addButton)
        addButton->addAction("addReceptionAction:", platform::ui::ControlEvents::TouchUpInside,
                             [weak](platform::ui::Control&, const platform::ui::Event*) {
                                 if (const auto screen = weak.lock()) screen->addReceptionAction();
                             });
}

// --- Recipients

bool AddContactController::addContatctWithName(const std::string& text) {
    // A "|" would split one recipient into several on the wire: refused like any malformed text.
    const bool valid = text.find('|') == std::string::npos &&
                       platform::text::containsMatch(type == 0 ? kMobilePattern : kEmailPattern, text);
    // The mobile pattern wants a 1, two digits from a fixed set and eight more: an 11-digit number
    // starting with 147 passes, one starting with 183 is refused because 3 is not allowed after
    // 18. Refused text stays in the text view for correction, since only addReceptionWithName
    // clears it.
    if (!valid) {
        showAlert("提示", type == 0 ? "您输入的电话号码格式有误" : "您输入的EMail格式有误");
        return false;
    }
    // Only the field of the current type is filled; clickSure skips the empty one.
    platform::Dictionary record;
    record.set(kContactNameKey, "");
    record.set(kContactPhoneNumberKey, type == 0 ? text : "");
    record.set(kContactEMailKey, type == 1 ? text : "");
    appendRecipient(std::move(record), text);
    return true;
}

// Adds to both vectors, so that they have the same length when the redraw at the end of
// addReceptionWithName runs. Calling addReceptionWithName alone would add a chip with no record
// behind it and put the later indexes out of step.
void AddContactController::appendRecipient(platform::Dictionary record, const std::string& label) {
    sharePeoples.push_back(std::move(record));
    addReceptionWithName(label);
}

void AddContactController::addReceptionWithName(const std::string& label) {
    receptionDtoArray.push_back(label);
    if (receptionTextView) receptionTextView->setText("");
    drawContactInterface();
}

// Empty before the nib has loaded. The subview order is also the label order, because
// drawContactInterface adds the chips by index; the backspace handling relies on the last one
// being the newest recipient.
std::vector<std::shared_ptr<Button>> AddContactController::chips() const {
    std::vector<std::shared_ptr<Button>> found;
    if (!receptionView) return found;
    for (const auto& sub : receptionView->subviews())
        if (auto button = std::dynamic_pointer_cast<Button>(sub); button && button->tag() != kAddButtonTag)
            found.push_back(std::move(button));
    return found;
}

// Makes new chips each time, so a selection does not survive a redraw. Example with three labels
// 60 wide: x goes 71, 155, 239; the third would reach 299, past 280, and wraps to x 2, y 30,
// leaving x at 86. That is within 140, so the text view follows on the same row at x 88.
void AddContactController::drawContactInterface() {
    // Loads the view first if needed: the outlets used below come from the nib and are not
    // checked.
    if (!isViewLoaded()) view();
    for (const auto& chip : chips()) chip->removeFromSuperview();
    // viewDidLoad does not set this state, so clickSure makes its own check for an empty list.
    if (sureItem) sureItem->setEnabled(!receptionDtoArray.empty());
    double x = kChipStartX;
    double y = 0;
    const std::weak_ptr<AddContactController> weak = std::static_pointer_cast<AddContactController>(shared_from_this());
    const auto normal = platform::Image::named("act-normal.png").resizable({15, 8, 15, 8});
    const auto selected = platform::Image::named("act.png").resizable({15, 8, 15, 8});
    for (std::size_t index = 0; index < receptionDtoArray.size(); ++index) {
        const std::string& label = receptionDtoArray[index];
        const auto size = sizeForIOS7WithFont(label, platform::Font::system(12), {200, 1000});
        Rect frame;
        if (x + size.width <= kRowLimit) {
            frame = Rect(x, y + 8, size.width + 10, size.height + 4);
            x += size.width + 24;
        } else {
            y += kRowHeight;
            frame = Rect(2, y + 8, size.width + 10, size.height + 4);
            x = size.width + 26;
        }
        auto chip = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
        chip->setTitle(label);
        // The index into both vectors, good only until the next redraw numbers the chips afresh.
        chip->setTag(static_cast<std::int64_t>(index));
        chip->setBackgroundImage(normal, platform::ui::ControlState::Normal);
        // The disabled look doubles as the selected look: contactButtonAction disables the tapped
        // chip.
        chip->setBackgroundImage(selected, platform::ui::ControlState::Disabled);
        chip->setTitleColor(Color::black(), platform::ui::ControlState::Normal);
        chip->setTitleColor(Color::white(), platform::ui::ControlState::Disabled);
        chip->titleLabel()->setFont(platform::Font::system(12));
        const std::weak_ptr<Button> weakChip = chip;
        chip->addAction("contactButtonAction:", platform::ui::ControlEvents::TouchUpInside,
                        [weak, weakChip](platform::ui::Control&, const platform::ui::Event*) {
                            const auto self = weak.lock();
                            const auto tapped = weakChip.lock();
                            if (self && tapped) self->contactButtonAction(tapped);
                        });
        receptionView->addSubview(chip);
    }
    Rect textFrame = receptionTextView->frame();
    // Past the limit the text view opens a new row and y moves with it; the button, line and table
    // are placed from this final y. One chip with a 60-wide label leaves x at 155, so the text
    // view goes to x 2, y 30, the add button to y 34 and the line to y 69.
    if (x <= kTextViewLimit) {
        textFrame.origin = {x + 2, y};
    } else {
        textFrame.origin = {2, y + kRowHeight};
        y += kRowHeight;
    }
    receptionTextView->setFrame(textFrame);
    Rect addFrame = addButton->frame();
    addFrame.origin.y = y + 4;
    addButton->setFrame(addFrame);
    const double textHeight = textFrame.height();
    lineView->setFrame(Rect(0, textHeight + y + 3, kAreaWidth, 1));
    Rect tableFrame = tableView->frame();
    receptionView->setContentSize({kAreaWidth, textHeight + y + tableFrame.height()});
    tableFrame.origin.y = textHeight + y + 5;
    tableView->setFrame(tableFrame);
}

// Enabling the others first keeps one chip selected at a time. The mark is read by
// textViewShouldChangeTextInRange, where a backspace deletes the marked recipient.
void AddContactController::contactButtonAction(const std::shared_ptr<Button>& chip) {
    for (const auto& each : chips()) each->setEnabled(true);
    chip->setEnabled(false);
}

bool AddContactController::textViewShouldChangeTextInRange(platform::ui::TextView& textView, platform::ui::TextRange,
                                                           const std::string& replacement) {
    const auto area = chips();
    // A backspace in the empty text view works on the chips in two steps: the first marks the last
    // chip, the second deletes it. A chip marked by a tap goes with a single backspace. With no
    // chips the change is allowed through.
    if (textView.text().empty() && replacement.empty() && !area.empty()) {
        const auto selected = std::find_if(area.begin(), area.end(), [](const auto& chip) { return !chip->isEnabled(); });
        if (selected != area.end()) {
            const auto index = static_cast<std::size_t>((*selected)->tag());
            // Both vectors lose the same index, so labels and records stay paired.
            if (index < receptionDtoArray.size()) receptionDtoArray.erase(receptionDtoArray.begin() + static_cast<std::ptrdiff_t>(index));
            if (index < sharePeoples.size()) sharePeoples.erase(sharePeoples.begin() + static_cast<std::ptrdiff_t>(index));
            drawContactInterface();
        } else {
            area.back()->setEnabled(false);
        }
        return false;
    }
    // Return commits the text and is not inserted. Only a replacement that is exactly one newline
    // counts; longer pasted text goes in as it is.
    if (replacement == "\n") {
        if (!textView.text().empty()) addContatctWithName(textView.text());
        return false;
    }
    // Keeps the caret in view.
    const double contentHeight = textView.contentSize().height;
    // 36 is the text view's own height: with text in it, taller content scrolls to a point 13
    // above its end, while content that fits scrolls back to the top.
    if (!textView.text().empty() && contentHeight > 36)
        textView.scrollRectToVisible(Rect(0, contentHeight - 13, 1, 1), false);
    else if (contentHeight <= 36)
        textView.scrollRectToVisible(Rect(0, 0, 1, 1), false);
    return true;
}

// --- Address book

void AddContactController::addReceptionAction() {
    // Text still in the text view is accepted before the picker opens. If it is malformed the
    // alert shows, the text stays, and the picker opens all the same.
    if (receptionTextView && !receptionTextView->text().empty()) addContatctWithName(receptionTextView->text());
    picker = std::make_shared<platform::ui::PeoplePickerNavigationController>();
    picker->setPeoplePickerDelegate(std::static_pointer_cast<AddContactController>(shared_from_this()));
    if (const auto nav = navigationController())
        nav->presentViewController(picker, true);
    else
        presentViewController(picker, true);
}

// Takes the first phone and the first e-mail address, whatever type is, and labels the chip with
// the name, else the phone digits, else the address. Both returns are false, which keeps the
// picker from going on to the person's details.
bool AddContactController::peoplePickerShouldContinueAfterSelectingPerson(
    platform::ui::PeoplePickerNavigationController& from, const platform::AddressBookPerson& person) {
    const std::string name = person.compositeName();
    const std::string phone = person.phones.empty() ? std::string() : digitsOnly(person.phones.front().number);
    std::string email;
    if (!person.emails.empty() && person.emails.front().value.isText()) email = person.emails.front().value.toText();
    const std::string label = !name.empty() ? name : (!phone.empty() ? phone : email);
    from.dismissViewController(true);
    picker.reset();
    // A person with nothing to show or nothing to send to stays out: it would add a recipient
    // without a chip, or one whose address splits on the wire.
    if (label.empty() || email.find('|') != std::string::npos) return false;
    platform::Dictionary record;
    record.set(kContactNameKey, name.empty() ? "(null)" : name);
    record.set(kContactPhoneNumberKey, phone);
    record.set(kContactEMailKey, email);
    appendRecipient(std::move(record), label);
    return false;
}

void AddContactController::peoplePickerNavigationControllerDidCancel(platform::ui::PeoplePickerNavigationController& from) {
    from.dismissViewController(true);
    picker.reset();
}

// --- Leaving

void AddContactController::clickSure() {
    if (sharePeoples.empty()) {
        showAlert("", "请添加分享联系人");
        return;
    }
    if (receptionTextView) receptionTextView->resignFirstResponder();
    // One entry per recipient that has a value of the kind; no empty entries.
    std::vector<std::string> mobiles;
    std::vector<std::string> emails;
    // A person picked with both a phone and an address lands in both lists; a record with neither
    // adds nothing.
    for (const auto& person : sharePeoples) {
        if (auto phone = entry(person, kContactPhoneNumberKey); !phone.empty()) mobiles.push_back(std::move(phone));
        if (auto email = entry(person, kContactEMailKey); !email.empty()) emails.push_back(std::move(email));
    }
    if (shareObj) {
        // The lists and the flag must be set before ShareManager gets the object. The screen then
        // closes without a call to delegate or shareDelegate.
        shareObj->shareEmailList = emails;
        shareObj->shareMobileList = mobiles;
        shareObj->hasSetInfo = true;
        ShareManager::instance().excuteSpecifyAction(shareObj);
        Util::dismissViewController(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), true);
        return;
    }
    // The file-list form shares through the file facade; the result alert closes the screen.
    sendCount = 0;
    sendSucceed = 0;
    FileSystemManager::instance().shareFiles(shareFiles, mobiles, emails);
}

// Leaving without a share still calls handleFinish, but delegate gets no AddContactResult.
void AddContactController::clickback() {
    Util::dismissViewController(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), true);
    if (const auto share = shareDelegate.lock()) share->handleFinish();
}

void AddContactController::shareFileDidFinishNotification(const platform::Notification& note) {
    // Off the main thread the note is posted on as a copy, because the reference is good only for
    // this call. The counters and the alert are thus touched on the main thread only.
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<AddContactController> weak = std::static_pointer_cast<AddContactController>(shared_from_this());
        platform::RunLoop::main().post([weak, note] {
            if (const auto self = weak.lock()) self->shareFileDidFinishNotification(note);
        });
        return;
    }
    const auto* fileId = note.userInfo.find(FSMObjectKey);
    const auto* result = note.userInfo.find(FSMFileOperatorResultKey);
    // A failed file still counts in sendCount, so the alert comes after the last answer whatever
    // the outcomes: three files with one failure report 3 shared and 2 succeeded. A missing id, an
    // id of 0 or a missing result counts as failed.
    if (fileId && fileId->toInt() != 0 && result && result->toBool()) ++sendSucceed;
    ++sendCount;
    if (sendCount == static_cast<std::int64_t>(shareFiles.size())) {
        showAlert("", "分享" + std::to_string(sendCount) + "个文件,成功" + std::to_string(sendSucceed) + "个文件.", true);
        sendCount = 0;
        sendSucceed = 0;
    }
}

void AddContactController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t) {
    // Only the result alert closes the screen. The reset may release the alert, so the parameter
    // must not be used after it.
    if (&alert != resultAlert_.get()) return;
    resultAlert_.reset();
    if (const auto owner = delegate.lock()) owner->AddContactResult(true);
    Util::dismissViewController(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), true);
    if (const auto share = shareDelegate.lock()) share->handleFinish();
}

// Only a result alert gets the screen as its delegate and is kept for the comparison in
// alertViewClickedButtonAtIndex; closing a format alert leaves the screen open.
void AddContactController::showAlert(const std::string& title, const std::string& message, bool result) {
    auto alert = std::make_shared<platform::ui::AlertView>(title, message, "确定");
    if (result) {
        alert->setDelegate(std::static_pointer_cast<AddContactController>(shared_from_this()));
        resultAlert_ = alert;
    }
    alert->show();
}

// --- Table

std::int64_t AddContactController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(shareFiles.size());
}

std::shared_ptr<platform::ui::TableViewCell> AddContactController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, "Cell");
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    // at() throws on a row outside the list. A null entry sets an empty text, so a reused cell
    // does not keep another file's name.
    const auto& file = shareFiles.at(static_cast<std::size_t>(path.row));
    cell->textLabel()->setText(file ? file->fileName : "");
    return cell;
}

std::optional<std::string> AddContactController::tableViewTitleForHeaderInSection(platform::ui::TableView&, std::int64_t) {
    return std::string("准备分享的文件");
}
