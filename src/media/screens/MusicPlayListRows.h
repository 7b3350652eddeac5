// The rows of the music play list: the list worker that turns the screen's songs into a control
// section (the control row and the now-playing row) and a song section (numbered songs with the
// inline operations row under the chosen one), the three row kinds with their data, item workers
// and cells, and the right-hand menu with the clear-list entry. The rows talk to the screen only
// through the worker's delegate; the control row and the song cell read the music engine's
// status, mode and limits, and the control row seeks through it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "files/OperDelegate.h"
#include "files/browser/ShareFileCell.h"
#include "platform/graphics/image.h"
#include "platform/ui/table_view_cell.h"
#include "shell/base/RightMaskBaseViewController.h"

class CARespFile;
class FBProgressView;
class SingleSelectItemData;
class SingleSelectItemWorkerData;

namespace platform::ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class Slider;
}  // namespace platform::ui

using MusicControlBlock = std::function<void(std::int64_t code)>;

// --- Worker data

class MusicPlayListItemWorkerData : public platform::Object {};

class MusicPlayListNormalItemWorkerData : public MusicPlayListItemWorkerData {
public:
    std::shared_ptr<CARespFile> musicFile;
    std::int64_t index = 0;
    bool isLastCell = false;
    bool isSingleSelect = false;
};

class MusicPlayListPlayingItemWorkerData : public MusicPlayListItemWorkerData {
public:
    std::shared_ptr<CARespFile> playingFile;
    MusicControlBlock controlBlock;
};

class MusicPlayListControlItemWorkerData : public MusicPlayListItemWorkerData {
public:
    MusicControlBlock controlBlock;
    double currentTime = 0;
    double totalTime = 0;
    // currentTime / totalTime; 0 while the total is 0.
    double progress() const { return totalTime == 0 ? 0 : currentTime / totalTime; }
};

// --- Item data

class MusicPlayListItemData : public ModelItemData<MusicPlayListItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};
class MusicPlayListNormalItemData : public MusicPlayListItemData {
public:
    using MusicPlayListItemData::MusicPlayListItemData;
};
class MusicPlayListControlItemData : public MusicPlayListItemData {
public:
    using MusicPlayListItemData::MusicPlayListItemData;
};
class MusicPlayListPlayingItemData : public MusicPlayListItemData {
public:
    using MusicPlayListItemData::MusicPlayListItemData;
};

// --- Protocols

// The screen's side; every operation is optional.
class MusicPlayListWorkerDelegate {
public:
    virtual ~MusicPlayListWorkerDelegate() = default;
    virtual void didSelectMusicFileItemData(const std::shared_ptr<MusicPlayListNormalItemWorkerData>&) {}
    virtual void didClickControlType(std::int64_t) {}
    // The file playing; nullopt when the delegate does not answer.
    virtual std::optional<std::shared_ptr<CARespFile>> listWorkerGetCurrentPlayFile() { return std::nullopt; }
    virtual void didCancelSingleSelect() {}
    virtual void didSingleSelectFile(const std::shared_ptr<CARespFile>&, const std::optional<IndexPath>&) {}
    virtual void onClickOper(std::uint64_t) {}
};

// The list worker's side, for the song rows.
class MusicPlayListItemWorkerDelegate {
public:
    virtual ~MusicPlayListItemWorkerDelegate() = default;
    virtual std::optional<std::shared_ptr<CARespFile>> getPlayingFile() = 0;
    virtual void onSingleSelectData(const std::shared_ptr<MusicPlayListNormalItemWorkerData>& data) = 0;
    virtual void onCancelSingleSelect() = 0;
};

class MusicPlayListControllCell;
class MusicPlayListControllCellDelegate {
public:
    virtual ~MusicPlayListControllCellDelegate() = default;
    virtual void progressSliderDragInside(MusicPlayListControllCell& cell, platform::ui::Slider& slider) = 0;
    virtual void progressSliderTouchUpInside(MusicPlayListControllCell& cell, platform::ui::Slider& slider) = 0;
    virtual void progressSliderValueChanged(MusicPlayListControllCell& cell, platform::ui::Slider& slider) = 0;
};

// --- Cells

// A song: its 1-based number or the playing icon, its name and the operations toggle.
class MusicPlayListCell : public ShareFileCell {
public:
    MusicPlayListCell();
    // The frames of the playing icon ("musicPlayingAniIcon1" … "3", those that exist), still.
    void awakeFromNib();
    void prepareForReuse() override;
    void layoutSubviews() override;
    // Icon in place of the number; it animates while the engine loads or plays.
    void showPlayingIcon(bool show);

    std::shared_ptr<platform::ui::Label> fileNameLabel;
    std::shared_ptr<platform::ui::Label> indexLabel;
    std::shared_ptr<platform::ui::ImageView> playingIconView;
    std::vector<platform::Image> aniImages;
};

// The player panel row: progress, seek slider, times, and the four buttons.
class MusicPlayListControllCell : public platform::ui::TableViewCell {
public:
    MusicPlayListControllCell();
    ~MusicPlayListControllCell() override;
    void awakeFromNib();
    // Buttons: 1 previous, 2 next, 3 play mode, 4 play; nothing without a block.
    void sendCode(std::int64_t code);
    void sliderDragInside();
    void sliderTouchUpInside();
    void sliderValueChanged();
    // The pan over the slider's container: the value follows the touch; its end reports the three
    // slider events.
    void handlePan(platform::ui::GestureRecognizer& pan);

