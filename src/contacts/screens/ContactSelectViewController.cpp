/*
 * Shares one file with the contacts a user picks. Search results go into the list, a pick there
 * travels through ContactController to the screen, and the screen adds a chip to the strip, whose
 * content is what the confirm button sends. Removing a contact takes away the chip and also clears
 * the choice in the list. The flag bCanShare keeps the button to one share at a time: rightBun
 * clears it and showResult sets it again on the main thread. The mode flags must be set before the
 * view loads, since the child controllers copy them while being built.
 */
#include "contacts/screens/ContactSelectViewController.h"

#include "CloudAPI/Classes/CloudAPI.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/window.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(ContactSelectViewController, "ContactSelectViewController", "CloudBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// The root view is built in code under the nib's name. The 320 by 460 frame is a starting size;
// later layout reads view()->bounds().
CV_REGISTER_NIB("ContactSelectViewController", [](const std::shared_ptr<platform::Object>&) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 460));
    root->setBackgroundColor(Color::white());
    return platform::ui::Nib::Objects{root};
});

// "确定", or "确定(n)".
std::string confirmTitle(std::size_t count) {
    // A zero count drops the brackets instead of showing (0); three chosen contacts give 确定(3).
    if (count == 0) return "确定";
    return std::string("确定") + "(" + std::to_string(count) + ")";
}

}  // namespace

// --- ContactController

std::shared_ptr<ContactController> ContactController::initContactController(std::optional<ContactIndex> sections,
                                                                           std::shared_ptr<PersonContact> contact) {
    // Only stores the inputs. No list exists until getContantListView runs, so the delegate and
    // the mode flags can still be set in between.
    auto controller = std::make_shared<ContactController>();
    controller->allController = std::move(sections);
    controller->selectContact = std::move(contact);
    return controller;
}

// Builds a new list controller on each call and copies the mode flags into it, so both flags must
// be set beforehand; a setter called later does not reach a list already built. shared_from_this
// needs this object to be owned by a shared_ptr, which initContactController provides.
std::shared_ptr<View> ContactController::getContantListView() {
    contactViewController = ContactViewController::initContactView(allController, selectContact);
    contactViewController->delegate = shared_from_this();
    contactViewController->setBisMail(bIsMailaddress);
    contactViewController->setBNeedLoadData(bIsCustomContact);
    return contactViewController->view();
}

void ContactController::reloadData(bool reload) {
    if (contactViewController) contactViewController->loadDataSource(reload);
}

void ContactController::reloadSelectContacts(const PersonContactList& list) {
    if (contactViewController) contactViewController->loadSetData(list);
}

std::optional<PersonContactList> ContactController::getSetlectContacts() const {
    // Before the list is built the answer is nullopt rather than an empty selection.
    if (!contactViewController) return std::nullopt;
    return contactViewController->getSetlectArrayData();
}

std::optional<ContactIndex> ContactController::getAllContacts() const {
    if (!contactViewController) return std::nullopt;
    return contactViewController->getAllArrayData();
}

void ContactController::cancelSelectContact(const std::shared_ptr<PersonContact>& contact) {
    if (contactViewController) contactViewController->removeSelectMemberObject(contact);
}

void ContactController::removeAllData() {
    if (contactViewController) contactViewController->removeAllData();
}

// Passes a pick in the list up to the host. If the host is already gone, the lock fails and the
// event is dropped.
void ContactController::addSelectObject(const std::shared_ptr<PersonContact>& contact) {
    if (const auto owner = contactDelegate.lock()) owner->didSelectContact(contact);
}

void ContactController::removeSelectObject(const std::shared_ptr<PersonContact>& contact) {
    if (const auto owner = contactDelegate.lock()) owner->didCancelSelectContact(contact);
}

// --- ContactSelectViewController

ContactSelectViewController::ContactSelectViewController() : CloudBaseController("ContactSelectViewController") {
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
}

// The list controller is made first but its view is added last, so the subviews end up in the
// order strip, search bar, list. bCanShare turns true only after the parts that rightBun and
// showResult use have been created.
void ContactSelectViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("分享");
    createContactController();
    createLineLayoutController();
    createSearchBarController();
    if (contactView) view()->addSubview(contactView);
    bCanShare = true;
}

