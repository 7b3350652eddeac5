#include "backup/screens/AssetListWorkerViewController.h"

#include <future>
#include <utility>

#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "files/FileOper.h"
#include "files/oper/CloudFileOperControl.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "shell/base/NavigationTitleLabel.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(AssetListWorkerViewController, "AssetListWorkerViewController", "CloudListWorkerViewController");
CV_REGISTER_CLASS(MutilSelectAssetListWorkerViewController, "MutilSelectAssetListWorkerViewController",
                  "AssetListWorkerViewController");

using platform::ui::View;

namespace {

// The screen's view; the list framework puts its table in it.
platform::ui::Nib::Objects buildAssetListScreen(const std::shared_ptr<platform::Object>&) {
    auto root = std::make_shared<View>(platform::Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    return {root};
}

CV_REGISTER_NIB("AssetListWorkerViewController", buildAssetListScreen);

const platform::Color kAssetListBackground = platform::Color::rgb(248, 248, 248);

}  // namespace

// --- AssetListWorkerViewController

AssetListWorkerViewController::AssetListWorkerViewController() : CloudListWorkerViewController(kNibName) {}

std::shared_ptr<AssetListWorkerViewController> AssetListWorkerViewController::initAssetList() {
    return std::make_shared<AssetListWorkerViewController>();
}

std::shared_ptr<ListWorker> AssetListWorkerViewController::CreateListWorker() {
    assetListWorker = std::make_shared<AssetListWorker>();
    return assetListWorker;
}

std::shared_ptr<BaseListWorkerAdapter> AssetListWorkerViewController::createListWorkerAdapter() {
    return std::make_shared<BaseListWorkerAdapter>();
}

void AssetListWorkerViewController::reloadData() {
    if (assetListWorker) assetListWorker->updateSourceList(dataListSource);
    BaseListWorkerViewController::reloadData();
}

std::shared_ptr<platform::ui::View> AssetListWorkerViewController::getTitleView() {
    auto label = std::make_shared<NavigationTitleLabel>(platform::Rect(0, 0, 150, 40));
    label->setTextColor(Util::defaultNavigationTitleColor());
    label->setFont(platform::Font::named("Helvetica", 20));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    return label;
}

void AssetListWorkerViewController::viewDidLoad() {
    callSuper(typeid(CloudListWorkerViewController), "viewDidLoad", [&] { CloudListWorkerViewController::viewDidLoad(); });
    // The list reads itself when it first appears; the base's first load has nothing to do.
    isDataLoaded = true;
    view()->setBackgroundColor(kAssetListBackground);
    if (const auto table = dataTableView()) table->setBackgroundColor(kAssetListBackground);
    dataListSource.clear();
    if (assetGroup) setTitle(assetGroup->name);
}

void AssetListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewWillAppear", [&](bool a) { CloudListWorkerViewController::viewWillAppear(a); }, animated);
    hideWaitProgress();
}

void AssetListWorkerViewController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewDidAppear", [&](bool a) { CloudListWorkerViewController::viewDidAppear(a); }, animated);
    shownInWindow_ = view()->window() != nullptr;
    if (bInitAsset) return;
    bInitAsset = true;
    startPreparePhotos();
}

void AssetListWorkerViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(CloudListWorkerViewController), "viewDidDisappear", [&](bool a) { CloudListWorkerViewController::viewDidDisappear(a); }, animated);
    shownInWindow_ = false;
}

void AssetListWorkerViewController::startPreparePhotos() {
    auto self = std::static_pointer_cast<AssetListWorkerViewController>(shared_from_this());
    platform::DispatchQueue::global()->async([self = std::move(self)]() mutable {
        self->preparePhotos();
        // The screen may have been closed while it read: its last hold goes on the main thread,
        // where its views belong.
        platform::RunLoop::main().post([self = std::move(self)] {});
    });
}

