/*
 * Shows one album as three filtered grids under a segmented control and queues the ticked items
 * for upload. The container builds the grids from the destination it was given, and each grid
 * reads the album for itself and posts growing snapshots to the main thread. A grid's final count
 * travels through an observed property to the badge of its segment. Ticks update the title of the
 * grid's bar; the bar sends its two buttons back as operation codes, which lead to the path picker
 * or straight to the upload. After queuing, the grid drops its ticks, dismisses the stack and lets
 * the starter that opened it finish.
 */
#include "backup/screens/UploadAssetListWorkerViewController.h"

#include <future>
#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CmnLib/UIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/controls/CLSegmentedViewController.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "backup/screens/PickImageUpload.h"
#include "photos/service/CloudPhotoDate.h"
#include "files/FileOper.h"
#include "files/screens/FolderTracker.h"
#include "files/screens/PathPickerViewController.h"
#include "kesto/KestoSegmentedControl.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadStateInfoCenter.h"
#include "transfer/hub/TransferListManager.h"
#include "CmnLib/Swizzle.h"

// The same string is passed to Interceptors::run in processUploadAssets, so the two have to change
// together.
CV_DECLARE_METHODS("UploadAssetListWorkerViewController::processUploadAssets");

CV_REGISTER_CLASS(UploadAssetListWorkerViewController, "UploadAssetListWorkerViewController",
                  "MutilSelectAssetListWorkerViewController");
CV_REGISTER_CLASS(UploadAssetListWorkerContainerViewController, "UploadAssetListWorkerContainerViewController",
                  "CloudBaseController");
CV_REGISTER_CLASS(UploadAssetOperToolController, "UploadAssetOperToolController", "UIViewController");

namespace {

// Adds up the items of the day groups. An entry of another type, or a day without an image list,
// counts as nothing: days of 3 and 5 items with an empty day between give 8.
std::size_t uploadGridCount(const std::vector<ObjectPtr>& groups) {
    std::size_t count = 0;
    for (const auto& group : groups)
        if (const auto day = std::dynamic_pointer_cast<AssetDayGroup>(group); day && day->dateImages && day->dateImages->imageFiles)
            count += day->dateImages->imageFiles->size();
    return count;
}

// The album destination's bar until the photo screens install theirs: the folder bar whose path
// shows the album text, without the choice of a folder.
class UploadGridAlbumTextBar : public UploadAssetOperToolController {
public:
    // Works before the view is loaded too: the labels are still null then, but currentPath is kept
    // and viewDidLoad copies it to the label.
    void setPathLabelText(const std::string& text) override {
        currentPath = text;
        currentFolder.clear();
        if (pathLabel) pathLabel->setText(text);
        if (nameLabel) nameLabel->setText("");
    }
};

}  // namespace

// --- UploadAssetOperToolController

std::shared_ptr<UploadAssetOperToolController> UploadAssetOperToolController::initWithFolderName(
    const std::string& name, const std::string& path, const std::shared_ptr<Selectable>& selectable) {
    // The bar keeps the selectable weakly, so it doesn't keep the grid's selection alive.
    auto bar = std::make_shared<UploadAssetOperToolController>();
    bar->setFolderName(name, path);
    bar->currentSelectable = selectable;
    return bar;
}

// The fields hold the texts until the view exists; once it does, the labels change at once.
void UploadAssetOperToolController::setFolderName(const std::string& name, const std::string& path) {
    currentFolder = name;
    currentPath = path;
    if (pathLabel) pathLabel->setText(path);
    if (nameLabel) nameLabel->setText(name);
}

