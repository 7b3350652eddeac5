// Binds an operation bar and its pop-up list to one list of operations: up to maxToolButtonCount
// operations all go to the bar; with more, the bar gets the first three and an entry of type
// kMoreOperType, which opens the pop-up list of the rest. Any other chosen operation goes to the
// delegate. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class FileOper;
class OperDelegate;

namespace platform::ui {
class View;
}

class CloudFileOperControl : public std::enable_shared_from_this<CloudFileOperControl> {
public:
    using OperList = std::vector<std::shared_ptr<FileOper>>;

    // The bar entry that opens the pop-up list.
    static constexpr std::uint64_t kMoreOperType = 999;
    static constexpr double kToolViewHeight = 60;
    static constexpr double kPopRowHeight = 44;

    CloudFileOperControl();
    ~CloudFileOperControl();

    std::int64_t maxToolButtonCount() const { return maxToolButtonCount_; }
    void setMaxToolButtonCount(std::int64_t count) { maxToolButtonCount_ = count; }
    // Held weakly.
    void setOperDelegate(const std::shared_ptr<OperDelegate>& delegate) { operDelegate_ = delegate; }
    std::shared_ptr<OperDelegate> operDelegate() const { return operDelegate_.lock(); }

    void setOperList(const OperList& operList);
    const OperList& toolOperList() const { return toolOperList_; }
    const OperList& popOperList() const { return popOperList_; }

    // The bar (made on first use): one button per bar operation, side by side.
    std::shared_ptr<platform::ui::View> getToolView();
    // The pop-up list while it shows, else null.
    std::shared_ptr<platform::ui::View> popListView() const { return popListView_; }

    // A chosen operation: the more entry opens (or closes) the pop-up list; another goes to the
    // delegate and closes the list.
    void selectOper(const std::shared_ptr<FileOper>& oper);

private:
    void rebuildButtons();
    void showPopList();
    void hidePopList();

    std::int64_t maxToolButtonCount_ = 4;
    std::weak_ptr<OperDelegate> operDelegate_;
    OperList toolOperList_;
    OperList popOperList_;
    std::shared_ptr<platform::ui::View> toolView_;
    std::shared_ptr<platform::ui::View> popListView_;
};
