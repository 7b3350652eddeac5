/*
 * Copies the address book's people when it is made and shows them in a table, whose controller is
 * the root of the navigation stack. The list keeps no data of its own: rows, texts and picks read
 * the picker's vector, so a row number is an index into it. A tapped row goes through pickPerson()
 * by id, the path a caller in code takes too, and on to the delegate. Cancelling also just tells
 * the delegate; closing the picker is left to it.
 */
#include "platform/ui/people_picker.h"

#include "platform/graphics/color.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

namespace platform::ui {

// The list of people: one row a person.
class PeoplePickerNavigationController::List : public ViewController,
                                                public TableViewDataSource,
                                                public TableViewDelegate {
public:
    explicit List(PeoplePickerNavigationController& picker) : picker_(picker) {
        setTitle("所有联系人");
        // Keeps the content from extending under the bars, so the first row starts below the
        // navigation bar.
        setEdgesForExtendedLayout(RectEdgeNone);
    }

    void viewDidLoad() override {
        const auto& root = view();
        root->setBackgroundColor(Color::white());
        // Decided once, when the view loads. No people can mean an empty book or no access, so the
        // authorization status picks the text, and no table is made.
        if (picker_.people().empty()) {
            auto label = std::make_shared<Label>(Rect(0, root->bounds().height() / 3, root->bounds().width(), 40));
            label->setText(AddressBook::shared().authorizationStatus() == AddressBook::Authorized ? "没有联系人"
                                                                                                  : "此应用程序无权访问您的通讯录");
            label->setTextAlignment(TextAlignment::Center);
            label->setAutoresizingMask(View::FlexibleWidth);
            root->addSubview(label);
            return;
        }
        table_ = std::make_shared<TableView>(root->bounds());
        table_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        // Works because the view loads after make_shared has returned; in the constructor
        // shared_from_this() would throw.
        const auto self = std::dynamic_pointer_cast<List>(shared_from_this());
        table_->setDataSource(self);
        table_->setDelegate(self);
        root->addSubview(table_);
    }

    std::int64_t tableViewNumberOfRowsInSection(TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(picker_.people().size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        // A reused cell still carries another person's text, so the text below is set on every
        // call, not just for new cells.
        auto cell = table.dequeueReusableCell("Person");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Person");
        const auto& person = picker_.people().at(static_cast<std::size_t>(path.row));
        const std::string name = person.compositeName();
        // The name, else the first phone number, else "无姓名"; phones is tested first because
        // front() on an empty vector is undefined.
        cell->textLabel()->setText(name.empty() ? (person.phones.empty() ? "无姓名" : person.phones.front().number) : name);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) override {
        table.deselectRowAtIndexPath(path, false);
        picker_.pickPerson(picker_.people().at(static_cast<std::size_t>(path.row)).id);
    }

private:
    // A plain reference, since the picker owns the list through its stack and a shared pointer
    // back would form a cycle. The list must not be used once the picker is gone.
    PeoplePickerNavigationController& picker_;
    std::shared_ptr<TableView> table_;
};

PeoplePickerNavigationController::PeoplePickerNavigationController() : people_(AddressBook::shared().people()) {
    auto list = std::make_shared<List>(*this);
    list->navigationItem()->setRightBarButtonItem(
        std::make_shared<BarButtonItem>("取消", BarButtonItemStyle::Plain, [this](BarButtonItem&) { cancel(); }));
    pushViewController(list, false);
}

PeoplePickerNavigationController::~PeoplePickerNavigationController() = default;

void PeoplePickerNavigationController::setPeoplePickerDelegate(
    const std::shared_ptr<PeoplePickerNavigationControllerDelegate>& delegate) {
    delegate_ = delegate;
}

bool PeoplePickerNavigationController::pickPerson(std::int64_t id) {
    for (const auto& person : people_) {
        if (person.id != id) continue;
        const auto keep = shared_from_this();   // the delegate may close the picker
        if (const auto delegate = delegate_.lock()) delegate->peoplePickerShouldContinueAfterSelectingPerson(*this, person);
        // True says that the id is listed, even when no delegate is there to hear of it.
        return true;
    }
    return false;
}

void PeoplePickerNavigationController::cancel() {
    // Needs a picker owned by a shared pointer; the reference lasts until the callback has
    // returned.
    const auto keep = shared_from_this();
    if (const auto delegate = delegate_.lock()) delegate->peoplePickerNavigationControllerDidCancel(*this);
}

}  // namespace platform::ui
