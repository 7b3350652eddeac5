/*
 * Builds the folder chooser's views in code and runs the chooser: a navigation controller holding
 * one list screen per folder level, with an operator bar beneath. The chooser and its list screens
 * share one folder source, whose stack must keep step with the navigation stack: entering a row
 * moves the source first and then pushes a screen, and a screen that leaves the stack steps the
 * source back. A screen asks the source for its rows once it has appeared, and the answer travels
 * through its list worker to the table; a tap travels back through the worker's delegate to the
 * chooser. Confirming dismisses the chooser and then hands the source's current folder to the
 * caller's block.
 */
#include "files/screens/PathPickerViewController.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/CloudListViewController.h"
#include "UI/CommonUI/BaseListController/ScrollViewRefreshHeader.h"
#include "UI/CommonUI/popups/ModalAnimationHelper.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/FileSystemManager.h"
#include "files/screens/NewFolderViewController.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(PathPickerViewController, "PathPickerViewController", "UIViewController");
// This name must stay equal to the one selectPath passes to Interceptors::run, or what is
// registered under it no longer meets the call.
CV_DECLARE_METHODS("PathPickerViewController::selectPath");
CV_REGISTER_CLASS(PathPickerListController, "PathPickerListController", "CloudBaseController");
CV_REGISTER_CLASS(PathPickerCell, "PathPickerCell", "UITableViewCell");
CV_REGISTER_CLASS(PathPickerDisplayData, "PathPickerDisplayData", "NSObject");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::View;

namespace {

// The height is in points, the delay and the animation length are in seconds. The height is used
// twice below, for the list area and for the bar, so that the two meet without a gap.
constexpr double kPickerOperatorHeight = 100;
constexpr double kPickerOperatorDelay = 0.1;
constexpr double kPickerAnimation = 0.25;

// The list area over the operator bar: the prefix label and the path on top, the new-folder and
// confirm buttons below.
platform::ui::Nib::Objects buildPathPicker(const std::shared_ptr<platform::Object>& owner) {
    // A design size that the autoresizing masks stretch to the real screen. Here the list area
    // covers y 0 to 468 and the bar 468 to 568; on a taller screen the list area grows and the bar
    // keeps its 100 points at the bottom.
    const Rect whole(0, 0, 320, 568);
    auto root = std::make_shared<View>(whole);
    root->setBackgroundColor(Color::white());
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto listPosition = std::make_shared<View>(Rect(0, 0, whole.width(), whole.height() - kPickerOperatorHeight));
    listPosition->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // This view is never seen: it is a placeholder whose frame tells the chooser where to put the
    // navigation controller's view. Being in the tree, it still follows every resize of the root.
    listPosition->setHidden(true);
    auto bar = std::make_shared<View>(Rect(0, whole.height() - kPickerOperatorHeight, whole.width(), kPickerOperatorHeight));
    bar->setBackgroundColor(Color::rgb(248, 248, 248));
    bar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    auto prefix = std::make_shared<platform::ui::Label>(Rect(10, 8, 70, 24));
    prefix->setFont(platform::Font::system(14));
    prefix->setTextColor(Color::rgb(102, 102, 102));
    auto path = std::make_shared<platform::ui::Label>(Rect(80, 8, whole.width() - 90, 24));
    path->setFont(platform::Font::system(14));
    path->setAutoresizingMask(View::FlexibleWidth);
    auto create = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(10, 44, 140, 40));
    create->setTitle("新建文件夹");
    create->setTitleColor(Color::rgb(23, 107, 175));
    create->setBackgroundColor(Color::white());
    create->layer()->setBorderWidth(1);
    create->layer()->setBorderColor(Color::rgb(23, 107, 175));
    auto confirm = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(170, 44, 140, 40));
    confirm->setTitleColor(Color::white());
    confirm->setBackgroundColor(Color::rgb(23, 107, 175));
    confirm->setAutoresizingMask(View::FlexibleLeftMargin);
    bar->addSubview(prefix);
    bar->addSubview(path);
    bar->addSubview(create);
    bar->addSubview(confirm);
    root->addSubview(listPosition);
    root->addSubview(bar);
    // Not added to the root: the picker keeps it in btnCancel, and enterFolder puts it into the
    // navigation bar of each list screen.
    auto cancel = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, 50, 30));
    cancel->setTitle("取消");
    // The picker's fields must be filled here, before its viewDidLoad styles the buttons and sets
    // the label texts. Another kind of owner gets the bare views, without button actions.
    if (const auto picker = std::dynamic_pointer_cast<PathPickerViewController>(owner)) {
        picker->listPosition = listPosition;
        picker->operatorView = bar;
        picker->operatorLabel = prefix;
        picker->pathName = path;
        picker->operatorButton = confirm;
        picker->createFolderBtn = create;
        picker->btnCancel = cancel;
        // The picker owns these buttons and the buttons own their actions, so a strong pointer in
        // an action would form a cycle and keep the picker alive for good.
        std::weak_ptr<PathPickerViewController> weak = picker;
        confirm->addAction("selectPath:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->selectPath();
        });
        create->addAction("createFolder:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->createFolder();
        });
        cancel->addAction("cancelClicked:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->cancelClicked();
        });
    }
    return {root};
}

