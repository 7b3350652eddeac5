/*
 * Builds the photos page from code and switches it between two pages, one of which embeds a day
 * list and pushes month and year lists onto the navigation stack. The nib builder hands its views
 * to the owner, viewDidLoad then makes the items, wraps them in the segmented controller and hooks
 * up the tip bar. A shared switch block records the page on show, and requests for the left and
 * right top views are passed down to that page. The tip bar's height follows the automatic backup
 * setting through a single constraint that is replaced on each change. The delegate and the
 * selection block are copied downwards while views load, so they have to be set before that.
 */
#include "photos/timeline/PhotoListViewController.h"

#include <algorithm>
#include <utility>

#include "UI/CommonUI/controls/CLSegmentedViewController.h"
#include "backup/PhotoAutoBackupService.h"
#include "kesto/KestoLayout.h"
#include "kesto/KestoSegmentedControl.h"
#include "photos/calendar/AlbumSortMonthListViewController.h"
#include "photos/calendar/CalendarExtension.h"
#include "photos/timeline/AlbumContainerViewController.h"
#include "photos/timeline/AlbumSortDayListWorkerViewController.h"
#include "photos/timeline/AlbumSortYearListViewController.h"
#include "photos/timeline/PhotoTabPages.h"
#include "platform/foundation/observable.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(PhotoListViewController, "PhotoListViewController", "CloudBaseController");
CV_REGISTER_CLASS(PersonalPhotoViewController, "PersonalPhotoViewController", "CloudBaseController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr auto kPhotoListFlexible = View::FlexibleWidth | View::FlexibleHeight;

// The segmented control on top, the tip bar under it and the pages below.
platform::ui::Nib::Objects buildPhotoList(const std::shared_ptr<platform::Object>& owner) {
    // The frames describe a 320 by 504 layout, and the autoresizing masks stretch it to the real
    // size. The control has 60 points free on each side (60 + 200 + 60 = 320), and its flexible
    // margins keep it centred.
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setAutoresizingMask(kPhotoListFlexible);
    root->setBackgroundColor(Color::white());
    auto control = std::make_shared<View>(Rect(60, 8, 200, 28));
    control->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    auto tip = std::make_shared<View>(Rect(0, 44, 320, PhotoListViewController::kTipHeight));
    tip->setAutoresizingMask(View::FlexibleWidth);
    tip->setAccessibilityLabel("autoBackupTipView");
    // The label keeps its own height of 30 when the bar shrinks to 0, so without clipping its text
    // would still be drawn over the page.
    tip->setClipsToBounds(true);
    auto label = std::make_shared<platform::ui::Label>(Rect(0, 0, 320, PhotoListViewController::kTipHeight));
    label->setAutoresizingMask(View::FlexibleWidth);
    label->setFont(platform::Font::system(12));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setText("自动备份未开启，开启后照片自动备份到云端 >");
    tip->addSubview(label);
    auto content = std::make_shared<View>(Rect(0, 44, 320, 460));
    content->setAutoresizingMask(kPhotoListFlexible);
    // The content and the tip both start at y = 44, so the tip is added last to lie over the top
    // of the content. Collapsing the tip uncovers that strip and moves nothing else.
    root->addSubview(control);
    root->addSubview(content);
    root->addSubview(tip);
    // The height constraint is stored on the tip itself, which is where
    // autoBackupTipViewHeightConstraint() looks for it later.
    KestoLayout::add(*tip, KestoLayout::size(tip, KestoLayoutAttribute::Height, PhotoListViewController::kTipHeight));
    // Another kind of owner still gets the view tree, but no outlets are filled in.
    if (const auto screen = std::dynamic_pointer_cast<PhotoListViewController>(owner)) {
        screen->controlView = control;
        screen->contentView = content;
        screen->autoBackupTipView = tip;
        screen->autoBackupTipLabel = label;
    }
    return {root};
}

CV_REGISTER_NIB("PhotoListViewController", buildPhotoList);

}  // namespace

// --- PhotoListViewController

PhotoListViewController::PhotoListViewController() : CloudBaseController("PhotoListViewController") {}

PhotoListViewController::~PhotoListViewController() {
    autoBackupObserver_.reset();
    items.clear();
}

