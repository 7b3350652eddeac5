/*
 * Runs the address-book pickers as one table with two modes. In index mode the rows come from
 * dataSource, in titled sections with check marks; in search mode they come from flatSource, a
 * flat list of matches or one hand-typed entry. loadDataSource switches modes and starts a reading
 * while contactArr is empty; the reading ends in didReadContacts, which also fills the list that
 * searches run over. Picks from both modes gather in selectArr, and confirmAction turns them into
 * a share request whose answer arrives in shareFileResponse.
 */
#include "contacts/screens/SelectContactBaseViewCtr.h"

#include <algorithm>

#include "CloudAPI/Classes/CloudAPI.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "contacts/screens/ContactViewController.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(SelectContactBaseViewCtr, "SelectContactBaseViewCtr", "CloudBaseController");
CV_REGISTER_CLASS(SelectEmailViewController, "SelectEmailViewController", "SelectContactBaseViewCtr");
CV_REGISTER_CLASS(SelectTelViewController, "SelectTelViewController", "SelectEmailViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// The gap left above the table. viewDidLoad sizes the search bar from the table's top edge, so a
// change here moves the table and resizes the bar together.
constexpr double kSearchBand = 44;
constexpr double kBottomBar = 44;
constexpr const char* kNoName = "无名字";

// The constructor passes this same name to its base, so the two strings must stay equal. The table
// is 460 - 44 - 44 = 372 high and ends at 416, where the bottom bar begins; the masks stretch both
// from this 320 by 460 base.
CV_REGISTER_NIB("SelectContactBaseViewCtr", [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 460));
    root->setBackgroundColor(Color::white());
    auto table = std::make_shared<platform::ui::TableView>(Rect(0, kSearchBand, 320, 460 - kSearchBand - kBottomBar));
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto bottom = std::make_shared<View>(Rect(0, 460 - kBottomBar, 320, kBottomBar));
    bottom->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    bottom->setBackgroundColor(Color::white(0.96));
    root->addSubview(table);
    root->addSubview(bottom);
    // viewDidLoad uses dataTableView without a null check, so the views must be handed to the
    // screen here, before it runs.
    if (const auto screen = std::dynamic_pointer_cast<SelectContactBaseViewCtr>(owner)) {
        screen->dataTableView = table;
        screen->bottomView = bottom;
    }
    return platform::ui::Nib::Objects{root};
});

// The title of the confirm button: 0 gives "确定", 3 gives "确定(3)".
std::string countedTitle(std::size_t count) {
    if (count == 0) return "确定";
    return std::string("确定") + "(" + std::to_string(count) + ")";
}

}  // namespace

SelectContactBaseViewCtr::SelectContactBaseViewCtr() : CloudBaseController("SelectContactBaseViewCtr") {
    setPreferredContentSize({450, 400});
}

SelectContactBaseViewCtr::~SelectContactBaseViewCtr() = default;

void SelectContactBaseViewCtr::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    isSearch = false;
    tIndex = 0;
    if (const auto title = _getViewTitle()) setTitle(*title);
    rightButton = getBarButton();
    navigationItem()->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(rightButton));
    // shared_from_this needs an object already owned by a shared_ptr, which is why the delegates
    // are connected here and not in the constructor.
    const auto self = std::static_pointer_cast<SelectContactBaseViewCtr>(shared_from_this());
    searchBar = std::make_shared<platform::ui::SearchBar>(Rect(0, 0, dataTableView->frame().width(), dataTableView->frame().minY()));
    searchBar->setPlaceholder("搜索");
    searchBar->textField()->setKeyboardType(platform::ui::KeyboardType::Default);
    searchBar->setShowsScopeBar(false);
    searchBar->setAlpha(0.9);
    searchBar->setAutoresizingMask(View::FlexibleWidth);
    searchBar->setDelegate(self);
    view()->addSubview(searchBar);
    selectArr.clear();
    customArr.clear();
    dataTableView->setDataSource(self);
    dataTableView->setDelegate(self);
    idxArray = {""};
    // emplace_back(1, letter) makes a string of one character. All 26 letters are listed whether
    // or not the contacts have a section for each; tableViewSectionForSectionIndexTitle deals with
    // a letter that has none.
    for (char letter = 'A'; letter <= 'Z'; ++letter) idxArray.emplace_back(1, letter);
}

