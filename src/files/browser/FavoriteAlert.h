// The prompt before cloud files are kept on the device: "是否下载?" (tag 0) queues every file in the
// kept-offline downloads, warning about files already there and fetching the record of a file
// without a checksum first; tag 1 cancels the files' kept-offline downloads. One shared instance;
// the prompt blocks its caller until answered. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CARespFile;
class FavoriteAlert;
class GetFileInfoProcessor;

namespace platform {
class Object;
}
namespace platform::ui {
class AlertView;
}

// A delegate that is not one gets alertViewClickedButtonAtIndex when it is an alert-view delegate.
class FavoriteAlertDelegate {
public:
    virtual ~FavoriteAlertDelegate() = default;
    virtual void favoriteAlertClickedAlertTag(FavoriteAlert& alert, std::int64_t tag) = 0;
};

class FavoriteAlert : public std::enable_shared_from_this<FavoriteAlert> {
public:
    using FileList = std::vector<std::shared_ptr<CARespFile>>;

    static constexpr std::int64_t kDownloadTag = 0;
    static constexpr std::int64_t kCancelDownloadTag = 1;

    static FavoriteAlert& instance();

    void showWithFileId(const FileList& files, const std::shared_ptr<platform::Object>& delegate);
    void showAlertWithTitle(const std::string& title, std::int64_t tag, const FileList& files,
                            const std::shared_ptr<platform::Object>& delegate);
    // Carries out the answer for the tag of the prompt shown.
    void downloadOrCancelDownload(std::int64_t buttonIndex, const FileList& files);
    // Warns about files already in the kept-offline downloads; answers them first, newest found first.
    FileList downloadDuplicateToast(const FileList& files);

    const std::shared_ptr<platform::ui::AlertView>& customAlert() const { return customAlert_; }

private:
    FavoriteAlert() = default;
    // The answer for a tag fixed when the user answered: a record fetched later keeps that intent.
    void carryOut(std::int64_t buttonIndex, std::int64_t tag, const FileList& files);

    std::shared_ptr<platform::ui::AlertView> customAlert_;
    std::shared_ptr<GetFileInfoProcessor> getFileInfoProcessor_;
};