// The widths fill 320 exactly: 10 + 200 + 10 + 90 + 10. In a wider bar the path box stretches
// while the upload button keeps its width and its distance from the right edge.
void UploadAssetOperToolController::loadView() {
    auto root = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 80));
    root->setBackgroundColor(platform::Color::white());
    root->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleTopMargin);
    pathContainer = std::make_shared<platform::ui::View>(platform::Rect(10, 10, 200, 60));
    pathContainer->setBackgroundColor(Util::colorFromHexRGB("f5f5f5"));
    pathContainer->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    nameLabel = std::make_shared<platform::ui::Label>(platform::Rect(8, 6, 184, 22));
    nameLabel->setFont(platform::Font::system(15));
    nameLabel->setText("上传到");
    pathLabel = std::make_shared<platform::ui::Label>(platform::Rect(8, 30, 184, 22));
    pathLabel->setFont(platform::Font::system(12));
    pathLabel->setTextColor(Util::colorFromHexRGB("888888"));
    pathLabel->setText("当前文件夹");
    pathContainer->addSubview(nameLabel);
    pathContainer->addSubview(pathLabel);
    // Added after the two labels and as large as the box, so a tap on either text lands on the
    // button.
    selectPathButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(0, 0, 200, 60));
    selectPathButton->setAccessibilityLabel("选择上传路径");
    pathContainer->addSubview(selectPathButton);
    uploadButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(220, 15, 90, 50));
    uploadButton->setAutoresizingMask(platform::ui::View::FlexibleLeftMargin);
    uploadButton->setTitleColor(platform::Color::white(), platform::ui::ControlState::Normal);
    uploadButton->setTitle("上传", platform::ui::ControlState::Normal);
    root->addSubview(pathContainer);
    root->addSubview(uploadButton);
    // The buttons belong to the bar's own view, so a strong pointer in their actions would form a
    // cycle and keep the bar alive.
    const std::weak_ptr<UploadAssetOperToolController> weak =
        std::static_pointer_cast<UploadAssetOperToolController>(shared_from_this());
    selectPathButton->addAction("clickSelectPath:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (const auto self = weak.lock()) self->clickSelectPath();
    });
    uploadButton->addAction("clickUpload:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (const auto self = weak.lock()) self->clickUpload();
    });
    setView(root);
}

// Applies what was set before the view existed: the enabled state, the tick count, the folder name
// and the path. An empty name or path leaves the default text from loadView.
void UploadAssetOperToolController::viewDidLoad() {
    callSuper(typeid(platform::ui::ViewController), "viewDidLoad", [&] { platform::ui::ViewController::viewDidLoad(); });
    pathContainer->layer()->setCornerRadius(3);
    pathContainer->setClipsToBounds(true);
    uploadButton->layer()->setCornerRadius(3);
    uploadButton->setClipsToBounds(true);
    // The image is made at the button's current size, so this has to come after the frame is set
    // in loadView.
    uploadButton->setBackgroundImage(UIUtil::imageWithColor(platform::Color::rgb(59, 143, 229), uploadButton->frame().size),
                                     platform::ui::ControlState::Normal);
    selectPathButton->setEnabled(!disableSelectPathButton);
    updateSelectCount();
    if (!currentFolder.empty()) nameLabel->setText(currentFolder);
    if (!currentPath.empty()) pathLabel->setText(currentPath);
}

// The flag remembers the choice while there is no button yet; viewDidLoad reads it.
void UploadAssetOperToolController::enableSelectPath(bool enable) {
    disableSelectPathButton = !enable;
    if (selectPathButton) selectPathButton->setEnabled(enable);
}

// Reads the selection anew at each call instead of counting along, so it has to be called after
// the selection has changed. With nothing ticked, or with the selectable gone, the title carries
// no number.
void UploadAssetOperToolController::updateSelectCount() {
    if (!uploadButton) return;
    const auto selectable = currentSelectable.lock();
    const std::size_t ticked = selectable ? selectable->getSelectedIndexs().size() : 0;
    uploadButton->setTitle(ticked > 0 ? "上传(" + Util::max99textForCount(ticked) + ")" : std::string("上传"),
                           platform::ui::ControlState::Normal);
}

void UploadAssetOperToolController::setMutilSelectable(const std::shared_ptr<Selectable>& selectable) {
    currentSelectable = selectable;
    updateSelectCount();
}

// 24 is the code that the grid's didSelecteOper answers with the path picker.
void UploadAssetOperToolController::clickSelectPath() {
    if (const auto d = opDelegate.lock()) d->didSelecteOper(FileOper::FileOperWithType(24));
}

// 23 is the code that the grid's didSelecteOper answers with an upload to the grid's own folder.
void UploadAssetOperToolController::clickUpload() {
    if (const auto d = opDelegate.lock()) d->didSelecteOper(FileOper::FileOperWithType(23));
}

std::shared_ptr<platform::ui::View> UploadAssetOperToolController::getToolView() { return view(); }

// --- UploadAssetListWorkerViewController

