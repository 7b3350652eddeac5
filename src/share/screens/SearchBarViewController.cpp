/*
 * Builds the bar's layout in code, styles it for one of two modes and turns edits into delegate
 * calls. Each non-empty edit goes to handleSearchForTerm, which either checks a typed mobile
 * number or reads the address book and filters it; both ways fill searchArr and hand it to the
 * owner through HasDataUpdate. An emptied field is reported through NotDataUpdate instead. The
 * mode flags are read while the view loads as well as on later edits, so they have to be set
 * before the view is first used.
 */
#include "share/screens/SearchBarViewController.h"

#include "contacts/phone/PhoneNumber.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(SearchBarViewController, "SearchBarViewController", "UIViewController");

using platform::Color;
using platform::Rect;

namespace {

constexpr const char* kCustomContactName = "自定义联系人";
constexpr std::size_t kMobileLength = 11;

// Centres the bar in a 320 x 44 root: 7 + 306 + 7 across and 7 + 30 + 7 down. The bar takes the
// container's bounds, not its frame, so it starts at 0,0 inside it. Both outlets are set here, and
// viewDidLoad uses them without a null check.
CV_REGISTER_NIB("SearchBarViewController", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, 320, 44));
    auto container = std::make_shared<platform::ui::View>(Rect(7, 7, 306, SearchBarViewController::kBarHeight));
    container->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    auto bar = std::make_shared<platform::ui::SearchBar>(container->bounds());
    bar->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    container->addSubview(bar);
    root->addSubview(container);
    if (const auto screen = std::dynamic_pointer_cast<SearchBarViewController>(owner)) {
        screen->tsearchBar = bar;
        screen->searchView = container;
    }
    return platform::ui::Nib::Objects{root};
});

}  // namespace

SearchBarViewController::SearchBarViewController() : ViewController("SearchBarViewController") {}

std::shared_ptr<SearchBarViewController> SearchBarViewController::initSearchBarView() {
    return std::make_shared<SearchBarViewController>();
}

void SearchBarViewController::viewDidLoad() {
    view()->setBackgroundColor(Color::white(245.0 / 255));
    tsearchBar->setDelegate(std::static_pointer_cast<SearchBarViewController>(shared_from_this()));
    if (bNotSearchData) {
        tsearchBar->setPlaceholder(" 请输入手机号");
        const auto& field = tsearchBar->textField();
        field->setTextColor(Color::white(0.2));
        field->setBackgroundColor(Color::white());
        field->setLeftView(nullptr);
        field->setRightView(nullptr);
        field->setBorderStyle(platform::ui::TextBorderStyle::None);
        field->setReturnKeyType(platform::ui::ReturnKeyType::Done);
        field->setTextAlignment(platform::TextAlignment::Left);
        tsearchBar->setBackgroundImage(platform::Image::named("searchbar_bgImg.png"));
    } else {
        tsearchBar->setPlaceholder("搜索");
        tsearchBar->setSearchIconImage(platform::Image::named("searchGroup.png"));
    }
    tsearchBar->setShowsScopeBar(false);
    // The height is fixed before the plain background below is made, because that image is drawn
    // at frame.size.
    Rect frame = tsearchBar->frame();
    frame.size.height = kBarHeight;
    tsearchBar->setFrame(frame);
    if (!bNotSearchData)
        tsearchBar->setBackgroundImage(platform::Image::fromColor(Color::white(245.0 / 255), frame.size));
    searchView->setBackgroundColor(Color::white(245.0 / 255));
    // The radius follows the bar's width: 306 points give about 6.1.
    searchView->layer()->setCornerRadius(frame.width() * 0.02);
    searchArr.clear();
    // Editing starts once the owner has put the bar on screen.
    if (bNotSearchData) {
        const std::weak_ptr<SearchBarViewController> weak =
            std::static_pointer_cast<SearchBarViewController>(shared_from_this());
        // A weak reference is posted so that a screen closed before the run loop gets to the block
        // is not kept alive by it.
        platform::RunLoop::main().post([weak] {
            if (const auto self = weak.lock()) self->tsearchBar->textField()->becomeFirstResponder();
        });
    }
}

