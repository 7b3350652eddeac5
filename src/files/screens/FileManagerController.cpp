/*
 * Adds menus, a file-type filter and a root title to the table-based file browser. A bar button
 * opens a popover menu through showMenu, and the chosen row comes back as a tag or index to a
 * delegate method, which opens the next menu or acts on the folder. Both the file-type menu and
 * the filter sheet end in resortLoadedList, whose answer arrives in sortFileListResult and
 * replaces the rows shown. The selection methods pass this screen to functions shared through
 * tabletselection.
 */
#include "files/screens/FileManagerController.h"

#include "shell/base/RightMaskViewController.h"

#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "files/browser/StarFileListController.h"
#include "files/screens/TabletSelection.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_panel.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/touch.h"

namespace {

const platform::Color kMenuPanelColour = platform::Color::rgb(23, 107, 175);

// The tag is the number the handlers below work with: the row 新建文件夹 carries 5, which is the case
// in moreActionWithTag that creates a folder.
platform::Value fileManagerMenuRow(const char* text, const char* image, std::int64_t tag) {
    return platform::Dictionary{{"textKey", text},
                                {"imageKey", std::make_shared<PopoverRowImage>(platform::Image::named(image))},
                                {"tagKey", tag}};
}

// The older starred list opens folders in this screen.
[[maybe_unused]] const bool fileManagerFolderScreenInstalled = [] {
    // Runs while globals are being set up, since the constant exists only for its initializer.
    // Folders opened this way use system folder 0.
    StarFileListController::setFolderScreenFactory([](std::int64_t folderId) {
        return std::static_pointer_cast<platform::ui::ViewController>(FileManagerController::initLoadFolderId(folderId, 0));
    });
    return true;
}();

}  // namespace

FileManagerController::~FileManagerController() { screenItem.reset(); }

std::shared_ptr<FileManagerController> FileManagerController::initLoadFolderId(std::int64_t folderId,
                                                                               std::int64_t systemFolderId) {
    return std::make_shared<FileManagerController>(folderId, systemFolderId);
}

std::shared_ptr<FileManagerController> FileManagerController::selfManager() {
    // The cast is valid because the object is at least a FileManagerController; the object must
    // already be owned by a shared_ptr, so this cannot be used in a constructor.
    return std::static_pointer_cast<FileManagerController>(shared_from_this());
}

void FileManagerController::viewDidLoad() {
    // The base loads first, because the title label read below belongs to the navigation item.
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    const auto label = std::dynamic_pointer_cast<platform::ui::Label>(navigationItem()->titleView());
    // A title given before the view loaded shows in the title label.
    if (label && title().empty() && !label->text().empty()) setTitle(label->text());
    // The root title is used only when neither the screen nor the label has any text. The optional
    // is read unchecked, so an override of rootViewControllerTitle has to return a value for a
    // screen that can get here.
    if (title().empty() && platform::ui::ViewController::title().empty() && (!label || label->text().empty()))
        setTitle(*rootViewControllerTitle());
    getCARespFile();
    // A virtual call: the item is null in this class, which leaves the right side empty, while the
    // tablet screen returns its two buttons.
    navigationItem()->setRightBarButtonItem(createDoubleRightItem());
}

std::shared_ptr<platform::ui::View> FileManagerController::getTitleView() {
    auto view = FileBrowserController::getTitleView();
    const std::string shown = platform::ui::ViewController::title();
    if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(view); label && !shown.empty()) {
        // The text is moved, not copied: once the label has it, the controller's own title is
        // emptied. That is why viewDidLoad also looks in the label before it falls back to the
        // root title.
        label->setText(shown);
        platform::ui::ViewController::setTitle({});
    }
    return view;
}

void FileManagerController::reloadTableViewDataSource(bool force) {
    FileBrowserController::reloadTableViewDataSource(force);
    // The item is made once and only retitled later, so whoever holds the pointer sees the current
    // filter name. Each reload puts the name back to 全部.
    if (!screenItem) screenItem = std::make_shared<platform::ui::BarButtonItem>("全部", platform::ui::BarButtonItemStyle::Plain);
    screenItem->setTitle("全部");
}

// --- Menus

std::vector<platform::Value> FileManagerController::getOperType() {
    return {fileManagerMenuRow("文件排序", "filetype_all.png", 0), fileManagerMenuRow("文件筛选", "filetype_document.png", 1)};
}

std::vector<platform::Value> FileManagerController::getMoreAction() {
    return {fileManagerMenuRow("新建文件夹", "filemore_createFile.png", 5),
            fileManagerMenuRow("上传文件到此", "filemore_upload.png", 0)};
}

std::vector<platform::Value> FileManagerController::getSortType() {
    return {fileManagerMenuRow("名称", "fileAsc.png", 1), fileManagerMenuRow("时间", "fileAsc.png", 3),
            fileManagerMenuRow("大小", "fileDes.png", 2)};
}

