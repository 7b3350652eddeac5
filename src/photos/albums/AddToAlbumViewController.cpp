/*
 * Builds the screen that puts cloud photos into an album and the small menu that asks where new
 * photos come from. The nib function lays out the views and wires the two buttons; viewDidLoad
 * then embeds the album chooser in a navigation stack inside the content area. Through the
 * protocol methods the chosen album ends up in toAlbumId and the tip and buttons are switched, and
 * a press on the add button sends fileList to the album manager. The base class moves the photos
 * out of fromAlbumId, the subclass adds them by id, and both bring the answer to the main thread
 * before touching views. fileList and fromAlbumId have to be set before the view loads, because
 * the button title and the same-album check read them.
 */
#include "photos/albums/AddToAlbumViewController.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CmnLib/UIUtil.h"
#include "photos/albums/NewAlbumViewController.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(AddToAlbumViewController, "AddToAlbumViewController", "CloudBaseController");
CV_REGISTER_CLASS(AddPhotoToAlbumViewController, "AddPhotoToAlbumViewController", "AddToAlbumViewController");
CV_REGISTER_CLASS(AddAlbumPhotoRightMaskViewController, "AddAlbumPhotoRightMaskViewController", "RightMaskViewController");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// On the main thread the work runs at once, before this call returns; from another thread it is
// queued and the call returns first. Code after a call cannot count on either order.
void addToAlbumOnMain(std::function<void()> work) {
    if (platform::RunLoop::isMainThread())
        work();
    else
        platform::RunLoop::main().post(std::move(work));
}

// Both buttons get the same frame: 15 points of margin on each side of a 320-point width, ending
// at 552 of 568. The flexible top margin keeps them at the bottom on taller screens.
std::shared_ptr<platform::ui::Button> addToAlbumButton(const std::string& title, Color background) {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(15, 508, 290, 44));
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setBackgroundColor(background);
    button->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    return button;
}

// The chooser's area above the tip line and the two buttons, which share one place: only one shows.
platform::ui::Nib::Objects buildAddToAlbumScreen(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setBackgroundColor(Color::white());
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // The content ends at 468, the tip line runs from 476 to 500 and the buttons start at 508,
    // which leaves 8 points between them. Only the content grows in height.
    auto content = std::make_shared<View>(Rect(0, 0, 320, 468));
    content->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto tip = std::make_shared<platform::ui::Label>(Rect(15, 476, 290, 24));
    tip->setFont(platform::Font::system(13));
    tip->setTextColor(Color::rgb(102, 102, 102));
    tip->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    auto create = addToAlbumButton("创建相册", Color::rgb(59, 143, 229));
    auto add = addToAlbumButton("添加", Color::rgb(59, 143, 229));
    root->addSubview(content);
    root->addSubview(tip);
    root->addSubview(create);
    root->addSubview(add);
    // The cast also accepts the adding subclass, which therefore shares this layout. With any
    // other owner the views are built but stay without actions.
    if (const auto screen = std::dynamic_pointer_cast<AddToAlbumViewController>(owner)) {
        screen->listContentView = content;
        screen->tipLabel = tip;
        screen->createAlbumBtn = create;
        screen->addToAlbumBtn = add;
        // The screen holds the buttons and the buttons hold these actions, so a strong pointer
        // here would form a cycle and keep the screen alive.
        const std::weak_ptr<AddToAlbumViewController> weak = screen;
        create->addAction("createAlbum", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->createAlbum();
        });
        // addToAlbum is virtual, so the same button moves photos in the base screen and adds them
        // in the subclass.
        add->addAction("addToAlbum", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->addToAlbum();
        });
    }
    return {root};
}

CV_REGISTER_NIB("AddToAlbumViewController", buildAddToAlbumScreen);

}  // namespace

AddToAlbumViewController::AddToAlbumViewController() : CloudBaseController("AddToAlbumViewController") {}

AddToAlbumViewController::~AddToAlbumViewController() = default;

// The hub is asked on each call and its manager is not stored, so a manager set later through
// setPhotoAlbumManager takes over from the next request on.
std::shared_ptr<PhotoAlbumManager> AddToAlbumViewController::albumManager() {
    return albums_ ? albums_ : PhotoServiceCenter::instance().photoAlbumManager();
}

void AddToAlbumViewController::bottomToast(const std::string& message) {
    platform::ui::ToastOverlay::makeToast(Util::mainWindow(), message, 1.5, "bottom");
}

void AddToAlbumViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("相册");
    view()->setAccessibilityLabel("AddToAlbumViewController");
    for (const auto& button : {createAlbumBtn, addToAlbumBtn})
        if (button) button->layer()->setCornerRadius(5);
    // The number is taken once, when the view loads; files put into the list later do not change
    // the title. It counts every entry, including those that addToAlbum later filters out.
    if (addToAlbumBtn) addToAlbumBtn->setTitle("添加(" + std::to_string(fileListCount()) + ")");
    chooser_ = std::make_shared<AlbumCoverSelectionViewController>();
    // shared_from_this needs the screen to be owned by a shared_ptr already, so this wiring cannot
    // move into the constructor.
    chooser_->selectionDelegate = std::static_pointer_cast<AddToAlbumViewController>(shared_from_this());
    listNavigationController = platform::ui::Nib::instantiate<platform::ui::NavigationController>("CustomBarNavationController");
    const auto& bar = listNavigationController->navigationBar();
    bar->setBarTintColor(Util::colorFromHexRGB("3b8fe5"));
    bar->setTitleTextAttributes({.font = platform::Font::named("Helvetica", 18), .color = Util::defaultNavigationTitleColor()});
    // The chooser is the bottom of the stack; createAlbum later compares the top screen with it to
    // see whether the list is showing.
    listNavigationController->setViewControllers({chooser_}, false);
    // A child, so that the chooser's appearances follow this screen's.
    addChildViewController(listNavigationController);
    if (listContentView) {
        listNavigationController->view()->setFrame(listContentView->bounds());
        listContentView->addSubview(listNavigationController->view());
    }
    // Closes the containment begun by addChildViewController, once the child's view has its frame
    // and its place in the content area.
    listNavigationController->didMoveToParentViewController(this);
}

void AddToAlbumViewController::closeView() { dismissViewController(true); }

// The flags mean "show" while setHidden takes "hide", hence the negations. Passing false for both
// leaves just the tip; as the buttons share a frame, a caller should pass true for one at most.
void AddToAlbumViewController::updateActionViewWithTip(const std::string& tip, bool createAlbum, bool addToAlbum) {
    if (tipLabel) tipLabel->setText(tip);
    if (createAlbumBtn) createAlbumBtn->setHidden(!createAlbum);
    if (addToAlbumBtn) addToAlbumBtn->setHidden(!addToAlbum);
}

// A refused album leaves toAlbumId at its earlier value. With fromAlbumId 7, choosing 7 shows the
// toast and returns false, while choosing 9 stores 9 and returns true.
bool AddToAlbumViewController::setupToAlbumId(std::int64_t albumId) {
    if (albumId == fromAlbumId) {
        bottomToast("不能移动到原相册");
        return false;
    }
    toAlbumId = albumId;
    return true;
}

void AddToAlbumViewController::createAlbum() {
    // A presented screen cannot present the new-album screen from the root screen: without a
    // navigation controller of its own it goes on the chooser's stack.
    const auto navigation = navigationController() ? navigationController() : listNavigationController;
    const std::weak_ptr<AddToAlbumViewController> weak =
        std::static_pointer_cast<AddToAlbumViewController>(shared_from_this());
    NewAlbum::newFolder({.viewController = navigation, .parentFolderObject = nullptr},
                        [weak](std::shared_ptr<CARespAlbumInfo> album) {
                            // The answer may come after the screen has closed or without an album,
                            // and then nothing is refreshed.
                            const auto self = weak.lock();
                            if (!self || !album || !self->listNavigationController) return;
                            // The list is reloaded only while the chooser is the top screen; with
                            // another screen above it the new album does not trigger a reload
                            // here.
                            if (self->listNavigationController->topViewController() == self->chooser_)
                                self->chooser_->refreshTableViewDataSource();
                        });
}

// The limit is checked on the whole list before filtering: 200 entries pass and 201 are refused,
// whatever their type.
void AddToAlbumViewController::addToAlbum() {
    if (fileList.size() > kBatchLimit) {
        bottomToast("单次最多只能移动200张照片哦~");
        return;
    }
    // Entries that are not photo files, null ones included, fail the cast and are left out, so the
    // request can hold fewer items than the button title says.
    PhotoList photos;
    for (const auto& file : fileList)
        if (auto photo = std::dynamic_pointer_cast<CARespPhotoFile>(file)) photos.push_back(std::move(photo));
    showWaitProgress("");
    const std::weak_ptr<AddToAlbumViewController> weak =
        std::static_pointer_cast<AddToAlbumViewController>(shared_from_this());
    // The answer is handed on to the main thread because everything done with it touches views or
    // the caller's callback.
    albumManager()->moveAlbumPhotoList(photos, fromAlbumId, toAlbumId, [weak](auto haveTime, auto noTime, auto error) {
        addToAlbumOnMain([weak, haveTime, noTime, error] {
            const auto self = weak.lock();
            if (self) self->hideWaitProgress();
            // An error object with code 0 counts as success. On a real failure the callback is not
            // run and the screen stays open, so the user can try again.
            if (error && error->code != 0) {
                CloudToast::makeFailToast(Util::mainWindow(), "移动到相册失败");
                return;
            }
            // The result toasts sit on the main window and are shown before the check on self, so
            // the user learns the outcome even when the screen is already gone.
            CloudToast::makeOKToast(Util::mainWindow(), "移动到相册成功");
            if (!self) return;
            // The callback runs before the screen closes, and a list absent from the answer
            // reaches it as an empty one.
            if (self->moveToAlbumCallback)
                self->moveToAlbumCallback(haveTime.value_or(PhotoList{}), noTime.value_or(PhotoList{}), error);
            self->closeView();
        });
    });
}

