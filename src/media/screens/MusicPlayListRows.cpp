/*
 * Supplies the rows of a music list in two sections: first the playback controls and the playing
 * song, then the numbered songs, one of which may be open with an operation row beneath it.
 * MusicPlayListWorker turns the source records into row data, the item workers paint that data
 * into cells, and the builders below make the cells in code. Taps travel back the other way, as
 * numeric codes through a control block or as delegate calls, and the list worker passes them to
 * its own delegate. Play state, mode and times come from the shared audio engine, which the slider
 * also seeks directly. The section data has to be built before a playing row can be added or a
 * song row opened, since both are inserted into those sections.
 */
#include "media/screens/MusicPlayListRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "files/FileOper.h"
#include "media/AudioPlayManager.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/nib.h"
#include "platform/ui/slider.h"

CV_REGISTER_CLASS(MusicPlayListCell, "MusicPlayListCell", "ShareFileCell");
CV_REGISTER_CLASS(MusicPlayListControllCell, "MusicPlayListControllCell", "UITableViewCell");
CV_REGISTER_CLASS(MusicPlayListPlayingItemCell, "MusicPlayListPlayingItemCell", "UITableViewCell");
CV_REGISTER_CLASS(MusicPlayListItemWorkerData, "MusicPlayListItemWorkerData", "NSObject");
CV_REGISTER_CLASS(MusicPlayListNormalItemWorkerData, "MusicPlayListNormalItemWorkerData", "MusicPlayListItemWorkerData");
CV_REGISTER_CLASS(MusicPlayListPlayingItemWorkerData, "MusicPlayListPlayingItemWorkerData",
                  "MusicPlayListItemWorkerData");
CV_REGISTER_CLASS(MusicPlayListControlItemWorkerData, "MusicPlayListControlItemWorkerData",
                  "MusicPlayListItemWorkerData");
