// The message centre ("消息中心"): one row for each of the categories 1 (marketing activities),
// 2 (shares) and 4 (group spaces), with its unread mark and a preview of its messages; a row's
// button opens the category screen. Main thread only; the tips' answers are moved there.
#pragma once

#include <memory>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "discovery/MessageTips.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class MessageViewController : public CloudListWorkerViewController {
public:
    static constexpr const char* kTitle = "消息中心";

    static std::shared_ptr<MessageViewController> initMessageView();
    MessageViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool canRefreshHeader() override { return false; }
    bool canLoadMore() override { return false; }

    void requestData();
    void updateViewData();
    // The first unread message, else the first one; none for an empty list.
    static std::shared_ptr<UserMessage> getShareData(const UserMessages& list);
    // Opens the category screen of the sender's tag (1, 2, 4; any other tag: 0).
    void btn_Click(const platform::ui::Button& sender);

    std::shared_ptr<platform::ui::Label> activityContent, shareContent, groupContent;
    std::shared_ptr<platform::ui::ImageView> activieyIsReadImg, shareIsReadImg, groupIsReadImg;
    std::vector<std::shared_ptr<MessageCenterTypeTips>> arrayTypeTips;

private:
    std::shared_ptr<platform::ui::Label> previewLabel(std::int32_t type) const;
    std::shared_ptr<platform::ui::ImageView> unreadMark(std::int32_t type) const;
};
