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
    static constexpr std::int64_t kTagDelete = 0;
    static constexpr std::int64_t kTagSelectAll = 8;
    static constexpr std::int64_t kTagCancel = 9;

    TransferListBaseController();
    TransferListBaseController(std::int64_t folderId, std::int64_t systemFolderId);
    ~TransferListBaseController() override;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;

    // The phone layout: the table below the title view of getChangeView.
    virtual void myViewWillLayoutSubviews();
    // The transfer switcher's title view for this screen (tablets only).
    virtual std::shared_ptr<platform::ui::View> getChangeView();
    virtual double getSegmentHeight() { return 44; }
    // The switcher's title-bar height: 64 from system 7 on, else 44.
    static double transferTitleBarHeight();

    // No custom title view, no right bar buttons, no phone header; editing keeps header and bar.
    std::shared_ptr<platform::ui::View> getTitleView() override { return nullptr; }
    BarItemPtr createDoubleRightItem() override { return nullptr; }
    BarItems createRightItems() override { return {}; }
    std::shared_ptr<platform::ui::View> getHeaderView_iPhone() override { return nullptr; }
    void setHeadViewAndNavigtaionBarWithEditing(bool) override {}
    void setFileOperMarkViewHiden() override;

    double tableHeight = 0;
    // The height the list has: tableHeight.
    double getViewRectHeight() override { return tableHeight; }
    void updateTableHeight();
    void createRefreshView() override;
    // The navigation bar's right item: createDoubleRightItem, else createRightItems.
    void applyRightBarItems();

    // --- Selection (the select-button toggle, taps, select all, the option bar).
    virtual void clickSelect(platform::ui::Control& sender);
    void clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath) override;
    virtual void handleTapGesture(platform::ui::GestureRecognizer& gesture);
    void selectAll() override;
    // A tap on a row in normal mode; nothing here.
    virtual void operateSelectIndexPath(const IndexPath&) {}
    // Tags 0 delete, 8 select all, 7 and 9 cancel the selection.
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    void deleteFiles() override {}
    // No tool bar outside multi-select mode unless a list gives one.
    BarItems toolbarNormalItems() override { return {}; }
    // An option item with the image only.
    BarItemPtr optionItem(const std::string& imageName, std::int64_t tag);
    void setFbState(std::int32_t state) override;
    // "已选%lu项" for the selected rows.
    std::string selectSumCount() const;
    // Whether the row's selection holds the index path.
    bool isRowSelected(const IndexPath& indexPath) const;
    // Runs the work on the main thread now, or posts it there for the screen (held weakly). Posted
    // work is a queue's report handed over on another thread: it is dropped when the screen stops
    // following the queues before it runs.
    void runOnMain(std::function<void(TransferListBaseController&)> work);

protected:
    // Sends the cell's select-button taps to clickSelect (once: an earlier wiring of the screen's
    // "clickSelect:" action gives way).
    void wireSelectButton(ShareFileCell& cell);
    // The visible cell of a row, when it is of the row kind.
    std::shared_ptr<ShareFileCell> visibleRowCell(const IndexPath& indexPath) const;

    // Ends a reload: the refresh header finishes and the spinner stops.
    void endReloading();

private:
    std::shared_ptr<platform::ui::GestureRecognizer> tapGesture_;
};