CV_REGISTER_CLASS(MusicPlayListItemData, "MusicPlayListItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(MusicPlayListNormalItemData, "MusicPlayListNormalItemData", "MusicPlayListItemData");
CV_REGISTER_CLASS(MusicPlayListControlItemData, "MusicPlayListControlItemData", "MusicPlayListItemData");
CV_REGISTER_CLASS(MusicPlayListPlayingItemData, "MusicPlayListPlayingItemData", "MusicPlayListItemData");
CV_REGISTER_CLASS(MusicPlayListItemWorker, "MusicPlayListItemWorker", "NSObject");
CV_REGISTER_CLASS(MusicPlayListControllItemWorker, "MusicPlayListControllItemWorker", "NSObject");
CV_REGISTER_CLASS(MusicPlayListPlayingItemWorker, "MusicPlayListPlayingItemWorker", "NSObject");
CV_REGISTER_CLASS(MusicPlayListWorker, "MusicPlayListWorker", "BaseListWorker");
CV_REGISTER_CLASS(MusicPlayRightMaskView, "MusicPlayRightMaskView", "RightMaskBaseViewController");

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

// The one operation an opened song row offers; addOperForData puts it in the row and
// didSelecteOper reports the type of the one tapped.
constexpr std::uint64_t kMusicRowOperDelete = 3;
const Color kMusicRowBlue = Color::rgb(59, 143, 229);

std::shared_ptr<Label> musicRowLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::named("Helvetica", size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

std::shared_ptr<Button> musicRowButton(const Rect& frame, const char* label, const char* image) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setAccessibilityLabel(label);
    if (image) if (image) button->setImage(Image::named(image));
    return button;
}

// Cuts the extension at the last dot: "a.b.mp3" gives "a.b". A name without a dot stays whole, and
// so does one whose last dot comes first, as in ".mp3", because cutting it would leave nothing to
// show.
std::string musicRowBaseName(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

AudioPlayManager& musicRowEngine() { return AudioPlayManager::instance(); }

// Builds a cell of this kind with its views in a 320-wide row of the height.
template <class Cell>
std::shared_ptr<Cell> musicRowCell(double height) {
    auto cell = std::make_shared<Cell>();
    cell->setFrame({0, 0, 320, height});
    // The content view must have its 320-wide size before the builders add subviews, because their
    // frames and resizing masks are worked out against that width.
    cell->contentView()->setFrame(cell->bounds());
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    return cell;
}

}  // namespace

// --- Layouts

namespace {


// Number and playing icon share one place, of which showPlayingIcon shows one at a time. The name
// takes up extra width on wider screens while the selection button keeps to the right edge.
Nib::Objects buildMusicSongCell(const std::shared_ptr<platform::Object>&) {
    auto cell = musicRowCell<MusicPlayListCell>(MusicPlayListItemWorker::kHeight);
    auto& content = *cell->contentView();
    cell->indexLabel = musicRowLabel({10, 20, 36, 20}, 14, Color::rgb(153, 153, 153));
    cell->indexLabel->setTextAlignment(platform::TextAlignment::Center);
    content.addSubview(cell->indexLabel);
    cell->playingIconView = std::make_shared<platform::ui::ImageView>();
    // Centred on the number it replaces: the label spans 10 to 46 and the icon 18 to 38, so both
    // have their middle at 28 and the row does not shift when they swap.
    cell->playingIconView->setFrame({18, 20, 20, 20});
    cell->playingIconView->setHidden(true);
    content.addSubview(cell->playingIconView);
    cell->fileNameLabel = musicRowLabel({56, 10, 214, 40}, 15, Color::rgb(51, 51, 51));
    cell->fileNameLabel->setAutoresizingMask(View::FlexibleWidth);
    content.addSubview(cell->fileNameLabel);
    auto single = musicRowButton({276, 10, 40, 40}, "单选", "single_unselect");
    single->setAutoresizingMask(View::FlexibleLeftMargin);
    content.addSubview(single);
    cell->singleSelBtn = single;
    // The cell's content view holds the button and the button holds this action, so a strong
    // reference to the cell would form a cycle and keep it alive for good.
    const std::weak_ptr<MusicPlayListCell> weak = cell;
    single->addAction("clickSingleSelect:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->clickSingleSelect();
    });
    auto line = std::make_shared<View>(Rect(0, 59, 320, 1));
    line->setAutoresizingMask(View::FlexibleWidth);
    line->setBackgroundColor(Color::rgb(230, 230, 230));
    content.addSubview(line);
    cell->bottomLine = line;
    // Called by hand because the cell is built in code, and only now: it returns before setting up
    // the icon if playingIconView is not there yet.
    cell->awakeFromNib();
    return Nib::Objects{cell};
}

// The two times sit at the ends with fixed widths and only the slider area between them stretches,
// the right-hand time moving with the edge. Images and texts set here are starting values that
// updateItem replaces.
Nib::Objects buildMusicControlCell(const std::shared_ptr<platform::Object>&) {
    auto cell = musicRowCell<MusicPlayListControllCell>(MusicPlayListControllItemWorker::kHeight);
    auto& content = *cell->contentView();
    content.setBackgroundColor(Color::white());
    cell->progressView = std::make_shared<FBProgressView>(Rect(0, 0, 320, 3));
    cell->progressView->setAutoresizingMask(View::FlexibleWidth);
    content.addSubview(cell->progressView);
    // Taller than the slider it holds, which takes points 10 to 20 of its 30. The pan recognizer
    // from awakeFromNib is attached to this area, so a drag that starts just above or below the
    // thin track still counts.
    cell->progressContentView = std::make_shared<View>(Rect(60, 22, 200, 30));
    cell->progressContentView->setAutoresizingMask(View::FlexibleWidth);
    content.addSubview(cell->progressContentView);
    cell->progressSlider = std::make_shared<platform::ui::Slider>(Rect(0, 10, 200, 10));
    cell->progressSlider->setAutoresizingMask(View::FlexibleWidth);
    cell->progressSlider->setAccessibilityLabel("播放进度");
    cell->progressContentView->addSubview(cell->progressSlider);
    cell->currentTimeLabel = musicRowLabel({8, 27, 50, 20}, 12, Color::rgb(102, 102, 102));
    cell->currentTimeLabel->setText("00:00");
    content.addSubview(cell->currentTimeLabel);
    cell->totalDurationLabel = musicRowLabel({262, 27, 56, 20}, 12, Color::rgb(102, 102, 102));
    cell->totalDurationLabel->setTextAlignment(platform::TextAlignment::Right);
    cell->totalDurationLabel->setAutoresizingMask(View::FlexibleLeftMargin);
    cell->totalDurationLabel->setText("00:00");
    content.addSubview(cell->totalDurationLabel);
    auto controls = std::make_shared<View>(Rect(10, 80, 300, 70));
    // Flexible margins on both sides keep the 300-point button group centred: it starts with 10
    // points left and right of it in a 320-wide row, and extra width is shared between them.
    controls->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    content.addSubview(controls);
    cell->playModeBtn = musicRowButton({0, 15, 40, 40}, "播放模式", "circleType_nor");
    cell->preBtn = musicRowButton({70, 15, 40, 40}, "上一首", "musicPre");
    cell->playBtn = musicRowButton({125, 5, 60, 60}, "播放", "musicPlay_nor");
    cell->nextBtn = musicRowButton({200, 15, 40, 40}, "下一首", "musicNext");
    for (const auto& button : {cell->playModeBtn, cell->preBtn, cell->playBtn, cell->nextBtn}) controls->addSubview(button);
    auto line = std::make_shared<View>(Rect(0, 179, 320, 1));
    line->setAutoresizingMask(View::FlexibleWidth);
    line->setBackgroundColor(Color::rgb(230, 230, 230));
    content.addSubview(line);
    const std::weak_ptr<MusicPlayListControllCell> weak = cell;
    // Makes a tap action that sends one fixed code: 1 previous, 2 next, 3 play mode, 4 play or
    // pause. The numbers are a contract with whoever receives didClickControlType, so they can't
    // be changed here alone.
    const auto code = [weak](std::int64_t value) {
        return [weak, value](auto&, auto*) {
            if (const auto self = weak.lock()) self->sendCode(value);
        };
    };
    cell->preBtn->addAction("clickPre:", ControlEvents::TouchUpInside, code(1));
    cell->nextBtn->addAction("clickNext:", ControlEvents::TouchUpInside, code(2));
    cell->playModeBtn->addAction("clickMode:", ControlEvents::TouchUpInside, code(3));
    cell->playBtn->addAction("clickPlay:", ControlEvents::TouchUpInside, code(4));
    // The slider's three events go to separate methods because they mean different things to the
    // item worker: a changed value previews the time, a drag holds off refreshes, and a release
    // seeks.
    cell->progressSlider->addAction("progressValueChanged:", ControlEvents::ValueChanged, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->sliderValueChanged();
    });
    cell->progressSlider->addAction("progressDragInside:", ControlEvents::TouchDragInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->sliderDragInside();
    });
    cell->progressSlider->addAction("progressTouchUpInside:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->sliderTouchUpInside();
    });
    // Has to follow the creation of the progress views, since awakeFromNib styles only those that
    // exist and attaches the pan recognizer to progressContentView.
    cell->awakeFromNib();
    return Nib::Objects{cell};
}

