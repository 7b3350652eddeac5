// The folder chooser: a modal screen on which the user walks down the folders of a folder source,
// may create a folder on the way and confirms one folder as the target of an operation. One list
// screen per level sits in an embedded navigation controller; an operator bar under the list
// shows the caller's label, the current path and the confirm and new-folder buttons. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "platform/foundation/error.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_controller.h"
#include "shell/base/CloudBaseController.h"

class BaseListWorkerAdapter;
class CARespFile;
class RefreshHeader;
class RemoteImageView;

namespace platform::ui {
class BarButtonItem;
class Button;
class Label;
}  // namespace platform::ui

// One folder row as shown.
class PathPickerDisplayData : public platform::Object {
public:
    std::string folderName;
    std::string createDate;
    std::shared_ptr<platform::Image> icon;
};
using PathPickerDisplayList = std::vector<std::shared_ptr<PathPickerDisplayData>>;

class ListPathCallback {
public:
    virtual ~ListPathCallback() = default;
    virtual void listPathResult(const PathPickerDisplayList& rows) = 0;
    virtual void onError(const platform::Error& error) = 0;
};

// A folder source: a stack of entered folder records whose top is the current folder.
class PickerWorker {
public:
    static constexpr std::int64_t kNotFound = -1;

    virtual ~PickerWorker() = default;
    // The personal-cloud source rooted at the folder (nil: the personal-space root, −11 "云盘").
    static std::shared_ptr<PickerWorker> pickerWorker(const std::shared_ptr<CARespFile>& folder);

    virtual void goBack() = 0;
    // Enters the current folder's sub-folder of that index; false (nothing changed) outside the list.
    virtual bool enterFolder(std::int64_t index) = 0;
    // Lists the current folder's sub-folders; the answer comes on the main thread.
    virtual void refresh(const std::shared_ptr<ListPathCallback>& callback) = 0;
    virtual std::shared_ptr<PathPickerDisplayData> getCurrentFolder() = 0;
    virtual std::shared_ptr<CARespFile> getCurrentFolderObject() = 0;
    virtual void cancel() = 0;
    // The folder's index in the current list (added at the front when new); kNotFound: not added.
    virtual std::int64_t addFolder(const std::shared_ptr<CARespFile>& folder) = 0;
    // The names of the whole stack joined as path components.
    virtual std::string getParentDirName() = 0;
};

class PathPickerListWorkerDelegate {
public:
    virtual ~PathPickerListWorkerDelegate() = default;
    // −1 means the root.
    virtual void enterFolderByIndex(std::int64_t index) = 0;
};

class PathPickerParam {
public:
    std::shared_ptr<platform::ui::ViewController> viewController;
    std::string prefix;
    std::string buttonText;
    std::string title;
    std::string selectNum;
    std::shared_ptr<PickerWorker> pickerWorker;
};

// A folder row (interface description "PathPickerCell"), 55 points high.
class PathPickerCell : public platform::ui::TableViewCell {
public:
    static double heightForCell() { return 55; }
    PathPickerCell();

    std::shared_ptr<platform::ui::Label> folderName;
    std::shared_ptr<platform::ui::Label> createTime;
    std::shared_ptr<RemoteImageView> iconView;
};

class PathPickerItemWorker : public RowItemWorker, public platform::Object {
public:
    static constexpr std::int64_t kItemType = 1;

    std::string cellNibName() const { return "PathPickerCell"; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr&) override { return PathPickerCell::heightForCell(); }
};

class PathPickerListWorker : public BaseListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;

    std::weak_ptr<PathPickerListWorkerDelegate> delegate;
};

// The list screen of one folder level.
class PathPickerListController : public CloudBaseController, public ListPathCallback {
public:
    static std::shared_ptr<PathPickerListController> controllerWithListWorker(
        const std::shared_ptr<PathPickerListWorker>& listWorker);
    PathPickerListController();
    ~PathPickerListController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setFolderTitle(std::string title) { folderTitle_ = std::move(title); }

    void listPathResult(const PathPickerDisplayList& rows) override;
    void onError(const platform::Error& error) override;
    void updateDataList(const PathPickerDisplayList& rows);
    // The rows shown; a folder added at the front of the source's list is put first here too.
    std::size_t rowCount() const;
    void insertRowAtFront(const std::shared_ptr<PathPickerDisplayData>& row);
    void back();

    bool isLoaded = false;
    std::shared_ptr<PickerWorker> pickerWorker;
    std::shared_ptr<platform::ui::BarButtonItem> rightBarButtonItem;
    std::shared_ptr<BaseListWorkerAdapter> listAdapter;
    std::shared_ptr<PathPickerListWorker> pathPickerListWorker;
    std::shared_ptr<RefreshHeader> refreshHeader;

private:
    bool refreshHeaderAttached_ = false;
    std::optional<std::string> folderTitle_;
};

class PathPickerViewController : public platform::ui::ViewController,
                                 public PathPickerListWorkerDelegate,
                                 public platform::ui::NavigationControllerDelegate {
public:
    using ResultBlock = std::function<void(std::shared_ptr<CARespFile>)>;
    // Shown for a folder the clipboard forbids.
    static constexpr const char* kCannotEnterTip = "不能移动到文件目录、子目录或群空间";

    static std::shared_ptr<PathPickerViewController> initWithParam(const std::shared_ptr<PathPickerParam>& param,
                                                                   ResultBlock resultBlock);
    PathPickerViewController();
    ~PathPickerViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }

    void selectPath();
    void createFolder();
    void cancelClicked();
    void enterFolderByIndex(std::int64_t index) override;
    std::shared_ptr<PathPickerListController> enterFolder(std::int64_t index);
    // Whether the clipboard forbids entering the folder.
    bool isCannotPushVC(const CARespFile& target) const;
    void showOperatorView();
    void hideOperatorView();

    void navigationControllerDidShowViewController(platform::ui::NavigationController& navigationController,
                                                   platform::ui::ViewController& controller, bool animated) override;

    std::shared_ptr<platform::ui::View> listPosition;
    std::shared_ptr<platform::ui::Label> operatorLabel;
    std::shared_ptr<platform::ui::Label> pathName;
    std::shared_ptr<platform::ui::Button> operatorButton;
    std::shared_ptr<platform::ui::View> operatorView;
    std::shared_ptr<platform::ui::Button> btnCancel;
    std::shared_ptr<PickerWorker> pickerWorker;
    std::shared_ptr<platform::ui::NavigationController> listNavigationController;
    ResultBlock resultBlock;
    std::shared_ptr<PathPickerParam> param;
    std::shared_ptr<platform::ui::Button> createFolderBtn;
};

class PathPicker {
public:
    static void pickPath(const std::shared_ptr<PathPickerParam>& param, PathPickerViewController::ResultBlock block);
    static std::shared_ptr<PickerWorker> pickerWorkerWithCloudFolder(const std::shared_ptr<CARespFile>& folder);
};
