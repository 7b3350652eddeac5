// The tablet frame's detail column: a navigation controller that shows the chosen section's tip
// picture on an empty white screen until a file is opened from a list, and then the one viewer
// that fits the file (photo viewer, music player, document preview; video goes to the media
// dispatcher and leaves the column as it is). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/navigation_controller.h"
#include "shell/base/TabletDetailPane.h"

namespace platform::ui {
class View;
}

class DetailShowViewController_iPad : public platform::ui::NavigationController, public TabletDetailPane {
public:
    enum TipType : std::int32_t { UploadTip = 0, SpaceTip = 1, DownloadTip = 2, ShareTip = 3, StarTip = 4 };
    // Media types of openPreviewWithFiles.
    enum MediaType : std::int64_t { Picture = 1, Music = 2, Video = 3, Document = 4 };
    static constexpr double kTipTextHeight = 40;
    static constexpr double kTipTextLift = 40;

    // The tip picture of a type; empty for a type without one.
    static std::string tipImageName(std::int32_t type);

    void viewWillAppear(bool animated) override;

    void showTipView(std::int32_t type);
    void showCurrentTipViewType() override;
    void setTipViewWithImgName(const std::string& imageName, const std::optional<std::string>& tip);
    void hiddenFoldTipView();

    void openPreviewWithFiles(const std::vector<std::shared_ptr<CARespFile>>& files,
                              const std::shared_ptr<CARespFile>& curFile, std::int64_t folderId,
                              std::int64_t systemFolderId, std::int64_t mediaType, const std::string& icon) override;
    std::shared_ptr<platform::ui::NavigationController> paneNavigation() override;

    std::shared_ptr<platform::ui::View> foldTipView;
    std::int32_t currentTipType = UploadTip;

private:
    std::shared_ptr<platform::ui::ViewController> photoViewer(const std::vector<std::shared_ptr<CARespFile>>& files,
                                                              const std::shared_ptr<CARespFile>& curFile,
                                                              std::int64_t folderId, std::int64_t systemFolderId);
    std::shared_ptr<platform::ui::ViewController> documentViewer(const std::shared_ptr<CARespFile>& curFile,
                                                                 std::int64_t folderId, std::int64_t systemFolderId,
                                                                 std::int64_t mediaType, const std::string& icon);
};
