/*
 * Lets the user browse device albums and choose photos and videos for upload, inside a navigation
 * controller whose root is the album list. On tablets an album opens a thumbnail grid, and the
 * confirmed selection travels back from grid to album list to picker, which turns it into
 * dictionaries for its delegate. On other devices the album opens an upload screen bound to a
 * folder, and no selection comes back through this chain. Links back up the chain are weak, so a
 * screen that has gone simply ends the call. Library results are moved to the main queue before
 * they touch a list or table.
 */
#include "backup/screens/UIMultiImagePickerController.h"

#include <cmath>
#include <cstdio>
#include <future>
#include <utility>

#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "backup/screens/PickImageUpload.h"
#include "backup/screens/UploadAssetListWorkerViewController.h"
#include "platform/device/device.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/path.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/layer_types.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(UIMultiImagePickerController, "UIMultiImagePickerController", "UINavigationController");
CV_REGISTER_CLASS(LocalAlbumPickerController, "LocalAlbumPickerController", "UITableViewController");
CV_REGISTER_CLASS(LocalAssetPickerController, "LocalAssetPickerController", "UIViewController");
CV_REGISTER_CLASS(LocalAssetPickerController_iPad, "LocalAssetPickerController_iPad", "LocalAssetPickerController");
CV_REGISTER_CLASS(AlbumCell_iPad, "AlbumCell_iPad", "UITableViewCell");

namespace {

constexpr unsigned kPickerGroupTypes = 30;   // albums, events, faces and the saved photos
constexpr std::size_t kPickerRevealStep = 24;
const platform::Color kPickerTitleColor = platform::Color::rgb(43, 132, 206);

platform::ui::Nib::Objects buildMultiImagePicker(const std::shared_ptr<platform::Object>&) {
    return {UIMultiImagePickerController::initWithCoder()};
}
// Both names share one builder because pickerNibName() returns either of them, depending on which
// starter presents the picker. Dropping a registration would leave that starter with no picker to
// load.
CV_REGISTER_NIB("UIMultiImagePickerController", buildMultiImagePicker);
CV_REGISTER_NIB("SubUIMultiImagePickerController", buildMultiImagePicker);

platform::ui::Nib::Objects buildAlbumCellPad(const std::shared_ptr<platform::Object>&) {
    return {std::make_shared<AlbumCell_iPad>()};
}
CV_REGISTER_NIB("AlbumCell_iPad", buildAlbumCellPad);

// The application's bar takes the title colour; the platform's keeps its own.
void pickerTitleColor(const std::shared_ptr<platform::ui::NavigationBar>& bar) {
    if (const auto custom = std::dynamic_pointer_cast<UserCustomNavigationBar>(bar)) custom->setTitleColor(kPickerTitleColor);
}

// Returns the same group object, so the count in an album's row and the number of rows in the grid
// come from the same asset list.
std::shared_ptr<const platform::AssetsGroup> pickerAllAssets(const std::shared_ptr<const platform::AssetsGroup>& group) {
    return group;   // the library's groups hold every asset of their album
}

}  // namespace

// --- UIMultiImagePickerController

UIMultiImagePickerController::UIMultiImagePickerController() = default;

// Relies on shared_from_this(), which works only once a shared_ptr owns the picker. It therefore
// cannot move into the constructor; initWithCoder() calls it straight after make_shared.
void UIMultiImagePickerController::makeRoot() {
    auto albums = std::make_shared<LocalAlbumPickerController>();
    albums->delegate = std::static_pointer_cast<UIMultiImagePickerController>(shared_from_this());
    setViewControllers({albums}, false);
}

std::shared_ptr<UIMultiImagePickerController> UIMultiImagePickerController::initWithCoder() {
    auto picker = std::make_shared<UIMultiImagePickerController>();
    picker->makeRoot();
    // This image is set for the prompt metrics only. The screens later clear the image for the
    // default metrics, which is a separate slot, so the two calls do not undo each other.
    if (const auto bar = picker->navigationBar())
        bar->setBackgroundImage(Util::imageWithName("btopbar_400X64@2x.png"), platform::ui::BarPosition::Any,
                                platform::ui::BarMetrics::DefaultPrompt);
    return picker;
}