std::shared_ptr<platform::ui::Button> SelectContactBaseViewCtr::getBarButton() {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 80, 30));
    if (const auto title = _getRightItemTitle()) {
        button->setTitle(*title);
        button->setBackgroundColor(Color::rgb(59, 143, 229));
    } else {
        button->setTitle("确定");
        button->setTitleColor(Util::defaultNavigationTitleColor());
        button->setTintColor(Util::defaultNavigationBarColor());
    }
    // The screen owns the button through rightButton, so a strong pointer in the action would form
    // a cycle and neither would be released.
    const std::weak_ptr<SelectContactBaseViewCtr> weak = std::static_pointer_cast<SelectContactBaseViewCtr>(shared_from_this());
    button->addAction("confirmAction", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          if (const auto self = weak.lock()) self->confirmAction();
                      });
    return button;
}

void SelectContactBaseViewCtr::setBtnName(std::size_t count) {
    if (rightButton) rightButton->setTitle(countedTitle(count));
}

void SelectContactBaseViewCtr::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    const auto self = std::static_pointer_cast<platform::ui::ViewController>(shared_from_this());
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(self, false, Util::defaultNavigationBarImage(),
                                                                   Util::defaultNavigationBarImage());
    if (platform::Device::isTablet())
        if (const auto nav = navigationController()) nav->navigationBar()->setTranslucent(false);
    // Despite its name, the flag is false until the first appearance and true afterwards. Coming
    // back to the screen therefore does not reload the list, and the mode and the picks stay as
    // they were.
    if (!isFirstLoad) {
        loadDataSource(true);
        isFirstLoad = true;
    }
}

void SelectContactBaseViewCtr::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    // The bar belongs to the navigation controller and is shared with its other screens, so the
    // setting made in viewWillAppear is turned back here.
    if (platform::Device::isTablet())
        if (const auto nav = navigationController()) nav->navigationBar()->setTranslucent(true);
}

unsigned SelectContactBaseViewCtr::supportedInterfaceOrientations() const {
    return platform::Device::isTablet() ? platform::ui::InterfaceOrientationMaskLandscape
                                        : platform::ui::InterfaceOrientationMaskPortrait;
}

// Every change of mode goes through here, because the table callbacks choose their source by
// isSearch: flag, source and reload have to change together. Index mode also sets tIndex back to
// the first section.
void SelectContactBaseViewCtr::loadDataSource(bool index) {
    // An empty contactArr counts as not read yet, so a reading that found nobody is started again
    // by the next switch to index mode.
    if (contactArr.empty() && index) {
        isSearch = false;
        tIndex = 0;
        if (!indicatorView) {
            indicatorView = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
            indicatorView->setFrame(Rect(0, 0, 30, 30));
            indicatorView->setCenter(view()->bounds().center());
            indicatorView->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin |
                                               View::FlexibleTopMargin | View::FlexibleBottomMargin);
            view()->addSubview(indicatorView);
        }
        indicatorView->startAnimating();
        _getDataSource();
        // There is nothing to show yet; didReadContacts reloads the table when the sections
        // arrive.
        return;
    }
    if (index) {
        isSearch = false;
        tIndex = 0;
        dataSource = contactArr;
    } else {
        isSearch = true;
        // handleSearchForTerm fills customArr only when searchArr is empty, so the two lists do
        // not compete. If both are empty, the table shows no rows.
        flatSource = customArr.empty() ? searchArr : customArr;
    }
    dataTableView->reloadData();
}

// Ends a reading. allPersons is rebuilt from contactArr, so contactArr must be replaced first;
// otherwise searches would run over the previous contacts. isSearch is left alone, so the reload
// draws whichever mode is current.
void SelectContactBaseViewCtr::didReadContacts(const ContactIndex& index) {
    contactArr = index;
    dataSource = index;
    setTheAllPersonArr();
    if (indicatorView) indicatorView->stopAnimating();
    dataTableView->reloadData();
}

