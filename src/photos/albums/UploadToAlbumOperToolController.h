// The bottom bar of the device photo grid while it uploads into a cloud album: where the photos go
// and one button, "添加" or "添加(n)", that reports the upload operation (23) to the grid. The bar
// holds the grid and its selection weakly. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "files/oper/CloudFileOperControl.h"
#include "files/oper/UploadAssetOperTool.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class UploadToAlbumOperToolController : public platform::ui::ViewController,
                                        public FileOperUIInterface,
                                        public UploadAssetOperToolProtocol {
public:
    static constexpr std::uint64_t kUploadOperType = 23;

    UploadToAlbumOperToolController();
    static std::shared_ptr<UploadToAlbumOperToolController> initWithMutilSelectable(
        const std::shared_ptr<Selectable>& selectable);

    void viewDidLoad() override;
    // Runs through the interceptors as "UploadToAlbumOperToolController::actionBtnOnClick".
    void actionBtnOnClick(platform::ui::Button* button);

    // FileOperUIInterface
    std::shared_ptr<platform::ui::View> getToolView() override { return view(); }
    void setOperDelegate(const std::shared_ptr<OperDelegate>& delegate) override { opDelegate = delegate; }
    void setOperList(const FileOperList&) override {}
    void popOperView() override {}

    // UploadAssetOperToolProtocol
    void enableSelectPath(bool) override {}
    void updateSelectCount() override;
    void setMutilSelectable(const std::shared_ptr<Selectable>& selectable) override;
    void setPathLabelText(const std::string& text) override;

    std::shared_ptr<platform::ui::Label> pathLabel;
    std::shared_ptr<platform::ui::Button> actionBtn;
    std::weak_ptr<OperDelegate> opDelegate;
    std::weak_ptr<Selectable> currentSelectable;
    std::string albumPath;
};
