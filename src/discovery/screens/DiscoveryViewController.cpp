/*
 * Shows a fixed menu whose rows lead to other features, and the tab container that hosts it. Row
 * texts and icons come from one constant table, while the backup state and the mail dot are read
 * afresh whenever a cell is built. Changes that arrive later touch just the row concerned: a
 * backup notification reloads the photo row, and a mail tips callback sets the dot on the visible
 * cell. The tips object lives only from one appearance to the next disappearance. The container
 * loads the page's view into its own and copies the page's title into the top bar.
 */
#include "discovery/screens/DiscoveryViewController.h"

#include "CloudAPI/Classes/CAClientServices.h"
#include "account/UserManager.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "contacts/screens/BackupViewController.h"
#include "discovery/FlowMarketingManager.h"
#include "discovery/MailVelto.h"
#include "discovery/MessageTips.h"
#include "discovery/screens/SquareViewController.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "share/screens/QrCodeScanManager.h"

CV_REGISTER_CLASS(DiscoveryViewController, "DiscoveryViewController", "CloudBaseController");
CV_REGISTER_CLASS(ExploreViewController, "ExploreViewController", "TabBaseController");

namespace {

struct DiscoveryRow {
    const char* title;
    const char* icon;
};

// Indexed by section, then row. The sizes 3 and 2 are repeated as literals in the section and row
// counts, in the bounds check of the cell builder and in the tap switch, so a new row or section
// means changing all of them.
constexpr DiscoveryRow kDiscoveryRows[3][2] = {
    {{"照片备份", "imgBak"}, {"联系人备份", "contactBak"}},
    {{"扫一扫", "discoveryQr"}, {"活动", "discoveryActivity"}},
    {{"Velto邮箱", "discoveryVelto"}, {"Vantro", "discoveryFlow"}},
};

// The two rows with changing content. Their positions must follow the order of kDiscoveryRows, or
// the backup text and the dot land on other rows.
const platform::ui::IndexPath kPhotoRow{0, 0};
const platform::ui::IndexPath kMailRow{2, 0};

}  // namespace

// --- DiscoveryTableViewCell

DiscoveryTableViewCell::DiscoveryTableViewCell()
    : platform::ui::TableViewCell(platform::ui::TableViewCell::Style::Default, kIdentifier) {
    // Frames are laid out for a width of 320. The right label covers 200 to 290, and its flexible
    // left margin keeps the 30 points at its right when the cell is wider.
    const double width = 320;
    imgLeft = std::make_shared<platform::ui::ImageView>(platform::Rect(15, 12, 26, 26));
    lblLeft = std::make_shared<platform::ui::Label>(platform::Rect(55, 0, 150, kHeight));
    lblLeft->setFont(platform::Font::system(16));
    // Covers 38 to 46 across and 9 to 17 down, over the top right corner of the icon, which ends
    // at 41 and starts at 12.
    menudotImg = std::make_shared<platform::ui::ImageView>(platform::Rect(38, 9, 8, 8));
    menudotImg->setImage(platform::Image::named("redTip"));
    menudotImg->setHidden(true);
    lblRight = std::make_shared<platform::ui::Label>(platform::Rect(width - 120, 0, 90, kHeight));
    lblRight->setFont(platform::Font::system(14));
    lblRight->setTextColor(platform::Color::white(0.55));
    lblRight->setTextAlignment(platform::TextAlignment::Right);
    lblRight->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin);
    // The order matters for the dot: added after the icon, it is drawn on top of it. The list's
    // type is spelled out because the elements are pointers to different view classes.
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{imgLeft, lblLeft, menudotImg, lblRight})
        contentView()->addSubview(view);
}

// --- DiscoveryViewController

DiscoveryViewController::DiscoveryViewController() = default;

DiscoveryViewController::~DiscoveryViewController() = default;

void DiscoveryViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle(kTitle);
    const auto& root = view();
    root->setBackgroundColor(platform::Color::white(0.95));
    tableView = std::make_shared<platform::ui::TableView>(root->bounds(), platform::ui::TableView::Style::Grouped);
    tableView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    // With scrolling off, a row that falls below the visible area cannot be reached, so added rows
    // have to fit on the smallest screen.
    tableView->setScrollEnabled(false);
    tableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::SingleLine);
    tableView->setSeparatorColor(platform::Color{0, 0, 0, 0.1});
    tableView->setSeparatorInset({0, 10, 0, 10});
    // Needs a page already owned by a shared_ptr, so this set-up cannot move into the constructor.
    const auto self = std::dynamic_pointer_cast<DiscoveryViewController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    root->addSubview(tableView);
    // The observer holds the page weakly, so the registration does not keep it alive, and a
    // notification after the page is gone does nothing.
    std::weak_ptr<DiscoveryViewController> weak = self;
    backupToken_ = platform::NotificationCenter::defaultCenter().observe(
        PhotoAutoBackupEnableStateChangedNotification, nullptr, [weak](const platform::Notification&) {
            if (const auto page = weak.lock()) page->photoAutoBackupEnableStateChangedNotification();
        });
}

void DiscoveryViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    // Cells are rebuilt on each appearance, which picks up a backup setting changed on another
    // screen. The table is null until the view has loaded.
    if (tableView) tableView->reloadData();
}

void DiscoveryViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    // Runs after the reload of viewWillAppear, so the mail cell usually exists by now and can take
    // the dot directly.
    checkMailVelto();
}

void DiscoveryViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); },
              animated);
    // Until the next viewDidAppear fetches a new object, cells built in between show no dot.
    mailVeltoTips.reset();
}

std::int64_t DiscoveryViewController::numberOfSectionsInTableView(platform::ui::TableView&) { return 3; }

std::int64_t DiscoveryViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) {
    return section >= 0 && section <= 2 ? 2 : 0;
}

std::shared_ptr<platform::ui::TableViewCell> DiscoveryViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<DiscoveryTableViewCell>(table.dequeueReusableCell(DiscoveryTableViewCell::kIdentifier));
    if (!cell) cell = std::make_shared<DiscoveryTableViewCell>();
    // A reused cell may come from the photo or mail row, so both extras are switched off first and
    // only the matching row turns its own on again.
    cell->lblRight->setHidden(true);
    cell->menudotImg->setHidden(true);
    // Guards the table lookup below against an index outside its 3 by 2 entries.
    if (indexPath.section < 0 || indexPath.section > 2 || indexPath.row < 0 || indexPath.row > 1) return cell;
    const auto& row = kDiscoveryRows[indexPath.section][indexPath.row];
    cell->lblLeft->setText(row.title);
    cell->imgLeft->setImage(platform::Image::named(row.icon));
    if (indexPath == kPhotoRow) {
        cell->lblRight->setHidden(false);
        // The service is asked at build time, so reloading this row is enough to refresh the text.
        cell->lblRight->setText(PhotoAutoBackupService::instance().enableAutoBackup() ? kBackupOn : kBackupOff);
    }
    if (indexPath == kMailRow && mailVeltoTips) cell->menudotImg->setHidden(!mailVeltoTips->haveTips());
    return cell;
}

std::optional<double> DiscoveryViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                               const platform::ui::IndexPath&) {
    return DiscoveryTableViewCell::kHeight;
}

void DiscoveryViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                               const platform::ui::IndexPath& indexPath) {
    const auto navigation = navigationController();
    const auto self = std::dynamic_pointer_cast<DiscoveryViewController>(shared_from_this());
    // Flattens the position into one number, two rows to a section: section 1, row 1 gives 1 * 2 +
    // 1 = 3, the activity page.
    switch (indexPath.section * 2 + indexPath.row) {
    case 0:
        if (navigation) navigation->pushViewController(std::make_shared<PhotoBackUpViewController>(), true);
        break;
    case 1:
        if (navigation) navigation->pushViewController(std::make_shared<BackupViewController>(), true);
        break;
    case 2: QrCodeScanManager::instance().OpenQrCodeScanner(self); break;
    case 3: openActivityPage(); break;
    case 4:
        // The tips object can be null when the page is not fully on screen; the install reminder
        // runs either way. The dot is not changed here but by the tips callback or the next build
        // of the cell.
        if (mailVeltoTips) mailVeltoTips->checkedMailVelto();
        MailVeltoRemind::instance().remindInstallMailVelto();
        break;
    case 5: FlowMarketingManager::instance().gotoFlowCoin(); break;
    default: break;
    }
    // Reached from every case, so the row does not stay highlighted when the user comes back.
    table.deselectRowAtIndexPath(indexPath, true);
}

void DiscoveryViewController::openActivityPage() {
    const auto navigation = navigationController();
    // Checked first, so that no page or sign-in address is made when there is nowhere to push it.
    if (!navigation) return;
    auto page = std::make_shared<SquareViewController>();
    // The whole address, base plus path, goes through ssoLogin, so what the page loads is the
    // signed-in form.
    page->loadURL(UserManager::instance().ssoLogin(CAClientServices::url(CAOutsideService::MobileWeb) + kMarketPath));
    navigation->pushViewController(page, true);
}