std::shared_ptr<UploadAssetListWorkerViewController> UploadAssetListWorkerViewController::initWithFolderId(
    std::int64_t folderId, const std::string& folderName, const std::string& pathName) {
    auto grid = std::make_shared<UploadAssetListWorkerViewController>();
    grid->curFolderId = folderId;
    grid->curFolder = folderName;
    grid->curPath = pathName;
    return grid;
}

// Keeps the worker under its concrete type as well as returning it through the base type.
std::shared_ptr<AssetListWorker> UploadAssetListWorkerViewController::createAssetListWorker() {
    uploadAssetListWorker = std::make_shared<UploadAssetListWorker>();
    return uploadAssetListWorker;
}

std::string UploadAssetListWorkerViewController::albumBarText() const {
    return albumInfo ? "添加到：云相册/相册/" + albumInfo->name : curPath;
}

// Builds the bar on the first call and returns the same one afterwards, so later changes to
// curFolder, curPath or albumInfo don't reach it through this method.
std::shared_ptr<UploadAssetOperToolProtocol> UploadAssetListWorkerViewController::currentOperToolCtrl() {
    if (opToolCtrl) return opToolCtrl;
    if (!uploadToCloudPhotoAlbum) {
        auto bar = UploadAssetOperToolController::initWithFolderName(curFolder, curPath, iconListSelectabel);
        bar->enableSelectPath(true);
        opToolCtrl = bar;
        return opToolCtrl;
    }
    opToolCtrl = makeUploadToAlbumBar(iconListSelectabel);
    // The bar must also be a FileOperUIInterface, because viewDidLoad casts it to that for the
    // operation controller and a failed cast would pass null. A bar that doesn't qualify is
    // replaced by the plain text one.
    if (!opToolCtrl || !std::dynamic_pointer_cast<FileOperUIInterface>(opToolCtrl)) {
        auto bar = std::make_shared<UploadGridAlbumTextBar>();
        bar->currentSelectable = iconListSelectabel;
        opToolCtrl = bar;
    }
    opToolCtrl->setMutilSelectable(iconListSelectabel);
    // The album is fixed as the destination here, so the path button is turned off.
    opToolCtrl->enableSelectPath(false);
    opToolCtrl->setPathLabelText(albumBarText());
    return opToolCtrl;
}

// The selection bars go into the navigation controller's view and so lie outside the page. Without
// a navigation controller there is no parent and the result is null.
std::shared_ptr<platform::ui::View> UploadAssetListWorkerViewController::getSelectViewParent() {
    const auto navigation = navigationController();
    return navigation ? navigation->view() : nullptr;
}

void UploadAssetListWorkerViewController::viewDidLoad() {
    callSuper(typeid(MutilSelectAssetListWorkerViewController), "viewDidLoad", [&] { MutilSelectAssetListWorkerViewController::viewDidLoad(); });
    currentOperController()->setToolViewAdapter(std::dynamic_pointer_cast<FileOperUIInterface>(currentOperToolCtrl()));
    // The flag makes the reading start once, even if viewDidLoad runs again for a new view.
    if (!bInitAsset) {
        bInitAsset = true;
        startPreparePhotos();
    }
}

void UploadAssetListWorkerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MutilSelectAssetListWorkerViewController), "viewWillAppear", [&](bool a) { MutilSelectAssetListWorkerViewController::viewWillAppear(a); }, animated);
    // Ticks outlive a trip to another screen, so the bars that belong to them have to come back
    // with the grid.
    if (iconListSelectabel && !iconListSelectabel->getSelectedIndexs().empty()) showSelectUI(true);
}

void UploadAssetListWorkerViewController::viewDidAppear(bool animated) {
    callSuper(typeid(MutilSelectAssetListWorkerViewController), "viewDidAppear", [&](bool a) { MutilSelectAssetListWorkerViewController::viewDidAppear(a); }, animated);
    // One reload on the first appearance; after that the grid is reloaded by new snapshots and by
    // changes to the selection.
    if (!alreadyReload) {
        alreadyReload = true;
        reloadData();
    }
}

void UploadAssetListWorkerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(MutilSelectAssetListWorkerViewController), "viewWillDisappear", [&](bool a) { MutilSelectAssetListWorkerViewController::viewWillDisappear(a); }, animated);
    // The bars are in the navigation controller's view, so they would stay on screen over the next
    // page if they weren't put away here.
    if (iconListSelectabel && !iconListSelectabel->getSelectedIndexs().empty()) showSelectUI(false);
}

