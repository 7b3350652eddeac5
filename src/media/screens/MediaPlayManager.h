// The process-wide dispatcher that opens one music, video or document file once its media type is
// settled: music to the music engine, documents to the preview, videos to the movie player screen
// (the stored file, or the transcoded stream), or a local copy the screen cannot play to the
// browser app or the open-in menu. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/alert_view.h"

class CARespFile;
class UploadObject;

namespace platform::kits {
class DocumentInteractionController;
}
namespace platform::ui {
class NavigationController;
class View;
}  // namespace platform::ui

// Lets the open dispatcher of the lists reach the manager (at start-up).
void installMediaPlayManager();

class MediaPlayManager {
public:
    static constexpr std::int64_t kOpenVideoAlertTag = 1001;
    static constexpr const char* kTabletOpenVideoMessage = "此视频格式暂不支持直接观看，请使用其他应用打开";
    static constexpr const char* kPhoneOpenVideoNote = "此文件格式暂不支持预览\n推荐使用QQ浏览器预览或使用其他应用打开";
    static constexpr const char* kNoPlayerMessage = "没有检测到可用的播放器";

    static MediaPlayManager& instance();

    // Opens the first file by the media type (2 music, 3 video, 4 document); the rectangle and
    // view are not used.
    void showFromRect(const platform::Rect& rect, const std::shared_ptr<platform::ui::View>& view,
                      const std::vector<std::shared_ptr<CARespFile>>& fileList, std::int64_t mediaType,
                      const std::shared_ptr<platform::ui::NavigationController>& navigation);
    // Videos only: the video decision on the first upload task.
    void showFromRectUploadList(const platform::Rect& rect, const std::shared_ptr<platform::ui::View>& view,
                                const std::vector<std::shared_ptr<UploadObject>>& uploadList, std::int64_t mediaType,
                                const std::shared_ptr<platform::ui::NavigationController>& navigation);
    // Music opens the casting player at once; video and documents ask first.
    void playFileList(const std::vector<std::shared_ptr<CARespFile>>& fileList, std::int64_t mediaType,
                      const std::shared_ptr<platform::ui::NavigationController>& navigation);
    void clickedButtonAtIndex(std::int64_t index);

    static bool supportDirectPlayForVideoName(const std::string& name);
    // The finished local copy of a file record (kept-offline first), or of an upload task.
    static std::string checkHasLocalFilePath(const std::shared_ptr<CARespFile>& file);
    static std::string checkHasLocalFilePath(const std::shared_ptr<UploadObject>& upload);
    void setupDocumentControllerWithURL(const std::string& url);
    // Run through the interceptors as "MediaPlayManager::showOpenVideoMenuView".
    void showOpenVideoMenuView();
    void showDocumentInteractionController();

    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index);
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t index);

    const std::shared_ptr<platform::kits::DocumentInteractionController>& documentInteractionController() const {
        return documentInteractionController_;
    }
    const std::shared_ptr<platform::ui::AlertView>& alertView() const { return alertView_; }
    std::int64_t savedMediaType() const { return savedMediaType_; }

    static constexpr const char* kClassName = "MediaPlayManager";

private:
    MediaPlayManager();
    void openVideo(const std::shared_ptr<CARespFile>& file, const std::shared_ptr<UploadObject>& upload);
    void openPreview(bool online);

    std::vector<std::shared_ptr<CARespFile>> savedFileList_;
    std::int64_t savedMediaType_ = 0;
    std::shared_ptr<platform::ui::NavigationController> navigationController_;
    std::shared_ptr<platform::ui::AlertView> alertView_;
    std::shared_ptr<platform::ui::AlertView> openVideoAlert_;
    std::shared_ptr<platform::kits::DocumentInteractionController> documentInteractionController_;
    std::shared_ptr<platform::ui::AlertViewDelegate> alertDelegate_;
};