std::shared_ptr<platform::PhotoLibrary> AssetListWorkerViewController::currentAssetsLibrary() {
    std::lock_guard lock(libraryMutex_);
    if (!asetLib) asetLib = std::make_shared<platform::PhotoLibrary>();
    return asetLib;
}

void AssetListWorkerViewController::showDayGroups(std::vector<ObjectPtr> groups) {
    dataListSource = std::move(groups);
    reloadData();
}

void AssetListWorkerViewController::preparePhotos() {
    const auto library = currentAssetsLibrary();
    const std::weak_ptr<AssetListWorkerViewController> weak =
        std::static_pointer_cast<AssetListWorkerViewController>(shared_from_this());
    // The reader lives on the library's thread; the main thread only ever gets snapshots of it.
    const auto reader = std::make_shared<AssetDayListReader>();
    const auto reveal = [weak](std::vector<ObjectPtr> groups, bool holdScreen) {
        std::shared_ptr<AssetListWorkerViewController> held = holdScreen ? weak.lock() : nullptr;
        platform::RunLoop::main().post([weak, held, groups = std::move(groups)]() mutable {
            const auto self = held ? held : weak.lock();
            if (self && !groups.empty()) self->showDayGroups(std::move(groups));
        });
    };
    std::promise<void> done;
    library->enumerateAssetsWithOptions(
        assetGroup, platform::PhotoLibrary::EnumerationReverse,
        [&done, weak, reader, reveal](AssetPtr asset, std::size_t index, bool*) {
            if (!asset) {
                reveal(reader->snapshot(), true);
                done.set_value();
                return;
            }
            const auto self = weak.lock();
            if (!self || !self->isShownInWindow()) return;
            reader->add(asset);
            if (index % kRevealStep == 0) reveal(reader->snapshot(), false);
        },
        [&done](const platform::Error&) { done.set_value(); });
    done.get_future().wait();
}

// --- MutilSelectAssetListWorkerViewController

std::shared_ptr<AssetListWorker> MutilSelectAssetListWorkerViewController::createAssetListWorker() {
    return std::make_shared<AssetListWorker>();
}

std::shared_ptr<ListWorker> MutilSelectAssetListWorkerViewController::CreateListWorker() {
    assetListWorker = createAssetListWorker();
    iconListSelectabel = std::make_shared<AssetIconListSelectabel>();
    iconListWorker_ = std::make_shared<MultiSelectBaseIconListWorker>(assetListWorker, iconListSelectabel);
    iconListSelectabel->setSelectUi(currentSelectUIController());
    iconListWorker_->setIconSelectDelegate(std::dynamic_pointer_cast<MultiSelectIconListWorkerDelegate>(shared_from_this()));
    return iconListWorker_;
}

void MutilSelectAssetListWorkerViewController::reloadData() {
    if (assetListWorker) assetListWorker->updateSourceList(dataListSource);
    if (iconListSelectabel && assetListWorker)
        iconListSelectabel->setListWorkerData(assetListWorker->currentListWokerData(), false);
    BaseListWorkerViewController::reloadData();
}

void MutilSelectAssetListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(AssetListWorkerViewController), "viewWillAppear", [&](bool a) { AssetListWorkerViewController::viewWillAppear(a); }, animated);
    if (iconListSelectabel) iconListSelectabel->setSelectedState(true);
}

std::shared_ptr<BaseSelectUIController> MutilSelectAssetListWorkerViewController::currentSelectUIController() {
    if (!selectUiCtrl) {
        selectUiCtrl = std::make_shared<BaseSelectUIController>();
        selectUiCtrl->setSelectUiDelegate(std::dynamic_pointer_cast<SelectUIDelegate>(shared_from_this()));
    }
    return selectUiCtrl;
}

std::shared_ptr<platform::ui::View> MutilSelectAssetListWorkerViewController::getSelectViewParent() {
    return Util::mainWindow();
}