void ContactSelectViewController::createContactController() {
    contactCtrl = ContactController::initContactController(std::nullopt, selectObject);
    contactCtrl->contactDelegate = std::static_pointer_cast<ContactSelectViewController>(shared_from_this());
    contactCtrl->SetIsCustomContact(isCustomContact);
    contactCtrl->setisMailAddress(isMail);
    // Must come after the two setters, whose values it copies into the list, and before the next
    // step, because it creates the contactViewController that is added as a child.
    contactView = contactCtrl->getContantListView();
    addChildViewController(contactCtrl->contactViewController);
}

// The strip keeps its own height and takes the width of the view. It starts hidden and reserves no
// space: the search bar sits at y 0 until showStrip moves it down.
void ContactSelectViewController::createLineLayoutController() {
    lineLayoutCtrl = LineLayoutController::initLineLayoutController();
    lineLayoutCtrl->delegate = std::static_pointer_cast<ContactSelectViewController>(shared_from_this());
    lineLayoutView = lineLayoutCtrl->getLineLayoutView();
    Rect frame = lineLayoutView->frame();
    frame.size.width = view()->bounds().width();
    lineLayoutView->setFrame(frame);
    lineLayoutView->setAutoresizingMask(View::FlexibleWidth);
    lineLayoutView->setHidden(true);
    view()->addSubview(lineLayoutView);
}

void ContactSelectViewController::createSearchBarController() {
    searchBarCtrl = SearchBarController::initSearchBarController();
    searchBarCtrl->delegate = std::static_pointer_cast<ContactSelectViewController>(shared_from_this());
    searchBarCtrl->setSearchBarEnit(true);
    searchBarCtrl->setIsCustomContact(isCustomContact);
    searchBarCtrl->setisMailAddress(isMail);
    currentSearchBarCtrl = searchBarCtrl;
    tsearchBar = searchBarCtrl->getSearchBarView();
    // Without a bar view the controller is kept but nothing is laid out, and viewDidAppear then
    // starts the list at the top.
    if (!tsearchBar) return;
    Rect frame = tsearchBar->frame();
    frame.origin = {0, 0};
    frame.size.width = view()->bounds().width();
    tsearchBar->setFrame(frame);
    tsearchBar->setAutoresizingMask(View::FlexibleWidth);
    addChildViewController(searchBarCtrl->searchBar->controller());
    view()->addSubview(tsearchBar);
}

void ContactSelectViewController::createRightItem() {
    // Both viewWillAppear and setBtnName call this and either may come first. Keeping the existing
    // button also keeps its count title when the screen appears again.
    if (rightButton) return;
    rightButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 80, 50));
    rightButton->setTitle("确定");
    rightButton->titleLabel()->setFont(platform::Font::system(13));
    rightButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
    rightButton->setTitleColor(Util::defaultNavigationBtnColor());
    rightButton->setTintColor(Util::defaultNavigationBarColor());
    // The screen owns the button, so a strong capture in the button's action would form a cycle
    // and keep the screen alive.
    const std::weak_ptr<ContactSelectViewController> weak =
        std::static_pointer_cast<ContactSelectViewController>(shared_from_this());
    rightButton->addAction("rightBun", platform::ui::ControlEvents::TouchUpInside,
                           [weak](platform::ui::Control&, const platform::ui::Event*) {
                               if (const auto self = weak.lock()) self->rightBun();
                           });
}

void ContactSelectViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    if (const auto nav = navigationController()) nav->navigationBar()->setTranslucent(false);
    createRightItem();
    navigationItem()->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(rightButton));
}

// Fits the list below the search bar, using the bar's current bottom edge so that a strip already
// shown is counted. With a view 460 high and a bar ending at 44, the list gets y 44 and height
// 416.
void ContactSelectViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    if (!contactView) return;
    Rect frame = contactView->frame();
    frame.origin.y = tsearchBar ? tsearchBar->frame().maxY() : 0;
    frame.size.height = view()->bounds().height() - frame.origin.y;
    contactView->setFrame(frame);
}