// Only the two buttons need wiring here. The icon is a single still frame; the moving one belongs
// to the song's own row in the list below.
Nib::Objects buildMusicPlayingCell(const std::shared_ptr<platform::Object>&) {
    auto cell = musicRowCell<MusicPlayListPlayingItemCell>(MusicPlayListPlayingItemWorker::kHeight);
    auto& content = *cell->contentView();
    content.setBackgroundColor(Color::rgb(242, 247, 253));
    auto icon = std::make_shared<platform::ui::ImageView>(Image::named("musicPlayingAniIcon1"));
    icon->setFrame({18, 20, 20, 20});
    content.addSubview(icon);
    cell->songNameLabel = musicRowLabel({56, 8, 160, 24}, 15, kMusicRowBlue);
    cell->songNameLabel->setAutoresizingMask(View::FlexibleWidth);
    content.addSubview(cell->songNameLabel);
    cell->singerNameLabel = musicRowLabel({56, 32, 160, 20}, 12, Color::rgb(153, 153, 153));
    cell->singerNameLabel->setAutoresizingMask(View::FlexibleWidth);
    content.addSubview(cell->singerNameLabel);
    cell->shareBtn = musicRowButton({224, 10, 40, 40}, "分享", "op_tool_share_nor");
    cell->deleteBtn = musicRowButton({272, 10, 40, 40}, "删除", "op_tool_delete_nor");
    for (const auto& button : {cell->shareBtn, cell->deleteBtn}) {
        button->setAutoresizingMask(View::FlexibleLeftMargin);
        content.addSubview(button);
    }
    const std::weak_ptr<MusicPlayListPlayingItemCell> weak = cell;
    cell->shareBtn->addAction("clickShare:", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->clickShare();
    });
    cell->deleteBtn->addAction("clickDelete", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->clickDelete();
    });
    auto line = std::make_shared<View>(Rect(0, 59, 320, 1));
    line->setAutoresizingMask(View::FlexibleWidth);
    line->setBackgroundColor(Color::rgb(230, 230, 230));
    content.addSubview(line);
    return Nib::Objects{cell};
}

// A panel at the right edge: the clear-list entry (tag 1) and the close entry.
Nib::Objects buildMusicRightMask(const std::shared_ptr<platform::Object>& owner) {
    constexpr double kWidth = 140;
    // Null when the owner is of another kind. The view tree is still built and returned then, but
    // the entries do nothing when tapped and no view is handed to a menu.
    const auto menu = std::dynamic_pointer_cast<MusicPlayRightMaskView>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    auto mask = std::make_shared<View>(root->bounds());
    mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    mask->setBackgroundColor(Color::black());
    mask->setAlpha(0.3);
    // Starts at 320 - 140 = 180 and has a flexible left margin, so on a wider screen the panel
    // keeps its width and stays at the right edge while the mask grows to cover the rest.
    auto panel = std::make_shared<View>(Rect(320 - kWidth, 0, kWidth, 568));
    panel->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleHeight);
    panel->setBackgroundColor(Color::rgb(40, 44, 52));
    const std::weak_ptr<MusicPlayRightMaskView> weak = menu;
    // Adds one full-width entry to the panel and returns it so the caller can attach its action.
    // It captures locals by reference, so it may only be used while this builder runs.
    const auto entry = [&](double y, const char* title, const char* image) {
        auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, y, kWidth, 50));
        button->setTitle(title);
        button->setTitleColor(Color::white());
        button->setTitleColor(Color::rgb(120, 120, 120), ControlState::Disabled);
        if (image) button->setImage(Image::named(image));
        button->setImageEdgeInsets({0, -10, 0, 0});
        panel->addSubview(button);
        return button;
    };
    auto clear = entry(64, "清空列表", "op_tool_delete_nor");
    // The tag is what btnClick hands to rightActionBlock, so it identifies this entry to the
    // receiver of the menu's choice.
    clear->setTag(1);
    clear->addAction("btnClick:", ControlEvents::TouchUpInside, [weak](platform::ui::Control& sender, auto*) {
        if (const auto self = weak.lock()) self->btnClick(sender.tag());
    });
    // Placed directly under the first entry: 64 plus its height of 50 gives 114. It carries no tag
    // because closeClick reports no choice.
    auto close = entry(114, "关闭", nullptr);
    close->addAction("closeClick", ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->closeClick();
    });
    root->addSubview(mask);
    root->addSubview(panel);
    if (menu) {
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->clearAllBtn = clear;
    }
    return Nib::Objects{root};
}

}  // namespace

// Each item worker's newItemView instantiates by the same kIdentify, and the right-hand menu
// passes the last name to its base constructor. A name changed on one side only would no longer
// find its builder.
CV_REGISTER_NIB(MusicPlayListItemWorker::kIdentify, buildMusicSongCell);
CV_REGISTER_NIB(MusicPlayListControllItemWorker::kIdentify, buildMusicControlCell);
CV_REGISTER_NIB(MusicPlayListPlayingItemWorker::kIdentify, buildMusicPlayingCell);
CV_REGISTER_NIB("MusicPlayRightMaskView", buildMusicRightMask);

