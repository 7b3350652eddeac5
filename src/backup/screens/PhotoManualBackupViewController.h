// The manual backup screen: the photos not yet sorted (segment "未备份") or put aside (segment
// "暂不备份") as a stack of cards. A card swiped up is backed up, down marked for deletion, sideways
// put aside; in the first segment a rightward drag brings back the photo put aside last. The
// counts of photos chosen for backup and marked for deletion sit above and below the stack. All
// lists and decisions belong to PhotoManualBackupService; the screen redraws from the five lists
// of every answer. Main thread; answers arrive on the service's queue and are moved here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backup/PhotoManualBackupService.h"
#include "backup/screens/ImageStackView.h"
#include "platform/foundation/observable.h"
#include "shell/base/CloudBaseController.h"

class EmptyTipView;
class TransferNumMax999View;

namespace platform::ui {
class Button;
class Label;
class SegmentedControl;
class View;
}  // namespace platform::ui

// What the screen asks of manual backup; each empty entry goes to the real service.
struct ManualBackupScreenServices {
    using InformationList = PhotoManualBackupService::InformationList;
    using ListsBlock = PhotoManualBackupService::ListsBlock;
    std::function<void(ListsBlock, bool)> queryPhotoBackupList;
    std::function<void(InformationList, ListsBlock)> toBackupAssets;
    std::function<void(InformationList, ListsBlock)> toWaitWithAsset;
    std::function<void(InformationList, ListsBlock)> toProcessAsset;
    std::function<void(InformationList, ListsBlock)> toRemoveAsset;

    // Process-wide; tests script the service with it.
    static ManualBackupScreenServices& current();
};

// The record a card carries back to the screen.
class ManualBackupStackRecord : public platform::Object {
public:
    explicit ManualBackupStackRecord(PhotoManualBackupService::Information information)
        : information(std::move(information)) {}
    PhotoManualBackupService::Information information;
};

class PhotoManualBackupViewController : public CloudBaseController,
                                        public ImageStackViewDataSource,
                                        public ImageStackViewDelegate {
public:
    using InformationList = PhotoManualBackupService::InformationList;
    static constexpr const char* kNibName = "PhotoManualBackupViewController";

    PhotoManualBackupViewController();
    ~PhotoManualBackupViewController() override;
    static std::shared_ptr<PhotoManualBackupViewController> initManualBackupView(std::int64_t folderId,
                                                                               std::int64_t systemFolderId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- The stack's data and events.
    std::int64_t numberOfStacksInImageStackView(ImageStackView& stack) override;
    std::vector<std::shared_ptr<StackImage>> imagesSourceForImageStackView(ImageStackView& stack) override;
    bool implementsImagesWillAdd() const override { return true; }
    std::vector<std::shared_ptr<StackImage>> imagesWillAddToImageStackView(ImageStackView& stack) override;
    void imageStackViewDidRemovedTopImage(ImageStackView& stack, const std::shared_ptr<StackImage>& image,
                                          std::int64_t direction) override;
    void imageStackViewDidAddedImageToTop(ImageStackView& stack, const std::shared_ptr<StackImage>& image) override;

    // Applies an answer of the service (main thread).
    void updateManualBackupData(const InformationList& unBackup, const InformationList& pending,
                                const InformationList& wait, const InformationList& shouldBackup,
                                const InformationList& shouldDelete);

    // --- Actions.
    void hasBackup_Click();
    void stayDelete_Click();
    void clickSetting();
    void segmentAction();
    void handleWillEnterForeground();

    // --- Subviews.
    // Made on first use: the navigation bar's title view.
    const std::shared_ptr<platform::ui::SegmentedControl>& segmentedControl();
    std::int64_t currentSegmentSelectedIndex();
    void updateSegmentedControlTitle();
    // Shows the tip of the selected segment while its list is empty.
    void updateEmptyTip();
    std::string getEmptyTipStr();
    const std::shared_ptr<EmptyTipView>& emptyTipView();
    // The labels, the deletion text and the badge from the lists.
    void updateBottomBar();
    // The byte total of the records' photos as "n bytes", "n.n KB", "n.n MB" or "n.n GB"; empty for 0.
    static std::string getPhotoFileSize(const InformationList& list);

    std::int64_t folderId = 0;
    std::int64_t systemFolderId = 0;

    // Outlets of the interface description.
    std::shared_ptr<ImageStackView> imageStackView;
    std::shared_ptr<platform::ui::Button> upBtn, doBtn;
    std::shared_ptr<platform::ui::Label> upLab, doLab;
    std::shared_ptr<platform::ui::View> downBtnView;
    std::shared_ptr<TransferNumMax999View> numView;

    InformationList unBackupList, pendingList, waitList, shouldBakcupList, shouldDeleteList;

private:
    using Call = std::function<void(InformationList, PhotoManualBackupService::ListsBlock)>;
    // The block that moves an answer to the main thread, holding the screen weakly.
    PhotoManualBackupService::ListsBlock answerBlock(bool hideWait);
    void send(const Call& call, const std::shared_ptr<StackImage>& image);
    void applySegment(std::int64_t index);
    std::vector<std::shared_ptr<StackImage>> stackImagesOf(const InformationList& list, std::size_t limit) const;

    std::shared_ptr<platform::ui::SegmentedControl> segmentedControl_;
    std::shared_ptr<EmptyTipView> emptyTipView_;
    std::shared_ptr<void> segmentObservation_;
    std::shared_ptr<void> foregroundObservation_;
};
