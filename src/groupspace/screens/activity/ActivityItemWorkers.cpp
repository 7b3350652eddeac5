/*
 * Builds the cells, headers and footers of the newer activity lists in code and fills them from
 * worker data. A worker loads a registered builder by its nib name, picks the cell or view out of
 * the result, and later casts view and data back to their own kinds to fill them. Views are
 * reused, so filling resets what the previous row left, and late thumbnail or name results are
 * checked against what the view shows by then. Taps travel back through blocks in the worker data;
 * path taps are queued on the main run loop and need a living target.
 */
#include "groupspace/screens/activity/ActivityItemWorkers.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "groupspace/CloudDisplayNameRule.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "storage/DateText.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "CmnLib/LocalURLCache.h"
#include "groupspace/screens/activity/PersonSpaceRows.h"
#include "storage/LocalThumbnailManager.h"

// The last string of a registration follows the C++ base class in the header: the group picture
// data and cell sit on DynamicImageCellData and DynamicImageCell, while the own list's picture
// cell is a plain table cell. Change both together.
CV_REGISTER_CLASS(GroupSpaceDynamicHeaderItemWorkerData, "GroupSpaceDynamicHeaderItemWorkerData", "NSObject");
CV_REGISTER_CLASS(GroupSpaceDynamicMultiImageItemWorkerData, "GroupSpaceDynamicMultiImageItemWorkerData", "DynamicImageCellData");
CV_REGISTER_CLASS(GroupSpaceDynamicSingleImageItemWorkerData, "GroupSpaceDynamicSingleImageItemWorkerData", "NSObject");
CV_REGISTER_CLASS(GroupSpaceDynamicFooterItemWorkerData, "GroupSpaceDynamicFooterItemWorkerData", "NSObject");
CV_REGISTER_CLASS(PersonSpaceListHeaderItemWorkerData, "PersonSpaceListHeaderItemWorkerData", "NSObject");
CV_REGISTER_CLASS(PersonSpaceListMultiImageItemWorkerData, "PersonSpaceListMultiImageItemWorkerData", "NSObject");
CV_REGISTER_CLASS(PersonSpaceListFooterItemWorkerData, "PersonSpaceListFooterItemWorkerData", "NSObject");
CV_REGISTER_CLASS(GroupSpaceDynamicHeaderView, "GroupSpaceDynamicHeaderView", "UIView");
CV_REGISTER_CLASS(GroupSpaceDynamicMultiImageCell, "GroupSpaceDynamicMultiImageCell", "DynamicImageCell");
CV_REGISTER_CLASS(GroupSpaceDynamicFooterView, "GroupSpaceDynamicFooterView", "UIView");
CV_REGISTER_CLASS(PersonSpaceListHeaderView, "PersonSpaceListHeaderView", "UIView");
CV_REGISTER_CLASS(PersonSpaceListMultiImageCell, "PersonSpaceListMultiImageCell", "UITableViewCell");
CV_REGISTER_CLASS(PersonSpaceListFooterView, "PersonSpaceListFooterView", "UIView");

using platform::Color;
using platform::Rect;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

// The font is the system font at the given size and the background is clear, so whatever lies
// behind the label shows through. The path labels of the footers don't come from here; their
// awakeFromNib styles them.
std::shared_ptr<Label> activityRowLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

namespace {

// Shared by the path labels of both footers and the title of the load-more button, so the tappable
// texts keep one colour.
const Color kPathBlue = Color::rgb(59, 143, 229);


// A label that answers a tap.
void tappable(const std::shared_ptr<Label>& label, std::function<void()> action) {
    // Labels ignore touches by default in UIKit, so without this the recognizer would not fire.
    label->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // The recognizer keeps the action, and the label keeps the recognizer. An action that held its
    // footer strongly would close a cycle footer, label, recognizer, action, so callers capture a
    // weak pointer.
    tap->addAction([action = std::move(action)](platform::ui::GestureRecognizer&) { action(); });
    label->addGestureRecognizer(tap);
}

}  // namespace

