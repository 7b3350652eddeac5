// The operation bar of the multi-select lists, the photo viewer and the document preview: one list
// of operations split between a bar of buttons and, when it is longer than the bar, a "更多" button
// that opens a pop list of the rest sliding up from the bottom of the main window. Whatever the
// user picks reaches the OperDelegate. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "files/OperDelegate.h"
#include "files/oper/FileOpCell.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_controller.h"
#include "shell/base/MaskLayerInfoViewController.h"

class FileOper;

namespace platform::ui {
class Button;
}  // namespace platform::ui

using FileOperList = std::vector<std::shared_ptr<FileOper>>;

// One presentation of an operation list.
class FileOperUIInterface {
public:
    virtual ~FileOperUIInterface() = default;
    virtual std::shared_ptr<platform::ui::View> getToolView() = 0;
    virtual void setOperDelegate(const std::shared_ptr<OperDelegate>& delegate) = 0;
    virtual void setOperList(const FileOperList& operList) = 0;
    virtual void popOperView() = 0;
};

class CloudFileOperControl : public FileOperUIInterface,
                             public OperDelegate,
                             public std::enable_shared_from_this<CloudFileOperControl> {
public:
    // The bar entry that opens the pop list ("更多").
    static constexpr std::uint64_t kMoreOperType = 999;
    static constexpr std::int64_t kDefaultToolButtonCount = 4;

    CloudFileOperControl();
    ~CloudFileOperControl() override;

    // Buttons in the bar including "更多"; 0 or less reads as the default (4).
    virtual std::int64_t maxToolButtonCount() const;
    void setToolMaxCount(std::int64_t count) { toolMaxCount_ = count; }

    // Store the adapter and make this control its operation delegate.
    void setToolViewAdapter(const std::shared_ptr<FileOperUIInterface>& adapter);
    void setPopViewAdapter(const std::shared_ptr<FileOperUIInterface>& adapter);
    // The adapter, the default one made first when none is set.
    std::shared_ptr<FileOperUIInterface> getCurrentToolOperCtrl();
    std::shared_ptr<FileOperUIInterface> getCurrentPopOperCtrl();
    std::shared_ptr<FileOperUIInterface> defaultToolOperCtrl();
    std::shared_ptr<FileOperUIInterface> defaultPopOperCtrl();

    // FileOperUIInterface
    std::shared_ptr<platform::ui::View> getToolView() override;
    void setOperDelegate(const std::shared_ptr<OperDelegate>& delegate) override { opDelegate_ = delegate; }
    void setOperList(const FileOperList& operList) override;
    void popOperView() override;

    // OperDelegate: 999 shows the pop list; any other type goes to the delegate.
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;

    std::shared_ptr<OperDelegate> opDelegate() const { return opDelegate_.lock(); }
    // The lists last handed to the two adapters.
    const FileOperList& toolOperList() const { return toolOperList_; }
    const FileOperList& popOperList() const { return popOperList_; }

private:
    std::int64_t toolMaxCount_ = 0;
    std::weak_ptr<OperDelegate> opDelegate_;
    std::shared_ptr<FileOperUIInterface> toolOperCtrl_;
    std::shared_ptr<FileOperUIInterface> popOperCtrl_;
    FileOperList toolOperList_;
    FileOperList popOperList_;
};

// The bar of buttons (interface description "CloudFileOperToolController").
class CloudFileOperToolController : public platform::ui::ViewController, public FileOperUIInterface {
public:
    static std::shared_ptr<CloudFileOperToolController> initWithOperDelegate(const std::shared_ptr<OperDelegate>& delegate);
    static std::shared_ptr<CloudFileOperToolController> initDefalutOper();

    CloudFileOperToolController();
    ~CloudFileOperToolController() override;

    void viewDidLoad() override;

    std::shared_ptr<platform::ui::View> getToolView() override;
    void setOperDelegate(const std::shared_ptr<OperDelegate>& delegate) override { opDegelate_ = delegate; }
    void setOperList(const FileOperList& operList) override;
    void popOperView() override {}

    void createOperList(const FileOperList& operList);
    std::shared_ptr<platform::ui::Button> createBarButtonItemWithFileOper(const FileOper& oper);
    void clearCurrentButtonList();
    void toolItemsAction(platform::ui::Button& button);

    std::vector<std::shared_ptr<platform::ui::Button>>& currentButtonList() { return curButtonList_; }
    std::shared_ptr<platform::ui::View> topLine() const { return topLine_.lock(); }
    std::shared_ptr<platform::ui::View> bottomLine() const { return bottomLine_.lock(); }
    std::shared_ptr<platform::ui::View> toolView() const { return toolView_.lock(); }
    // Outlets of the interface description.
    void connectOutlets(const std::shared_ptr<platform::ui::View>& top, const std::shared_ptr<platform::ui::View>& bottom,
                        const std::shared_ptr<platform::ui::View>& toolView);

protected:
    explicit CloudFileOperToolController(std::string nibName);

private:
    std::weak_ptr<platform::ui::View> topLine_;
    std::weak_ptr<platform::ui::View> bottomLine_;
    std::weak_ptr<OperDelegate> opDegelate_;
    std::weak_ptr<platform::ui::View> toolView_;
    std::optional<FileOperList> curOpList_;
    std::vector<std::shared_ptr<platform::ui::Button>> curButtonList_;
};

// The bar along a screen's bottom edge: the top separator shows, the bottom one is hidden.
class BottomCloudFileOperToolController : public CloudFileOperToolController {
public:
    static std::shared_ptr<BottomCloudFileOperToolController> initWithOperDelegate(
        const std::shared_ptr<OperDelegate>& delegate);
    static std::shared_ptr<BottomCloudFileOperToolController> initDefalutOper();

    BottomCloudFileOperToolController();
    void viewDidLoad() override;
};

// The pop list of the operations that did not fit the bar (interface description
// "CloudFileOperPopController"): 45-point rows above a bottom view holding the cancel button.
class CloudFileOperPopController : public MaskLayerInfoViewController,
                                   public FileOperUIInterface,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 45;

    static std::shared_ptr<CloudFileOperPopController> initWithOperDelegate(const std::shared_ptr<OperDelegate>& delegate);

    CloudFileOperPopController();
    ~CloudFileOperPopController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<platform::ui::View> getToolView() override;
    void setOperDelegate(const std::shared_ptr<OperDelegate>& delegate) override { opDegelate_ = delegate; }
    void setOperList(const FileOperList& operList) override { opList_ = operList; }
    // Slides the panel up from the bottom of the main window.
    void popOperView() override;
    void clickCancel();

    // Table data source and delegate.
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath) override;

    const FileOperList& opList() const { return opList_; }
    const platform::Rect& popInfoFrame() const { return popInfoFrame_; }
    std::shared_ptr<platform::ui::TableView> operTableView() const { return operTableView_.lock(); }
    std::shared_ptr<platform::ui::Button> cancelButton() const { return cancelButton_.lock(); }
    std::shared_ptr<platform::ui::View> bottomView() const { return bottomView_.lock(); }
    // Outlets of the interface description.
    void connectOutlets(const std::shared_ptr<platform::ui::TableView>& table,
                        const std::shared_ptr<platform::ui::Button>& cancel,
                        const std::shared_ptr<platform::ui::View>& bottomView);

private:
    std::weak_ptr<OperDelegate> opDegelate_;
    std::weak_ptr<platform::ui::TableView> operTableView_;
    std::weak_ptr<platform::ui::Button> cancelButton_;
    std::weak_ptr<platform::ui::View> bottomView_;
    FileOperList opList_;
    platform::Rect popInfoFrame_;
};