// --- Cells

MusicPlayListCell::MusicPlayListCell() : ShareFileCell(MusicPlayListItemWorker::kIdentify) {}

// Loads the animation frames once per cell so showPlayingIcon can start and stop without fetching
// images again. A frame that can't be loaded is left out, so the animation has no blank step. The
// single image set here is what shows while nothing is animating.
void MusicPlayListCell::awakeFromNib() {
    aniImages.clear();
    for (const char* name : {"musicPlayingAniIcon1", "musicPlayingAniIcon2", "musicPlayingAniIcon3"})
        if (auto image = Image::named(name); !image.isNull()) aniImages.push_back(std::move(image));
    if (!playingIconView) return;
    playingIconView->setImage(Image::named("musicPlayingAniIcon1"));
    playingIconView->setAnimationDuration(0.5);
}

// A recycled cell may have belonged to the playing song. Its animation is stopped here, and
// updateItem then decides afresh whether the next song shows the number or the icon.
void MusicPlayListCell::prepareForReuse() {
    ShareFileCell::prepareForReuse();
    if (!playingIconView) return;
    playingIconView->stopAnimating();
    playingIconView->setAnimationImages({});
}

// The row keeps its own layout (none of the file row's lines).
void MusicPlayListCell::layoutSubviews() { TableViewCell::layoutSubviews(); }

// Swaps number and icon, and animates only if the engine is playing or loading at this moment. A
// paused song therefore keeps its icon but as a still image. The status is read once per call, so
// the row must be updated again when the engine's state changes.
void MusicPlayListCell::showPlayingIcon(bool show) {
    if (!playingIconView || !indexLabel) return;
    playingIconView->setHidden(!show);
    indexLabel->setHidden(show);
    const std::int64_t status = musicRowEngine().playerStatus();
    if (show && (status == AudioPlayManager::Playing || status == AudioPlayManager::Loading)) {
        playingIconView->setAnimationImages(aniImages);
        playingIconView->startAnimating();
    } else {
        playingIconView->stopAnimating();
        // Dropping the frames returns the view to the still image set in awakeFromNib.
        playingIconView->setAnimationImages({});
    }
}

MusicPlayListControllCell::MusicPlayListControllCell()
    : TableViewCell(Style::Default, MusicPlayListControllItemWorker::kIdentify) {}

// The content view is shared and could outlive the cell, so the recognizer the cell added is taken
// off with it.
MusicPlayListControllCell::~MusicPlayListControllCell() {
    if (panGesture && progressContentView) progressContentView->removeGestureRecognizer(panGesture.get());
}

// Styles whichever of the progress views are present, so it can run on a cell with some of them
// absent. It needs the cell to be owned by a shared_ptr already, because the pan action is bound
// through shared_from_this.
void MusicPlayListControllCell::awakeFromNib() {
    if (progressView) {
        progressView->lineWidth = 3;
        progressView->setBackgroundColor(Color::rgb(209, 209, 209));
        progressView->color = Color::rgb(32, 129, 212);
        progressView->hidesUntilStart = false;
    }
    if (progressSlider) {
        progressSlider->layer()->setCornerRadius(0.5);
        progressSlider->setClipsToBounds(true);
        progressSlider->setThumbImage(Image::fromColor(Color::rgb(50, 124, 225), {10, 10}));
        progressSlider->setMinimumTrackTintColor(kMusicRowBlue);
        progressSlider->setMaximumTrackTintColor(Color::rgb(204, 204, 204));
    }
    if (progressContentView) {
        auto pan = std::make_shared<platform::ui::PanGestureRecognizer>();
        // Weak because the cell keeps the recognizer in panGesture and the recognizer keeps this
        // action.
        const std::weak_ptr<MusicPlayListControllCell> weak =
            std::static_pointer_cast<MusicPlayListControllCell>(shared_from_this());
        pan->addAction([weak](platform::ui::GestureRecognizer& gesture) {
            if (const auto self = weak.lock()) self->handlePan(gesture);
        });
        progressContentView->addGestureRecognizer(pan);
        panGesture = pan;
    }
}

// Does nothing until updateItem has given the cell the control block of its row data.
void MusicPlayListControllCell::sendCode(std::int64_t code) {
    if (controlBlock) controlBlock(code);
}

// The cell knows no song length, so this and the two methods below only pass the slider on. The
// delegate is the item worker, set in updateItem, and an event that comes when it is gone is
// dropped.
void MusicPlayListControllCell::sliderDragInside() {
    if (const auto delegate = cellDelegate.lock(); delegate && progressSlider)
        delegate->progressSliderDragInside(*this, *progressSlider);
}

void MusicPlayListControllCell::sliderTouchUpInside() {
    if (const auto delegate = cellDelegate.lock(); delegate && progressSlider)
        delegate->progressSliderTouchUpInside(*this, *progressSlider);
}

void MusicPlayListControllCell::sliderValueChanged() {
    if (const auto delegate = cellDelegate.lock(); delegate && progressSlider)
        delegate->progressSliderValueChanged(*this, *progressSlider);
}