void SearchBarViewController::SetSearchKeyEmpty() {
    tsearchBar->setText("");
    tsearchBar->textField()->becomeFirstResponder();
}

// Returning false keeps the keyboard away and turns the tap into a request to the owner. The
// cancel button is asked for before its colour is set, and is skipped if the bar has none.
bool SearchBarViewController::searchBarShouldBeginEditing(platform::ui::SearchBar& bar) {
    if (!bCanSearch) {
        if (const auto owner = delegate.lock()) owner->searchPushViewController();
        return false;
    }
    bar.setShowsCancelButton(true, true);
    if (const auto& cancel = bar.cancelButton()) cancel->setTitleColor(Color::white(0.2));
    return true;
}

void SearchBarViewController::searchBarCancelButtonClicked(platform::ui::SearchBar& bar) {
    bar.setShowsCancelButton(false, true);
    bar.resignFirstResponder();
}

// The number check only adds a toast; editing ends whether or not the number passes.
void SearchBarViewController::searchBarSearchButtonClicked(platform::ui::SearchBar& bar) {
    if (bNotSearchData) {
        if (!Util::isTelephone(typedMobileNumber(bar.text()))) showNumberToast();
    }
    bar.resignFirstResponder();
}

void SearchBarViewController::searchBarTextDidChange(platform::ui::SearchBar&, const std::string& text) {
    if (text.empty()) {
        if (const auto owner = delegate.lock()) owner->NotDataUpdate();
        return;
    }
    handleSearchForTerm(text);
}

void SearchBarViewController::handleSearchForTerm(const std::string& text) {
    if (bNotSearchData) {
        // Read without its separators and country code; what was typed stays for the person to go on
        // or correct it.
        const std::string number = typedMobileNumber(text);
        const std::size_t length = platform::text::utf16Length(number);
        // A number still being typed is passed over in silence. Ten digits give neither a toast
        // nor a delegate call.
        if (length < kMobileLength) return;
        if (!Util::isTelephone(number)) {
            // The toast comes at exactly 11 characters, so it does not return with every further
            // key. A twelfth digit is refused quietly here, and the search button still checks it.
            if (length == kMobileLength) showNumberToast();
            return;
        }
        auto custom = std::make_shared<PersonContact>();
        custom->personName = kCustomContactName;
        custom->contactNumber = number;
        // The list is replaced, not extended, so the owner gets one entry however often the number
        // is edited.
        searchArr = {custom};
        if (const auto owner = delegate.lock()) owner->HasDataUpdate(searchArr);
        return;
    }
    const std::weak_ptr<SearchBarViewController> weak =
        std::static_pointer_cast<SearchBarViewController>(shared_from_this());
    auto reader = std::make_shared<CheckContanctsTel>();
    // The text is captured by value because the parameter is a reference that need not outlive
    // this call. The weak reference lets the result be dropped once the screen is gone.
    auto done = [weak, text](const ContactIndex& index) {
        const auto self = weak.lock();
        if (!self) return;
        self->searchArr = CheckContanctsTel::searchContacts(text, getAllPersonFromArr(index));
        if (const auto owner = self->delegate.lock()) owner->HasDataUpdate(self->searchArr);
    };
    if (bisMail)
        reader->readIdxContactsEmailWithBlock(done);
    else
        reader->readIdxContactsTelWithBlock(done);
}

// Joins the groups in the index's own order and keeps the order inside each. Nothing is merged: a
// person listed under two keys appears twice, and an empty index gives an empty list.
PersonContactList SearchBarViewController::getAllPersonFromArr(const ContactIndex& index) {
    PersonContactList all;
    for (const auto& [letter, people] : index) all.insert(all.end(), people.begin(), people.end());
    return all;
}

void SearchBarViewController::showNumberToast() {
    // Without a window to hold it, the toast is skipped.
    if (const auto window = Util::mainMaskWinodow()) CloudToast::makeFailToast(window, "请输入正确的手机号码");
}