// Sets the dot in two ways: at once from what the tips object already knows, and again from the
// callback when an answer comes. The callback holds the page weakly because the page owns the tips
// object, and a strong capture kept there would form a cycle.
void DiscoveryViewController::checkMailVelto() {
    std::weak_ptr<DiscoveryViewController> weak = std::dynamic_pointer_cast<DiscoveryViewController>(shared_from_this());
    mailVeltoTips = DiscoveryTips::instance().getMailVeltoTips([weak](bool have) {
        if (const auto page = weak.lock()) page->showMailVeltoTips(have);
    });
    showMailVeltoTips(mailVeltoTips && mailVeltoTips->haveTips());
}

void DiscoveryViewController::showMailVeltoTips(bool show) {
    if (!tableView) return;
    // Without a cell for the mail row there is nothing to update; the cell builder reads the same
    // tips object when it makes one.
    const auto cell = std::dynamic_pointer_cast<DiscoveryTableViewCell>(tableView->cellForRowAtIndexPath(kMailRow));
    if (cell) cell->menudotImg->setHidden(!show);
}

void DiscoveryViewController::photoAutoBackupEnableStateChangedNotification() {
    // The notification can arrive on another thread, while the table may be touched only on the
    // main one. The method then posts itself to the main loop, and the second run passes this
    // test.
    if (!platform::RunLoop::isMainThread()) {
        std::weak_ptr<DiscoveryViewController> weak = std::dynamic_pointer_cast<DiscoveryViewController>(shared_from_this());
        platform::RunLoop::main().post([weak] {
            if (const auto page = weak.lock()) page->photoAutoBackupEnableStateChangedNotification();
        });
        return;
    }
    updateAutoBackupStateText();
}

void DiscoveryViewController::updateAutoBackupStateText() {
    // Reloads the one row, whose builder asks the service again, so no state has to be passed
    // along. Before the view has loaded there is nothing to refresh.
    if (tableView) tableView->reloadRows({kPhotoRow}, platform::ui::TableView::RowAnimation::None);
}

// --- ExploreViewController

ExploreViewController::ExploreViewController() : discoverCtrl(std::make_shared<DiscoveryViewController>()) {
    setTitle("发现");
}

ExploreViewController::~ExploreViewController() {
    // Ends the parent and child link made in viewDidLoad, as the page is shared and may be held
    // elsewhere for longer.
    if (discoverCtrl) discoverCtrl->removeFromParentViewController();
}

void ExploreViewController::viewDidLoad() {
    callSuper(typeid(TabBaseController), "viewDidLoad", [&] { TabBaseController::viewDidLoad(); });
    const auto& root = view();
    // The content lies under the tab's top bar, which carries the page's title.
    const auto bar = topInfoView.lock();
    // The bar is held weakly; without it the offset counts from 0 and no title label is made.
    const double barBottom = bar ? bar->frame().maxY() : 0;
    const double top = getTopBarHeight();
    const platform::Rect bounds = root->bounds();
    // Top and height add up to the root's full height, whatever the bar measures. With a bar
    // bottom of 64, a top of 20 and a height of 568, the view starts at 44, is 524 high and ends
    // at 568.
    contentView = std::make_shared<platform::ui::View>(
        platform::Rect(bounds.minX(), barBottom - top, bounds.width(), bounds.height() - barBottom + top));
    contentView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    root->addSubview(contentView);
    if (!discoverCtrl) return;
    addChildViewController(discoverCtrl);
    discoverCtrl->view()->setFrame(contentView->bounds());
    discoverCtrl->view()->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    contentView->addSubview(discoverCtrl->view());
    if (bar) {
        auto title = std::make_shared<platform::ui::Label>(platform::Rect(60, 20, bar->bounds().width() - 120, 44));
        // Must come after the page's view() was used above: the page sets its title in
        // viewDidLoad, so an earlier read would find none.
        title->setText(discoverCtrl->title());
        title->setFont(platform::Font::boldSystem(18));
        title->setTextAlignment(platform::TextAlignment::Center);
        title->setAutoresizingMask(platform::ui::View::FlexibleWidth);
        bar->addSubview(title);
    }
}

void ExploreViewController::loadCurrentView() {
    // Calls the page's hook directly, which reloads the list. The mail check sits in viewDidAppear
    // and is not started from here.
    if (discoverCtrl) discoverCtrl->viewWillAppear(false);
}
