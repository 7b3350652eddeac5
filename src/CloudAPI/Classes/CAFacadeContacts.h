// The facade's operations for contacts backup, restore and search.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CloudAPIQueue.h"

struct CAReqContactInfo;
class CADelegateContactBackupInfo;
class CADelegateContactSearchInfo;
class CADelegateContactRecoverInfo;
class CADelegateGetContactsSummary;
class CADelegateContactsCommit;

class CAFacadeContacts {
public:
    // Backup sends "type", "source", "app", "s", "count", "enc", then the vCard stream as the body;
    // search and restore send "type", "source", "app", "s" and "enc". Each list ends at the first
    // absent field of the request.
    CATaskPtr backupContactInfo(const CAReqContactInfo& request, std::shared_ptr<CADelegateContactBackupInfo> delegate);
    CATaskPtr searchContactInfo(const CAReqContactInfo& request, std::shared_ptr<CADelegateContactSearchInfo> delegate);
    CATaskPtr recoveryContactInfo(const CAReqContactInfo& request, std::shared_ptr<CADelegateContactRecoverInfo> delegate);

    CATaskPtr getContactsSummary(std::shared_ptr<CADelegateGetContactsSummary> delegate);
    CATaskPtr contactsCommit(const std::string& commitMode, std::int64_t fileId,
                             std::shared_ptr<CADelegateContactsCommit> delegate);
};