// Blocks its caller until the enumeration has ended or failed, so it belongs on a background
// thread. The callbacks feed a shared reader, and snapshots of it replace the grid's data on the
// main thread. The screen is held weakly, so a grid closed during the reading isn't kept alive by
// it.
void UploadAssetListWorkerViewController::preparePhotos() {
    const auto library = currentAssetsLibrary();
    const std::weak_ptr<UploadAssetListWorkerViewController> weak =
        std::static_pointer_cast<UploadAssetListWorkerViewController>(shared_from_this());
    const auto reader = std::make_shared<AssetDayListReader>();
    const auto count = std::make_shared<std::size_t>(0);
    // Each reveal carries a complete list, so dataListSource is replaced and not appended to. The
    // photo count is taken only with the last one, after the data is in place, so the badge
    // doesn't climb during the reading.
    const auto reveal = [weak](std::vector<ObjectPtr> groups, bool last) {
        platform::RunLoop::main().post([weak, groups = std::move(groups), last]() mutable {
            const auto self = weak.lock();
            if (!self) return;
            self->dataListSource = std::move(groups);
            if (last) self->updatePhotoCount();
            self->reloadData();
        });
    };
    // Copied to a local, so the callbacks needn't touch the grid, which may be gone by then.
    const std::int64_t filter = uploadAssetType;
    std::promise<void> done;
    // done is captured by reference, which holds because this method waits for it. The reader and
    // reveal are captured by value, since answers from the upload record may arrive after the
    // method has returned.
    library->enumerateAssetsWithOptions(
        assetGroup, platform::PhotoLibrary::EnumerationReverse,
        [&done, reader, count, reveal, filter](AssetPtr asset, std::size_t index, bool*) {
            auto& record = UploadStateInfoCenter::instance();
            // A null asset marks the end of the enumeration.
            if (!asset) {
                if (filter == 1 || filter == 2) {
                    // The record answers in the order asked: this comes after every check.
                    record.checkAssetUrl("", [reader, reveal](bool) { reveal(reader->snapshot(), true); });
                } else {
                    reveal(reader->snapshot(), true);
                }
                done.set_value();
                return;
            }
            const auto add = [reader, count, reveal, index](const AssetPtr& a) {
                reader->add(a);
                ++*count;
                // Goes by the position in the enumeration and not by the number kept, so a
                // filtered list can grow by uneven amounts between two reveals. Position 0
                // qualifies too, so an item kept there shows at once.
                if (index % kRevealStep == 0) reveal(reader->snapshot(), false);
            };
            if (filter == 1 || filter == 2) {
                record.checkAsset(asset, [add, asset, filter](bool uploaded) {
                    // Filter 1 keeps uploaded items and filter 2 the others. With filter 2 and an
                    // item not uploaded, false == false adds it; with filter 1 the same item gives
                    // false == true and is left out.
                    if (uploaded == (filter == 1)) add(asset);
                });
            } else {
                add(asset);
            }
        },
        [&done](const platform::Error&) { done.set_value(); });
    done.get_future().wait();
}

// Sets the property only on a real change, so that its observers aren't called for the same
// number. It counts dataListSource, which is written on the main thread, so it has to run there.
void UploadAssetListWorkerViewController::updatePhotoCount() {
    const auto total = static_cast<std::int64_t>(uploadGridCount(dataListSource));
    if (total != photoCount_.value()) photoCount_.set(total);
}

// Called by the container when the user leaves this page, so ticks don't carry over from one
// segment to another. The qualified call runs the base class's reload directly, past any override.
void UploadAssetListWorkerViewController::clearSelectedItem() {
    onSelectUICancel();
    BaseListWorkerViewController::reloadData();
}

// Other codes are ignored. A null folder stands for the grid's own destination in
// processUploadAssets.
void UploadAssetListWorkerViewController::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    if (oper->operType() == 24)
        processChooseUploadPath();
    else if (oper->operType() == 23)
        processUploadAssets(nullptr);
}