// The order matters: initItems() fills the items from which the segmented controller is built, and
// the first resizeView() comes after the outlets and the observer are in place.
void PhotoListViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    initItems();
    const auto self = std::static_pointer_cast<PhotoListViewController>(shared_from_this());
    std::vector<std::shared_ptr<platform::Object>> pages(items.begin(), items.end());
    segmentedViewController = CLSegmentedViewController::initWithParentViewController(self, controlView, contentView, pages);
    if (const auto& control = segmentedViewController->controlView()) {
        control->setTintColors(Util::colorFromHexRGB("3b8fe5"), Util::colorFromHexRGB("ffffff"));
        control->setSegLabelTouchColor(Color::clear());
    }
    autoBackupTipLabel->setBackgroundColor(Util::colorFromHexRGB("f5f5f5"));
    autoBackupTipLabel->setTextColor(Util::colorFromHexRGB("888888"));
    autoBackupTipView->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // The recognizer is held by a view that this screen owns, so a strong capture would form a
    // cycle and keep the screen alive.
    const std::weak_ptr<PhotoListViewController> weak = self;
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (const auto screen = weak.lock()) screen->jumpToPhotoBackup();
    });
    autoBackupTipView->addGestureRecognizer(tap);
    // The setting changes on the main thread, so the bar follows it there.
    autoBackupObserver_ = PhotoAutoBackupService::instance().enableAutoBackupProperty().observe([weak](const bool&, const bool&) {
        if (const auto screen = weak.lock()) screen->resizeView();
    });
    // The segmented controller has been set up over the same area by now, so the bar is raised
    // again to stay visible and tappable.
    view()->bringSubviewToFront(autoBackupTipView.get());
    // Applies the setting as it stands now, without waiting for it to change.
    resizeView();
}

// Runs once from viewDidLoad. The pages receive copies of navigationRightTopDelegate here, so
// assigning it on this screen afterwards does not reach them.
void PhotoListViewController::initItems() {
    const std::weak_ptr<PhotoListViewController> weak = std::static_pointer_cast<PhotoListViewController>(shared_from_this());
    // Multi-select on a page turns the tip bar's touches off.
    const auto selectionState = [weak](bool selecting) {
        if (const auto screen = weak.lock(); screen && screen->autoBackupTipView)
            screen->autoBackupTipView->setUserInteractionEnabled(!selecting);
    };
    auto personal = std::make_shared<PersonalPhotoViewController>();
    personal->navigationRightTopDelegate = navigationRightTopDelegate;
    personal->selectionStateBlock = selectionState;
    auto unknown = makeUnknownTimePage(navigationRightTopDelegate, selectionState);
    items = {CLSegmentedItem::makeItemWithTitle("个人照片", personal), CLSegmentedItem::makeItemWithTitle("未知时间", unknown)};
    for (const auto& item : items)
        item->toViewControllerBlock = [weak](std::int64_t, std::int64_t, const std::shared_ptr<CLSegmentedItem>& from,
                                             const std::shared_ptr<CLSegmentedItem>& to) {
            const auto screen = weak.lock();
            if (!screen) return true;
            // getLeftTopView() and getRightTopView() ask this page, so it is updated even when the
            // screen is not in a window.
            screen->currentViewController = to->controller();
            // A page switched while the photos page shows hears its appearance itself, so it loads.
            if (screen->isViewLoaded() && screen->view()->window())
                for (const auto& [page, appearing] : {std::pair{from ? from->controller() : nullptr, false},
                                                      std::pair{to->controller(), true}})
                    if (page) {
                        // The page being left is told first, then the one being entered, each with
                        // a begin and end pair and no animation. With no previous item the first
                        // entry is null and is skipped.
                        page->beginAppearanceTransition(appearing, false);
                        page->endAppearanceTransition();
                    }
            return true;
        };
    // No switch has happened yet, so the first page is recorded by hand; otherwise the top views
    // would be missing until the user changed segment.
    currentViewController = personal;
}

// Does nothing when no backup home screen can be made or when this screen is not inside a
// navigation controller.
void PhotoListViewController::jumpToPhotoBackup() {
    const auto screen = DateImageListWorkerViewController::makeBackupHome();
    if (!screen) return;
    if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// Finds the height constraint that the nib builder put on the bar and caches it, so the search
// stops once it has succeeded. Returns null while there is no bar or no matching constraint.
std::shared_ptr<KestoLayoutConstraint> PhotoListViewController::autoBackupTipViewHeightConstraint() {
    if (!heightConstraint_ && autoBackupTipView)
        for (const auto& constraint : KestoLayout::constraints(*autoBackupTipView))
            if (constraint->item.lock() == autoBackupTipView && constraint->attribute == KestoLayoutAttribute::Height) {
                heightConstraint_ = constraint;
                break;
            }
    return heightConstraint_;
}

// Only builds a constraint of the given height; resizeView() attaches it and updates the cache.
std::shared_ptr<KestoLayoutConstraint> PhotoListViewController::updateAutoBackupTipViewHeightConstraintWithHeight(
    std::int64_t height) {
    return std::make_shared<KestoLayoutConstraint>(
        KestoLayout::size(autoBackupTipView, KestoLayoutAttribute::Height, static_cast<double>(height)));
}

void PhotoListViewController::resizeView() {
    if (!autoBackupTipView) return;
    // The old height goes first, because 30 and 0 on the same view would contradict each other.
    if (const auto old = autoBackupTipViewHeightConstraint()) KestoLayout::remove(*autoBackupTipView, old);
    const bool on = PhotoAutoBackupService::instance().enableAutoBackupProperty().value();
    // With automatic backup on the height is 0 and the bar disappears; with it off the height is
    // 30.
    auto made = updateAutoBackupTipViewHeightConstraintWithHeight(on ? 0 : static_cast<std::int64_t>(kTipHeight));
    // The cache takes the object returned by add(), so that the next call removes the constraint
    // really attached to the bar.
    heightConstraint_ = KestoLayout::add(*autoBackupTipView, *made);
    KestoLayout::update(*autoBackupTipView);
}

// Gives null when no page is current, when it has been released, or when it does not implement
// ComponentViewCreater.
std::shared_ptr<View> PhotoListViewController::getLeftTopView() {
    const auto page = std::dynamic_pointer_cast<ComponentViewCreater>(currentViewController.lock());
    return page ? page->getLeftTopView() : nullptr;
}

std::shared_ptr<View> PhotoListViewController::getRightTopView() {
    const auto page = std::dynamic_pointer_cast<ComponentViewCreater>(currentViewController.lock());
    return page ? page->getRightTopView() : nullptr;
}

// --- PersonalPhotoViewController

PersonalPhotoViewController::PersonalPhotoViewController() = default;
PersonalPhotoViewController::~PersonalPhotoViewController() = default;

void PersonalPhotoViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    // Remembers the controller on top of the navigation stack at load time as the place to return
    // to for the day list. Without a navigation controller it stays empty, and
    // toAlbumSortDayListCtrlWith() then only sets the date.
    initViewControllers();
    if (const auto navigation = navigationController(); navigation && !navigation->viewControllers().empty())
        currenControllerUnderNavi = navigation->viewControllers().back();
}