// A folder row: icon, name and creation date.
platform::ui::Nib::Objects buildPathPickerCell(const std::shared_ptr<platform::Object>&) {
    // The sizes fit the 55-point row: the icon ends at y 47 and the date label at y 48. The cell's
    // three fields are set so that updateItem can fill the views without searching for them.
    auto cell = std::make_shared<PathPickerCell>();
    cell->setFrame(Rect(0, 0, 320, PathPickerCell::heightForCell()));
    auto icon = std::make_shared<RemoteImageView>(Rect(10, 8, 39, 39));
    auto name = std::make_shared<platform::ui::Label>(Rect(60, 8, 250, 22));
    name->setFont(platform::Font::system(15));
    name->setAutoresizingMask(View::FlexibleWidth);
    auto time = std::make_shared<platform::ui::Label>(Rect(60, 30, 250, 18));
    time->setFont(platform::Font::system(12));
    time->setTextColor(Color::rgb(153, 153, 153));
    cell->contentView()->addSubview(icon);
    cell->contentView()->addSubview(name);
    cell->contentView()->addSubview(time);
    cell->iconView = icon;
    cell->folderName = name;
    cell->createTime = time;
    return {cell};
}

// The names are the keys under which the builders are found: newItemView looks up "PathPickerCell"
// through cellNibName, so renaming one side alone breaks the lookup.
CV_REGISTER_NIB("PathPickerViewController", buildPathPicker);
CV_REGISTER_NIB("PathPickerCell", buildPathPickerCell);

}  // namespace

// --- Rows

PathPickerCell::PathPickerCell() : TableViewCell(Style::Default, "PathPickerCell") {}

CellPtr PathPickerItemWorker::newItemView(const IndexPath&) {
    return platform::ui::Nib::instantiate<PathPickerCell>(cellNibName());
}

// Fills a cell that may have shown another row before, so each field is overwritten. A row without
// an icon sets an empty image, or the previous row's icon would remain. A cell or row of another
// type is left alone.
void PathPickerItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<PathPickerCell>(view);
    const auto display = std::dynamic_pointer_cast<PathPickerDisplayData>(data);
    if (!cell || !display) return;
    if (cell->folderName) cell->folderName->setText(display->folderName);
    if (cell->createTime) cell->createTime->setText(display->createDate);
    if (cell->iconView) cell->iconView->setImage(display->icon ? *display->icon : platform::Image{});
}

ItemWorkerMap PathPickerListWorker::constructItemWorkerMap() {
    return {{PathPickerItemWorker::kItemType, std::make_shared<PathPickerItemWorker>()}};
}

// Puts all rows into a single section in source order. The row number of a tap is therefore also
// the index in the folder source's list; sorting, filtering or splitting the rows here would make
// a tap enter the wrong folder.
std::shared_ptr<ListWorkerData> PathPickerListWorker::constructItemDataList() {
    auto section = std::make_shared<SectionWorkerData>();
    for (const auto& row : sourceList())
        section->itemDataList.push_back(BaseItemData::initWithType(PathPickerItemWorker::kItemType, row));
    auto list = std::make_shared<ListWorkerData>();
    list->sectionDataList.push_back(section);
    return list;
}

// The section can be ignored because there is just one. The delegate is held weakly, so a tap
// after the chooser has gone does nothing.
void PathPickerListWorker::didSelectItem(const CellPtr&, const IndexPath& indexPath) {
    if (const auto receiver = delegate.lock()) receiver->enterFolderByIndex(indexPath.row);
}

