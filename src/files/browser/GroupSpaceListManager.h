// The process-wide group-space manager, in the part the screens use: the cached list of the user's
// group spaces (kept in memory until the group spaces land), and turning a folder into a
// group space and dissolving one. Each kind keeps at most one request running (a new one cancels
// the one before); the answer is posted on the main thread as NEWCREATEGROUPSPACENOTIFICATION or
// CANCELGROUPSPACENOTIFICATION with the error (absent on success, an FSMErrorObject otherwise)
// under "GROUPSPACEERROR" and the answer's record (the new group space; the dissolved one's
// "fileId" and "groupSpaceId") under "GROUPSPACEVALUE".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAGroupSpaceTasks.h"

inline constexpr const char* NEWCREATEGROUPSPACENOTIFICATION = "NEWCREATEGROUPSPACENOTIFICATION";
inline constexpr const char* CANCELGROUPSPACENOTIFICATION = "CANCELGROUPSPACENOTIFICATION";
inline constexpr const char* GROUPSPACEERROR = "GROUPSPACEERROR";
inline constexpr const char* GROUPSPACEVALUE = "GROUPSPACEVALUE";

class CloudAPITask;
class CARespListGroupSpace_GroupSpace;

class GroupSpaceListManager : public CADelegateNewCreateGroupSpace,
                              public CADelegateCancelGroupSpace,
                              public std::enable_shared_from_this<GroupSpaceListManager> {
public:
    using GroupSpaceList = std::vector<std::shared_ptr<CARespListGroupSpace_GroupSpace>>;

    static GroupSpaceListManager& instance();

    // Calls `completion` on the main queue with the cached list (none when nothing is cached); the
    // list is read on a background queue.
    void getGroupSpaceList(std::function<void(std::shared_ptr<const GroupSpaceList>)> completion);
    void setCachedGroupSpaceList(std::shared_ptr<const GroupSpaceList> list);

    // Makes the folder a group space (public, joined after approval, notices on); with the file id
    // -1 the name is the new group's name instead.
    void newCreatGroupSpace(const std::string& name, std::int64_t fileId, const std::string& memo);
    // Dissolves the group space of the request, whose root folder is the file id.
    void cancelGroupSpace_Manager(const CAReqCancelGroupSpace& request, std::int64_t fileId);

    void newCreateGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespGetNewGroupSpaceInfo> folder,
                                     const CloudAPIError& error) override;
    void cancelGroupSpaceResponse(CloudAPITask& task, const platform::Value& context,
                                  const CloudAPIError& error) override;

private:
    GroupSpaceListManager() = default;
    std::shared_ptr<CloudAPITask> createTask_;
    std::shared_ptr<CloudAPITask> cancelTask_;
    std::mutex listLock_;
    std::shared_ptr<const GroupSpaceList> cachedList_;
};