// Only reports the cancel. The picker does not dismiss itself, so taking it off the screen is left
// to the delegate; with no delegate alive nothing happens.
void UIMultiImagePickerController::cancelImagePicker() {
    if (const auto d = pickerDelegate.lock()) d->multiImagePickerControllerDidCancel(*this);
}

// Last step of the tablet path: builds one dictionary per asset, holding its media type and
// reference URL. The order of the selection is kept, and an empty selection still reaches the
// delegate as an empty list.
void UIMultiImagePickerController::selectedAssets(const std::vector<PickerAsset>& assets) {
    std::vector<platform::Dictionary> info;
    for (const auto& asset : assets) {
        // An asset without any URL could not be looked up again by the receiver, which gets only
        // the URL and not the asset, so it is left out. Three picks with one such asset give two
        // entries.
        if (!asset || asset->urls().empty()) continue;
        platform::Dictionary entry;
        // There are only two outcomes here: everything that is not a video is reported as a photo.
        entry.set(platform::ui::kImagePickerMediaType,
                  platform::Value(std::string(asset->type == platform::Asset::Type::Video ? "ALAssetTypeVideo" : "ALAssetTypePhoto")));
        entry.set(platform::ui::kImagePickerReferenceURL, platform::Value(asset->url));
        info.push_back(std::move(entry));
    }
    // Returning to the album list comes before the delegate call, so the delegate finds the picker
    // at its root. Without animation the stack is already settled when the delegate acts on it.
    popToRootViewController(false);
    if (const auto d = pickerDelegate.lock()) d->multiImagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
}

void UIMultiImagePickerController::didReceiveMemoryWarning() {
    std::fprintf(stderr, "Multi Image Picker received memory warning.\n");
    platform::ui::NavigationController::didReceiveMemoryWarning();
}

// --- LocalAlbumPickerController

void LocalAlbumPickerController::viewDidLoad() {
    callSuper(typeid(platform::ui::ViewController), "viewDidLoad", [&] { platform::ui::ViewController::viewDidLoad(); });
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    tableView = std::make_shared<platform::ui::TableView>(view()->bounds());
    tableView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    view()->addSubview(tableView);
    const auto self = std::static_pointer_cast<LocalAlbumPickerController>(shared_from_this());
    // The aliasing constructor gives a pointer to the interface part of this object while sharing
    // its reference count. A fresh shared_ptr made from the raw pointer would start a second count
    // and delete the screen twice.
    tableView->setDataSource(std::shared_ptr<platform::ui::TableViewDataSource>(self, self.get()));
    tableView->setDelegate(std::shared_ptr<platform::ui::TableViewDelegate>(self, self.get()));
    const bool tablet = platform::Device::isTablet();
    auto back = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(0, 0, 40, 44));
    if (tablet) {
        back->setTitle("返回");
        back->setTitleColor(platform::Color::black(), platform::ui::ControlState::Normal);
        // The tablet cell draws its own hairline, so the table's separators are switched off to
        // avoid a double line.
        tableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    } else {
        back->setImage(Util::imageWithName("clickd"), platform::ui::ControlState::Normal);
        back->setAccessibilityLabel("返回");
        setTitle("加载中...");
    }
    // The button hangs from this screen's navigation item, so a strong capture in its action would
    // form a cycle and keep the screen alive after it is closed.
    const std::weak_ptr<LocalAlbumPickerController> weak = self;
    back->addAction("cancelImagePicker", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (const auto s = weak.lock())
            if (const auto picker = s->delegate.lock()) picker->cancelImagePicker();
    });
    navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(back));
    assetGroups.clear();
    library = std::make_shared<platform::PhotoLibrary>();
    // Reading the groups waits for a later turn of the main queue, so viewDidLoad returns first.
    // If the screen has been released by then, the library is not read at all.
    platform::DispatchQueue::main()->async([weak] {
        const auto s = weak.lock();
        if (!s) return;
        s->library->enumerateGroupsWithTypes(
            kPickerGroupTypes,
            [weak](std::shared_ptr<const platform::AssetsGroup> group, bool*) {
                if (!group) return;
                // assetGroups is also read by the table's data source on the main thread, so the
                // append and the reload are made together there. The list then never changes
                // between the row count and the cells of one reload.
                platform::DispatchQueue::main()->async([weak, group] {
                    const auto screen = weak.lock();
                    if (!screen) return;
                    std::fprintf(stderr, "%s\n", group->persistentID.c_str());
                    screen->assetGroups.push_back(group);
                    screen->reloadTableView();
                });
            },
            [weak](const platform::Error& error) {
                // Either code counts as a refusal and brings up the access alert. Other errors are
                // only logged. In both cases the table is reloaded, showing whatever groups had
                // arrived.
                const bool refused = error.code == platform::kAssetsLibraryAccessUserDeniedError || error.code == -3312;
                std::fprintf(stderr, "A problem occured %s\n", error.localizedDescription().c_str());
                platform::DispatchQueue::main()->async([weak, refused] {
                    const auto screen = weak.lock();
                    if (!screen) return;
                    if (refused) screen->showError();
                    screen->reloadTableView();
                });
            });
    });
}