// --- One level

PathPickerListController::PathPickerListController() : CloudBaseController("") {}
PathPickerListController::~PathPickerListController() = default;

// Ties the list worker to the adapter that supplies the table. The folder source, title and cancel
// item are not set here; enterFolder adds them before the screen is pushed.
std::shared_ptr<PathPickerListController> PathPickerListController::controllerWithListWorker(
    const std::shared_ptr<PathPickerListWorker>& listWorker) {
    auto screen = std::make_shared<PathPickerListController>();
    screen->pathPickerListWorker = listWorker;
    auto adapter = std::make_shared<AUListWorkerAdapter>();
    adapter->setOrignalListWorker(listWorker);
    screen->listAdapter = adapter;
    return screen;
}

void PathPickerListController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    // Read once, when the view loads, so rightBarButtonItem has to be set before anything touches
    // view().
    navigationItem()->setRightBarButtonItem(rightBarButtonItem);
    view()->setBackgroundColor(Color::white());
}

// Runs at the first showing and again on each return from a deeper level, so the steps below
// either may be repeated or are guarded against it.
void PathPickerListController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    const auto self = std::static_pointer_cast<PathPickerListController>(shared_from_this());
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(self, false, platform::Image{},
                                                                   Util::defaultNavigationBarImage());
    const auto navigation = navigationController();
    // The bottom screen of the stack has no level to return to and gets no back button.
    if (navigation && navigation->viewControllers().size() > 1) {
        auto backButton = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(-10, 0, 24, 24));
        backButton->setImage(platform::Image::named("clickd.png"));
        backButton->setImage(platform::Image::named("clickd_click"), platform::ui::ControlState::Highlighted);
        backButton->setAccessibilityLabel("返回");
        std::weak_ptr<PathPickerListController> weak = self;
        backButton->addAction("back", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto screen = weak.lock()) screen->back();
        });
        navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(backButton));
    }
    const auto table = listAdapter ? listAdapter->getDataTableView() : nullptr;
    // The table is attached on the first showing; on later ones it already has this view as its
    // superview and keeps its frame.
    if (table && table->superview().get() != view().get()) {
        table->setFrame(view()->bounds());
        table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        view()->addSubview(table);
    }
    // The level's own folder: while a level above is popped, the source may still stand on it.
    if (!folderTitle_ && pickerWorker)
        if (const auto current = pickerWorker->getCurrentFolder()) folderTitle_ = current->folderName;
    if (folderTitle_) setTitle(*folderTitle_);
    if (!refreshHeaderAttached_ && table) {
        refreshHeaderAttached_ = true;
        std::weak_ptr<PathPickerListController> weak = self;
        // Attached once per screen, guarded by the flag, as a second header would otherwise be
        // added at every return. The screen owns the header, hence the weak pointer in its
        // callback.
        refreshHeader = getRefreshHeaderWithStart(
            table,
            [weak] {
                const auto screen = weak.lock();
                if (screen && screen->pickerWorker) screen->pickerWorker->refresh(screen);
            },
            [] {});
        // Pulling stays off until the first answer has come, so it cannot start a second request
        // beside the one from viewDidAppear. Both listPathResult and onError switch it on.
        refreshHeader->setEnabled(false);
    }
}

void PathPickerListController::viewDidAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewDidAppear", [&](bool a) { CloudBaseController::viewDidAppear(a); }, animated);
    // Listed once the level above has left and the source stands on this folder again.
    if (!isLoaded && pickerWorker) pickerWorker->refresh(std::static_pointer_cast<PathPickerListController>(shared_from_this()));
}

// Tells a popped screen from a covered one. Popped, it is no longer on the stack and the source
// must step back: with root, A and B entered, popping B leaves the source on A. Covered by a
// deeper level or by the new-folder screen, it is still on the stack and the source must not move.
// A screen without a navigation controller counts as popped.
void PathPickerListController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    const auto navigation = navigationController();
    bool onStack = false;
    if (navigation)
        for (const auto& screen : navigation->viewControllers()) onStack = onStack || screen.get() == this;
    if (!onStack && pickerWorker) pickerWorker->goBack();
}

void PathPickerListController::listPathResult(const PathPickerDisplayList& rows) {
    updateDataList(rows);
    if (refreshHeader) {
        refreshHeader->setEnabled(true);
        refreshHeader->endRefresh();
    }
}

