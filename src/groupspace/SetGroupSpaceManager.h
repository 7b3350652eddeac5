// The member editing manager of the settings panel and the member picker: fetches a group's older
// information with its receivers, lays the member grid out in rows of four (the creator first and,
// for the group's creator, the add and remove buttons last) and sends member changes. Each screen
// makes its own; results come through the blocks, on the API client's thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "CloudAPI/Classes/CAGroupSpaceTasks.h"

class SetGroupSpaceManager : public CADelegategetGroupSpaceInfo,
                             public CADelegateUpdateGroupSpaceInfo,
                             public std::enable_shared_from_this<SetGroupSpaceManager> {
public:
    using Block = std::function<void(const CloudAPIError&)>;
    using MemberList = std::vector<std::shared_ptr<CARespGroupSpaceMember>>;
    using Rows = std::vector<MemberList>;

    static std::shared_ptr<SetGroupSpaceManager> create() { return std::shared_ptr<SetGroupSpaceManager>(new SetGroupSpaceManager()); }

    void getGroupSpaceInfo_Manager(const CAReqgetGroupSpaceInfo& request, Block block);
    void updateGroupSpaceInfo_Manager(const CARequpdateGroupSpaceInfo& request, Block block);
    // Whether the account is the signed-in user's login name.
    static bool isSpaceCreater(const std::optional<std::string>& account);
    // Rows of four; an array of four or fewer is one row.
    static Rows backupArray(const MemberList& list);

    // Copies.
    std::shared_ptr<CARespGetGroupSpaceInfo> gSpaceInfo() const;
    MemberList memberLists() const;
    // After a successful fetch: one element, the grid's rows.
    std::vector<Rows> fileList() const;

    void getGroupSpaceInfoResponse(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceInfo> folder,
                                   const CloudAPIError& error) override;
    void updateGroupSpaceInfoResponse(CloudAPITask& task, const CloudAPIError& error) override;

private:
    SetGroupSpaceManager() = default;
    void addMainGroup();

    mutable std::recursive_mutex mutex_;
    std::shared_ptr<CARespGetGroupSpaceInfo> gSpaceInfo_;
    MemberList memberLists_;
    std::vector<Rows> fileList_;
    std::shared_ptr<CloudAPITask> getListLoadingTask_;
    std::shared_ptr<CloudAPITask> fileListLoadingTask_;
    Block finishedBlock_;
    Block setfinishBlock_;
};
