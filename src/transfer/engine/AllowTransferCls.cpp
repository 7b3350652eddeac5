#include "transfer/engine/AllowTransferCls.h"

#include "platform/foundation/date.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "storage/MEUserDefaults.h"
#include "storage/Util.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/NetworkMonitorManager.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/hub/TransferListManager.h"

namespace {
constexpr double kFlowToastInterval = 300;
constexpr double kFlowToastSeconds = 2.0;
}  // namespace

AllowTransferCls& AllowTransferCls::instance() {
    static auto* const gate = new AllowTransferCls;   // never destroyed
    return *gate;
}

std::optional<platform::Date> AllowTransferCls::showDate() const {
    std::lock_guard lock(mutex_);
    return showDate_;
}

bool AllowTransferCls::intervalSinceNow(platform::Date date) {
    return platform::currentDate().secondsSince1970 - date.secondsSince1970 > kFlowToastInterval;
}

void AllowTransferCls::showFlowPrompt(bool resume) {
    bool toast = false;
    if (Util::checkCurNetwork() == 2 && finishedLogin() && confirmFlowAllow() && MEUserDefaults::canShowFlowPrompt()) {
        std::lock_guard lock(mutex_);
        if (!showDate_ || intervalSinceNow(*showDate_)) {
            showDate_ = platform::currentDate();
            toast = true;
        }
    }
    if (toast)
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), resume ? "正在使用2G/3G网络" : "已切换到2G/3G网络",
                                              kFlowToastSeconds, "bottom");
    if (resume) resumeTransfers();
}

void AllowTransferCls::resumeTransfers() {
    // Only what the network and the user's choice allow: on cellular without "继 续" the gate asks
    // (its "继 续" resumes the hub's queues), after "取 消" and without network the tasks wait for
    // Wi-Fi, whose arrival resumes them through the gate.
    auto& gate = NetworkMonitorManager::instance();
    if (!gate.mayResumeTransfers()) {
        if (gate.isNetworkViaWWAN() && gate.monitoring() && !gate.declinedMobileData()) gate.showAlertView();
        return;
    }
    auto& hub = TransferListManager::instance();
    hub.favoriteDownloadManager()->resumeAll();
    hub.uploadManager()->resumeAll();
}

void AllowTransferCls::reset() {
    finishedLogin_ = false;
    confirmFlowAllow_ = false;
    std::lock_guard lock(mutex_);
    showDate_.reset();
}
