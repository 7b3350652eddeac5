// The base of the table-based transfer lists and of the older downloaded-files list: the file
// browser without its folder title view, right bar buttons, phone header and editing header, the
// table below the transfer switcher's title view (when there is one), and the pull-to-refresh
// header below the switcher's title bar. It also carries the selection behaviour these lists share
// (the select-button toggle, taps while selecting, select all, the option bar's tags). Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "files/browser/FileBrowserController.h"

namespace platform::ui {
class BarButtonItem;
class Control;
class Event;
class GestureRecognizer;
}  // namespace platform::ui

class TransferListBaseController : public FileBrowserController {
public:
    // Option bar tags the lists use.
    static constexpr int kTagDelete = 0;
    static constexpr int kTagSelectAll = 8;
    static constexpr int kTagCancel = 9;

    TransferListBaseController();
    TransferListBaseController(std::int64_t folderId, std::int64_t systemFolderId);
    ~TransferListBaseController() override;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;

    // The phone layout: the table below the title view of getChangeView.
    virtual void myViewWillLayoutSubviews();
    // The transfer switcher's title view for this screen; none until that switcher exists.
    virtual std::shared_ptr<platform::ui::View> getChangeView();
    virtual double getSegmentHeight() { return 44; }
    // The switcher's title-bar height: 64 from system 7 on, else 44.
    static double transferTitleBarHeight();

    // No custom title view, no right bar buttons, no phone header; editing keeps header and bar.
    std::shared_ptr<platform::ui::View> getTitleView() override { return nullptr; }
    virtual std::shared_ptr<platform::ui::BarButtonItem> createDoubleRightItem() { return nullptr; }
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() { return {}; }
    std::shared_ptr<platform::ui::View> getHeaderView_iPhone() override { return nullptr; }
    virtual void setHeadViewAndNavigtaionBarWithEditing(bool) {}
    virtual void setFileOperMarkViewHiden();

    double tableHeight = 0;
    double transferViewRectHeight() const { return tableHeight; }
    void updateTableHeight();
    virtual void createRefreshView();
    // The navigation bar's right item: createDoubleRightItem, else createRightItems.
    void applyRightBarItems();

    // --- Selection (the select-button toggle, taps, select all, the option bar).
    virtual void clickSelect(platform::ui::Control& sender);
    virtual void clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath);
    virtual void handleTapGesture(platform::ui::GestureRecognizer& gesture);
    virtual void selectAll();
    // A tap on a row in normal mode; nothing here.
    virtual void operateSelectIndexPath(const IndexPath&) {}
    virtual void setBarItemEnable() {}
    virtual void toolbarItemClicked(int tag);
    virtual void deleteFiles() {}
    // The option items of multi-select mode (the pool) and the tool bar outside it.
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> optionToolbarItems() { return {}; }
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> toolbarNormalItems() { return {}; }
    // An option item showing the image and sending its tag to toolbarItemClicked.
    std::shared_ptr<platform::ui::BarButtonItem> optionItem(const std::string& imageName, int tag);
    // The bar shows exactly the pool's items of these tags, in this order.
    void addOptionItems(const std::vector<int>& tags);
    // The tags of the option items on the bar now.
    std::vector<int> shownOptionTags() const;
    void setFbState(std::int32_t state) override;
    // "已选%lu项" for the selected rows.
    std::string selectSumCount() const;
    // Whether the row's selection holds the index path.
    bool isRowSelected(const IndexPath& indexPath) const;
    // Runs the work on the main thread now, or posts it there for the screen (held weakly).
    void runOnMain(std::function<void(TransferListBaseController&)> work);

protected:
    // The visible cell of a row, when it is of the row kind.
    std::shared_ptr<ShareFileCell> visibleRowCell(const IndexPath& indexPath) const;

    // Ends a reload: the refresh header finishes and the spinner stops.
    void endReloading();

private:
    std::shared_ptr<platform::ui::GestureRecognizer> tapGesture_;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> optionPool_;
    std::vector<int> shownTags_;
};
