// What the backup data centre needs of a backup upload object: its source URL, its task state and
// the hand-over of the other kind's finished upload of the same asset.
#pragma once

#include <memory>
#include <optional>
#include <string>

class BackupUploadObjectInterface {
public:
    // Task states the data centre tells apart (the upload object's own numbers).
    enum : int { kStateFinished = 1, kStateUploading = 2 };

    virtual ~BackupUploadObjectInterface() = default;
    // The "assets-library" URL of the photo it carries; none when it has none.
    virtual std::optional<std::string> fileURL() const = 0;
    virtual int state() const = 0;
    // Completes this object with the result of `finished`, an upload of the same asset.
    virtual void finishWithBackupObject(const std::shared_ptr<BackupUploadObjectInterface>& finished) = 0;
};