    MusicControlBlock controlBlock;
    std::weak_ptr<MusicPlayListControllCellDelegate> cellDelegate;
    std::shared_ptr<FBProgressView> progressView;
    std::shared_ptr<platform::ui::Slider> progressSlider;
    std::shared_ptr<platform::ui::View> progressContentView;
    std::shared_ptr<platform::ui::Label> currentTimeLabel, totalDurationLabel;
    std::shared_ptr<platform::ui::Button> preBtn, playBtn, nextBtn, playModeBtn;
    std::shared_ptr<platform::ui::GestureRecognizer> panGesture;
};

// The song playing, with its share and delete buttons.
class MusicPlayListPlayingItemCell : public platform::ui::TableViewCell {
public:
    MusicPlayListPlayingItemCell();
    void clickShare();
    void clickDelete();

    MusicControlBlock controlBlock;
    std::shared_ptr<platform::ui::Label> songNameLabel, singerNameLabel;
    std::shared_ptr<platform::ui::Button> shareBtn, deleteBtn;
};

// --- Item workers

class MusicPlayListItemWorker : public RowItemWorker, public platform::Object {
public:
    static constexpr const char* kIdentify = "MusicPlayListCell";
    static constexpr double kHeight = 60;
    explicit MusicPlayListItemWorker(const std::shared_ptr<MusicPlayListItemWorkerDelegate>& delegate);
    static std::shared_ptr<MusicPlayListItemWorker> initWithDelegate(
        const std::shared_ptr<MusicPlayListItemWorkerDelegate>& delegate);
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }

    std::weak_ptr<MusicPlayListItemWorkerDelegate> musicPlayDelegate;
};

class MusicPlayListControllItemWorker : public RowItemWorker,
                                        public MusicPlayListControllCellDelegate,
                                        public platform::Object,
                                        public std::enable_shared_from_this<MusicPlayListControllItemWorker> {
public:
    static constexpr const char* kIdentify = "MusicPlayListControllCell";
    static constexpr double kHeight = 180;
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }

    void progressSliderDragInside(MusicPlayListControllCell& cell, platform::ui::Slider& slider) override;
    void progressSliderTouchUpInside(MusicPlayListControllCell& cell, platform::ui::Slider& slider) override;
    void progressSliderValueChanged(MusicPlayListControllCell& cell, platform::ui::Slider& slider) override;

    // "mm:ss" below an hour, else "hh:mm:ss".
    static std::string converTime(double seconds);

    std::shared_ptr<MusicPlayListControlItemWorkerData> workerData;
    bool movingProgress = false;

private:
    struct Images {
        platform::Image pauseNor, pauseSel, playNor, playSel, singleNor, singleSel, circleNor, circleSel, randNor,
            randSel;
    };
    const Images& images();
    std::optional<Images> images_;
};

class MusicPlayListPlayingItemWorker : public RowItemWorker, public platform::Object {
public:
    static constexpr const char* kIdentify = "MusicPlayListPlayingItemCell";
    static constexpr double kHeight = 60;
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};

// --- The list worker

class MusicPlayListWorker : public BaseListWorker,
                            public MusicPlayListItemWorkerDelegate,
                            public OperDelegate,
                            public std::enable_shared_from_this<MusicPlayListWorker> {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    // No sections for no songs; else the control section, then the songs.
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;

    // The control row takes the times (read from the engine's player when the total is 0); the
    // now-playing row takes the file, made when missing. Rows on screen change at their redraw.
    void updateCurrentPlayFile(const std::shared_ptr<CARespFile>& file, double currentTime, double totalTime);
    // Redraws the row at the index path in place.
    void updateItemItemView(const IndexPath& indexPath, const CellPtr& cell) { updateItem(indexPath, cell); }

    std::optional<std::shared_ptr<CARespFile>> getPlayingFile() override;
    void onSingleSelectData(const std::shared_ptr<MusicPlayListNormalItemWorkerData>& data) override;
    void onCancelSingleSelect() override;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file);

    std::weak_ptr<MusicPlayListWorkerDelegate> lwDelegate;
    std::shared_ptr<ListWorkerData> lwData;
    std::weak_ptr<SectionWorkerData> playControllSec;
    std::shared_ptr<SectionWorkerData> musicListSec;
    std::weak_ptr<MusicPlayListControlItemWorkerData> currentControlItemWorkerData;
    std::weak_ptr<MusicPlayListPlayingItemWorkerData> currentPlayingItemWorkerData;
    std::shared_ptr<CARespFile> playingFile;
    std::shared_ptr<MusicPlayListNormalItemWorkerData> lastSelIwData;
    std::shared_ptr<SingleSelectItemData> sigSelItemData;

private:
    MusicControlBlock forwardingBlock();
    void createPlayingItemDataWithFile(const std::shared_ptr<CARespFile>& file);
    std::shared_ptr<SingleSelectItemData> makeOperRow(const CARespFile& file);
    void removeOperRow();
};

// --- The right-hand menu: clear the list (tag 1) and close.

class MusicPlayRightMaskView : public RightMaskBaseViewController {
public:
    MusicPlayRightMaskView();
    // Reports the tag, then closes without animation.
    void btnClick(std::int64_t tag);
    void closeClick();

    std::function<void(std::int64_t)> rightActionBlock;
    std::weak_ptr<platform::ui::Button> clearAllBtn;
};