// Lets a drag anywhere in the progress area act as a drag of the thumb. While the finger moves
// only the thumb follows; the time text and the seek wait until the gesture ends.
void MusicPlayListControllCell::handlePan(platform::ui::GestureRecognizer& pan) {
    if (!progressContentView || !progressSlider) return;
    const auto state = pan.state();
    if (state == platform::ui::GestureState::Changed) {
        const double width = progressContentView->bounds().width();
        // The slider works in fractions of the song: a finger at 150 in an area 200 wide gives
        // 0.75. The width check avoids dividing by zero before layout.
        if (width > 0) progressSlider->setValue(pan.locationInView(progressContentView.get()).x / width);
    } else if (state == platform::ui::GestureState::Ended) {
        // Replays what the slider itself would report, and the order matters. The first two calls
        // set movingProgress and update the time text; the release comes last because it clears
        // the flag and seeks. If it came earlier the flag would stay set and updateItem would stop
        // moving the slider.
        sliderValueChanged();
        sliderDragInside();
        sliderTouchUpInside();
    }
}

MusicPlayListPlayingItemCell::MusicPlayListPlayingItemCell()
    : TableViewCell(Style::Default, MusicPlayListPlayingItemWorker::kIdentify) {}

// Codes 5 for sharing and 6 for deleting continue the numbering of the control row, since both
// rows' blocks end in the same didClickControlType.
void MusicPlayListPlayingItemCell::clickShare() {
    if (controlBlock) controlBlock(5);
}

void MusicPlayListPlayingItemCell::clickDelete() {
    if (controlBlock) controlBlock(6);
}

// --- Item workers

MusicPlayListItemWorker::MusicPlayListItemWorker(const std::shared_ptr<MusicPlayListItemWorkerDelegate>& delegate)
    : musicPlayDelegate(delegate) {}

// The worker keeps the delegate weakly: the list worker passes itself here and holds the result in
// its worker map, so a strong reference would tie the two together.
std::shared_ptr<MusicPlayListItemWorker> MusicPlayListItemWorker::initWithDelegate(
    const std::shared_ptr<MusicPlayListItemWorkerDelegate>& delegate) {
    return std::make_shared<MusicPlayListItemWorker>(delegate);
}

CellPtr MusicPlayListItemWorker::newItemView(const IndexPath&) { return Nib::instantiate<MusicPlayListCell>(kIdentify); }

// Fills a new or recycled cell from its row data, and leaves the cell as it is if either object is
// of another kind. Everything that depends on the song is set again each time, including the
// selection callback, which would otherwise still point at the previous song.
void MusicPlayListItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<MusicPlayListCell>(view);
    const auto model = std::dynamic_pointer_cast<MusicPlayListNormalItemWorkerData>(data);
    if (!cell || !model) return;
    cell->setSingleSelectEnable(true);
    cell->setSingleSelect(model->isSingleSelect);
    const std::weak_ptr<MusicPlayListItemWorkerDelegate> weakDelegate = musicPlayDelegate;
    const std::weak_ptr<MusicPlayListNormalItemWorkerData> weakModel = model;
    // The choice is written to the row data before the delegate hears of it, so it survives the
    // cell being recycled. Both references are weak: a tap on a row whose data has since been
    // rebuilt is ignored, and without a delegate only the flag changes.
    cell->onSingelSelect = [weakDelegate, weakModel](bool on) {
        const auto delegate = weakDelegate.lock();
        const auto row = weakModel.lock();
        if (!row) return;
        row->isSingleSelect = on;
        if (!delegate) return;
        if (on)
            delegate->onSingleSelectData(row);
        else
            delegate->onCancelSingleSelect();
    };
    const std::string name = model->musicFile ? model->musicFile->fileName : std::string();
    if (cell->fileNameLabel) cell->fileNameLabel->setText(musicRowBaseName(name));
    if (cell->indexLabel) cell->indexLabel->setText(std::to_string(model->index));
    bool playing = false;
    // Two levels of "nothing playing" are checked: no answer at all, when the list worker's
    // delegate is gone, and an answer holding no file. Songs are matched by fileId, so a different
    // record object for the same file still gets the icon.
    if (const auto delegate = musicPlayDelegate.lock())
        if (const auto answer = delegate->getPlayingFile(); answer && *answer && model->musicFile)
            playing = (*answer)->fileId == model->musicFile->fileId;
    cell->showPlayingIcon(playing);
}

// Loaded on first use and kept, because updateItem asks for them on each refresh of the control
// row. The reference points into this worker and lasts only as long as it does.
const MusicPlayListControllItemWorker::Images& MusicPlayListControllItemWorker::images() {
    if (!images_)
        images_ = Images{Image::named("musicPause_nor"),  Image::named("musicPause_sel"),  Image::named("musicPlay_nor"),
                         Image::named("musicPlay_sel"),   Image::named("singleType_nor"),  Image::named("singleType_sel"),
                         Image::named("circleType_nor"),  Image::named("circleType_sel"),  Image::named("randType_nor"),
                         Image::named("randType_sel")};
    return *images_;
}

CellPtr MusicPlayListControllItemWorker::newItemView(const IndexPath&) {
    return Nib::instantiate<MusicPlayListControllCell>(kIdentify);
}