// Picking a folder starts the upload at once, with no further tap on the upload button. If the
// picker hands back no folder, nothing happens and the ticks stay.
void UploadAssetListWorkerViewController::processChooseUploadPath() {
    auto param = std::make_shared<PathPickerParam>();
    param->viewController = std::static_pointer_cast<platform::ui::ViewController>(shared_from_this());
    param->prefix = "上传至：";
    const std::size_t ticked = iconListSelectabel ? iconListSelectabel->getSelectedIndexs().size() : 0;
    param->buttonText = "上传（" + Util::max99textForCount(ticked) + "）";
    param->title = "选择上传路径";
    param->selectNum = "";
    const auto stack = FolderTracker::instance().getFolderStack(navigationController());
    // The picker starts from the front of the folder stack, while the album list takes its back as
    // the default destination. An empty stack passes null.
    param->pickerWorker = PathPicker::pickerWorkerWithCloudFolder(stack && !stack->empty() ? stack->front() : nullptr);
    const std::weak_ptr<UploadAssetListWorkerViewController> weak =
        std::static_pointer_cast<UploadAssetListWorkerViewController>(shared_from_this());
    PathPicker::pickPath(param, [weak](std::shared_ptr<CARespFile> folder) {
        if (const auto self = weak.lock(); self && folder) self->processUploadAssets(folder);
    });
}

// Runs its body through the interceptors registered under the class and method name. self keeps
// the grid alive to the end, although the body dismisses the stack that holds it.
void UploadAssetListWorkerViewController::processUploadAssets(const std::shared_ptr<CARespFile>& folder) {
    const auto self = std::static_pointer_cast<UploadAssetListWorkerViewController>(shared_from_this());
    platform::Interceptors::run<void(UploadAssetListWorkerViewController&, const std::shared_ptr<CARespFile>&)>(
        className(), "UploadAssetListWorkerViewController::processUploadAssets",
        [](UploadAssetListWorkerViewController& grid, const std::shared_ptr<CARespFile>& target) {
            // Has to be read first: onSelectUICancel below drops the ticks.
            const auto assets = grid.selectedAssets();
            const std::int64_t folderId = target ? target->fileId : grid.curFolderId;
            std::optional<std::int64_t> album;
            // Left empty when no album was given, so an upload to a plain folder carries no album
            // id at all.
            if (grid.albumInfo) album = grid.albumInfo->albumId;
            const auto manager = TransferListManager::instance().uploadManager();
            // Said once the upload list on disk holds the batch.
            if (manager)
                manager->UploadAssets({assets.begin(), assets.end()}, folderId, album, grid.uploadToCloudPhotoAlbum,
                                      [](bool kept) {
                                          platform::DispatchQueue::main()->async([kept] {
                                              if (kept)
                                                  CloudToast::makeOKToast(Util::mainWindow(), "已开始上传");
                                              else
                                                  PickImageUpload::showUploadsNotKept();
                                          });
                                      });
            grid.onSelectUICancel();
            grid.BaseListWorkerViewController::reloadData();
            const auto navigation = grid.navigationController();
            // Without a navigation controller there is nothing to close, but the batch has already
            // been handed over.
            if (!navigation) return;
            navigation->dismissViewController(false);
            // The starter that recorded this stack puts it back.
            auto& sub = SubPickImageUpload::instance();
            if (sub.preUploadNavigation.lock() == navigation)
                sub.finishUpload(navigation);
            else
                PickImageUpload::instance().finishUpload(navigation);
        },
        *self, folder);
}

// The base class changes the selection first; counting before that would show the number from
// before the tap.
void UploadAssetListWorkerViewController::onSelectIconItem(const SelectIndex& icon, bool selected) {
    MutilSelectAssetListWorkerViewController::onSelectIconItem(icon, selected);
    if (opToolCtrl) opToolCtrl->updateSelectCount();
}

// A whole day changes at once here, so the title is refreshed once after the base class has
// handled all of its items.
void UploadAssetListWorkerViewController::onSelectSection(std::int64_t section, bool selected) {
    MutilSelectAssetListWorkerViewController::onSelectSection(section, selected);
    if (opToolCtrl) opToolCtrl->updateSelectCount();
}

void UploadAssetListWorkerViewController::onSelectUIEvent(std::int64_t event) {
    MutilSelectAssetListWorkerViewController::onSelectUIEvent(event);
    // Only these two events change the ticks without passing through onSelectIconItem or
    // onSelectSection, so they need their own refresh.
    if ((event == BaseSelectUIController::SelectAll || event == BaseSelectUIController::UnSelectAll) && opToolCtrl)
        opToolCtrl->updateSelectCount();
}