// The navigation bar is shared with the screens pushed from here, and they restyle it. Its look is
// therefore set again on every appearance rather than once in viewDidLoad.
void LocalAlbumPickerController::viewWillAppear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewWillAppear", [&](bool a) { platform::ui::ViewController::viewWillAppear(a); }, animated);
    reloadTableView();
    if (const auto navigation = navigationController(); navigation && navigation->navigationBar()) {
        navigation->navigationBar()->setTranslucent(false);
        navigation->navigationBar()->setBackgroundImage({}, platform::ui::BarPosition::Any, platform::ui::BarMetrics::Default);
        if (platform::Device::isTablet()) pickerTitleColor(navigation->navigationBar());
    }
}

// Besides the rows this sets the title, so any reload replaces the loading text that viewDidLoad
// puts up. The null check covers calls made before the table exists.
void LocalAlbumPickerController::reloadTableView() {
    if (tableView) tableView->reloadData();
    setTitle(platform::Device::isTablet() ? "选择相册" : "相簿");
}

void LocalAlbumPickerController::showError() { PickImageUpload::showError(); }

void LocalAlbumPickerController::selectedAssets(const std::vector<PickerAsset>& assets) {
    if (const auto picker = delegate.lock()) picker->selectedAssets(assets);
}

std::int64_t LocalAlbumPickerController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(assetGroups.size());
}

std::shared_ptr<platform::ui::TableViewCell> LocalAlbumPickerController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    // The at() call throws for a row past the end, so assetGroups must not shrink without a
    // reload. Shown code clears it only in viewDidLoad, before anything is enumerated.
    const auto group = pickerAllAssets(assetGroups.at(static_cast<std::size_t>(indexPath.row)));
    const std::string text = group->name + " (" + std::to_string(group->assets.size()) + ")";
    const auto poster = group->posterImage();
    if (platform::Device::isTablet()) {
        auto cell = std::dynamic_pointer_cast<AlbumCell_iPad>(table.dequeueReusableCell("AlbumCell_iPad"));
        if (!cell) {
            const auto objects = platform::ui::Nib::load("AlbumCell_iPad");
            // With no objects from the interface description the cell is built directly. Both ways
            // run the same constructor, which creates the image, the label and the line used
            // below.
            cell = objects.empty() ? std::make_shared<AlbumCell_iPad>() : std::dynamic_pointer_cast<AlbumCell_iPad>(objects.front());
        }
        cell->txtName->setText(text);
        cell->img->setImage(poster);
        cell->line->setHidden(false);
        return cell;
    }
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, "Cell");
    cell->textLabel()->setText(text);
    cell->imageView()->setImage(poster);
    cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return cell;
}

// Unlike the cell method, a stale or negative row is ignored here instead of throwing.
void LocalAlbumPickerController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                  const platform::ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(assetGroups.size())) return;
    openGroup(assetGroups[static_cast<std::size_t>(indexPath.row)]);
}

