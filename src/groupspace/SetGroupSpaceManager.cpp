/*
 * Runs two independent exchanges, a fetch and an update, each with its own task slot and
 * completion block. A new request takes the old task and block out of their slot, cancels the task
 * and then sends; a reply counts only if it comes from the task still kept. An accepted fetch
 * reply rebuilds the member list and its rows under the mutex. Blocks run after the mutex is
 * released.
 */
#include "groupspace/SetGroupSpaceManager.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "groupspace/GroupSpaceModels.h"

void SetGroupSpaceManager::getGroupSpaceInfo_Manager(const CAReqgetGroupSpaceInfo& request, Block block) {
    std::shared_ptr<CloudAPITask> old;
    {
        std::lock_guard lock(mutex_);
        // With the slot emptied before the cancel, a late reply of the old task fails the check in
        // getGroupSpaceInfoResponse and can't use up the new block. The replaced block is dropped
        // without being called.
        old = std::exchange(getListLoadingTask_, nullptr);
        finishedBlock_ = std::move(block);
    }
    if (old) CloudAPI::cancelTask(old);
    std::lock_guard lock(mutex_);   // held while sending: the reply waits until its task is kept
    getListLoadingTask_ = CloudAPI::instance().getGroupSpaceInfoRequest(request, shared_from_this());
}

void SetGroupSpaceManager::updateGroupSpaceInfo_Manager(const CARequpdateGroupSpaceInfo& request, Block block) {
    std::shared_ptr<CloudAPITask> old;
    {
        // Same order as the fetch, but on the update's own slot and block, so neither request
        // displaces the other.
        std::lock_guard lock(mutex_);
        old = std::exchange(fileListLoadingTask_, nullptr);
        setfinishBlock_ = std::move(block);
    }
    if (old) CloudAPI::cancelTask(old);
    std::lock_guard lock(mutex_);
    fileListLoadingTask_ = CloudAPI::instance().updateGroupSpaceInfoRequest(request, shared_from_this());
}

bool SetGroupSpaceManager::isSpaceCreater(const std::optional<std::string>& account) {
    const auto user = APIUtil::getUserInfo();
    return account && user && user->loginName == *account;
}

SetGroupSpaceManager::Rows SetGroupSpaceManager::backupArray(const MemberList& list) {
    Rows rows;
    // An empty list also ends here and gives one empty row, not zero rows.
    if (list.size() <= 4) {
        rows.push_back(list);
        return rows;
    }
    // Ten members give rows of 4, 4 and 2: the last pass starts at 8, and min(12, 10) stops it at
    // 10.
    for (std::size_t i = 0; i < list.size(); i += 4)
        rows.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(i),
                          list.begin() + static_cast<std::ptrdiff_t>(std::min(i + 4, list.size())));
    return rows;
}

// The caller holds mutex_ and has set gSpaceInfo_. Run it after the receivers are assigned, since
// that assignment replaces the whole list.
void SetGroupSpaceManager::addMainGroup() {
    auto creator = std::make_shared<CARespGroupSpaceMember>();
    creator->reced_userAccount = gSpaceInfo_->cret_userAccount;
    creator->reced_nickname = gSpaceInfo_->cret_nickname;
    creator->reced_icon = gSpaceInfo_->cret_icon;
    creator->rights = "main";
    creator->group_id = 0;
    memberLists_.insert(memberLists_.begin(), std::move(creator));
}

void SetGroupSpaceManager::getGroupSpaceInfoResponse(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceInfo> folder,
                                                     const CloudAPIError& error) {
    Block block;
    {
        std::lock_guard lock(mutex_);
        if (!getListLoadingTask_ || getListLoadingTask_.get() != &task) return;
        // Cleared for a failed reply too: both lists are then empty, while gSpaceInfo_ keeps the
        // record of the last success.
        memberLists_.clear();
        fileList_.clear();
        if (error.isSuccess() && folder) {
            gSpaceInfo_ = folder;
            if (folder->receivers) memberLists_.assign(folder->receivers->begin(), folder->receivers->end());
            addMainGroup();
            if (isSpaceCreater(folder->cret_userAccount)) {
                memberLists_.push_back(GroupSpaceSpecificData::getAddBtnInfo());
                memberLists_.push_back(GroupSpaceSpecificData::getRemoveBtnInfo());
            }
            // Laid out last, so the rows include the creator and the buttons. Three receivers seen
            // by the creator make 1 + 3 + 2 = 6 cells, in rows of 4 and 2.
            fileList_.push_back(backupArray(memberLists_));
        }
        block = std::exchange(finishedBlock_, nullptr);
    }
    // The block was moved out under the lock, so it runs once and may itself start the next
    // request.
    if (block) block(error);
}

void SetGroupSpaceManager::updateGroupSpaceInfoResponse(CloudAPITask& task, const CloudAPIError& error) {
    Block block;
    {
        std::lock_guard lock(mutex_);
        if (!fileListLoadingTask_ || fileListLoadingTask_.get() != &task) return;
        block = std::exchange(setfinishBlock_, nullptr);
    }
    if (block) block(error);
}

std::shared_ptr<CARespGetGroupSpaceInfo> SetGroupSpaceManager::gSpaceInfo() const {
    std::lock_guard lock(mutex_);
    return gSpaceInfo_;
}

SetGroupSpaceManager::MemberList SetGroupSpaceManager::memberLists() const {
    std::lock_guard lock(mutex_);
    return memberLists_;
}

std::vector<SetGroupSpaceManager::Rows> SetGroupSpaceManager::fileList() const {
    std::lock_guard lock(mutex_);
    return fileList_;
}