// --- UploadAssetListWorkerContainerViewController

UploadAssetListWorkerContainerViewController::UploadAssetListWorkerContainerViewController() = default;

// The observers go before the items they report to, so no count change is delivered while the
// pages are being torn down.
UploadAssetListWorkerContainerViewController::~UploadAssetListWorkerContainerViewController() {
    observers_.clear();
    items.clear();
}

// assetGroup, albumInfo, path and the destination must be set before this runs, because initItems
// copies them into the grids. From the top, the view holds the segments (6 to 34), the hairline at
// 39.5, the tip from 40 to 76 and the pages below it.
void UploadAssetListWorkerContainerViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setEdgesForExtendedLayout(platform::ui::RectEdgeNone);
    const auto root = view();
    const double width = root->bounds().width();
    autoBackupTipView = std::make_shared<platform::ui::View>(platform::Rect(0, 40, width, 36));
    autoBackupTipView->setAccessibilityLabel("开启自动备份");
    autoBackupTipView->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    autoBackupTipLabel = std::make_shared<platform::ui::Label>(platform::Rect(0, 0, width, 36));
    autoBackupTipLabel->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    autoBackupTipLabel->setTextAlignment(platform::TextAlignment::Center);
    autoBackupTipLabel->setFont(platform::Font::system(13));
    autoBackupTipLabel->setText("开启自动备份，新拍的照片自动上传 >");
    autoBackupTipView->addSubview(autoBackupTipLabel);
    controlContainer = std::make_shared<platform::ui::View>(platform::Rect(10, 6, width - 20, 28));
    controlContainer->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    contentContainer = std::make_shared<platform::ui::View>(platform::Rect(0, 76, width, root->bounds().height() - 76));
    contentContainer->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    line = std::make_shared<platform::ui::View>(platform::Rect(0, 39.5, width, 0.5));
    line->setBackgroundColor(Util::colorFromHexRGB("dddddd"));
    line->setAutoresizingMask(platform::ui::View::FlexibleWidth);
    root->addSubview(contentContainer);
    root->addSubview(controlContainer);
    root->addSubview(autoBackupTipView);
    root->addSubview(line);
    root->setBackgroundColor(platform::Color::white());

    if (assetGroup) setTitle(assetGroup->name);
    // The items must exist before the segmented controller is made from them; the 0 passed to it
    // picks the first page, the items not yet uploaded.
    initItems();
    std::vector<std::shared_ptr<platform::Object>> objects(items.begin(), items.end());
    segmentedViewController = CLSegmentedViewController::initWithParentViewController(
        std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()), controlContainer, contentContainer,
        objects, 0);
    if (const auto& control = segmentedViewController->controlView()) {
        control->setTintColors(Util::colorFromHexRGB("3b8fe5"), Util::colorFromHexRGB("ffffff"));
        control->setSegLabelTouchColor(platform::Color::clear());
    }
    autoBackupTipLabel->setBackgroundColor(Util::colorFromHexRGB("f5f5f5"));
    autoBackupTipLabel->setTextColor(Util::colorFromHexRGB("888888"));
    const std::weak_ptr<UploadAssetListWorkerContainerViewController> weak =
        std::static_pointer_cast<UploadAssetListWorkerContainerViewController>(shared_from_this());
    autoBackupTipView->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (const auto self = weak.lock()) self->jumpToPhotoBackup();
    });
    autoBackupTipView->addGestureRecognizer(tap);
    // Switching automatic backup on or off while this screen exists shows or hides the tip at
    // once, without waiting for the next layout.
    observers_.push_back(PhotoAutoBackupService::instance().enableAutoBackupProperty().observe([weak](const bool&, const bool&) {
        if (const auto self = weak.lock()) self->resizeView();
    }));
    // The segmented controller has put its own views in by now, so the tip is raised again to stay
    // visible and take taps.
    root->bringSubviewToFront(autoBackupTipView.get());
    resizeView();
}

void UploadAssetListWorkerContainerViewController::viewDidLayoutSubviews() {
    callSuper(typeid(CloudBaseController), "viewDidLayoutSubviews", [&] { CloudBaseController::viewDidLayoutSubviews(); });
    // A layout pass can come before viewDidLoad has made the tip, hence the check. Later passes,
    // such as after a rotation, fit the pages to the new height.
    if (autoBackupTipView) resizeView();
}