// Chooses the path by device. The tablet grid gets this screen as its delegate and reports its
// picks back; the other screen is given a folder and no delegate.
void LocalAlbumPickerController::openGroup(const Group& group) {
    const auto navigation = navigationController();
    if (!navigation) return;
    if (platform::Device::isTablet()) {
        auto grid = LocalAssetPickerController::initCluster();
        grid->delegate = std::static_pointer_cast<LocalAlbumPickerController>(shared_from_this());
        grid->assetGroup = pickerAllAssets(group);
        navigation->pushViewController(grid, true);
        return;
    }
    // The folder of the starter that presented the picker, so the photos go where its caller asked.
    std::int64_t folder = PickImageUpload::instance().parentFolderId;
    // Each starter instance holds its own parentFolderId. The shared instance's value stands only
    // when the picker or its starter is gone; otherwise a pick begun by another starter would land
    // in the wrong folder.
    if (const auto picker = delegate.lock())
        if (const auto starter = picker->starter.lock()) folder = starter->parentFolderId;
    auto grid = UploadAssetListWorkerViewController::initWithFolderId(folder, "", "");
    grid->assetGroup = pickerAllAssets(group);
    navigation->pushViewController(grid, true);
}

// --- LocalAssetView

LocalAssetView::LocalAssetView(PickerAsset asset) : View(platform::Rect{}), asset(std::move(asset)) {
    // The member is named through this-> because the parameter of the same name was moved from in
    // the initialiser list and is now empty.
    if (this->asset && this->asset->defaultRepresentation) setAccessibilityLabel(this->asset->defaultRepresentation->filename);
}

// The visibility of the tick is the selection itself; no separate flag exists. Anything that hides
// or shows the tick changes what sureAction() collects.
bool LocalAssetView::selected() const { return hasBackUpTag && !hasBackUpTag->isHidden(); }

// Before the first layout there is no tick, so the call has no effect. A newly shown tick is
// brought to the front, since a subview added above it would cover it.
void LocalAssetView::toggleSelection() {
    if (!hasBackUpTag) return;
    hasBackUpTag->setHidden(!hasBackUpTag->isHidden());
    if (!hasBackUpTag->isHidden()) bringSubviewToFront(hasBackUpTag.get());
}

void LocalAssetView::setHasBackUpTagHidden(bool hidden) {
    if (!hasBackUpTag) return;
    hasBackUpTag->setHidden(hidden);
    if (!hidden) bringSubviewToFront(hasBackUpTag.get());
}

// The thumbnail and the tick are created at the first layout, not in the constructor, where the
// view still has an empty frame. Later layouts keep them as they are, so the view needs its final
// size before the first one.
void LocalAssetView::layoutSubviews() {
    View::layoutSubviews();
    if (!overlay) createOverlayView();
    if (!hasBackUpTag) createHasBackTag();
}

void LocalAssetView::createOverlayView() {
    overlay = std::make_shared<platform::ui::ImageView>(bounds());
    overlay->setContentMode(platform::ui::ContentMode::ScaleToFill);
    if (asset) overlay->setImage(asset->aspectRatioThumbnail());
    if (asset && asset->type == platform::Asset::Type::Video) {
        const auto b = bounds();
        // The strip takes the bottom 14 points: in a view 85 points high it starts at 71. A video
        // with no known duration is shown as 0:00.
        overlay->layer()->addSublayer(videoTipLayer(asset->duration.value_or(0), {0, b.height() - 14, b.width(), 14}));
    }
    addSubview(overlay);
}

void LocalAssetView::createHasBackTag() {
    hasBackUpTag = std::make_shared<platform::ui::ImageView>(Util::imageWithName("iPad_checked"));
    auto frame = hasBackUpTag->frame();
    // If the image brings no usable size, 22 by 22 is used so the tick can still be seen and
    // placed. In an 85 point square its origin is then 85 - 22 - 6 = 57 both ways.
    if (frame.width() <= 0 || frame.height() <= 0) frame.size = {22, 22};
    const auto b = bounds();
    frame.origin = {b.width() - frame.width() - 6, b.height() - frame.height() - 6};
    hasBackUpTag->setFrame(frame);
    hasBackUpTag->setAccessibilityLabel("已选");
    hasBackUpTag->setHidden(true);
    addSubview(hasBackUpTag);
}

