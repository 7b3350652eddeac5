// The web-page share menu: four fixed rows ("微信", "微信朋友圈", "易信", "易信朋友圈") in a table that
// does not scroll; a tap sends selectMenuType with 5, 6, 7 or 8 to the delegate. Shown by the
// activities page in a popover. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class ImageView;
class Label;
}

class ShareViewDelegate {
public:
    virtual ~ShareViewDelegate() = default;
    virtual void selectMenuType(int type) = 0;
};

// A row of the menu: the channel's image and name.
class ShareMenuCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "ShareMenuCell";
    ShareMenuCell();
    std::shared_ptr<platform::ui::ImageView> imgView;
    std::shared_ptr<platform::ui::Label> lable_name;
};

class ShareViewController : public platform::ui::ViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
public:
    static constexpr const char* kNibName = "ShareViewController";
    static constexpr double kRowHeight = 60;
    static constexpr double kWidth = 160;

    explicit ShareViewController(std::string nibName = kNibName);
    void viewDidLoad() override;

    static std::vector<std::string> getCreateNameArray();

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

    // Held weakly.
    void setDelegate(const std::shared_ptr<ShareViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ShareViewDelegate> delegate() const { return delegate_.lock(); }

    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::TableView> myTableView;
    std::vector<std::string> shareNameArray;

private:
    std::weak_ptr<ShareViewDelegate> delegate_;
};