// Fractions of a second are cut off, not rounded: 75.9 gives "01:15" and 3599.9 gives "59:59".
// From 3600 on the hours come first: 3725 has 1 hour and 125 seconds left, which gives "01:02:05".
std::string MusicPlayListControllItemWorker::converTime(double seconds) {
    char text[32];
    if (seconds < 3600) {
        const int s = static_cast<int>(seconds);
        std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    } else {
        const int h = static_cast<int>(seconds / 3600);
        const int r = static_cast<int>(seconds - h * 3600.0);
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, r / 60, r % 60);
    }
    return text;
}

// Repaints the control row from its data for the times and from the engine for the buttons. The
// row data is kept in workerData because the slider callbacks receive no data and need the song's
// length.
void MusicPlayListControllItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<MusicPlayListControllCell>(view);
    const auto model = std::dynamic_pointer_cast<MusicPlayListControlItemWorkerData>(data);
    if (!cell || !model) return;
    cell->cellDelegate = std::static_pointer_cast<MusicPlayListControllCellDelegate>(shared_from_this());
    workerData = model;
    cell->controlBlock = model->controlBlock;
    if (cell->progressView) cell->progressView->setProgress(static_cast<float>(model->progress()));
    // While the user is dragging, the slider and the current time belong to the finger; writing
    // the real position would pull the thumb back. The thin progress bar and the total time go on
    // being refreshed.
    if (!movingProgress) {
        if (cell->progressSlider) cell->progressSlider->setValue(model->progress());
        if (cell->currentTimeLabel) cell->currentTimeLabel->setText(converTime(model->currentTime));
    }
    if (cell->totalDurationLabel) cell->totalDurationLabel->setText(converTime(model->totalTime));
    auto& engine = musicRowEngine();
    if (cell->nextBtn) cell->nextBtn->setEnabled(engine.canPlayNext());
    if (cell->preBtn) cell->preBtn->setEnabled(engine.canPlayPre());
    const Images& set = images();
    if (cell->playBtn) {
        // An engine that gives no answer counts as not playing. The button shows and is named by
        // what a tap will do, so a playing song gets the pause images.
        const bool playing = engine.playsOrWill().value_or(false);
        cell->playBtn->setImage(playing ? set.pauseNor : set.playNor);
        cell->playBtn->setImage(playing ? set.pauseSel : set.playSel, ControlState::Highlighted);
        cell->playBtn->setAccessibilityLabel(playing ? "暂停" : "播放");
    }
    if (cell->playModeBtn) {
        Image normal, selected;
        switch (engine.curMode()) {
        case AudioPlayManager::ModeSingle: normal = set.singleNor, selected = set.singleSel; break;
        case AudioPlayManager::ModeCircle: normal = set.circleNor, selected = set.circleSel; break;
        case AudioPlayManager::ModeRandom: normal = set.randNor, selected = set.randSel; break;
        // A mode outside the three leaves both images empty, and the button is then set to show no
        // image.
        default: break;
        }
        cell->playModeBtn->setImage(normal);
        cell->playModeBtn->setImage(selected, ControlState::Highlighted);
    }
}

void MusicPlayListControllItemWorker::progressSliderDragInside(MusicPlayListControllCell&, platform::ui::Slider&) {
    movingProgress = true;
}

// The flag is cleared first so that refreshes move the slider again, even if no seek follows. The
// seek turns the fraction into seconds: 0.25 of a 240-second song goes to 60. A total of 0 means
// the length is not known, so there is nowhere to seek to.
void MusicPlayListControllItemWorker::progressSliderTouchUpInside(MusicPlayListControllCell&,
                                                                  platform::ui::Slider& slider) {
    movingProgress = false;
    if (workerData && workerData->totalTime != 0) musicRowEngine().playAtTime(slider.value() * workerData->totalTime);
}

// Previews the target time in the label without touching playback, which moves only on release.
// Setting the flag keeps updateItem from overwriting the preview.
void MusicPlayListControllItemWorker::progressSliderValueChanged(MusicPlayListControllCell& cell,
                                                                 platform::ui::Slider& slider) {
    movingProgress = true;
    if (workerData && workerData->totalTime != 0 && cell.currentTimeLabel)
        cell.currentTimeLabel->setText(converTime(workerData->totalTime * slider.value()));
}

CellPtr MusicPlayListPlayingItemWorker::newItemView(const IndexPath&) {
    return Nib::instantiate<MusicPlayListPlayingItemCell>(kIdentify);
}

// A row with no file gets a blank name. The control block is replaced along with it, so the two
// buttons report through the current row data.
void MusicPlayListPlayingItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<MusicPlayListPlayingItemCell>(view);
    const auto model = std::dynamic_pointer_cast<MusicPlayListPlayingItemWorkerData>(data);
    if (!cell || !model) return;
    if (cell->songNameLabel)
        cell->songNameLabel->setText(musicRowBaseName(model->playingFile ? model->playingFile->fileName : std::string()));
    cell->controlBlock = model->controlBlock;
}

// --- The list worker

ItemWorkerMap MusicPlayListWorker::constructItemWorkerMap() {
    ItemWorkerMap map;
    map[BaseAutoTypeItemData::getDataType<SingleSelectItemData>()] = std::make_shared<SingleSelectItemWorker>();
    map[BaseAutoTypeItemData::getDataType<MusicPlayListNormalItemData>()] =
        MusicPlayListItemWorker::initWithDelegate(std::static_pointer_cast<MusicPlayListItemWorkerDelegate>(shared_from_this()));
    map[BaseAutoTypeItemData::getDataType<MusicPlayListControlItemData>()] =
        std::make_shared<MusicPlayListControllItemWorker>();
    map[BaseAutoTypeItemData::getDataType<MusicPlayListPlayingItemData>()] =
        std::make_shared<MusicPlayListPlayingItemWorker>();
    return map;
}