void SelectContactBaseViewCtr::setTheAllPersonArr() {
    allPersons.clear();
    // Copies the pointers, not the contacts, in section order: sections of 2 and 3 people give 5
    // entries, and a person listed in two sections appears twice.
    for (const auto& [title, people] : contactArr) allPersons.insert(allPersons.end(), people.begin(), people.end());
}

// Returns null for a position outside the sections. Callers pass signed path values: -1 converts
// to the largest std::size_t and so fails the range check as well.
std::shared_ptr<PersonContact> SelectContactBaseViewCtr::getPerson(const ContactIndex& sections, std::size_t section,
                                                                   std::size_t row) {
    if (section >= sections.size() || row >= sections[section].second.size()) return nullptr;
    return sections[section].second[row];
}

void SelectContactBaseViewCtr::handleSearchForTerm(const std::string& text) {
    // Leaves the former search first and, if no contacts are loaded, starts a reading. The closing
    // loadDataSource(false) then sets search mode again with the new results.
    loadDataSource(true);
    searchArr = CheckContanctsTel::searchContacts(text, allPersons);
    // Cleared on each search, so an entry typed earlier cannot hide the new matches. Only text
    // without a match is offered to the picker's own check: an acceptable address or number
    // becomes a single row, anything else leaves the list empty.
    customArr.clear();
    if (searchArr.empty())
        if (auto custom = createCustomPsrsonWithSearchItem(text)) customArr.push_back(std::move(custom));
    loadDataSource(false);
}

std::int64_t SelectContactBaseViewCtr::numberOfSectionsInTableView(platform::ui::TableView&) {
    return isSearch ? 1 : static_cast<std::int64_t>(dataSource.size());
}

std::int64_t SelectContactBaseViewCtr::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) {
    if (isSearch) return static_cast<std::int64_t>(flatSource.size());
    const auto index = static_cast<std::size_t>(section);
    return index < dataSource.size() ? static_cast<std::int64_t>(dataSource[index].second.size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> SelectContactBaseViewCtr::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
    // A reused cell still carries the state of its former row, so the text, the visibility of the
    // check box and its tick are all set again below.
    auto cell = std::dynamic_pointer_cast<SpaceContactCell>(table.dequeueReusableCell("SpaceContactCell"));
    if (!cell) cell = platform::ui::Nib::instantiate<SpaceContactCell>("SpaceContactCell", shared_from_this());
    const auto person = isSearch ? (static_cast<std::size_t>(path.row) < flatSource.size() ? flatSource[path.row] : nullptr)
                                 : getPerson(dataSource, path.section, path.row);
    if (!person) return cell;
    cell->showContact(*person);
    cell->checkboxBtn->setHidden(isSearch);
    // Pointers are compared, not names or numbers: another PersonContact object with the same
    // number does not count as picked.
    cell->checkboxBtn->setSelected(!isSearch && std::find(selectArr.begin(), selectArr.end(), person) != selectArr.end());
    return cell;
}

std::optional<std::string> SelectContactBaseViewCtr::tableViewTitleForHeaderInSection(platform::ui::TableView&,
                                                                                      std::int64_t section) {
    if (isSearch) return std::string();
    const auto index = static_cast<std::size_t>(section);
    return index < dataSource.size() ? dataSource[index].first : std::string();
}

std::vector<std::string> SelectContactBaseViewCtr::sectionIndexTitlesForTableView(platform::ui::TableView&) {
    return isSearch ? std::vector<std::string>{} : idxArray;
}

std::int64_t SelectContactBaseViewCtr::tableViewSectionForSectionIndexTitle(platform::ui::TableView&,
                                                                          const std::string& title, std::int64_t) {
    // A title without a section leaves tIndex at the last match. With sections A, C and D, tapping
    // C gives 1, and tapping B next gives 1 again, so the list stays at C.
    for (std::size_t section = 0; section < dataSource.size(); ++section)
        if (dataSource[section].first == title) {
            tIndex = section;
            break;
        }
    return static_cast<std::int64_t>(tIndex);
}

// In index mode a tap toggles the pick; in search mode a tap on a match adds it and returns to the
// index. A tap on the hand-typed row changes nothing, since confirmAction takes that entry from
// customArr by itself.
void SelectContactBaseViewCtr::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                              const platform::ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    if (!isSearch) {
        const auto person = getPerson(dataSource, path.section, path.row);
        const auto cell = std::dynamic_pointer_cast<SpaceContactCell>(table.cellForRowAtIndexPath(path));
        if (person && cell) {
            // The box is flipped first and its new state decides between adding and removing. This
            // relies on tableViewCellForRowAtIndexPath having drawn the tick from selectArr.
            cell->checkboxBtn->setSelected(!cell->checkboxBtn->isSelected());
            if (cell->checkboxBtn->isSelected()) {
                if (std::find(selectArr.begin(), selectArr.end(), person) == selectArr.end()) selectArr.push_back(person);
            } else {
                std::erase(selectArr, person);
            }
        }
    } else if (customArr.empty()) {
        const auto index = static_cast<std::size_t>(path.row);
        if (index < flatSource.size()) {
            const auto person = flatSource[index];
            // Tapping a match that is already picked keeps it picked and adds no second entry, so
            // one person is not sent twice through the same object.
            if (std::find(selectArr.begin(), selectArr.end(), person) == selectArr.end()) selectArr.push_back(person);
            isSearch = false;
            searchBar->resignFirstResponder();
            // The reload draws the full index again, now with the tick on the row whose pointer
            // was just added.
            loadDataSource(true);
        }
    }
    // Counts selectArr only: with two picks and a hand-typed entry showing, the button reads
    // "确定(2)".
    setBtnName(selectArr.size());
}

