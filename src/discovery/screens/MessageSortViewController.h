// The message category screen: one page of at most 50 user messages of a category, read marks one
// by one or all at once ("全部已读"), and what a message opens: a signed-in web page for marketing
// messages, the shared file or folder for share messages. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "discovery/MessageTips.h"
#include "discovery/screens/MessageListBlocks.h"

class CARespBeSharedFile;
class CloudAPIError;
class CustomWebViewController;

namespace platform::ui {
class Button;
}

class MessageSortViewController : public CloudListWorkerViewController,
                                  public MessageSortListWorkerDelegate {
public:
    static constexpr std::int64_t kPageSize = 50;
    static constexpr const char* kMarketPath = "/include/market/index.jsp";

    static std::shared_ptr<MessageSortViewController> initMessageSortView(std::int64_t msgType);
    MessageSortViewController();

    void viewWillAppear(bool animated) override;
    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    std::int64_t pageSize() override { return kPageSize; }
    bool canLoadMore() override { return false; }
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override {}
    void reloadData() override;

    void requestData();
    void forceRequestData();
    std::string getTitleName() const;
    std::shared_ptr<platform::ui::BarButtonItem> createRightItem();
    void allReadBtn();
    // Run through the interceptors as "MessageSortViewController::didSelectMsgItemData".
    void didSelectMsgItemData(const std::shared_ptr<MessageListItemWorkerData>& data, const IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::View> getTitleView(const std::string& text);
    void processPreviewShareId(std::optional<std::int64_t> shareId);
    void preview(const std::shared_ptr<CARespBeSharedFile>& record, std::int64_t errorCode);

    std::int64_t msgType = 0;
    std::shared_ptr<MessageCenterTypeTips> typeTips;
    std::shared_ptr<MessageSortListWorker> msgSortListWorker;
    std::shared_ptr<platform::ui::Button> rightButton;
    std::shared_ptr<CustomWebViewController> webView;

private:
    void loadWith(bool force);
    std::shared_ptr<platform::ui::BarButtonItem> rightItem_;
};