// Laid out for a width of 320. The day label ends at 220 + 90 = 310, and its flexible left margin
// holds that gap of 10 to the right edge when the header gets wider.
CV_REGISTER_NIB("GroupSpaceDynamicHeaderView", [](const auto&) {
    auto header = std::make_shared<GroupSpaceDynamicHeaderView>();
    header->setFrame({0, 0, 320, 32});
    header->setAutoresizingMask(View::FlexibleWidth);
    header->iconView = std::make_shared<RemoteImageView>(Rect(10, 4, 24, 24));
    header->nickNameLabel = activityRowLabel({42, 0, 170, 32}, 13, Color::rgb(51, 51, 51));
    header->dayTimeLabel = activityRowLabel({220, 0, 90, 32}, 10, Color::rgb(153, 153, 153));
    // Two lines, because activityHeaderTime joins day and time with a line break.
    header->dayTimeLabel->setNumberOfLines(2);
    header->dayTimeLabel->setTextAlignment(platform::TextAlignment::Right);
    header->dayTimeLabel->setAutoresizingMask(View::FlexibleLeftMargin);
    // Lies on the same frame as the day label, so the two must not show together; updateHeaderItem
    // hides this one.
    header->timeLabel = activityRowLabel({220, 0, 90, 32}, 10, Color::rgb(153, 153, 153));
    for (const auto& view : std::vector<std::shared_ptr<View>>{header->iconView, header->nickNameLabel,
                                                               header->dayTimeLabel, header->timeLabel})
        header->addSubview(view);
    return Nib::Objects{header};
});

namespace {

// Fills the named slot members inherited from DynamicImageCell. The two arrays hold the addresses
// of those members, so one loop can create picture and button i and store them where the base
// class expects them.
Nib::Objects buildMultiImageCell() {
    auto cell = std::make_shared<GroupSpaceDynamicMultiImageCell>();
    cell->setFrame({0, 0, 320, 63});
    cell->contentView()->setFrame(cell->bounds());
    std::array<std::shared_ptr<RemoteImageView>*, 4> images{&cell->firstImgView, &cell->secImgView, &cell->thirdImgView,
                                                              &cell->fourthImgView};
    std::array<std::shared_ptr<platform::ui::Button>*, 4> buttons{&cell->firstBtn, &cell->secondBtn, &cell->thirdBtn,
                                                                    &cell->fourthBtn};
    // The cell owns its buttons and they own their handlers; a strong pointer in a handler would
    // keep the cell alive for good.
    const std::weak_ptr<GroupSpaceDynamicMultiImageCell> weak = cell;
    // Steps of 63 give x = 55, 118, 181 and 244, so the last slot ends at 301 of 320 with gaps of
    // 6. Height 3 + 57 + 3 = 63 is the base that heightForItemData scales, so keep the two in
    // step.
    for (int i = 0; i < 4; ++i) {
        // Under the member's name, past the avatar column; the row keeps its place in wider cells.
        const Rect frame(55 + i * 63, 3, 57, 57);
        *images[i] = std::make_shared<RemoteImageView>(frame);
        (*images[i])->setContentMode(platform::ui::ContentMode::ScaleAspectFill);   // a square in the picture's shape
        (*images[i])->setClipsToBounds(true);
        *buttons[i] = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, frame);
        (*buttons[i])->setAccessibilityLabel("图片" + std::to_string(i + 1));
        (*images[i])->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
        (*buttons[i])->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
        (*buttons[i])->addTarget(cell, "click:", platform::ui::ControlEvents::TouchUpInside, [weak, i](auto&, auto*) {
            if (const auto self = weak.lock()) self->clickAt(i);
        });
        cell->contentView()->addSubview(*images[i]);
        // Added after its picture and with the same frame, so the button lies on top and receives
        // the tap.
        cell->contentView()->addSubview(*buttons[i]);
    }
    // Comes after the loop because it prepares the slots, which must exist by then.
    cell->awakeFromNib();
    return Nib::Objects{cell};
}

}  // namespace

CV_REGISTER_NIB("GroupSpaceDynamicMultiImageCell", [](const auto&) { return buildMultiImageCell(); });