void SelectContactBaseViewCtr::searchBarTextDidChange(platform::ui::SearchBar&, const std::string& text) {
    // Runs on each change of the text, so deleting the last character brings the index back
    // without a tap on cancel.
    if (!text.empty())
        handleSearchForTerm(text);
    else
        loadDataSource(true);
}

void SelectContactBaseViewCtr::searchBarSearchButtonClicked(platform::ui::SearchBar& bar) { bar.resignFirstResponder(); }

void SelectContactBaseViewCtr::searchBarCancelButtonClicked(platform::ui::SearchBar& bar) {
    loadDataSource(true);
    bar.resignFirstResponder();
}

// --- SelectEmailViewController

void SelectEmailViewController::viewDidLoad() {
    callSuper(typeid(SelectContactBaseViewCtr), "viewDidLoad", [&] { SelectContactBaseViewCtr::viewDidLoad(); });
    Rect frame = dataTableView->frame();
    // The table takes over the room of the hidden bottom bar: at the base size 372 + 44 = 416,
    // which reaches from 44 to the lower edge at 460. Its top edge stays, so the search bar above
    // it still fits.
    frame.size.height += bottomView->frame().height();
    dataTableView->setFrame(frame);
    bottomView->setHidden(true);
}

void SelectEmailViewController::_getDataSource() {
    // A weak pointer lets the picker go away while the contacts are being read; the result is then
    // dropped.
    const std::weak_ptr<SelectContactBaseViewCtr> weak = std::static_pointer_cast<SelectContactBaseViewCtr>(shared_from_this());
    CheckContanctsTel().readIdxContactsEmailWithBlock([weak](const ContactIndex& index) {
        if (const auto self = weak.lock()) self->didReadContacts(index);
    });
}

std::shared_ptr<PersonContact> SelectEmailViewController::createCustomPsrsonWithSearchItem(const std::string& text) {
    // Null means no row is offered. Since this runs on each text change, the row appears only once
    // the typed text passes as a mail address.
    if (!Util::isEmailNumber(text)) return nullptr;
    auto person = std::make_shared<PersonContact>();
    person->personName = kNoName;
    person->contactNumber = text;
    return person;
}

void SelectEmailViewController::confirmAction() {
    // A hand-typed entry takes precedence and goes out alone; the picks are used only when there
    // is none. Both branches are members of the same type, so the reference binds to the member
    // itself and no list is copied.
    const PersonContactList& chosen = !customArr.empty() ? customArr : selectArr;
    if (chosen.empty()) {
        Util::showAlertWithTitleCancelButtonTitle("请添加分享联系人", std::string(), "确定");
        return;
    }
    share(chosen, sharesToMobiles());
}