std::string LocalAssetView::timeStringFromSeconds(double seconds) {
    // Fractions are dropped, not rounded, and negative input becomes zero: 75.9 gives 75 and so
    // "1:15", while -3 gives "0:00".
    const auto whole = static_cast<long long>(seconds < 0 ? 0 : std::floor(seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%lld:%02lld", (whole / 60) % 60, whole % 60);
    return text;
}

std::shared_ptr<platform::ui::Layer> LocalAssetView::videoTipLayer(double duration, const platform::Rect& frame) {
    auto strip = std::make_shared<platform::ui::Layer>();
    strip->setFrame(frame);
    strip->setMasksToBounds(true);
    strip->setBackgroundColor(platform::Color::clear());
    // Sublayers are placed in the strip's own coordinates, so they start at zero instead of
    // repeating the strip's origin.
    const platform::Rect inner{0, 0, frame.width(), frame.height()};
    auto shade = std::make_shared<platform::ui::Layer>();
    shade->setFrame(inner);
    shade->setBackgroundColor(platform::Color::black());
    // The opacity sits on a separate layer because setting it on the strip would fade the text and
    // the camera sign too.
    shade->setOpacity(0.4);
    strip->addSublayer(shade);
    auto text = std::make_shared<platform::ui::TextLayer>();
    text->setFrame(inner);
    platform::TextStyle style;
    style.font = platform::Font::named("Helvetica-Bold", frame.height());
    style.color = platform::Color::white();
    style.alignment = platform::TextAlignment::Right;
    style.numberOfLines = 1;
    text->setStyle(style);
    text->setString(timeStringFromSeconds(duration));
    // A text layer does not take the screen's scale by itself; without this the duration would
    // look blurred on a high-density display.
    text->setContentsScale(platform::ui::Screen::main().scale());
    strip->addSublayer(text);
    auto camera = std::make_shared<platform::ui::ShapeLayer>();
    // Eight points high with 3 above, which centres it in a strip of 14. The path uses this
    // frame's coordinates: a rounded body 10 wide, then from x 11 to 16 a triangle whose tip
    // points at the body.
    camera->setFrame({5, 3, 16, 8});
    platform::Path path;
    path.addRoundedRect({0, 0, 10, 8}, 2);
    path.moveTo({11, 4});
    path.lineTo({16, 8});
    path.lineTo({16, 0});
    path.close();
    camera->setPath(path);
    camera->setFillColor(platform::Color::white());
    strip->addSublayer(camera);
    return strip;
}

// --- LocalAssetRowCell

LocalAssetRowCell::LocalAssetRowCell(std::vector<std::shared_ptr<LocalAssetView>> assets, const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), rowAssets(std::move(assets)) {}

// The thumbnails belong to the grid and outlive the cells, so they are detached here, not
// destroyed. The superview check matters because a thumbnail may already have moved to another
// cell, and removing it then would blank the row now showing it.
void LocalAssetRowCell::setAssets(std::vector<std::shared_ptr<LocalAssetView>> assets) {
    for (const auto& view : rowAssets)
        if (view->superview().get() == this) view->removeFromSuperview();
    rowAssets = std::move(assets);
    setNeedsLayout();
}

void LocalAssetRowCell::setGapAndSize(double g, double s, double start) {
    gap = g;
    size = s;
    startPointX = start;
    setNeedsLayout();
}

// Clears the row as soon as the cell is recycled. rowAssets keeps the old views until setAssets()
// replaces them, which is why that method repeats the superview check.
void LocalAssetRowCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    for (const auto& view : rowAssets)
        if (view->superview().get() == this) view->removeFromSuperview();
}

void LocalAssetRowCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Each step moves on by size plus gap: with a start of 10, size 100 and gap 5 the thumbnails
    // stand at 10, 115 and 220.
    double x = startPointX;
    for (const auto& thumb : rowAssets) {
        thumb->setFrame({x, gap, size, size});
        // Layout runs many times for the same view. A second recogniser would toggle the tick
        // twice per tap and leave it unchanged, so one is added only when there is none.
        if (thumb->gestureRecognizers().empty()) {
            auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
            const std::weak_ptr<LocalAssetView> weak = thumb;
            tap->addAction([weak](platform::ui::GestureRecognizer&) {
                if (const auto t = weak.lock()) t->toggleSelection();
            });
            thumb->addGestureRecognizer(tap);
        }
        addSubview(thumb);
        // Forces the thumbnail's own layout now that its frame is known, which creates its picture
        // and tick at this size.
        thumb->setNeedsLayout();
        thumb->layoutIfNeeded();
        x += size + gap;
    }
}