// --- Adding

std::vector<std::int64_t> AddPhotoToAlbumViewController::getSetlectFileId() const {
    std::vector<std::int64_t> ids;
    // Null entries and ids of zero or below are skipped: files with ids 5, 0 and 9 give 5 and 9.
    for (const auto& file : fileList)
        if (file && file->fileId > 0) ids.push_back(file->fileId);
    return ids;
}

// Unlike the move, the limit applies after filtering. A list of 205 files, 10 of them without an
// id, yields 195 ids and goes through.
void AddPhotoToAlbumViewController::addToAlbum() {
    auto ids = getSetlectFileId();
    if (ids.size() > kBatchLimit) {
        bottomToast("单次最多只能添加200张照片哦~");
        return;
    }
    showWaitProgress("");
    CAAddFileToAlbumRequest request;
    request.albumId = toAlbumId;
    // The ids are moved out here, so the size check has to stay above this line.
    request.phFileIdList = std::move(ids);
    if (toAlbumId < 1) showWaitProgress("请选择相册");
    const std::weak_ptr<AddPhotoToAlbumViewController> weak =
        std::static_pointer_cast<AddPhotoToAlbumViewController>(shared_from_this());
    albumManager()->addPhotoFileListToAlbum(request, [weak](std::optional<CloudAPIError> error) {
        addToAlbumOnMain([weak, error] {
            const auto self = weak.lock();
            // These toasts belong to the screen, so once it is gone the outcome is not shown, in
            // contrast to the move.
            if (!self) return;
            self->hideWaitProgress();
            // The screen closes on failure as well as on success; only the toast differs.
            self->closeView();
            if (error && error->code != 0)
                self->showFailToast("添加至相册失败");
            else
                self->showOKToast("添加至相册成功");
        });
    });
}

// --- The add-photo menu

std::shared_ptr<AddAlbumPhotoRightMaskViewController> AddAlbumPhotoRightMaskViewController::initRightMaskView() {
    auto menu = std::make_shared<AddAlbumPhotoRightMaskViewController>();
    // Loading the view here runs viewDidLoad, so the caller receives a menu whose rows are already
    // relabelled. It has to follow make_shared, since viewDidLoad uses shared_from_this.
    menu->loadViewIfNeeded();
    return menu;
}

// Turns the inherited menu into a two-row one: the sort and select rows are hidden, and the upload
// and new-folder rows get new pictures and texts. The base class goes first so that its own setup
// does not overwrite these changes.
void AddAlbumPhotoRightMaskViewController::viewDidLoad() {
    callSuper(typeid(RightMaskViewController), "viewDidLoad", [&] { RightMaskViewController::viewDidLoad(); });
    for (const auto& row : {sortView, selectTooleView})
        if (row) row->setHidden(true);
    if (lineSelectToole) lineSelectToole->setHidden(true);
    const auto relabel = [](const std::shared_ptr<platform::ui::Button>& button,
                            const std::shared_ptr<platform::ui::Label>& label, const char* image,
                            const char* pressedImage, const char* text) {
        if (button) {
            button->setImage(UIUtil::imageWithName(image), platform::ui::ControlState::Normal);
            button->setImage(UIUtil::imageWithName(pressedImage), platform::ui::ControlState::Highlighted);
        }
        if (label) label->setText(text);
    };
    // The pictures' whole names, as the image-name check reads them.
    relabel(upBtn, upLable, "right_addToAlbumFromCloud.png", "right_addToAlbumFromCloud_sel.png", "云端添加");
    relabel(createFolderBtn, createFolderLable, "right_addToAlbumFromLocal.png", "right_addToAlbumFromLocal_sel.png", "本地添加");
    // The rows report through this menu's own choice.
    const std::weak_ptr<AddAlbumPhotoRightMaskViewController> weak =
        std::static_pointer_cast<AddAlbumPhotoRightMaskViewController>(shared_from_this());
    for (const auto& button : {upBtn, createFolderBtn, sortBtn, selectBtn}) {
        if (!button) continue;
        // Takes off the inherited action, so that a press is not also handled by the base menu's
        // own choice.
        button->removeTarget(nullptr, "btn_Click:", platform::ui::ControlEvents::TouchUpInside);
        button->addAction("buttonClick:", platform::ui::ControlEvents::TouchUpInside, [weak](auto& control, const auto*) {
            const auto self = weak.lock();
            if (auto* pressed = dynamic_cast<platform::ui::Button*>(&control); self && pressed) self->buttonClick(*pressed);
        });
    }
}

// The tag decides, not the button's identity: the row labelled for the cloud must carry tag 1 to
// be reported as such. Without a living delegate the press has no effect.
void AddAlbumPhotoRightMaskViewController::buttonClick(platform::ui::Button& button) {
    if (const auto delegate = addAlbumPhotoDelegate.lock())
        delegate->addAlbumPhotoRightMaskSelectType(button.tag() == 1 ? 1 : 2);
}