CV_REGISTER_NIB("GroupSpaceDynamicFooterView", [](const auto&) {
    auto footer = std::make_shared<GroupSpaceDynamicFooterView>();
    footer->setFrame({0, 0, 320, 32});
    footer->setAutoresizingMask(View::FlexibleWidth);
    // Two lines of 14 points at y 2 and 16, ending at 30 inside the height of 32 that
    // sectionHeight also returns for a filled section.
    footer->firstPathLabel = std::make_shared<Label>(Rect(10, 2, 140, 14));
    footer->secondPathLabel = std::make_shared<Label>(Rect(10, 16, 140, 14));
    auto more = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, Rect(240, 4, 70, 24));
    more->setTitle("加载更多");
    more->setTitleColor(kPathBlue);
    more->setAutoresizingMask(View::FlexibleLeftMargin);
    const std::weak_ptr<GroupSpaceDynamicFooterView> weak = footer;
    more->addTarget(footer, "loadMoreAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->loadMoreAction();
    });
    footer->addSubview(footer->firstPathLabel);
    footer->addSubview(footer->secondPathLabel);
    footer->addSubview(more);
    // loadMoreBtn is a weak pointer; the footer's subview list is what keeps the button alive
    // after this builder returns.
    footer->loadMoreBtn = more;
    // Must follow the creation of the labels: it skips missing ones and reads the width of the
    // second.
    footer->awakeFromNib();
    return Nib::Objects{footer};
});

CV_REGISTER_NIB("PersonSpaceListHeaderView", [](const auto&) {
    auto header = std::make_shared<PersonSpaceListHeaderView>();
    header->setFrame({0, 0, 320, 18});
    header->setAutoresizingMask(View::FlexibleWidth);
    header->dateLabel = activityRowLabel({10, 0, 300, 18}, 11, Color::rgb(153, 153, 153));
    header->addSubview(header->dateLabel);
    return Nib::Objects{header};
});

CV_REGISTER_NIB("PersonSpaceListMultiImageCell", [](const auto&) {
    auto cell = std::make_shared<PersonSpaceListMultiImageCell>();
    cell->setFrame({0, 0, 320, 75});
    cell->contentView()->setFrame(cell->bounds());
    cell->contentView()->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const std::weak_ptr<PersonSpaceListMultiImageCell> weak = cell;
    // Steps of 76 give x = 10, 86, 162 and 238, the last slot ending at 307. The height 3 + 69 + 3
    // = 75 matches the base of the row height. Index i is shared by imageViews, buttons and the
    // file list, so a tap on button i means file i.
    for (int i = 0; i < 4; ++i) {
        const Rect frame(10 + i * 76, 3, 69, 69);
        auto image = std::make_shared<RemoteImageView>(frame);
        image->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        // Hidden until setImages finds a file for the slot.
        image->setHidden(true);
        auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, frame);
        button->setAccessibilityLabel("图片" + std::to_string(i + 1));
        button->addTarget(cell, "click:", platform::ui::ControlEvents::TouchUpInside, [weak, i](auto&, auto*) {
            if (const auto self = weak.lock()) self->clickAt(i);
        });
        // Each picture grows with the cell (tablets and wide phones) and keeps its share of the row.
        const unsigned stretch = View::FlexibleWidth | View::FlexibleHeight | View::FlexibleLeftMargin | View::FlexibleRightMargin;
        image->setAutoresizingMask(stretch);
        button->setAutoresizingMask(stretch);
        image->setBackgroundColor(Color::rgb(238, 238, 238));
        // 5 % of the design width, 69 × 0.05 = 3.45 points. It is set once and does not grow with
        // the stretched picture; the clipping below makes the corners cut the picture.
        image->layer()->setCornerRadius(frame.width() * 0.05);
        image->setClipsToBounds(true);
        cell->contentView()->addSubview(image);
        cell->contentView()->addSubview(button);
        cell->imageViews.push_back(image);
        cell->buttons.push_back(button);
    }
    return Nib::Objects{cell};
});

CV_REGISTER_NIB("PersonSpaceListFooterView", [](const auto&) {
    auto footer = std::make_shared<PersonSpaceListFooterView>();
    footer->setFrame({0, 0, 320, 32});
    footer->setAutoresizingMask(View::FlexibleWidth);
    footer->pathLabel = std::make_shared<Label>(Rect(10, 8, 300, 16));
    footer->addSubview(footer->pathLabel);
    footer->awakeFromNib();
    return Nib::Objects{footer};
});