// Rows already shown stay. With isLoaded false the next viewDidAppear asks again, and the header
// is enabled so that the user can also retry by pulling.
void PathPickerListController::onError(const platform::Error&) {
    isLoaded = false;
    if (refreshHeader) {
        refreshHeader->setEnabled(true);
        refreshHeader->endRefresh();
    }
}

// An empty answer counts as loaded too, so an empty folder is not listed again at each return.
void PathPickerListController::updateDataList(const PathPickerDisplayList& rows) {
    isLoaded = true;
    if (pathPickerListWorker)
        pathPickerListWorker->updateSourceList(BaseListWorker::SourceList(rows.begin(), rows.end()));
}

// Works on a copy of the rows and hands it back through updateSourceList. It leaves isLoaded as it
// is, so a screen that was loaded is not listed again for the added row.
void PathPickerListController::insertRowAtFront(const std::shared_ptr<PathPickerDisplayData>& row) {
    if (!pathPickerListWorker || !row) return;
    auto rows = pathPickerListWorker->sourceList();
    rows.insert(rows.begin(), row);
    pathPickerListWorker->updateSourceList(rows);
}

std::size_t PathPickerListController::rowCount() const {
    return pathPickerListWorker ? pathPickerListWorker->sourceList().size() : 0;
}

// Just pops the screen. The source is stepped back by viewWillDisappear; calling goBack here as
// well would take it up two levels for one pop.
void PathPickerListController::back() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// --- The chooser

PathPickerViewController::PathPickerViewController() : ViewController("PathPickerViewController") {}
PathPickerViewController::~PathPickerViewController() = default;

// A null param is accepted: the chooser then has no folder source, and enterFolderByIndex returns
// without pushing a list.
std::shared_ptr<PathPickerViewController> PathPickerViewController::initWithParam(
    const std::shared_ptr<PathPickerParam>& param, ResultBlock resultBlock) {
    auto picker = std::make_shared<PathPickerViewController>();
    picker->resultBlock = std::move(resultBlock);
    picker->param = param;
    if (param) picker->pickerWorker = param->pickerWorker;
    return picker;
}

void PathPickerViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    for (const auto& button : {createFolderBtn, operatorButton}) {
        if (!button) continue;
        button->layer()->setCornerRadius(3);
        button->setClipsToBounds(true);
    }
    if (btnCancel) btnCancel->setTitleColor(Util::defaultNavigationTitleColor());
    if (param) {
        if (operatorLabel) operatorLabel->setText(param->prefix);
        if (operatorButton) operatorButton->setTitle(param->buttonText);
    }
    const auto self = std::static_pointer_cast<PathPickerViewController>(shared_from_this());
    // The navigation controller must exist before enterFolderByIndex is called, since that method
    // does nothing without it.
    listNavigationController = CustomBarNavationController::load(self);
    listNavigationController->setDelegate(self);
    view()->addSubview(listNavigationController->view());
    addChildViewController(listNavigationController);
    // −1 pushes the first list without moving the source, so the chooser opens on whatever folder
    // the source stands on.
    enterFolderByIndex(-1);
}

void PathPickerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    // The placeholder may have been resized since the view was loaded, so its frame is copied at
    // each appearance.
    if (listNavigationController && listPosition) listNavigationController->view()->setFrame(listPosition->frame());
}

unsigned PathPickerViewController::supportedInterfaceOrientations() const {
    // The helper takes a pointer to a non-const screen while this method is const, hence the cast.
    return Util::supportedInterfaceOrientationsWithController(
        std::const_pointer_cast<ViewController>(std::static_pointer_cast<const ViewController>(shared_from_this())));
}

// Refuses a folder that is itself in the move list, and any group-space folder when an entry of
// the list lies in a group space too. With file 5 in the list, target 5 is refused and target 6
// passes unless both group ids are non-zero. An empty list refuses nothing. Sub-folders of a moved
// folder are not tested here; walking down to them leads through the moved folder, which is
// refused.
bool PathPickerViewController::isCannotPushVC(const CARespFile& target) const {
    for (const auto& entry : FileSystemManager::instance().getMoveSrcFileId()) {
        if (!entry) continue;
        if (entry->fileId == target.fileId) return true;
        if (target.groupSpaceId != 0 && entry->groupSpaceId != 0) return true;
    }
    return false;
}