// Gives the control and playing rows a way to report taps. The block is stored in row data that
// this worker itself owns, hence the weak reference; a code sent after the worker or its delegate
// is gone is dropped.
MusicControlBlock MusicPlayListWorker::forwardingBlock() {
    const std::weak_ptr<MusicPlayListWorker> weak = shared_from_this();
    return [weak](std::int64_t code) {
        const auto self = weak.lock();
        if (!self) return;
        if (const auto delegate = self->lwDelegate.lock()) delegate->didClickControlType(code);
    };
}

// Builds the operation row shown under an opened song. This worker is its delegate, so a tapped
// operation arrives in didSelecteOper.
std::shared_ptr<SingleSelectItemData> MusicPlayListWorker::makeOperRow(const CARespFile& file) {
    auto oper = std::make_shared<SingleSelectItemWorkerData>();
    oper->opDelegate = std::static_pointer_cast<OperDelegate>(shared_from_this());
    addOperForData(*oper, file);
    return std::make_shared<SingleSelectItemData>(std::move(oper));
}

// Rebuilds both sections from the source list, dropping objects that are not file records. The
// previous sections are replaced, not changed, so the members pointing into them are renewed here
// as well, and the song that was open is opened again if its record is still listed.
std::shared_ptr<ListWorkerData> MusicPlayListWorker::constructItemDataList() {
    std::vector<std::shared_ptr<CARespFile>> files;
    for (const auto& object : sourceList())
        if (auto file = std::dynamic_pointer_cast<CARespFile>(object)) files.push_back(std::move(file));
    // An empty list shows no rows at all, not even the controls. The section members are cleared
    // too, so later calls don't insert into a list that is no longer shown.
    if (files.empty()) {
        lwData.reset();
        musicListSec.reset();
        sigSelItemData.reset();
        return nullptr;
    }
    lwData = std::make_shared<ListWorkerData>();
    auto control = std::make_shared<SectionWorkerData>();
    // playControllSec holds the section weakly. The local variable keeps it alive until it is
    // pushed into lwData, which must happen before this method returns.
    playControllSec = control;
    auto controlData = std::make_shared<MusicPlayListControlItemWorkerData>();
    // With no player yet the times keep the values the data object starts with.
    if (const auto& player = musicRowEngine().player()) {
        controlData->currentTime = player->currentTime();
        controlData->totalTime = player->totalDuration();
    }
    controlData->controlBlock = forwardingBlock();
    currentControlItemWorkerData = controlData;
    control->itemDataList.push_back(std::make_shared<MusicPlayListControlItemData>(controlData));
    // Cleared first so that, when nothing is playing, updateCurrentPlayFile finds no playing row
    // and knows to create one later.
    currentPlayingItemWorkerData.reset();
    if (const auto delegate = lwDelegate.lock())
        if (const auto answer = delegate->listWorkerGetCurrentPlayFile()) createPlayingItemDataWithFile(*answer);
    lwData->sectionDataList.push_back(control);

    musicListSec = std::make_shared<SectionWorkerData>();
    sigSelItemData.reset();
    // Copied before the loop because lastSelIwData is replaced inside it when the open song is
    // found.
    const auto openFile = lastSelIwData ? lastSelIwData->musicFile : nullptr;
    std::int64_t position = 0;
    for (const auto& file : files) {
        auto row = std::make_shared<MusicPlayListNormalItemWorkerData>();
        // Numbers count songs, not rows, and start at 1. With three songs and the second one open
        // the rows read 1, 2, operations, 3.
        row->index = ++position;
        row->musicFile = file;
        musicListSec->itemDataList.push_back(std::make_shared<MusicPlayListNormalItemData>(row));
        // The same record object: an equal record from elsewhere closes the row.
        if (openFile && file == openFile) {
            // The open state moves to the new row data. If lastSelIwData still pointed at the old
            // object, choosing another song would clear the flag there and leave this row marked
            // as selected.
            row->isSingleSelect = true;
            lastSelIwData = row;
            sigSelItemData = makeOperRow(*file);
            musicListSec->itemDataList.push_back(sigSelItemData);
        }
    }
    lwData->sectionDataList.push_back(musicListSec);
    return lwData;
}

// Adds the playing row after the control row. Without a file or a control section it does nothing,
// so constructItemDataList has to have run. The member for the row data is weak; the item pushed
// into the section is what keeps it alive.
void MusicPlayListWorker::createPlayingItemDataWithFile(const std::shared_ptr<CARespFile>& file) {
    const auto section = playControllSec.lock();
    if (!file || !section) return;
    auto playing = std::make_shared<MusicPlayListPlayingItemWorkerData>();
    playing->playingFile = file;
    playing->controlBlock = forwardingBlock();
    currentPlayingItemWorkerData = playing;
    section->itemDataList.push_back(std::make_shared<MusicPlayListPlayingItemData>(playing));
}