void SelectEmailViewController::shareEmailMemberList(const PersonContactList& list) { share(list, false); }

void SelectEmailViewController::shareMobileMemberList(const PersonContactList& list) { share(list, true); }

// Sends one request for the whole list, in list order. The numbers fill either the mobile or the
// mail argument and the other stays nullopt. Entries must not be null, as each is dereferenced.
void SelectEmailViewController::share(const PersonContactList& list, bool mobiles) {
    if (list.empty()) return;
    std::vector<std::string> numbers;
    for (const auto& person : list) numbers.push_back(person->contactNumber);
    // CADelegateShareFile is a separate base class, so reaching it from shared_from_this needs a
    // dynamic cast across the hierarchy.
    const auto self = std::dynamic_pointer_cast<CADelegateShareFile>(shared_from_this());
    if (mobiles)
        CloudAPI::instance().shareFile(fileId, numbers, std::nullopt, self);
    else
        CloudAPI::instance().shareFile(fileId, std::nullopt, numbers, self);
}

void SelectEmailViewController::shareFileResponse(CloudAPITask&, std::int64_t, const CloudAPIError& error) {
    // A recipient the service does not know: its own words say which.
    showResult(error.code, error.code == kNoSuchUser ? error.localizedDescription() : std::string());
    // Only a share that succeeded earns the coin; an error code of any kind skips it.
    if (error.code == 0) FlowMarketingManager::instance().grantCoin();
}

void SelectEmailViewController::showResult(std::int64_t code, const std::string& reason) {
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<SelectEmailViewController> weak =
            std::static_pointer_cast<SelectEmailViewController>(shared_from_this());
        // code and reason are captured by value because the block runs after this call has
        // returned. A picker that is gone by then shows nothing.
        platform::DispatchQueue::main()->async([weak, code, reason] {
            if (const auto self = weak.lock()) self->showResult(code, reason);
        });
        return;
    }
    const auto window = Util::mainWindow();
    if (code != 0) {
        // The limit code has its own text and ignores reason. Otherwise an empty reason gives the
        // plain failure text and a filled one is appended: 6106 shows the limit, 2006 shows
        // "分享失败：" with the service's words, and other codes from shareFileResponse show "分享失败".
        if (window) CloudToast::makeFailToast(window, code == kShareOverLimitedNumber ? std::string("您今天分享的次数已达上限")
                                                                     : reason.empty() ? std::string("分享失败")
                                                                                      : "分享失败：" + reason);
        // A failure leaves the picker open with its picks, so the user can confirm again.
        return;
    }
    if (window) CloudToast::makeOKToast(window, "分享成功");
    // The picker closes only after success: on a tablet by dismissing the modal, elsewhere by
    // popping the navigation stack.
    if (platform::Device::isTablet())
        CustomModal::dismissCustomModal();
    else if (const auto nav = navigationController())
        nav->popViewController(true);
}

// --- SelectTelViewController

void SelectTelViewController::_getDataSource() {
    const std::weak_ptr<SelectContactBaseViewCtr> weak = std::static_pointer_cast<SelectContactBaseViewCtr>(shared_from_this());
    // Differs from the mail picker only in the reader it calls; the result takes the same path
    // through didReadContacts.
    CheckContanctsTel().readIdxContactsTelWithBlock([weak](const ContactIndex& index) {
        if (const auto self = weak.lock()) self->didReadContacts(index);
    });
}

std::shared_ptr<PersonContact> SelectTelViewController::createCustomPsrsonWithSearchItem(const std::string& text) {
    // Only text that passes as a telephone number becomes an entry. It then travels in
    // contactNumber, the same field that holds the address in the mail picker, so share needs no
    // separate case.
    if (!Util::isTelephone(text)) return nullptr;
    auto person = std::make_shared<PersonContact>();
    person->personName = kNoName;
    person->contactNumber = text;
    return person;
}
