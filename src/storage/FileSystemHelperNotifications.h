// The file-system notifications of the list cache store: names, user-information keys, and the
// holder of an error in the user information. All but FSFolderListIsChangeNotification arrive on
// the main thread. A notification's object, a folder or file id, travels in the user information
// under FSMObjectKey (the platform's notification object is the sender's identity); a result flag
// is a bool, an error an FSMErrorObject.
#pragma once

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/object.h"

// A folder's list was saved without a waiting block, or the recycle bin was emptied. Object: the
// folder id; FSMSystemFolderIdKey, FSMFileListKey (the folder's list, possibly empty) and
// FSMErrorKey (absent when the answer had no error).
inline constexpr const char* FSMFolderDidChangeNotification = "FSMFolderDidChangeNotification";
// The revision check found a changed folder; posted at once on the checking thread with the user
// information {"folderId": the folder id}.
inline constexpr const char* FSFolderListIsChangeNotification = "FSFolderListIsChangeNotification";

// A record entered a folder's in-memory list. Object: the file id; FSMParentFolderIdKey and
// FSMSystemFolderIdKey (0).
inline constexpr const char* FSMAddFileNotification = "FSMAddFileNotification";
// A record left a folder. Object: the file id; FSMParentFolderIdKey (the folder it left).
inline constexpr const char* FSMRemoveFileNotification = "FSMRemoveFileNotification";
// A rename was applied. Object: the old record's id; FSMParentFolderIdKey and FSMFileKey (the new
// record).
inline constexpr const char* FSMRenameFileNotification = "FSMRenameFileNotification";
// A rename was refused because the name exists (code 1000) or failed the text audit (code 6022).
// Object: the file id; FSMFileOperatorResultKey (whether the renamed item is a file).
inline constexpr const char* FSMRenameFileAlreadyExitNotification = "FSMRenameFileAlreadyExitNotification";
inline constexpr const char* FSMRenameFileTextAuditErrorNotification = "FSMRenameFileTextAuditErrorNotification";
// A rename failed for another reason (no network, another refusal). Object: the file id;
// FSMFileOperatorResultKey (the error).
inline constexpr const char* FSMRenameFileFailedNotification = "FSMRenameFileFailedNotification";
// A delete or move ended. Object: the file id; FSMFileOperatorResultKey (the error; code 0 is success).
inline constexpr const char* FSMDeleteFileDidFinishNotification = "FSMDeleteFileDidFinishNotification";
inline constexpr const char* FSMMoveFileDidFinishedNotification = "FSMMoveFileDidFinishedNotification";
// A copy ended. Object: the source id; FSMFileOperatorResultKey (whether it succeeded).
inline constexpr const char* FSMCopyFileDidFinishNotification = "FSMCopyFileDidFinishNotification";
// A remembered upload folder was created (KEY_HFOLDER: its record), or a create-folder answer came
// without a folder (no user information at all). No object.
inline constexpr const char* FSMCreateNewFolderDidFinishNotification = "FSMCreateNewFolderDidFinishNotification";
// A share ended. Object: the file id; FSMFileOperatorResultKey (whether it succeeded).
inline constexpr const char* FSMShareFileDidFinishNotification = "FSMShareFileDidFinishNotification";
// A cancel-share ended. Object: the file id; FSMFileOperatorResultKey (whether it succeeded),
// FSMParentFolderIdKey (-10003) and FSMFileIdListKey (a list holding the file id).
inline constexpr const char* FSMCancelShareFileDidFinishNotification = "FSMCancelShareFileDidFinishNotification";
// Saving a received share into the user's space ended. Object: the file id; FSMErrorKey (the
// error; no other user information when there is none).
inline constexpr const char* FSMBEShareFileTransferNotification = "FSMBEShareFileTransferNotification";

// Posted by the cloud file facade only, never by the store.
inline constexpr const char* FSMBatchDeleteFileDidFinishNotification = "FSMBatchDeleteFileDidFinishNotification";
inline constexpr const char* FSMBatchMoveFileDidFinishNotification = "FSMBatchMoveFileDidFinishNotification";
inline constexpr const char* FSMCancelFileListNotification = "FSMCancelFileListNotification";

inline constexpr const char* FSMObjectKey = "FSMObjectKey";
inline constexpr const char* FSMSystemFolderIdKey = "FSMSystemFolderIdKey";
inline constexpr const char* FSMFileListKey = "FSMFileListKey";
inline constexpr const char* FSMErrorKey = "FSMErrorKey";
inline constexpr const char* FSMParentFolderIdKey = "FSMParentFolderIdKey";
inline constexpr const char* FSMFileKey = "FSMFileKey";
inline constexpr const char* FSMFileOperatorResultKey = "FSMFileOperatorResultKey";
inline constexpr const char* FSMFileIdListKey = "FSMFileIdListKey";
inline constexpr const char* KEY_HFOLDER = "KEY_HFOLDER";
inline constexpr const char* FSMDestParentFolderIdKey = "FSMDestParentFolderIdKey";   // facade only

// A cloud answer's error as a value of a notification's user information.
class FSMErrorObject : public platform::Object {
public:
    explicit FSMErrorObject(CloudAPIError error) : error(std::move(error)) {}
    const CloudAPIError error;
};
