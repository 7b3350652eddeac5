// The older share flow's object: once made, it shows a result toast for every finished share to
// phone numbers or e-mail addresses, and it carries the flag the photo upload flow consults before
// it lets finished uploads pass. It offers two sheets built from the marketing share actions: a
// share sheet for one file (activities, phone, microblog, mail) and a share-after-upload alert
// (activities, microblog, "不再提示"). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "share/screens/DelegateForShare.h"

class CARespFile;

namespace platform {
struct Notification;
}
namespace platform::ui {
class BarButtonItem;
class View;
}

// One entry of the sheets: 1 activity, 2 phone, 3 mail, 4 microblog.
class ShareParam : public platform::Object {
public:
    std::int64_t shareType = 0;
    std::string name;
    std::shared_ptr<platform::Object> userInfo;   // the activity's action
};

class Share : public DelegateForShare,
              public platform::ui::ActionSheetDelegate,
              public platform::ui::AlertViewDelegate,
              public std::enable_shared_from_this<Share> {
public:
    static Share& instance();

    bool isAlertActive() const { return isAlertActive_; }
    bool isShareActive() const { return isShareActive_; }
    // Clears both flags and posts IsAlertActiveNotification.
    void handleFinish() override;

    // The sender is a bar button item or a view; for anything else no sheet shows.
    void popShareActionSheet(const std::shared_ptr<CARespFile>& file, const std::shared_ptr<platform::ui::BarButtonItem>& item,
                             const std::shared_ptr<platform::ui::View>& view);
    void popAlertShareActionSheet(const std::shared_ptr<CARespFile>& file);
    void shareFileDidFinishNotification(const platform::Notification& note);
    void showAddShareWithType(std::int32_t type);

    static std::vector<std::shared_ptr<ShareParam>> buildShareList();
    static std::vector<std::shared_ptr<ShareParam>> buildAlertShareList();

    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t index) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index) override;

    std::shared_ptr<CARespFile> shareFile;
    std::vector<std::shared_ptr<ShareParam>> shareList;

private:
    Share() = default;
    void shareToActivity(const ShareParam& entry);
    bool isShareActive_ = false;
    bool isAlertActive_ = false;
    std::shared_ptr<void> observer_;
    std::shared_ptr<platform::ui::ActionSheet> sheet_;
    std::shared_ptr<platform::ui::AlertView> alert_;
};