// --- LocalAssetPickerController

std::shared_ptr<LocalAssetPickerController> LocalAssetPickerController::initCluster() {
    std::shared_ptr<LocalAssetPickerController> grid;
    if (platform::Device::isTablet())
        grid = std::make_shared<LocalAssetPickerController_iPad>();
    else
        grid = std::make_shared<LocalAssetPickerController>();
    grid->initClusterValues();
    return grid;
}

void LocalAssetPickerController::viewDidLoad() {
    callSuper(typeid(platform::ui::ViewController), "viewDidLoad", [&] { platform::ui::ViewController::viewDidLoad(); });
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    tableView = std::make_shared<platform::ui::TableView>(view()->bounds());
    tableView->setClipsToBounds(false);
    tableView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    const auto self = std::static_pointer_cast<LocalAssetPickerController>(shared_from_this());
    tableView->setDataSource(std::shared_ptr<platform::ui::TableViewDataSource>(self, self.get()));
    tableView->setDelegate(std::shared_ptr<platform::ui::TableViewDelegate>(self, self.get()));
    tableView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    // Taps are meant for the thumbnails inside a row, not for the row as a whole.
    tableView->setAllowsSelection(false);
    view()->addSubview(tableView);
    assetViews.clear();
    navigationItem()->setRightBarButtonItem(createRightBarItem());
    setTitle("加载中...");
    tableView->setBackgroundColor(platform::Color::white());
    auto frame = tableView->frame();
    frame.size.height -= 59;
    tableView->setFrame(frame);
    // A provisional place; viewDidLayoutSubviews() moves the bar to the bottom once the real
    // height is known.
    sureBar_ = std::make_shared<platform::ui::View>(platform::Rect(0, 518, frame.width(), 60));
    sureBar_->setBackgroundColor(platform::Color::white());
    sureBar_->addSubview(createSureBtn());
    view()->addSubview(sureBar_);
}

void LocalAssetPickerController::viewDidLayoutSubviews() {
    callSuper(typeid(platform::ui::ViewController), "viewDidLayoutSubviews", [&] { platform::ui::ViewController::viewDidLayoutSubviews(); });
    // The bar keeps to the bottom of the sheet the grid is shown in, the table above it.
    const auto bounds = view()->bounds();
    // Table and bar overlap by one point, leaving no slit between them: at a height of 600 the
    // table ends at 541 and the bar begins at 540.
    if (tableView) tableView->setFrame({0, 0, bounds.width(), bounds.height() - 59});
    if (sureBar_) sureBar_->setFrame({0, bounds.height() - 60, bounds.width(), 60});
}

void LocalAssetPickerController::viewWillAppear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewWillAppear", [&](bool a) { platform::ui::ViewController::viewWillAppear(a); }, animated);
    setTitle("选择照片");
    if (const auto navigation = navigationController(); navigation && navigation->navigationBar()) {
        pickerTitleColor(navigation->navigationBar());
        navigation->navigationBar()->setBackgroundImage({}, platform::ui::BarPosition::Any, platform::ui::BarMetrics::Default);
    }
}

void LocalAssetPickerController::viewDidAppear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewDidAppear", [&](bool a) { platform::ui::ViewController::viewDidAppear(a); }, animated);
    inWindow_ = true;
    const std::weak_ptr<LocalAssetPickerController> weak = std::static_pointer_cast<LocalAssetPickerController>(shared_from_this());
    // preparePhotos() blocks its thread and calls back to the main queue synchronously, so it has
    // to start on a background queue.
    platform::DispatchQueue::global()->async([weak] {
        if (const auto self = weak.lock()) self->preparePhotos();
    });
}

