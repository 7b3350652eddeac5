// "活动": the marketing activities that accept shared files; a tap shares the file to the
// activity's account through the cloud service and, on success, asks the share reward. One share
// at a time. The rows are read once when the view loads. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CloudAPI/Classes/CAShareTasks.h"
#include "platform/ui/table_view.h"
#include "shell/base/CloudBaseController.h"

class CARespAction;

namespace platform::ui {
class ActivityIndicatorView;
}

class ActivityViewController : public CloudBaseController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public CADelegateShareFile {
public:
    static constexpr double kRowHeight = 64;

    explicit ActivityViewController(std::string nibName = "ActivityViewController");

    void viewDidLoad() override;
    // A blank first row on a phone, then the actions.
    std::vector<std::shared_ptr<CARespAction>> virtualList() const;
    std::shared_ptr<CARespAction> actionByIndexPath(const platform::ui::IndexPath& indexPath) const;

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

    void shareFileResponse(CloudAPITask& task, std::int64_t fileId, const CloudAPIError& error) override;
    // The result toast; moves itself to the main thread.
    void showResult(std::int64_t code);

    std::int64_t fileId = 0;
    std::vector<std::shared_ptr<CARespAction>> actionList;
    std::shared_ptr<platform::ui::TableView> activityTable;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicatorView;
};
