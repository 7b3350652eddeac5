#include "share/screens/ActivityViewController.h"

#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "discovery/ActionList.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view_cell.h"
#include "share/ShareToasts.h"

CV_REGISTER_CLASS(ActivityViewController, "ActivityViewController", "CloudBaseController");

using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kPanelHeight = 250;

// The table over the whole view: dark on a phone, light in the tablet's panel.
platform::ui::Nib::Objects buildActivityScreen(const std::shared_ptr<platform::Object>& owner, bool tablet) {
    const auto screen = std::dynamic_pointer_cast<ActivityViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, tablet ? 320 : 320, tablet ? kPanelHeight : 504));
    root->setBackgroundColor(tablet ? platform::Color::white() : platform::Color::rgb(40, 52, 70));
    auto table = std::make_shared<platform::ui::TableView>(root->bounds());
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->setBackgroundColor(platform::Color::clear());
    root->addSubview(table);
    if (screen) screen->activityTable = table;
    return platform::ui::Nib::Objects{root};
}
CV_REGISTER_NIB("ActivityViewController", [](const auto& owner) { return buildActivityScreen(owner, false); });
CV_REGISTER_NIB("ActivityViewController_iPad", [](const auto& owner) { return buildActivityScreen(owner, true); });

bool usable(const std::shared_ptr<CARespAction>& action) { return action && !action->jsonError && action->actionParam; }

// A blank first row on a phone from system version 7 on.
bool leadingBlankRow() { return !platform::Device::isTablet() && platform::Device::systemVersionNumber() >= 7; }

}  // namespace

ActivityViewController::ActivityViewController(std::string nibName) : CloudBaseController(std::move(nibName)) {}

void ActivityViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("活动");
    setPreferredContentSize({view()->bounds().width(), kPanelHeight});
    indicatorView = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    indicatorView->setFrame(Rect(0, 0, 35, 35));
    indicatorView->setHidesWhenStopped(true);
    if (activityTable) {
        const auto frame = activityTable->frame();
        indicatorView->setCenter({frame.midX(), frame.midY()});
    }
    indicatorView->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                       View::FlexibleBottomMargin);
    view()->addSubview(indicatorView);
    actionList = ActionList::instance().shareList();
    if (activityTable) {
        const auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
        activityTable->setDataSource(self);
        activityTable->setDelegate(self);
        activityTable->reloadData();
    }
}

std::vector<std::shared_ptr<CARespAction>> ActivityViewController::virtualList() const {
    std::vector<std::shared_ptr<CARespAction>> rows;
    if (leadingBlankRow()) rows.push_back(nullptr);
    rows.insert(rows.end(), actionList.begin(), actionList.end());
    return rows;
}

std::shared_ptr<CARespAction> ActivityViewController::actionByIndexPath(const platform::ui::IndexPath& indexPath) const {
    const auto rows = virtualList();
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(rows.size())) return nullptr;
    return rows[static_cast<std::size_t>(indexPath.row)];
}

std::int64_t ActivityViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(virtualList().size());
}

std::shared_ptr<platform::ui::TableViewCell> ActivityViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    static constexpr const char* kIdentifier = "ActivityTableViewCell";
    auto cell = tableView.dequeueReusableCell(kIdentifier);
    if (!cell) cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, kIdentifier);
    const auto action = actionByIndexPath(indexPath);
    if (usable(action)) {
        cell->imageView()->setImage(platform::Image::named("goodSound.png"));
        cell->textLabel()->setText(action->actionParam->at("name").toText());
    } else {
        cell->imageView()->setImage({});
        cell->textLabel()->setText("");
    }
    cell->textLabel()->setTextColor(platform::Device::isTablet() ? platform::Color::black() : platform::Color::white());
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::Gray);
    cell->setBackgroundColor(platform::Color::clear());
    cell->contentView()->setBackgroundColor(platform::Color::clear());
    return cell;
}

void ActivityViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                                              const platform::ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indicatorView && indicatorView->isAnimating()) return;
    const auto action = actionByIndexPath(indexPath);
    if (!usable(action)) return;
    const auto* account = action->actionParam->find("account");
    if (!account || !account->isText() || account->toText().empty()) return;
    indicatorView->startAnimating();
    CloudAPI::instance().shareFile(fileId, std::nullopt, std::vector<std::string>{account->toText()},
                                   std::dynamic_pointer_cast<CADelegateShareFile>(shared_from_this()));
}

void ActivityViewController::shareFileResponse(CloudAPITask&, std::int64_t, const CloudAPIError& error) {
    if (error.code == 0) FlowMarketingManager::instance().grantCoin();
    showResult(error.code);
}

void ActivityViewController::showResult(std::int64_t code) {
    if (!platform::RunLoop::isMainThread()) {
        const std::weak_ptr<ActivityViewController> weak = std::static_pointer_cast<ActivityViewController>(shared_from_this());
        platform::RunLoop::main().post([weak, code] {
            if (const auto self = weak.lock()) self->showResult(code);
        });
        return;
    }
    if (indicatorView) indicatorView->stopAnimating();
    if (code == 0)
        showShareToast(ShareToastKind::OK, "分享成功");
    else
        showShareToast(ShareToastKind::Fail, code == 6106 ? "您今天分享的次数已达上限" : "分享失败");
}