// --- Views

void GroupSpaceDynamicFooterView::awakeFromNib() {
    // shared_from_this needs an object already owned by a shared_ptr, so this setup cannot move
    // into the constructor.
    const std::weak_ptr<GroupSpaceDynamicFooterView> weak = std::static_pointer_cast<GroupSpaceDynamicFooterView>(shared_from_this());
    // Tags count the labels present, starting at 1. With both labels the first gets 1 and the
    // second 2, the numbers filePathViewTouch maps to firstFile and secondFile.
    int tag = 1;
    for (const auto& label : {firstPathLabel, secondPathLabel}) {
        if (!label) continue;
        label->setTag(tag);
        label->setFont(platform::Font::system(10));
        label->setTextColor(kPathBlue);
        tappable(label, [weak, tag] {
            if (const auto self = weak.lock()) self->filePathViewTouch(tag);
        });
        ++tag;
    }
    // Keeps the width before any later layout; 140 with the frames of the builder above.
    if (secondPathLabel) pathMaxWidth = secondPathLabel->frame().width();
}

void GroupSpaceDynamicFooterView::setWorkerData(const std::shared_ptr<GroupSpaceDynamicFooterItemWorkerData>& data) {
    workerData = data;
    // Without data the button is hidden as well, not just when the flag is off.
    if (const auto more = loadMoreBtn.lock()) more->setHidden(!(data && data->showMoreLoadBtn));
    // Both labels are hidden first and shown again only for files that exist, so a reused footer
    // cannot show a path of its earlier section.
    if (firstPathLabel) firstPathLabel->setHidden(true);
    if (secondPathLabel) secondPathLabel->setHidden(true);
    // A second file without a first is not shown, because filling stops here.
    if (!data || !data->firstFile) return;
    if (firstPathLabel) {
        firstPathLabel->setText(data->firstFile->groupFilePath);
        firstPathLabel->setHidden(false);
    }
    if (data->secondFile && secondPathLabel) {
        secondPathLabel->setText(data->secondFile->groupFilePath);
        secondPathLabel->setHidden(false);
    }
}

void GroupSpaceDynamicFooterView::filePathViewTouch(std::int64_t tag) {
    if (!workerData || !workerData->selector) return;
    // Tags other than 1 and 2 give no file and end at the next line without calling anything.
    const GroupSpaceFilePtr file = tag == 1 ? workerData->firstFile : tag == 2 ? workerData->secondFile : nullptr;
    if (tag != 1 && tag != 2) return;
    // The queued block holds the data of the moment of the tap, not the footer. If the footer is
    // reused before the block runs, the action still gets the tapped section's target and file.
    const auto data = workerData;
    platform::RunLoop::main().post([data, file] {
        // The target is looked up when the block runs; if it has gone by then, the tap is dropped.
        if (const auto target = data->target.lock()) data->selector(target, file);
    });
}

void GroupSpaceDynamicFooterView::loadMoreAction() {
    // Runs at once within the tap, unlike the path taps, which wait for the run loop.
    if (workerData && workerData->loadMoreBlock) workerData->loadMoreBlock();
}