// The strip, not the list, is the record of who is chosen, so a choice survives when the list is
// cleared or shows search results. A missing strip controller or a missing value counts as nobody
// chosen.
PersonContactList ContactSelectViewController::getSelectMember() const {
    return lineLayoutCtrl ? lineLayoutCtrl->getLineInContact().value_or(PersonContactList{}) : PersonContactList{};
}

void ContactSelectViewController::rightBun() {
    const auto chosen = getSelectMember();
    if (chosen.empty()) {
        Util::showAlertWithTitleCancelButtonTitle("请添加分享联系人", std::string("提示"), "确定");
        return;
    }
    if (!bCanShare) return;
    // Cleared before the request goes out, so a second tap is ignored until showResult sets it
    // back.
    bCanShare = false;
    shareMobileMemberList(chosen);
}

void ContactSelectViewController::shareMobileMemberList(const PersonContactList& list) {
    if (list.empty()) return;
    std::vector<std::string> numbers;
    for (const auto& contact : list) numbers.push_back(contact->contactNumber);
    const auto self = std::dynamic_pointer_cast<CADelegateShareFile>(shared_from_this());
    // The recipients fill one of two arguments and the other is nullopt: the second for mail, the
    // first for phone. Both kinds are read from contactNumber, so in mail mode that field has to
    // hold the mail address.
    if (isMail)
        CloudAPI::instance().shareFile(fileId, std::nullopt, numbers, self);
    else
        CloudAPI::instance().shareFile(fileId, numbers, std::nullopt, self);
}

// Passes the service's text on only for kNoSuchUser; other failures get the general wording. The
// coin is granted for code 0 alone.
void ContactSelectViewController::shareFileResponse(CloudAPITask&, std::int64_t, const CloudAPIError& error) {
    // A recipient the service does not know: its own words say which.
    showResult(error.code, error.code == kNoSuchUser ? error.localizedDescription() : std::string());
    if (error.code == 0) FlowMarketingManager::instance().grantCoin();
}

void ContactSelectViewController::showResult(std::int64_t code, const std::string& reason) {
    // Off the main thread the call posts itself there, with code and reason copied into the block.
    // The weak reference means that a screen closed in the meantime is neither kept alive nor
    // updated.
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<ContactSelectViewController> weak =
            std::static_pointer_cast<ContactSelectViewController>(shared_from_this());
        platform::DispatchQueue::main()->async([weak, code, reason] {
            if (const auto self = weak.lock()) self->showResult(code, reason);
        });
        return;
    }
    // Set for success and failure alike, so a failed share can be tried again.
    bCanShare = true;
    if (code == 0) {
        if (const auto window = Util::mainWindow()) CloudToast::makeOKToast(window, "分享成功");
        if (const auto nav = navigationController()) nav->popViewController(true);
        return;
    }
    if (searchBarCtrl) searchBarCtrl->setSearchCursor();
    // The limit code is tested first, so a reason is ignored in that case. Code 2006 with a text
    // shows 分享失败, a colon and that text; code 500 arrives without a reason and shows 分享失败 alone.
    if (const auto window = Util::mainWindow())
        CloudToast::makeFailToast(window, code == kShareOverLimitedNumber ? std::string("您今天分享的次数已达上限")
                                                                     : reason.empty() ? std::string("分享失败")
                                                                                      : "分享失败：" + reason);
    // The search field is activated again after 0.1 seconds below system version 9, otherwise
    // after the toast's default duration. The search controller is held weakly because the screen
    // may close before the delay ends.
    const double delay = platform::Device::systemVersionNumber() < 9.0 ? 0.1 : CloudToast::getDefaultToastDuration();
    const std::weak_ptr<SearchBarController> bar = searchBarCtrl;
    platform::RunLoop::main().postDelayed(delay, [bar] {
        if (const auto search = bar.lock()) search->activateSearchField();
    });
}

void ContactSelectViewController::setBtnName(std::size_t count) {
    createRightItem();
    rightButton->setTitle(confirmTitle(count));
}