// The tag, not the row's position, is the media type: 视频 is the fourth row but carries 3, and 音乐
// is fifth with 2. The numbers agree with the button order of the filter sheet, so both paths can
// feed resortLoadedList.
std::vector<platform::Value> FileManagerController::getFileType() {
    return {fileManagerMenuRow("全部", "filetype_all.png", 0),   fileManagerMenuRow("心标", "filetype_all.png", 8),
            fileManagerMenuRow("图片", "filetype_photo.png", 1), fileManagerMenuRow("视频", "filetype_video.png", 3),
            fileManagerMenuRow("音乐", "filetype_music.png", 2), fileManagerMenuRow("文档", "filetype_document.png", 4)};
}

std::shared_ptr<platform::ui::PopoverPanelController> FileManagerController::showMenu(int whichItem,
                                                                                      std::vector<platform::Value> rows,
                                                                                      const platform::Rect& anchor,
                                                                                      platform::ui::View& view) {
    auto menu = std::make_shared<PopoverTableViewController>(platform::ui::TableView::Style::Plain);
    menu->popoverDelegate = std::static_pointer_cast<popoverTableDelegate>(selfManager());
    menu->whichItem = whichItem;
    // The height is taken before the rows are moved into the menu, as the vector's size cannot be
    // relied on afterwards. Menu and panel share this height, so two rows give twice kRowHeight.
    const double height = PopoverTableViewController::kRowHeight * static_cast<double>(rows.size());
    menu->setTableCellData(std::move(rows));
    menu->view()->setFrame({0, 0, kMenuWidth, height});
    auto panel = std::make_shared<platform::ui::PopoverPanelController>(menu);
    panel->setPopoverContentSize({kMenuWidth, height});
    panel->setCornerRadius(0);
    panel->setBaseColor(kMenuPanelColour);
    panel->setArrowPosition(0);
    menu->hostPopoverCtr = panel;
    panel->presentPopoverFromRect(anchor, view, platform::ui::PopoverArrowDirectionAny, true);
    // Callers here ignore the returned panel, so this member is what keeps it after they return.
    // The next menu takes its place.
    menuPopover = panel;
    return panel;
}

void FileManagerController::toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) {
    // Tags other than the two menu tags go to the browser, except kNoActionTag, which is
    // swallowed.
    if (tag != kOperTypeTag && tag != kMoreTag) {
        if (tag != kNoActionTag) FileBrowserController::toolbarItemClicked(tag, event);
        return;
    }
    // The menu stands beside the touched view.
    std::shared_ptr<platform::ui::View> anchor;
    // The first touch that has a view supplies the anchor. Without an event or such a touch, no
    // menu opens.
    if (event)
        for (const auto& touch : event->allTouches())
            if (touch && touch->view()) {
                anchor = touch->view();
                break;
            }
    if (!anchor) return;
    if (tag == kOperTypeTag)
        showMenu(PopoverTableViewController::SortOrFilter, getOperType(), anchor->bounds(), *anchor);
    else
        showMenu(PopoverTableViewController::MoreActions, getMoreAction(), anchor->bounds(), *anchor);
}

void FileManagerController::fileOperTypeWithIndex(std::int64_t index) {
    // Second step of the operation-type menu: the indexes are the tags given out in getOperType, 0
    // for sorting and 1 for the file type.
    if (index != 0 && index != 1) return;
    // Shown from the navigation bar's view tagged 5001.
    const auto navigation = navigationController();
    const auto bar = navigation ? navigation->navigationBar() : nullptr;
    // No touch event reaches this method, so the anchor is looked up by tag. If the bar holds no
    // view with that tag, nothing is shown.
    const auto anchor = bar ? bar->viewWithTag(kOperTypeTag) : nullptr;
    if (!anchor) return;
    if (index == 0)
        showMenu(PopoverTableViewController::Sort, getSortType(), anchor->bounds(), *anchor);
    else
        showMenu(PopoverTableViewController::FileType, getFileType(), anchor->bounds(), *anchor);
}

namespace {
FileManagerController::SettingsOpener& settingsOpenerSlot() {
    // Made on first use, so the opener can be installed during early setup, and left allocated, so
    // it can still be read while the program is shutting down.
    static auto* const opener = new FileManagerController::SettingsOpener;   // never destroyed
    return *opener;
}
// Returns a copy, so an opener that installs another one while it runs does not destroy the
// function being executed.
FileManagerController::SettingsOpener settingsOpener() { return settingsOpenerSlot(); }
}  // namespace

void FileManagerController::setSettingsOpener(SettingsOpener opener) { settingsOpenerSlot() = std::move(opener); }