// Builds one grid per segment, alike except for the filter. Each grid has its own selection and
// its own reading of the album, so the three badges are counted independently.
void UploadAssetListWorkerContainerViewController::initItems() {
    items.clear();
    static constexpr std::pair<const char*, std::int64_t> kPages[] = {{"未上传", 2}, {"已上传", 1}, {"全部", 0}};
    const std::weak_ptr<UploadAssetListWorkerContainerViewController> weak =
        std::static_pointer_cast<UploadAssetListWorkerContainerViewController>(shared_from_this());
    for (const auto& [title, type] : kPages) {
        // With no folder chosen the grids get id 0 and an empty name.
        auto grid = UploadAssetListWorkerViewController::initWithFolderId(
            currentUploadFolder ? currentUploadFolder->fileId : 0, currentUploadFolder ? currentUploadFolder->fileName : "",
            path);
        grid->uploadAssetType = type;
        grid->uploadToCloudPhotoAlbum = uploadToCloudPhotoAlbum;
        grid->assetGroup = assetGroup;
        grid->albumInfo = albumInfo;
        auto item = CLSegmentedItem::makeItemWithTitle(
            title, grid, [weak](std::int64_t, std::int64_t, const std::shared_ptr<CLSegmentedItem>& from,
                                const std::shared_ptr<CLSegmentedItem>& to) {
                const auto left = from ? std::dynamic_pointer_cast<UploadAssetListWorkerViewController>(from->controller())
                                       : nullptr;
                // Runs whether or not the container is on screen, while the appearance calls below
                // need it to be shown.
                if (left) left->clearSelectedItem();
                const auto self = weak.lock();
                const auto entering = to ? to->controller() : nullptr;
                // The segment container only swaps the views: the pages are told of their
                // appearance here, so that the page shown takes ticks (its selection mode starts
                // when it is about to appear) and the page left puts its bars away.
                if (self && self->isShown() && entering) {
                    if (left) left->beginAppearanceTransition(false, false);
                    entering->beginAppearanceTransition(true, false);
                    // The block holds both pages strongly, so each begin call gets its matching
                    // end call even if the items are replaced during the transition.
                    self->afterTransition(false, [left, entering](platform::ui::ViewController&) {
                        if (left) left->endAppearanceTransition();
                        entering->endAppearanceTransition();
                    });
                }
                return true;
            });
        // The item holds the grid, and the grid holds the observed count. A weak pointer keeps the
        // observer from closing that circle.
        const std::weak_ptr<CLSegmentedItem> weakItem = item;
        observers_.push_back(grid->photoCountProperty().observe([weakItem](const std::int64_t& count, const std::int64_t&) {
            if (const auto i = weakItem.lock()) i->setBadgeNum(count);
        }));
        items.push_back(item);
    }
}

// Gives null for an index past the end, and also before initItems has run, when there are no items
// yet.
std::shared_ptr<UploadAssetListWorkerViewController> UploadAssetListWorkerContainerViewController::page(std::size_t index) const {
    if (index >= items.size()) return nullptr;
    return std::dynamic_pointer_cast<UploadAssetListWorkerViewController>(items[index]->controller());
}

// Places the pages under the tip, or under the hairline when automatic backup is on and the tip is
// hidden. With the tip at 40 and 36 high, the pages start at 41 or at 76; in a view 568 high they
// get 527 or 492. The result comes from the tip's frame and not from the previous page frame, so
// repeated calls don't drift.
void UploadAssetListWorkerContainerViewController::resizeView() {
    if (!autoBackupTipView || !contentContainer) return;
    const bool autoOn = PhotoAutoBackupService::instance().enableAutoBackup();
    const auto tip = autoBackupTipView->frame();
    autoBackupTipView->setHidden(autoOn);
    const double y = autoOn ? tip.y() + 1 : tip.y() + tip.height();
    auto frame = contentContainer->frame();
    frame.origin.y = y;
    frame.size.height = view()->bounds().height() - y;
    contentContainer->setFrame(frame);
    // The pages and the tip may have been raised above the hairline, so it is put back on top each
    // time.
    view()->bringSubviewToFront(line.get());
}

// Does nothing when the container isn't in a navigation stack.
void UploadAssetListWorkerContainerViewController::jumpToPhotoBackup() {
    if (const auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<PhotoBackUpViewController>(), true);
}