// Brings the control and playing rows up to date without rebuilding the list. It changes data
// only, so the cells show it at their next updateItem.
void MusicPlayListWorker::updateCurrentPlayFile(const std::shared_ptr<CARespFile>& file, double currentTime,
                                                double totalTime) {
    playingFile = file;
    if (const auto control = currentControlItemWorkerData.lock()) {
        // A total of 0 means the caller has no times to give, and the engine's player is asked
        // instead. Without a player the old times stay.
        if (totalTime != 0) {
            control->currentTime = currentTime;
            control->totalTime = totalTime;
        } else if (const auto& player = musicRowEngine().player()) {
            control->currentTime = player->currentTime();
            control->totalTime = player->totalDuration();
        }
    }
    // An existing row is reused even when the file is null, which blanks its name; a missing row
    // is created only for a real file.
    if (const auto playing = currentPlayingItemWorkerData.lock())
        playing->playingFile = file;
    else
        createPlayingItemDataWithFile(file);
}

// Passes on taps on song rows alone. The control, playing and operation rows have their own
// buttons, so a tap elsewhere on them ends after the base's handling.
void MusicPlayListWorker::didSelectItem(const CellPtr& cell, const IndexPath& indexPath) {
    BaseListWorker::didSelectItem(cell, indexPath);
    const auto item = itemDataForIndex(indexPath);
    if (!item || !std::dynamic_pointer_cast<MusicPlayListNormalItemData>(item)) return;
    const auto model = std::dynamic_pointer_cast<MusicPlayListNormalItemWorkerData>(item->getItemData());
    if (const auto delegate = lwDelegate.lock(); delegate && model) delegate->didSelectMusicFileItemData(model);
}

// No value means there was no delegate to ask, which differs from a delegate answering with no
// file. The song row treats both as not playing.
std::optional<std::shared_ptr<CARespFile>> MusicPlayListWorker::getPlayingFile() {
    if (const auto delegate = lwDelegate.lock()) return delegate->listWorkerGetCurrentPlayFile();
    return std::nullopt;
}

// Takes the operation row out by identity, so it works wherever the row stands. Calling it with no
// row open, or before a list exists, changes nothing.
void MusicPlayListWorker::removeOperRow() {
    if (musicListSec && sigSelItemData) {
        auto& rows = musicListSec->itemDataList;
        rows.erase(std::remove(rows.begin(), rows.end(), std::static_pointer_cast<ItemBaseData>(sigSelItemData)),
                   rows.end());
    }
    sigSelItemData.reset();
}

// Opens a song row: closes the one open before, puts the operation row under the chosen song and
// tells the delegate where that song is. If the same row is chosen again its flag is left alone,
// because the cell's callback has just set it.
void MusicPlayListWorker::onSingleSelectData(const std::shared_ptr<MusicPlayListNormalItemWorkerData>& data) {
    if (lastSelIwData && lastSelIwData != data) lastSelIwData->isSingleSelect = false;
    // Must come before the search, or the old operation row would shift the positions. With songs
    // A, B, C and A open, C stands at index 3; once the row is removed it is at 2, and the new
    // operation row goes in at 3.
    removeOperRow();
    lastSelIwData = data;
    const auto delegate = lwDelegate.lock();
    std::optional<IndexPath> found;
    if (musicListSec && data) {
        auto& rows = musicListSec->itemDataList;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] && rows[i]->getItemData() == data) {
                sigSelItemData = makeOperRow(*data->musicFile);
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i) + 1, sigSelItemData);
                std::int64_t section = 0;
                if (lwData) {
                    const auto& sections = lwData->sectionDataList;
                    // The songs normally follow the control section, which makes this 1, but the
                    // position is looked up so that it holds if sections are added or moved.
                    const auto at = std::find(sections.begin(), sections.end(), musicListSec);
                    section = at == sections.end() ? 0 : at - sections.begin();
                }
                // Points at the song itself, not at the operation row one below it. It stays
                // without a value if the data is not in the current list, and the delegate is told
                // of the file all the same.
                found = IndexPath::forRow(static_cast<std::int64_t>(i), section);
                break;
            }
        }
    }
    if (delegate) delegate->didSingleSelectFile(data ? data->musicFile : nullptr, found);
}

// Closes the open song. Forgetting lastSelIwData also keeps the next constructItemDataList from
// opening it again. The delegate is told last, when the rows already match the closed state.
void MusicPlayListWorker::onCancelSingleSelect() {
    if (lastSelIwData) lastSelIwData->isSingleSelect = false;
    lastSelIwData.reset();
    removeOperRow();
    if (const auto delegate = lwDelegate.lock()) delegate->didCancelSingleSelect();
}

// Passes on only the kind of operation. Which song it concerns the delegate has already been told,
// through didSingleSelectFile when the row was opened.
void MusicPlayListWorker::didSelecteOper(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return;
    if (const auto delegate = lwDelegate.lock()) delegate->onClickOper(oper->operType());
}

void MusicPlayListWorker::addOperForData(SingleSelectItemWorkerData& data, const CARespFile&) {
    data.addOper(kMusicRowOperDelete);
}

// --- The right-hand menu

MusicPlayRightMaskView::MusicPlayRightMaskView() : RightMaskBaseViewController("MusicPlayRightMaskView") {}

// The choice is reported before the menu goes away, and the menu then leaves without animation.
// closeClick does the opposite: it animates and reports nothing, so the receiver hears only of
// real choices.
void MusicPlayRightMaskView::btnClick(std::int64_t tag) {
    if (rightActionBlock) rightActionBlock(tag);
    dismissWithAnimate(false);
}

void MusicPlayRightMaskView::closeClick() { dismissWithAnimate(true); }