void FileManagerController::rightMaskSelectType(std::int64_t type) {
    if (type != 2) {
        FileBrowserController::rightMaskSelectType(type);
        return;
    }
    // The menu goes away without animation, before createFolder brings up its own screen.
    if (rightMaskView) rightMaskView->dismissWithAnimate(false);
    createFolder();
}

void FileManagerController::moreActionWithTag(int tag) {
    switch (tag) {
    case 5:
        createFolder();
        break;
    case 2:
        if (const auto opener = settingsOpener()) opener(navigationController());
        break;
    case 0:
        // The sheet reports to this screen as its delegate, as the filter sheet does; the two are
        // told apart by tag in actionSheetClickedButtonAtIndex.
        uploadSheet = uploadActionWithDelegate(std::static_pointer_cast<platform::ui::ActionSheetDelegate>(selfManager()),
                                               view());
        break;
    default:
        break;
    }
}

void FileManagerController::fileTypeActionWithTag(int tag) {
    // The state returns to 0 before the rows are rearranged; on the tablet this ends editing
    // first.
    setFbState(0);
    _mediaType = tag;
    resortLoadedList(tag);
}

// --- Filter sheet

void FileManagerController::clickScreen(const std::shared_ptr<platform::ui::BarButtonItem>& from) {
    // The first tool bar item is the preferred anchor, and `from` is used only when the bar is
    // absent or empty.
    const auto button = myToolbar && !myToolbar->items().empty() ? myToolbar->items().front() : from;
    filterSheet = screenActionWithDelegate(std::static_pointer_cast<platform::ui::ActionSheetDelegate>(selfManager()),
                                           view(), {"全部", "图片", "音乐", "视频", "文档"}, button);
}

void FileManagerController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t index) {
    // Without this test, a button index from another sheet would be taken for a media type.
    if (sheet.tag() != kFilterSheetTag) return;
    if (index == sheet.cancelButtonIndex()) return;
    // Must keep the order of the titles given in clickScreen, because the button index is used
    // both here and as the media type: index 3 sets the title 视频 and sorts with media type 3.
    static const char* const kTitles[] = {"全部", "图片", "音乐", "视频", "文档"};
    std::int64_t mediaType = 0;
    // An index outside 0 to 4 that is not the cancel button keeps media type 0 and leaves the
    // title alone.
    if (index >= 0 && index <= 4) {
        if (!screenItem)
            screenItem = std::make_shared<platform::ui::BarButtonItem>("全部", platform::ui::BarButtonItemStyle::Plain);
        screenItem->setTitle(kTitles[index]);
        mediaType = index;
    }
    resortLoadedList(mediaType);
}

void FileManagerController::resortLoadedList(std::int64_t mediaType) {
    auto& facade = FileSystemManager::instance();
    // Works from allFileList, while the result goes into fileLists. A change from pictures to
    // videos therefore starts from the full list and not from the pictures alone.
    facade.sortFileListWithFolder(allFileList, currentFolderId, currentSFolderId,
                                  facade.getSortTypeWithFolder(currentFolderId, currentSFolderId), mediaType,
                                  std::static_pointer_cast<SortFileListDelegate>(selfManager()));
}

void FileManagerController::sortFileListResult(const CAFileList& list) {
    // The job may run after this call has returned, so it takes its own copy of the list and a
    // weak pointer; a screen that is gone by then is skipped. On the main thread it runs at once.
    const std::weak_ptr<FileManagerController> weak = selfManager();
    auto show = [weak, list] {
        const auto screen = weak.lock();
        if (!screen) return;
        screen->fileLists = list;
        screen->upDateCells(screen->fileLists);
    };
    if (platform::RunLoop::isMainThread())
        show();
    else
        platform::RunLoop::main().post(std::move(show));
}

// --- Selection

void FileManagerController::selectAll() { tabletselection::selectAll(*this); }

void FileManagerController::setEditingChangeCustomSelected() { tabletselection::clearSelection(*this); }

void FileManagerController::selectSumCount() { tabletselection::selectSumCount(*this); }

void FileManagerController::setHideRefreshHeader() {
    // Paired with setDisplayRefreshHeader: the tablet screen calls this one on entering state 1
    // and the other on going back to state 0. Leaving out the second call would leave the loading
    // view hidden.
    reloading = true;
    if (loadViewControl) loadViewControl->setHidden(true);
}

void FileManagerController::setDisplayRefreshHeader() {
    reloading = false;
    if (loadViewControl) loadViewControl->setHidden(false);
}

// --- MySynchronizationtController

void MySynchronizationtController::viewDidLoad() {
    callSuper(typeid(FileBrowserController), "viewDidLoad", [&] { FileBrowserController::viewDidLoad(); });
    // Set after the base has loaded, and without a condition, so it replaces any title given
    // earlier.
    setTitle("同步盘");
    getCARespFile();
}
