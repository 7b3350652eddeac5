// The phone's transfer management screen "传输管理": the pages "正在传输", "已上传" and "已下载" in
// one segmented container, with a badge over each page title: transfers in progress, and finished
// uploads and downloads the user has not looked at. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/view.h"
#include "shell/base/CloudBaseController.h"

class CLSegmentedItem;
class CLSegmentedViewController;
class TransferFinishedTips;
class TransferNumView;

namespace platform::ui {
class Label;
}

class TransferListContainerViewController : public CloudBaseController {
public:
    TransferListContainerViewController();
    ~TransferListContainerViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    const std::vector<std::shared_ptr<CLSegmentedItem>>& items();
    std::shared_ptr<platform::ui::ViewController> getIsTransferController();
    std::shared_ptr<platform::ui::ViewController> getFinishedUploadListController();
    std::shared_ptr<platform::ui::ViewController> getFinishedDownloadListController();
    void updateTransferFinishTipNumText();
    static const char* transferNumViewNibName() { return "TransferNumView"; }
    void initTransferFinishedTips();
    void addTransNty();
    void removeTransNty();
    void processTransChangeNotification(const platform::Notification& note);

    std::weak_ptr<platform::ui::View> controlView;
    std::weak_ptr<platform::ui::View> contentView;
    std::shared_ptr<CLSegmentedViewController> segmentedViewController;
    std::shared_ptr<TransferNumView> transferNumView;
    std::shared_ptr<TransferNumView> uploadFinishedTipsBadge;
    std::shared_ptr<TransferNumView> downloadFinishedTipsBadge;
    std::shared_ptr<TransferFinishedTips> transferFinishedTips;

private:
    // The right bar items of the page's controller, when it offers some.
    void showTopRightItemsOf(const std::shared_ptr<platform::ui::ViewController>& page);
    std::shared_ptr<TransferNumView> makeBadge(double x);

    std::vector<std::shared_ptr<CLSegmentedItem>> items_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
