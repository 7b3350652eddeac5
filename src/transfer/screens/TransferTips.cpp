/*
 * Counts finished uploads and downloads that are still unchecked and passes changes on to
 * observers. Finish notifications arrive on the main queue, are matched against lists of tasks
 * already counted, and raise an observable count only for new ones. The small observer objects
 * keep no count of their own: they read and reset the one in the single shared counter, so a reset
 * through one of them is seen by the others.
 */
#include "transfer/screens/TransferTips.h"

#include <algorithm>

#include "account/UserManagerNotifications.h"
#include "platform/foundation/dispatch.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"

TransferTips& TransferTips::instance() {
    // The handlers registered in the constructor capture a raw this, which stays valid because the
    // instance is never deleted. Counting starts with the first call of this function; transfers
    // finished before it are not counted.
    static auto* const tips = new TransferTips;   // never destroyed
    return *tips;
}

TransferTips::TransferTips() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto main = platform::DispatchQueue::main();
    observers_.push_back(center.observe(
        TMUploadFinishNotification, nullptr,
        [this](const platform::Notification& note) {
            uploadFinished(note.userInfo.at(TMUploadTaskKey).asObject<UploadObject>());
        },
        main));
    observers_.push_back(center.observe(
        TMDownloadFinishNotification, nullptr,
        [this](const platform::Notification& note) {
            downloadFinished(note.userInfo.at(TMDownloadTaskKey).asObject<DownloadObject>());
        },
        main));
    observers_.push_back(center.observe(
        UMUserLogoutDidFinishedNotification, nullptr,
        [this](const platform::Notification&) {
            clearUncheckedDownloadedCount();
            clearUncheckedUploadedCount();
        },
        main));
}

void TransferTips::uploadFinished(const std::shared_ptr<UploadObject>& task) {
    // Uploads are compared by task object, so sending the same file again through a new task
    // counts again.
    if (!task || std::find(uploadedTasks_.begin(), uploadedTasks_.end(), task) != uploadedTasks_.end()) return;
    // Listed before the count changes, so an observer of the count that reads the list finds the
    // new task in it.
    uploadedTasks_.push_back(task);
    uncheckedUploadedCount_.set(uncheckedUploadedCount_.value() + 1);
}

void TransferTips::downloadFinished(const DownloadObjectPtr& task) {
    if (!task) return;
    // Downloads are compared by fileId: a second task for a listed file neither raises the count
    // nor joins the list.
    const bool counted = std::any_of(downloadedTasks_.begin(), downloadedTasks_.end(),
                                     [&](const auto& listed) { return listed->fileId == task->fileId; });
    if (counted) return;
    downloadedTasks_.push_back(task);
    uncheckedDownloadedCount_.set(uncheckedDownloadedCount_.value() + 1);
}

void TransferTips::clearUncheckedDownloadedCount() {
    // A set is announced even if the value stays the same, so the check spares observers a change
    // from 0 to 0.
    if (uncheckedDownloadedCount_.value() != 0) uncheckedDownloadedCount_.set(0);
    downloadedTasks_.clear();
}

void TransferTips::clearUncheckedUploadedCount() {
    if (uncheckedUploadedCount_.value() != 0) uncheckedUploadedCount_.set(0);
    uploadedTasks_.clear();
}

std::shared_ptr<TransferFinishedTips> TransferTips::getTransferFinishedTipDownloadedChangeBlock(
    CountBlock downloadedChanged, CountBlock uploadedChanged) {
    return std::make_shared<TransferFinishedTips>(std::move(downloadedChanged), std::move(uploadedChanged));
}

std::shared_ptr<DownloadFinishedTips> TransferTips::getDownloadFinishedTips(CountBlock changed) {
    return std::make_shared<DownloadFinishedTips>(std::move(changed));
}

// The block is dropped and the result is null, so callers have to check it before use.
std::shared_ptr<UploadFinishedTips> TransferTips::getUploadFinishedTips(CountBlock) { return nullptr; }

TransferFinishedTips::TransferFinishedTips(TransferTips::CountBlock downloadedChangedBlock,
                                           TransferTips::CountBlock uploadedChangedBlock)
    : downloadedChangedBlock_(std::move(downloadedChangedBlock)), uploadedChangedBlock_(std::move(uploadedChangedBlock)) {
    auto& tips = TransferTips::instance();
    downloadedToken_ = tips.uncheckedDownloadedCount().observe([this](std::uint64_t, std::uint64_t) {
        // Either block may be empty, for a caller interested in one count only. The values handed
        // to the observer are ignored and the current count is read from the shared counter.
        if (downloadedChangedBlock_) downloadedChangedBlock_(uncheckedDownloadedCount());
    });
    uploadedToken_ = tips.uncheckedUploadedCount().observe([this](std::uint64_t, std::uint64_t) {
        if (uploadedChangedBlock_) uploadedChangedBlock_(uncheckedUploadedCount());
    });
}

void TransferFinishedTips::checkDownloadFinished() { TransferTips::instance().clearUncheckedDownloadedCount(); }
void TransferFinishedTips::checkUploadFinished() { TransferTips::instance().clearUncheckedUploadedCount(); }
std::uint64_t TransferFinishedTips::uncheckedDownloadedCount() const {
    return TransferTips::instance().uncheckedDownloadedCount().value();
}
std::uint64_t TransferFinishedTips::uncheckedUploadedCount() const {
    return TransferTips::instance().uncheckedUploadedCount().value();
}

DownloadFinishedTips::DownloadFinishedTips(TransferTips::CountBlock changed) : changed_(std::move(changed)) {
    token_ = TransferTips::instance().uncheckedDownloadedCount().observe([this](std::uint64_t, std::uint64_t) {
        if (changed_) changed_(uncheckedDownloadedCount());
    });
}

// Unlike TransferFinishedTips::checkDownloadFinished, this leaves the list of counted downloads
// filled. A file counted before the reset therefore stays at 0 if it finishes again, until
// clearUncheckedDownloadedCount empties the list.
void DownloadFinishedTips::checkDownloadFinished() {
    auto& count = TransferTips::instance().uncheckedDownloadedCount();
    if (count.value() != 0) count.set(0);
}

std::uint64_t DownloadFinishedTips::uncheckedDownloadedCount() const {
    return TransferTips::instance().uncheckedDownloadedCount().value();
}