// Creates all three lists but embeds only the day list. The month and year lists are kept as
// members and reused for each push.
void PersonalPhotoViewController::initViewControllers() {
    albumSortDayListCtrl = AlbumSortDayListWorkerViewController::initLoadFolderId(
        DateImageListWorkerViewController::kAllImagesFolderId, DateImageListWorkerViewController::kImageSystemFolderId);
    // The block, the protocol delegate and the top-right delegate are set before view() is first
    // asked for below, so the day list has them when its view loads.
    albumSortDayListCtrl->selectionStateBlock = selectionStateBlock;
    albumSortMonthListCtrl = std::make_shared<AlbumSortMonthListViewController>();
    albumSortYearListCtrl = std::make_shared<AlbumSortYearListViewController>();
    const auto self = std::dynamic_pointer_cast<PersonPhotoProtocol>(shared_from_this());
    albumSortDayListCtrl->setPersonPhotoDelegate(self);
    albumSortMonthListCtrl->setPersonPhotoDelegate(self);
    albumSortYearListCtrl->setPersonPhotoDelegate(self);
    albumSortDayListCtrl->navigationRightTopDelegate = navigationRightTopDelegate;
    addChildViewController(albumSortDayListCtrl);
    albumSortDayListCtrl->view()->setFrame(view()->bounds());
    albumSortDayListCtrl->view()->setAutoresizingMask(kPhotoListFlexible);
    curCtrl = albumSortDayListCtrl;
    view()->addSubview(albumSortDayListCtrl->view());
}

// The day list lives inside this page and not on the navigation stack, so showing it means popping
// whatever lies above the remembered controller. The date is set first, and is set even if no pop
// follows.
void PersonalPhotoViewController::toAlbumSortDayListCtrlWith(platform::Date date) {
    // The calendars name days by their stamps; the day list by local dates.
    albumSortDayListCtrl->setCurDate(cal_localDateForDayStamp(date));
    const auto navigation = navigationController();
    const auto under = currenControllerUnderNavi.lock();
    if (navigation && under) navigation->popToViewController(*under, true);
}

// Converts the opposite way to the day list: a local date comes in and a day stamp goes to the
// calendar.
void PersonalPhotoViewController::toAlbumSortMonthListCtrlWith(platform::Date date) {
    albumSortMonthListCtrl->setCurDate(cal_dayStampForLocalDate(date));
    const auto navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    // The same month controller is reused and must not be on the stack twice. With the month list
    // and then the year list pushed, choosing a month pops the year list and lands on the existing
    // month list; coming straight from the day list, it is pushed.
    if (std::find(stack.begin(), stack.end(), albumSortMonthListCtrl) != stack.end())
        navigation->popToViewController(*albumSortMonthListCtrl, true);
    else
        navigation->pushViewController(albumSortMonthListCtrl, true);
}

void PersonalPhotoViewController::toAlbumSortYearListCtrlWith(platform::Date date) {
    // The date is handed on as it came, without conversion.
    albumSortYearListCtrl->setCurDate(date);
    if (const auto navigation = navigationController()) navigation->pushViewController(albumSortYearListCtrl, true);
}

// Last step but one of the chain from the photos page: its request arrives here and goes on to the
// embedded day list. Null if that list is not there yet.
std::shared_ptr<View> PersonalPhotoViewController::getLeftTopView() {
    const auto child = curCtrl.lock();
    return child ? child->getLeftTopView() : nullptr;
}

std::shared_ptr<View> PersonalPhotoViewController::getRightTopView() {
    const auto child = curCtrl.lock();
    return child ? child->getRightTopView() : nullptr;
}
