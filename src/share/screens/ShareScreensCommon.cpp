/*
 * Maps service answer codes and share states to the Chinese texts the share screens show, and runs
 * the cancel of several shares as one operation. The text functions keep no state of their own. A
 * batch cancel creates one counter object that every request's answer holder shares. Each answer
 * is posted to the main thread and counted there, and the last one reports the combined result.
 * The counter object lives only as long as some answer holder or posted block still refers to it.
 */
#include "share/screens/ShareScreensCommon.h"

#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "storage/FileSystemHelper.h"
#include "storage/Util.h"

namespace sharescreens {

SaveOutcome saveOutcome(std::int64_t code, bool longTexts) {
    switch (code) {
    case 0: return {true, longTexts ? "转存成功，文件已转存到全部文件／转存的文件目录下" : "转存成功"};
    case 1000: return {false, longTexts ? "转存失败，原因：不能多次转存" : "不能多次转存"};
    case 6107: return {false, "您今天可转存次数已达上限"};
    case 6108: return {false, "转存文件超过大小限制"};
    case 6109:
    case 6110:
    case 6113: return {false, "内容违规,转存失败"};
    default: return {false, "转存失败"};
    }
}

bool saveOverLimit(std::size_t count) {
    // Exactly 200 items pass; 201 bring the toast and true. Without a main window the toast is
    // skipped but the answer is still true, so the caller must stop either way.
    if (count <= kSaveLimit) return false;
    if (const auto window = Util::mainWindow())
        platform::ui::ToastOverlay::makeToast(window, "单次最多只能转存200个文件哦~", 1.5, "bottom");
    return true;
}

std::string requestAccount(const std::string& ownerAccount) {
    const std::string suffix = kOperatorMailSuffix;
    if (ownerAccount.size() > suffix.size() && ownerAccount.ends_with(suffix))
        return ownerAccount.substr(0, ownerAccount.size() - suffix.size());
    return ownerAccount;
}

std::string shareTypeText(std::int64_t shareType) {
    switch (shareType) {
    case 1: return "链接分享";
    case 2: return "公开分享";
    case 3: return "社交分享";
    default: return "";
    }
}

std::string reviewStatusText(std::int64_t reviewStatus) {
    switch (reviewStatus) {
    case 0: return "审核中";
    case 1: return "审核通过";
    case 2: return "审核不通过";
    default: return "";
    }
}

// The answer of one share's cancel, moved to the main thread.
class ShareCanceller::Answer : public CADelegateCancelShareFile {
public:
    Answer(std::shared_ptr<ShareCanceller> owner, std::shared_ptr<CARespFile> share)
        : owner_(std::move(owner)), share_(std::move(share)) {}
    void cancelShareFileResponse(CloudAPITask&, std::int64_t, const CloudAPIError& error) override {
        // The block copies both pointers and the success flag, because `error` is a reference that
        // may not outlive this call. The copied owner keeps the canceller alive until the block
        // has run.
        platform::RunLoop::main().post([owner = owner_, share = share_, ok = error.isSuccess()] {
            owner->answered(share, ok);
        });
    }

private:
    std::shared_ptr<ShareCanceller> owner_;
    std::shared_ptr<CARespFile> share_;
};

void ShareCanceller::cancel(const std::vector<std::shared_ptr<CARespFile>>& shares, Done done) {
    auto canceller = std::make_shared<ShareCanceller>();
    canceller->done_ = std::move(done);
    // The full count is set before the first request goes out, so an early answer cannot bring it
    // to zero while others are still unsent. With three shares and one failure it runs 3, 2, 1, 0,
    // and `done` gets two shares and a failed count of 1.
    canceller->pending_ = shares.size();
    if (shares.empty()) {
        // An empty list sends no request, so `done` runs right here, before cancel returns, and
        // not from a later main-thread block.
        if (canceller->done_) canceller->done_({}, 0);
        return;
    }
    for (const auto& share : shares) {
        const auto* sent = dynamic_cast<const CAResSendedFile*>(share.get());
        const std::int64_t shareId = sent ? sent->shareId : 0;
        // Just one of the two ids is ever non-zero: a sent share with share id 7 goes out as (0,
        // 7), while an entry without a share id and with file id 42 goes out as (42, 0).
        CloudAPI::instance().cancelShareFile(shareId != 0 ? 0 : share->fileId, shareId,
                                             std::make_shared<Answer>(canceller, share));
    }
}

void ShareCanceller::answered(const std::shared_ptr<CARespFile>& share, bool ok) {
    if (ok)
        cancelled_.push_back(share);
    else
        ++failed_;
    if (--pending_ != 0) return;
    // One success is enough to drop the stored list; when every cancel failed it is left as it
    // was.
    if (!cancelled_.empty()) {
        const auto& helper = FileSystemManager::instance().helper();
        helper->clearCurFileListByKey(kSentListId);
        helper->clearFolderListOfFolder(kSentListId);
    }
    if (done_) done_(cancelled_, failed_);
    done_ = nullptr;
}

}  // namespace sharescreens