void MutilSelectAssetListWorkerViewController::showSelectUI(bool show) {
    const auto bar = currentSelectUIController()->getSelectView();
    if (show && !bar->superview()) {
        if (const auto parent = getSelectViewParent()) parent->addSubview(bar);
    } else if (!show && bar->superview()) {
        bar->removeFromSuperview();
    }
}

std::shared_ptr<CloudFileOperControl> MutilSelectAssetListWorkerViewController::currentOperController() {
    if (!opCtrl) {
        opCtrl = std::make_shared<CloudFileOperControl>();
        opCtrl->setToolViewAdapter(BottomCloudFileOperToolController::initDefalutOper());
        opCtrl->setOperDelegate(std::dynamic_pointer_cast<OperDelegate>(shared_from_this()));
    }
    return opCtrl;
}

void MutilSelectAssetListWorkerViewController::addOperToolView() {
    const auto control = currentOperController();
    control->setOperList(getMutilSelectOperList());
    const auto shown = opToolView.lock();
    if (shown && shown->superview()) return;
    const auto bar = control->getToolView();
    const auto bounds = view()->bounds();
    const double height = getOperToolHeight();
    bar->setFrame({0, bounds.height() - height, bounds.width(), height});
    view()->addSubview(bar);
    opToolView = bar;
    if (const auto table = dataTableView()) {
        auto frame = table->frame();
        frame.size.height = bounds.height() - height - frame.y();
        table->setFrame(frame);
    }
}

void MutilSelectAssetListWorkerViewController::removeOperToolView() {
    if (const auto bar = opToolView.lock()) bar->removeFromSuperview();
    opToolView.reset();
    if (const auto table = dataTableView(); table && isViewLoaded()) {
        auto frame = table->frame();
        frame.size.height = view()->bounds().height() - frame.y();
        table->setFrame(frame);
    }
}

void MutilSelectAssetListWorkerViewController::onSelectUICancel() {
    if (iconListSelectabel) iconListSelectabel->selectAllItem(false);
    showSelectUI(false);
    removeOperToolView();
}

std::vector<AssetPtr> MutilSelectAssetListWorkerViewController::selectedAssets() const {
    if (!assetListWorker || !iconListSelectabel) return {};
    return assetListWorker->getAssetsForIndexList(iconListSelectabel->getSelectedIndexs());
}

void MutilSelectAssetListWorkerViewController::onSelectUIEvent(std::int64_t event) {
    switch (event) {
        case BaseSelectUIController::Cancel:
            onSelectUICancel();
            BaseListWorkerViewController::reloadData();
            break;
        case BaseSelectUIController::SelectAll:
            iconListSelectabel->selectAllItem(true);
            if (!iconListSelectabel->getSelectedIndexs().empty()) {
                addOperToolView();
                BaseListWorkerViewController::reloadData();
            }
            break;
        case BaseSelectUIController::UnSelectAll:
            iconListSelectabel->selectAllItem(false);
            removeOperToolView();
            BaseListWorkerViewController::reloadData();
            break;
        default:
            break;
    }
}

void MutilSelectAssetListWorkerViewController::showBarsAfterTick() {
    showSelectUI(true);
    if (!iconListSelectabel->getSelectedIndexs().empty())
        addOperToolView();
    else
        removeOperToolView();
    BaseListWorkerViewController::reloadData();
}

void MutilSelectAssetListWorkerViewController::onSelectIconItem(const SelectIndex& icon, bool) {
    showBarsAfterTick();
    scrollToRowAtIndexPath(icon.indexPath(), platform::ui::TableView::ScrollPosition::None, true);
}

void MutilSelectAssetListWorkerViewController::onSelectSection(std::int64_t section, bool) {
    showBarsAfterTick();
    const auto first = firstVisibleIndexPath();
    if (!first || first->section < section)
        scrollToRowAtIndexPath(platform::ui::IndexPath::forRow(0, section), platform::ui::TableView::ScrollPosition::None,
                               true);
}