// The check runs before the source is touched, so a refusal leaves nothing to undo. An index past
// the end of the list skips the check and is then turned down by enterFolder, which returns no
// screen. A negative index has no row to check.
void PathPickerViewController::enterFolderByIndex(std::int64_t index) {
    if (!pickerWorker || !listNavigationController) return;
    if (index >= 0) {
        const auto current = pickerWorker->getCurrentFolderObject();
        if (current && index < static_cast<std::int64_t>(current->fileList.size()) &&
            isCannotPushVC(*current->fileList[static_cast<std::size_t>(index)])) {
            platform::ui::ToastOverlay::makeToast(Util::mainWindow(), kCannotEnterTip, 1.0, "bottom");
            return;
        }
    }
    if (auto screen = enterFolder(index)) listNavigationController->pushViewController(screen, true);
}

// Moves the source first, because the title is read from its current folder afterwards. The caller
// must have checked pickerWorker and must push the returned screen: that screen's later removal is
// what takes the source back up.
std::shared_ptr<PathPickerListController> PathPickerViewController::enterFolder(std::int64_t index) {
    // A row outside the source's list enters nothing.
    if (index != -1 && !pickerWorker->enterFolder(index)) return nullptr;
    auto worker = std::make_shared<PathPickerListWorker>();
    worker->delegate = std::static_pointer_cast<PathPickerViewController>(shared_from_this());
    auto screen = PathPickerListController::controllerWithListWorker(worker);
    screen->pickerWorker = pickerWorker;
    if (const auto current = pickerWorker->getCurrentFolder()) screen->setFolderTitle(current->folderName);
    screen->rightBarButtonItem = std::make_shared<platform::ui::BarButtonItem>(btnCancel);
    return screen;
}

void PathPickerViewController::viewDidAppear(bool animated) {
    callSuper(typeid(ViewController), "viewDidAppear", [&](bool a) { ViewController::viewDidAppear(a); }, animated);
    // The first list was pushed before the chooser was on screen.
    if (listNavigationController)
        if (const auto top = listNavigationController->topViewController())
            navigationControllerDidShowViewController(*listNavigationController, *top, animated);
}

// Does nothing for screens other than folder lists, so the operator bar stays hidden while the
// new-folder screen is on top and comes back when a list shows again.
void PathPickerViewController::navigationControllerDidShowViewController(platform::ui::NavigationController&,
                                                                         platform::ui::ViewController& controller,
                                                                         bool) {
    if (!dynamic_cast<PathPickerListController*>(&controller)) return;
    std::weak_ptr<PathPickerViewController> weak = std::static_pointer_cast<PathPickerViewController>(shared_from_this());
    platform::RunLoop::main().postDelayed(kPickerOperatorDelay, [weak] {
        if (const auto self = weak.lock()) self->showOperatorView();
    });
    // The path can be read at once: a push has entered the folder beforehand, and a pop has called
    // goBack while the old screen was leaving.
    if (pathName && pickerWorker) pathName->setText(pickerWorker->getParentDirName());
}

void PathPickerViewController::showOperatorView() {
    const auto list = listNavigationController ? listNavigationController->view() : nullptr;
    View::animate(kPickerAnimation, [this, list] {
        // Shrinks the list back to the placeholder, so that its last rows end above the bar
        // instead of behind it.
        if (list && listPosition) list->setFrame(listPosition->frame());
        if (operatorView) operatorView->setHidden(false);
    });
}

// The counterpart of showOperatorView: the list takes the whole view, including the bar's 100
// points. The bar returns through navigationControllerDidShowViewController.
void PathPickerViewController::hideOperatorView() {
    const auto list = listNavigationController ? listNavigationController->view() : nullptr;
    ModalAnimationHelper::beginModalAnimations(kPickerAnimation);
    if (list) list->setFrame(view()->bounds());
    if (operatorView) operatorView->setHidden(true);
    ModalAnimationHelper::commitModalAnimations();
}