void ContactSelectViewController::showStrip(bool shown) {
    // When the hidden state differs from the argument, the strip is already as wanted; returning
    // here keeps the offset from being applied twice. With a strip 60 high, showing moves the bar
    // from 0 to 60 and the list from 44 to 104, and cuts the list's height from 416 to 356. Hiding
    // adds -60 and restores these values.
    if (!lineLayoutView || lineLayoutView->isHidden() != shown) return;
    const double height = lineLayoutView->frame().height() * (shown ? 1 : -1);
    if (tsearchBar) {
        Rect frame = tsearchBar->frame();
        frame.origin.y += height;
        tsearchBar->setFrame(frame);
    }
    if (contactView) {
        Rect frame = contactView->frame();
        frame.origin.y += height;
        frame.size.height -= height;
        contactView->setFrame(frame);
    }
    lineLayoutView->setHidden(!shown);
}

// The chip is added before counting, so the button's number follows what the strip really holds.
void ContactSelectViewController::didSelectContact(const std::shared_ptr<PersonContact>& contact) {
    lineLayoutCtrl->addContact(contact);
    const std::size_t count = getSelectMember().size();
    setBtnName(count);
    if (count != 0) showStrip(true);
    // In the typed-number mode the list and the search key are emptied after a pick, ready for the
    // next number. The chosen contact stays in the strip.
    if (isCustomContact) {
        contactCtrl->removeAllData();
        searchBarCtrl->SetSearchKeyEmpty();
    }
}

// Reached from the list and from the member panel, so both places are updated whichever one
// started it.
void ContactSelectViewController::didCancelSelectContact(const std::shared_ptr<PersonContact>& contact) {
    lineLayoutCtrl->removeContact(contact);
    contactCtrl->cancelSelectContact(contact);
    const std::size_t count = getSelectMember().size();
    setBtnName(count);
    // The strip stays while a chip is left: going from 2 to 1 changes only the title, going from 1
    // to 0 hides it.
    if (count == 0) showStrip(false);
}

void ContactSelectViewController::handleTapGesture(const std::shared_ptr<PersonContact>& contact) {
    initMemberInfoView(contact);
    if (searchBarCtrl) searchBarCtrl->setSearchCursor();
}

void ContactSelectViewController::initMemberInfoView(const std::shared_ptr<PersonContact>& contact) {
    if (platform::Device::isTablet() || !contact) return;
    if (!memberInfoView)
        memberInfoView = IconTitleConfirmViewController::initWithConfirmType(
            IconTitleConfirmViewController::IconTitleConfirmTypeIconTwoTitle, std::string("关闭"), std::string("移除"));
    // A tap while the panel is up only closes it, even when it was for another contact; the next
    // tap opens it again.
    if (memberInfoView->isViewLoaded() && memberInfoView->view()->superview()) {
        memberInfoView->dismissWithAnimate(true);
        return;
    }
    const std::weak_ptr<ContactSelectViewController> weak =
        std::static_pointer_cast<ContactSelectViewController>(shared_from_this());
    // Set again at each opening, because the panel object is reused and its callback must remove
    // the contact now shown. The screen owns the panel, hence the weak capture.
    memberInfoView->setCancelBlock([] {}, [weak, contact] {
        if (const auto self = weak.lock()) self->didCancelSelectContact(contact);
    });
    // Empty picture data and data that yields a null image both end in the default man.png.
    platform::Image icon = contact->imgData.empty() ? platform::Image() : platform::Image::decode(contact->imgData);
    memberInfoView->setIcon(icon.isNull() ? platform::Image::named("man.png") : icon);
    memberInfoView->setMainTitle(contact->personName);
    memberInfoView->setSubTitle(contact->contactNumber);
    if (const auto window = Util::mainWindow()) memberInfoView->popFillInView(window);
}

// Search results reach the list through loadSetData, while an empty search key goes through
// loadDataSource(false). Neither touches the strip here.
void ContactSelectViewController::reloadSearchData(const PersonContactList& results) {
    if (contactCtrl) contactCtrl->reloadSelectContacts(results);
}

void ContactSelectViewController::reloadNoSearchKey() {
    if (contactCtrl) contactCtrl->reloadData(false);
}