void LocalAssetPickerController::viewDidDisappear(bool animated) {
    callSuper(typeid(platform::ui::ViewController), "viewDidDisappear", [&](bool a) { platform::ui::ViewController::viewDidDisappear(a); }, animated);
    // Thumbnails still on their way are dropped from now on. The enumeration itself is not stopped
    // and runs to its end.
    inWindow_ = false;
}

// Reads the album on the calling thread and returns only when the enumeration has ended or failed.
// Never call it on the main thread: the synchronous hops to the main queue would wait for the very
// thread that is blocked here.
void LocalAssetPickerController::preparePhotos() {
    const auto library = std::make_shared<platform::PhotoLibrary>();
    const std::weak_ptr<LocalAssetPickerController> weak = std::static_pointer_cast<LocalAssetPickerController>(shared_from_this());
    std::promise<void> done;
    library->enumerateAssetsWithOptions(
        assetGroup, platform::PhotoLibrary::EnumerationReverse,
        [&done, weak](std::shared_ptr<const platform::Asset> asset, std::size_t index, bool*) {
            // A null asset marks the end. The last reload is needed because the number of assets
            // is seldom a multiple of the reveal step, so the final thumbnails may not be in the
            // table yet.
            if (!asset) {
                platform::DispatchQueue::main()->sync([weak] {
                    if (const auto self = weak.lock()) {
                        ++self->readingReloads;
                        self->tableView->reloadData();
                        self->updateSetTitle();
                    }
                });
                done.set_value();
                return;
            }
            // Synchronous, so the reading waits until each thumbnail is in the list and cannot run
            // ahead of the main thread.
            platform::DispatchQueue::main()->sync([weak, asset, index] {
                const auto self = weak.lock();
                if (!self || !self->inWindow_) return;
                std::fprintf(stderr, "%s %.0f\n", asset->url.c_str(), asset->date.secondsSince1970);
                auto thumb = std::make_shared<LocalAssetView>(asset);
                thumb->setBounds({0, 0, 85, 85});
                self->assetViews.push_back(thumb);
                // Reloading for each asset would be costly, so rows appear in batches, at indexes
                // divisible by 24 such as 0, 24 and 48.
                if (index % kPickerRevealStep == 0) {
                    ++self->readingReloads;
                    self->tableView->reloadData();
                }
            });
        },
        [&done](const platform::Error&) { done.set_value(); });
    // The callbacks hold a reference to the local promise, and the library is local as well, so
    // this frame has to stay until the enumeration is over.
    done.get_future().wait();
}

// Gives the slice of thumbnails for one row, shorter or empty where they run out. With 4 columns
// and 10 thumbnails, row 2 covers 8 up to 10 and so holds two; row 3 would start at 12 and is
// empty.
std::vector<std::shared_ptr<LocalAssetView>> LocalAssetPickerController::assetsForIndexPath(const platform::ui::IndexPath& indexPath) const {
    const std::size_t first = static_cast<std::size_t>(indexPath.row) * columnCount;
    if (indexPath.row < 0 || first >= assetViews.size()) return {};
    const std::size_t last = std::min(first + columnCount, assetViews.size());
    return {assetViews.begin() + static_cast<std::ptrdiff_t>(first), assetViews.begin() + static_cast<std::ptrdiff_t>(last)};
}

// Centres a row by halving what the thumbnails and the gaps between them leave free. A width of
// 540 with five of 100 and gaps of 5 leaves 540 - 500 - 20 = 20, so the row starts at 10.
double LocalAssetPickerController::getStartPoint() {
    const double count = static_cast<double>(getAssetCount());
    return (view()->bounds().width() - getAssetSize() * count - (count - 1) * getAssetGap()) / 2;
}

std::int64_t LocalAssetPickerController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    const std::size_t total = assetGroup ? assetGroup->assets.size() : 0;
    // Rounds up so that a partly filled last row counts: 10 assets in 4 columns give 13 / 4 = 3.
    // The total comes from the album, not from the thumbnails read so far, so rows may be empty
    // while reading goes on. columnCount must not be zero.
    return static_cast<std::int64_t>((total + columnCount - 1) / columnCount);
}