void PathPickerViewController::selectPath() {
    platform::Interceptors::run<void(PathPickerViewController&)>(
        className(), "PathPickerViewController::selectPath", [](PathPickerViewController& picker) {
            std::weak_ptr<PathPickerViewController> weak =
                std::static_pointer_cast<PathPickerViewController>(picker.shared_from_this());
            // The block runs after the dismissal has finished, so the caller can present a screen
            // of its own from it.
            picker.dismissViewController(true, [weak] {
                const auto self = weak.lock();
                if (!self || !self->resultBlock) return;
                // The block is taken out and the field cleared before the call, so a second
                // confirmation finds no block and the caller is answered at most once. The
                // explicit nullptr is needed because a moved-from std::function has no specified
                // content.
                const auto block = std::move(self->resultBlock);
                self->resultBlock = nullptr;
                block(self->pickerWorker ? self->pickerWorker->getCurrentFolderObject() : nullptr);
            });
        },
        *this);
}

// The result block is not called on cancel, so a caller must not wait for an answer to release or
// reset something.
void PathPickerViewController::cancelClicked() { dismissViewController(true); }

// Creates a folder inside the current one and then enters it. The new-folder screen goes onto the
// embedded navigation controller, so the bar is hidden first to give it the full height.
void PathPickerViewController::createFolder() {
    if (!pickerWorker || !listNavigationController) return;
    auto newFolderParam = std::make_shared<NewFolderParam>();
    newFolderParam->viewController = listNavigationController;
    newFolderParam->parentFolderObject = pickerWorker->getCurrentFolderObject();
    hideOperatorView();
    std::weak_ptr<PathPickerViewController> weak = std::static_pointer_cast<PathPickerViewController>(shared_from_this());
    NewFolder::newFolder(newFolderParam, [weak](std::shared_ptr<CARespFile> created) {
        const auto self = weak.lock();
        // A null folder means that nothing was created; the source and the lists stay as they
        // were.
        if (!self || !created || !self->pickerWorker) return;
        const auto current = self->pickerWorker->getCurrentFolderObject();
        // Counted before addFolder, which may put the folder into this same list. A larger count
        // afterwards means a new row, an equal one that the folder was already listed. For
        // example, 3 before and 4 after is an addition.
        const auto countBefore = current ? current->fileList.size() : 0;
        const auto index = self->pickerWorker->addFolder(created);
        // This return is essential: kNotFound is −1, which enterFolderByIndex would take as the
        // request for a first list, pushing another screen for the folder already shown.
        if (index == PickerWorker::kNotFound) return;
        // Taken before entering, because afterwards the top screen is normally the new folder's
        // own list. The variable current likewise keeps pointing at the parent folder.
        const auto listScreen =
            std::dynamic_pointer_cast<PathPickerListController>(self->listNavigationController->topViewController());
        const bool added = current && current->fileList.size() > countBefore;
        self->enterFolderByIndex(index);
        // The new folder went first in the source's list: the rows shown follow, so that a row
        // keeps selecting the folder it shows.
        if (!added || !listScreen) return;
        const auto entered =
            std::dynamic_pointer_cast<PathPickerListController>(self->listNavigationController->topViewController());
        if (entered == listScreen) {
            // Not entered: the list shown is still the current one; list it again.
            listScreen->isLoaded = false;
            // Entering was refused, for example by isCannotPushVC, so the source still stands on
            // the folder this screen shows and can be asked right away.
            self->pickerWorker->refresh(listScreen);
        } else if (listScreen->rowCount() + 1 == current->fileList.size()) {
            // The source has already entered the new folder, so its current folder record is
            // exactly the row the parent's list lacks. The count test guards this: 3 rows shown
            // against 4 in the source differ by just that row.
            listScreen->insertRowAtFront(self->pickerWorker->getCurrentFolder());
        } else {
            // The rows shown differ by more than the new folder, for instance because their
            // listing had not arrived. Refreshing now would list the new folder, where the source
            // stands, so the request waits until this screen appears again.
            listScreen->isLoaded = false;   // lists again when it shows
        }
    });
}

// --- Entry points

void PathPicker::pickPath(const std::shared_ptr<PathPickerParam>& param, PathPickerViewController::ResultBlock block) {
    // The source in param is shared with the caller and moves as the user walks. It is not reset
    // on opening, so passing the same source again starts the chooser where the last visit left
    // it.
    auto picker = PathPickerViewController::initWithParam(param, std::move(block));
    Util::presentViewController(Util::rootViewController(), picker, true);
}

// The result belongs in param->pickerWorker before pickPath is called, since the chooser reads
// that field once, when it is created.
std::shared_ptr<PickerWorker> PathPicker::pickerWorkerWithCloudFolder(const std::shared_ptr<CARespFile>& folder) {
    return PickerWorker::pickerWorker(folder);
}
