// The tablet list of downloaded files "已下载": the table-based downloaded list with tablet rows,
// a multi-select button in the navigation bar and the tablet selection header (select all, count
// and done) in place of the navigation bar while selecting. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/browser/FavoritedListController_old.h"

namespace platform::ui {
class Button;
class Event;
}  // namespace platform::ui

class FavoritedListController_iPad : public FavoritedListController_old {
public:
    using FavoritedListController_old::FavoritedListController_old;
    ~FavoritedListController_iPad() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string cellIdentifierAndNibName() override { return "FileListCell_iPad"; }
    std::shared_ptr<platform::ui::View> getChangeView() override { return nullptr; }
    double getSegmentHeight() override { return 0; }
    std::shared_ptr<platform::ui::BarButtonItem> createDoubleRightItem();
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    void selectSumBtnClick();
    void selectBtn(platform::ui::Button& button);
    void clickSelectAtCell(const std::shared_ptr<platform::ui::TableViewCell>& cell,
                           const platform::ui::IndexPath* indexPath);
    void setFbState(std::int32_t state) override;
};