std::shared_ptr<platform::ui::TableViewCell> LocalAssetPickerController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<LocalAssetRowCell>(table.dequeueReusableCell("Cell"));
    if (cell)
        cell->setAssets(assetsForIndexPath(indexPath));
    else
        cell = std::make_shared<LocalAssetRowCell>(assetsForIndexPath(indexPath), "Cell");
    cell->setBackgroundColor(platform::Color::clear());
    // The start point depends on the current view width, so it is worked out for each cell request
    // instead of being stored.
    cell->setGapAndSize(getAssetGap(), getAssetSize(), getStartPoint());
    return cell;
}

std::shared_ptr<platform::ui::BarButtonItem> LocalAssetPickerController::createRightBarItem() {
    const std::weak_ptr<LocalAssetPickerController> weak = std::static_pointer_cast<LocalAssetPickerController>(shared_from_this());
    auto item = std::make_shared<platform::ui::BarButtonItem>("全选", platform::ui::BarButtonItemStyle::Bordered,
                                                              [weak](platform::ui::BarButtonItem&) {
                                                                  if (const auto self = weak.lock()) self->doneAction();
                                                              });
    // In the bar's button colour: the bar's own colour (white) would leave it unseen on the white bar.
    item->setTintColor(Util::defaultNavigationBtnColor());
    item->setTag(1);
    return item;
}

void LocalAssetPickerController::doneAction() {
    const auto item = navigationItem()->rightBarButtonItem();
    if (!item) return;
    // The tag records what the next press does: 1 marks, 0 clears. Keeping it apart from the title
    // means the wording can change without affecting the logic; createRightBarItem() starts it at
    // 1.
    const bool selectAll = item->tag() == 1;
    item->setTitle(selectAll ? "取消全选" : "全选");
    item->setTag(selectAll ? 0 : 1);
    for (const auto& thumb : assetViews) thumb->setHasBackUpTagHidden(!selectAll);
}

std::shared_ptr<platform::ui::Button> LocalAssetPickerController::createSureBtn() {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(220, 0, 100, 60));
    button->setTitle("确定");
    button->setTitleColor(platform::Color::black(), platform::ui::ControlState::Normal);
    button->titleLabel()->setFont(platform::Font::system(20));
    const std::weak_ptr<LocalAssetPickerController> weak = std::static_pointer_cast<LocalAssetPickerController>(shared_from_this());
    button->addAction("sureAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (const auto self = weak.lock()) self->sureAction();
    });
    return button;
}

// Collects the ticked assets in grid order, whatever order they were tapped in. The call passes
// through the album list to the picker, which leaves this grid before it informs its own delegate.
void LocalAssetPickerController::sureAction() {
    std::vector<PickerAsset> picked;
    for (const auto& thumb : assetViews)
        if (thumb->selected()) picked.push_back(thumb->asset);
    if (const auto albums = delegate.lock()) albums->selectedAssets(picked);
}

// --- AlbumCell_iPad

AlbumCell_iPad::AlbumCell_iPad() : TableViewCell(Style::Default, "AlbumCell_iPad") {
    img = std::make_shared<platform::ui::ImageView>();
    img->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    img->setClipsToBounds(true);
    txtName = std::make_shared<platform::ui::Label>();
    txtName->setFont(platform::Font::system(16));
    line = std::make_shared<platform::ui::View>();
    line->setBackgroundColor(Util::colorFromHexRGB("dddddd"));
    contentView()->addSubview(img);
    contentView()->addSubview(txtName);
    contentView()->addSubview(line);
}

void AlbumCell_iPad::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto b = contentView()->bounds();
    img->setFrame({10, 4, 49, 49});
    // The label starts to the right of the picture, which ends at 59, and keeps 10 points free at
    // the right edge: a width of 320 gives it 240, from 70 to 310.
    txtName->setFrame({70, 0, b.width() - 80, b.height()});
    line->setFrame({0, b.height() - 0.5, b.width(), 0.5});
}
