// The tablet list of downloaded files "已下载": the table-based downloaded list with tablet rows,
// a multi-select button in the navigation bar and the tablet selection header (select all, count
// and done) in place of the navigation bar while selecting. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/screens/FavoritedListController_old.h"

namespace platform::ui {
class Event;
}  // namespace platform::ui

class FavoritedListController_iPad : public FavoritedListController_old {
public:
    using FavoritedListController_old::FavoritedListController_old;
    ~FavoritedListController_iPad() override;

    void viewDidLoad() override;
    std::string cellIdentifierAndNibName() override { return "FileListCell_iPad"; }
    std::shared_ptr<platform::ui::View> getChangeView() override { return nullptr; }
    double getSegmentHeight() override { return 0; }
    // One multi-select button (tag 5001) in a clear bar.
    BarItemPtr createDoubleRightItem() override;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    // The header's done button and select-all button, and the row toggle of the tablet lists.
    void selectSumBtnClick() override;
    void selectBtnAction() override;
    void clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath) override;
    void setFbState(std::int32_t state) override;
};