void PersonSpaceListMultiImageCell::setImages(const std::vector<GroupSpaceFilePtr>& images) {
    // Stored before any thumbnail is requested: the callback below may run at once and compares
    // its file with this list, and clickAt reads it too.
    images_ = images;
    // Created on the first fill and kept while the cell is reused.
    if (!locThumbManager) locThumbManager = std::make_shared<LocalThumbnailManager>();
    for (std::size_t i = 0; i < imageViews.size(); ++i) {
        const auto& view = imageViews[i];
        // Clears the previous row's picture, which would otherwise stay visible until the new one
        // arrives.
        view->setImage(platform::Image());
        // With two files, slots 0 and 1 show and 2 and 3 are hidden. A null entry hides its slot
        // too, and files past the number of slots get no picture.
        const bool shown = i < images.size() && images[i];
        view->setHidden(!shown);
        if (!shown) continue;
        const GroupSpaceFilePtr file = images[i];
        showDeletedMask(*view, file->isDelete != 0);
        const std::weak_ptr<PersonSpaceListMultiImageCell> weak =
            std::static_pointer_cast<PersonSpaceListMultiImageCell>(shared_from_this());
        // The answer may come late and on another thread. It therefore carries the slot and file
        // it was asked for and holds the cell weakly, so a pending request does not keep the cell
        // alive.
        locThumbManager->getLocalImage(file, [weak, i, file](platform::Image image) {
            auto apply = [weak, i, file, image] {
                // The check compares pointers, not file ids: after setImages with new objects for
                // the same files, the older answers are dropped and the newer requests fill the
                // slots.
                const auto self = weak.lock();
                // A reused cell shows another file by now.
                if (!self || i >= self->images_.size() || self->images_[i] != file) return;
                const auto& target = self->imageViews[i];
                // An empty image means no local copy was found, and the remote route below takes
                // over.
                if (image) {
                    target->setImage(image);
                    return;
                }
                // The placeholder goes in before the remote request and stays if setImageView
                // finds no address.
                target->setImage(platform::Image::named(file->isFile() ? "icon_image_default_new.png" : "icon_folder_default.png"));
                setImageView(*target, *file);
            };
            // An answer already on the main thread is applied without waiting for another turn of
            // the run loop; others are posted there, because views may be touched only on that
            // thread.
            if (platform::RunLoop::isMainThread())
                apply();
            else
                platform::RunLoop::main().post(std::move(apply));
        });
    }
}

void PersonSpaceListMultiImageCell::setImageView(RemoteImageView& view, const CARespFile& file) {
    // Returns the address together with a suffix naming its size, so the cache key below can tell
    // the two sizes of one file apart.
    const auto pick = [](const CARespFile& from) -> std::pair<std::string, std::string> {
        if (!from.iconSmallUrl.empty()) return {from.iconSmallUrl, "smallUrl"};
        if (!from.icon600maxUrl.empty()) return {from.icon600maxUrl, "max600"};
        return {};
    };
    const CARespFile* source = &file;
    auto [address, suffix] = pick(file);
    // A folder with a first child takes that child's address even if it is empty. A folder with
    // its own icon whose first child has none therefore loads nothing and keeps the placeholder; a
    // folder without children uses its own.
    if (!file.isFile() && !file.fileList.empty() && file.fileList.front()) {
        source = file.fileList.front().get();
        std::tie(address, suffix) = pick(*source);
    }
    if (address.empty()) return;
    // The key uses the id of the file that supplied the address, which for a folder is the child.
    // It does not contain the address, so a changed address for the same file and size still leads
    // to the same entry.
    const std::string key = Util::iconCacheURLWithFileId(source->fileId, suffix);
    if (const auto data = LocalURLCache::sharedLocalURLCache().cachedDataWithURL(key))
        view.loadImageFromData(*data);
    else
        view.loadImageFromURLWithCacheURL(address, key);
}

void PersonSpaceListMultiImageCell::clickAt(std::int64_t slot) {
    // Buttons are not hidden with their pictures, so a tap can land on an empty slot: with two
    // files, slot 3 ends here. The negative test comes before the cast to an unsigned index.
    if (slot < 0 || slot >= static_cast<std::int64_t>(images_.size()) || !actionBlock_) return;
    actionBlock_(images_[static_cast<std::size_t>(slot)]);
}

void PersonSpaceListFooterView::awakeFromNib() {
    if (!pathLabel) return;
    pathLabel->setTag(1);
    pathLabel->setFont(platform::Font::system(11));
    pathLabel->setTextColor(kPathBlue);
    pathLabel->setAutoresizingMask(View::FlexibleWidth);
    // Read while the label still has its design frame, giving 300; the flexible width may change
    // the frame later.
    pathMaxWidth = pathLabel->frame().width();
    const std::weak_ptr<PersonSpaceListFooterView> weak = std::static_pointer_cast<PersonSpaceListFooterView>(shared_from_this());
    tappable(pathLabel, [weak] {
        if (const auto self = weak.lock()) self->pathViewTouch();
    });
}

