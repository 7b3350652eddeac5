// The file-system notifications of the list cache store: names, user-information keys, and the
// holder of an error in the user information.
#pragma once

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/object.h"

// A folder's list was saved without a waiting block. Posted on the main thread with the user
// information FSMObjectKey (the folder id), FSMSystemFolderIdKey, FSMFileListKey (the folder's
// list, possibly empty) and FSMErrorKey (an FSMErrorObject; absent when the answer had no error).
inline constexpr const char* FSMFolderDidChangeNotification = "FSMFolderDidChangeNotification";
// The revision check found a changed folder; posted at once on the checking thread with the user
// information {"folderId": the folder id}.
inline constexpr const char* FSFolderListIsChangeNotification = "FSFolderListIsChangeNotification";

// The notification's object, a folder or file id: the platform's notification object is the
// sender's identity, so the id travels in the user information.
inline constexpr const char* FSMObjectKey = "FSMObjectKey";
inline constexpr const char* FSMSystemFolderIdKey = "FSMSystemFolderIdKey";
inline constexpr const char* FSMFileListKey = "FSMFileListKey";
inline constexpr const char* FSMErrorKey = "FSMErrorKey";

// A cloud answer's error as a value of a notification's user information.
class FSMErrorObject : public platform::Object {
public:
    explicit FSMErrorObject(CloudAPIError error) : error(std::move(error)) {}
    const CloudAPIError error;
};
