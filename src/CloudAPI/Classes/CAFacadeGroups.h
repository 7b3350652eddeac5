// The facade's operations for group spaces: finding groups, their information and settings, and
// creating, joining, leaving and dissolving them. Each returns the queued task.
#pragma once

#include <cstdint>
#include <memory>

#include "CloudAPIQueue.h"

struct CAReqListGroupSpace;
struct CAReqNewListGroupSpace;
struct CAReqSearchGroupSpace;
struct CAReqgetGroupSpaceInfo;
struct CARequpdateGroupSpaceInfo;
struct CAReqGetNewGroupSpaceInfo;
struct CAReqSetGroupSpaceInfo;
struct CAReqCreateGroupSpace;
struct CAReqNewCreateGroupSpace;
struct CAReqJoinGroupSpace;
struct CAReqNewJoinGroupSpace;
struct CAReqGetGroupSpaceJoinUrl;
struct CAReqExitGroupSpace;
struct CAReqCancelGroupSpace;
class CADelegateListGroupSpace;
class CADelegateNewListGroupSpace;
class CADelegateSearchGroupSpace;
class CADelegategetGroupSpaceInfo;
class CADelegateUpdateGroupSpaceInfo;
class CADelegateGetNewGroupSpaceInfo;
class CADelegateSetGroupSpaceInfo;
class CADelegateCreateGroupSpace;
class CADelegateNewCreateGroupSpace;
class CADelegateJoinGroupSpace;
class CADelegateNewJoinGroupSpace;
class CADelegateGetGroupSpaceJoinUrl;
class CADelegateExitGroupSpace;
class CADelegateCancelGroupSpace;

class CAFacadeGroups {
public:
    // The older group list; isMsg travels as "Key_GroupSpace_isMsg" and comes back to the delegate.
    CATaskPtr listGroupSpace(const CAReqListGroupSpace& request, std::shared_ptr<CADelegateListGroupSpace> delegate,
                             bool isMsg);
    // The newer group list; the context holds the page and "Key_GroupSpace_isMsg".
    CATaskPtr getNewListGroupSpace(const CAReqNewListGroupSpace& request,
                                   std::shared_ptr<CADelegateNewListGroupSpace> delegate, bool isMsg);
    CATaskPtr searchGroupSpace(const CAReqSearchGroupSpace& request, std::shared_ptr<CADelegateSearchGroupSpace> delegate);
    CATaskPtr getGroupSpaceInfoRequest(const CAReqgetGroupSpaceInfo& request,
                                       std::shared_ptr<CADelegategetGroupSpaceInfo> delegate);
    CATaskPtr updateGroupSpaceInfoRequest(const CARequpdateGroupSpaceInfo& request,
                                          std::shared_ptr<CADelegateUpdateGroupSpaceInfo> delegate);
    // The context holds "Key_GroupSpace_SpaceId".
    CATaskPtr getNewGroupSpaceInfoRequest(const CAReqGetNewGroupSpaceInfo& request,
                                          std::shared_ptr<CADelegateGetNewGroupSpaceInfo> delegate);
    // The context holds "MSG" = popMsg.
    CATaskPtr setGroupSpaceInfoRequest(const CAReqSetGroupSpaceInfo& request,
                                       std::shared_ptr<CADelegateSetGroupSpaceInfo> delegate, bool popMsg);

    CATaskPtr createGroupSpace(const CAReqCreateGroupSpace& request, std::shared_ptr<CADelegateCreateGroupSpace> delegate);
    CATaskPtr groupSpaceCreateNew(const CAReqNewCreateGroupSpace& request,
                                  std::shared_ptr<CADelegateNewCreateGroupSpace> delegate);
    CATaskPtr joinGroupSpaceRequest(const CAReqJoinGroupSpace& request, std::shared_ptr<CADelegateJoinGroupSpace> delegate);
    CATaskPtr newJoinGroupSpace(const CAReqNewJoinGroupSpace& request, std::shared_ptr<CADelegateNewJoinGroupSpace> delegate);
    CATaskPtr getGroupSpaceJoinUrlRequest(const CAReqGetGroupSpaceJoinUrl& request,
                                          std::shared_ptr<CADelegateGetGroupSpaceJoinUrl> delegate);
    // Both request "/exitGroupSpace.action".
    CATaskPtr exitGroupSpaceRequest(const CAReqExitGroupSpace& request, std::shared_ptr<CADelegateExitGroupSpace> delegate);
    CATaskPtr newExitGroupSpaceRequest(const CAReqExitGroupSpace& request,
                                       std::shared_ptr<CADelegateExitGroupSpace> delegate);
    // Both request "/v2group/cancelGroupSpace.action"; the context holds "fileId" (the group's root
    // folder) and "groupSpaceId".
    CATaskPtr cancelGroupSpaceRequest(const CAReqCancelGroupSpace& request, std::int64_t fileId,
                                      std::shared_ptr<CADelegateCancelGroupSpace> delegate);
    CATaskPtr newCancelGroupSpaceRequest(const CAReqCancelGroupSpace& request, std::int64_t fileId,
                                         std::shared_ptr<CADelegateCancelGroupSpace> delegate);
};