std::string PersonSpaceListFooterView::displayPath(const std::string& folderPath) {
    static const std::string kMine = "/我的文件";
    // rfind with position 0 matches at the very start only, so the name further inside a path
    // stays. "/我的文件/a" becomes "云盘/a", while "/b/我的文件" is returned unchanged.
    if (folderPath.rfind(kMine, 0) == 0) return "云盘" + folderPath.substr(kMine.size());
    return folderPath;
}

void PersonSpaceListFooterView::setWorkerData(const std::shared_ptr<PersonSpaceListFooterItemWorkerData>& data) {
    workerData = data;
    // Missing data or a missing record empties the label, so a reused footer drops its old path.
    // The record keeps its real path; only the text is rewritten.
    if (pathLabel) pathLabel->setText(data && data->groupSpaceRecode ? displayPath(data->groupSpaceRecode->folderPath) : "");
}

void PersonSpaceListFooterView::pathViewTouch() {
    if (!workerData || !workerData->selector) return;
    const auto data = workerData;
    // Queued like the group footer's path tap: the block owns the data, and the target must still
    // live when it runs.
    platform::RunLoop::main().post([data] {
        if (const auto target = data->target.lock()) data->selector(target, data->groupSpaceRecode);
    });
}

// --- Item workers

CellPtr ActivityItemWorker::firstObjectCell() {
    // Runs the builder registered under the worker's nib name and takes the first table cell among
    // its objects; other kinds are skipped, and null comes back if there is no cell.
    const auto objects = Nib::load(nibName());
    for (const auto& object : objects)
        if (auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(object)) return cell;
    return nullptr;
}

ViewPtr ActivityItemWorker::lastObjectView() {
    const auto objects = Nib::load(nibName());
    // Searches from the end, so with several views the last one wins. The builders here return one
    // object each, for which the direction makes no difference.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (auto view = std::dynamic_pointer_cast<View>(*it)) return view;
    return nullptr;
}

double ActivityItemWorker::sectionHeight(const ObjectPtr& data) {
    // The height is asked with the ItemBaseData wrapper, not with the worker data itself; anything
    // that is not such a wrapper counts as empty and gets 1.
    const auto item = std::dynamic_pointer_cast<ItemBaseData>(data);
    return item && item->getItemData() ? 32 : 1;
}

double ActivityItemWorker::scaledRowHeight(double base) {
    double width = platform::ui::Screen::main().bounds().width();
    // The window is preferred because it can be narrower than the screen; the screen serves until
    // there is a window. At a width of 375, base 63 gives about 73.8 and base 75 about 87.9.
    if (const auto window = Util::mainWindow()) width = window->bounds().width();
    return width / 320 * base;
}

ActivityHeaderTime activityHeaderTime(const std::string& opTime) {
    const auto when = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").date(opTime);
    const auto text = Util::dateTextForDate(when);
    // A missing text or part counts as empty. Day "D" and time "T" give "D", a line break and "T";
    // without a day the time stands alone, with no blank first line.
    const std::string day = text ? text->dayText.value_or("") : std::string();
    const std::string time = text ? text->timeText.value_or("") : std::string();
    return {day.empty() ? time : day + "\n" + time};
}

void GroupSpaceDynamicHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<GroupSpaceDynamicHeaderView>(view);
    if (!header) return;
    const auto model = std::dynamic_pointer_cast<GroupSpaceDynamicHeaderItemWorkerData>(data);
    if (!model) {
        if (header->iconView) header->iconView->setHidden(true);
        return;
    }
    if (header->iconView) header->iconView->setHidden(false);
    const auto& recode = model->recode;
    // Record, user and portrait may each be missing; the fallbacks lead to the default icon and an
    // empty name parameter.
    const auto user = recode ? recode->user : nullptr;
    const std::string portrait = user ? user->headPortraitUrl.value_or("") : std::string();
    if (header->iconView) {
        if (portrait.empty())
            header->iconView->setImage(platform::Image::named("setting_user_icon.png"));
        else
            header->iconView->loadImageFromURLShowLoading(portrait, true);
    }
    if (header->nickNameLabel) {
        CloudDisplayNameParam param;
        if (user) {
            param.memo = user->userName;
            param.userAccount = user->account;
            param.nickName = user->nickname;
        }
        // The rule without the address book at once; with it when the book has been read, which
        // may wait for the user's answer to the access prompt (never on the main thread).
        header->nickNameLabel->setText(GroupSpaceNameCardRule().applyParam(param).value_or(""));
        // The lookup may finish long after the header was reused or released, so its callback
        // holds label, data and header weakly.
        const std::weak_ptr<platform::ui::Label> label = header->nickNameLabel;
        const std::weak_ptr<GroupSpaceDynamicHeaderItemWorkerData> shown = model;
        // Marks which activity the header shows and must be set before the lookup starts, since
        // the callback compares against it.
        header->shownData = model;
        const std::weak_ptr<GroupSpaceDynamicHeaderView> weakHeader = header;
        CloudDisplayNameRuleContext::contextWithRule(GroupSpaceNameCardRule::rule())
            ->applyParamResultBlock(param, [label, shown, weakHeader](std::optional<std::string> name) {
                const auto target = label.lock();
                const auto view = weakHeader.lock();
                // The expired test is needed besides the comparison: two expired weak pointers
                // both lock to null and would compare equal, letting an old answer through.
                if (target && view && !shown.expired() && view->shownData.lock() == shown.lock())
                    target->setText(name.value_or(""));
            });
    }
    if (header->dayTimeLabel) header->dayTimeLabel->setText(activityHeaderTime(recode ? recode->opTime : "").dayTime);
    // The day label already carries the time on its second line.
    if (header->timeLabel) header->timeLabel->setHidden(true);
}

void GroupSpaceDynamicMultiImageCell::layoutSubviews() {
    // Runs first, so the shift below starts from the frames the base layout leaves.
    DynamicImageCell::layoutSubviews();
    if (!isRunningOniPhone6() && !isRunningOniPhone6Plus()) return;
    // Also makes repeated layout passes harmless: once the first picture is at 55, nothing moves
    // again.
    if (!firstImgView || firstImgView->frame().x() <= kFirstImageX) return;
    // One common shift brings the first picture to 55 points from the edge.
    const double shift = firstImgView->frame().x() - kFirstImageX;
    // Pictures and buttons move by the same amount, so each button stays over its picture. With
    // the first picture at 66 the shift is 11, and a slot at 140 goes to 129.
    for (const auto& view : std::vector<std::shared_ptr<View>>{firstImgView, secImgView, thirdImgView, fourthImgView, firstBtn,
                                                                secondBtn, thirdBtn, fourthBtn}) {
        if (!view) continue;
        Rect frame = view->frame();
        frame.origin.x -= shift;
        view->setFrame(frame);
    }
}

void GroupSpaceDynamicMultiImageItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    // Data of another kind fails the cast and reaches the cell as null.
    if (const auto cell = std::dynamic_pointer_cast<GroupSpaceDynamicMultiImageCell>(view))
        cell->setMultiImageCellData(std::dynamic_pointer_cast<GroupSpaceDynamicMultiImageItemWorkerData>(data));
}

void PersonSpaceListHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<PersonSpaceListHeaderView>(view);
    const auto model = std::dynamic_pointer_cast<PersonSpaceListHeaderItemWorkerData>(data);
    // Without data or a date text the label is emptied rather than left with the previous
    // section's date.
    if (header && header->dateLabel) header->dateLabel->setText(model ? Util::textForDate(model->lastOpDate).value_or("") : "");
}

void PersonSpaceMultiImageItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<PersonSpaceListMultiImageCell>(view);
    const auto model = std::dynamic_pointer_cast<PersonSpaceListMultiImageItemWorkerData>(data);
    if (!cell) return;
    // Without a model the empty list hides all slots, and the null block below makes clickAt
    // ignore taps, so nothing of the previous row can be opened.
    cell->setImages(model ? model->images : std::vector<GroupSpaceFilePtr>{});
    cell->setActionBlock(model ? model->actionBlock : nullptr);
}

void PersonSpaceListFooterItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    // A failed cast hands over null, which setWorkerData accepts by clearing the path;
    // pathViewTouch then does nothing.
    if (const auto footer = std::dynamic_pointer_cast<PersonSpaceListFooterView>(view))
        footer->setWorkerData(std::dynamic_pointer_cast<PersonSpaceListFooterItemWorkerData>(data));
}
