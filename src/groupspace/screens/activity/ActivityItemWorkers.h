// The item workers of the newer activity lists (the one-group list: member header, picture rows,
// the footer view with folder paths and a load-more button; the own list: date header, picture
// rows, footer with the folder path) and the data they are handed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "groupspace/screens/activity/ActivityCells.h"

class CAResNewGroupSpaceRecode;
class CARespFile;
class LocalThumbnailManager;
namespace platform {
struct Color;
struct Rect;
namespace ui { class Label; }
}  // namespace platform

// A clear-backed label of the activity rows in the system font of `size`.
std::shared_ptr<platform::ui::Label> activityRowLabel(const platform::Rect& frame, double size, platform::Color color);

// --- Worker data.

class GroupSpaceDynamicHeaderItemWorkerData : public platform::Object {
public:
    std::shared_ptr<CAResNewGroupSpaceRecode> recode;
};

// The four parameters and tap blocks of a picture row.
class GroupSpaceDynamicMultiImageItemWorkerData : public DynamicImageCellData {};

// Declared for a one-picture row; the feed shows one picture as a thumbnail row with one slot.
class GroupSpaceDynamicSingleImageItemWorkerData : public platform::Object {
public:
    GroupSpaceFilePtr file;
    std::function<void(const GroupSpaceFilePtr&)> actionBlock;
};

class GroupSpaceDynamicFooterItemWorkerData : public platform::Object {
public:
    // The receiver (held weakly) and what it does with a tapped path's file.
    std::weak_ptr<platform::Object> target;
    std::function<void(const std::shared_ptr<platform::Object>& target, const GroupSpaceFilePtr& file)> selector;
    GroupSpaceFilePtr firstFile, secondFile;
    bool showMoreLoadBtn = false;
    std::function<void()> loadMoreBlock;
};

class PersonSpaceListHeaderItemWorkerData : public platform::Object {
public:
    std::optional<platform::Date> lastOpDate;
};

class PersonSpaceListMultiImageItemWorkerData : public platform::Object {
public:
    std::vector<GroupSpaceFilePtr> images;
    std::function<void(const GroupSpaceFilePtr&)> actionBlock;
};

class PersonSpaceListFooterItemWorkerData : public platform::Object {
public:
    std::weak_ptr<platform::Object> target;
    std::function<void(const std::shared_ptr<platform::Object>& target, const GroupSpaceRecodePtr& record)> selector;
    GroupSpaceRecodePtr groupSpaceRecode;
};

// --- Views.

class GroupSpaceDynamicHeaderView : public platform::ui::View {
public:
    std::shared_ptr<RemoteImageView> iconView;
    std::shared_ptr<platform::ui::Label> nickNameLabel, dayTimeLabel, timeLabel;
    std::weak_ptr<GroupSpaceDynamicHeaderItemWorkerData> shownData;   // the activity shown
};

class GroupSpaceDynamicMultiImageCell : public DynamicImageCell {
public:
    static constexpr double kFirstImageX = 55;
    GroupSpaceDynamicMultiImageCell() : DynamicImageCell("GroupSpaceDynamicMultiImageCell") {}
    // On the 4.7" and 5.5" phones the pictures move left together until the first is at x 55.
    void layoutSubviews() override;
    void setMultiImageCellData(const std::shared_ptr<GroupSpaceDynamicMultiImageItemWorkerData>& data) {
        setImageCellData(data);
    }
};

class GroupSpaceDynamicFooterView : public platform::ui::View {
public:
    // Tags, fonts and colours of the two path labels, each with its tap.
    void awakeFromNib();
    // The load-more button as the data says; the first path, and the second only after a first.
    void setWorkerData(const std::shared_ptr<GroupSpaceDynamicFooterItemWorkerData>& data);
    // Tag 1 the first file, tag 2 the second: the data's action, queued on the main thread.
    void filePathViewTouch(std::int64_t tag);
    void loadMoreAction();

    std::shared_ptr<GroupSpaceDynamicFooterItemWorkerData> workerData;
    std::shared_ptr<platform::ui::Label> firstPathLabel, secondPathLabel;
    std::weak_ptr<platform::ui::Button> loadMoreBtn;
    double pathMaxWidth = 0;
};

class PersonSpaceListHeaderView : public platform::ui::View {
public:
    std::shared_ptr<platform::ui::Label> dateLabel;
};

class PersonSpaceListMultiImageCell : public platform::ui::TableViewCell {
public:
    PersonSpaceListMultiImageCell() : TableViewCell(Style::Default, "PersonSpaceListMultiImageCell") {}
    // Up to four pictures (a deleted one masked): the device's copy, else a placeholder and the
    // small cloud thumbnail; the rest of the slots hidden.
    void setImages(const std::vector<GroupSpaceFilePtr>& images);
    // The small (else 600-wide) thumbnail of the file, of a folder's first child; none without one.
    static void setImageView(RemoteImageView& view, const CARespFile& file);
    std::shared_ptr<LocalThumbnailManager> locThumbManager;
    void setActionBlock(std::function<void(const GroupSpaceFilePtr&)> block) { actionBlock_ = std::move(block); }
    void clickAt(std::int64_t slot);

    std::vector<std::shared_ptr<RemoteImageView>> imageViews;
    std::vector<std::shared_ptr<platform::ui::Button>> buttons;

private:
    std::vector<GroupSpaceFilePtr> images_;
    std::function<void(const GroupSpaceFilePtr&)> actionBlock_;
};

class PersonSpaceListFooterView : public platform::ui::View {
public:
    void awakeFromNib();
    void setWorkerData(const std::shared_ptr<PersonSpaceListFooterItemWorkerData>& data);
    // The record's action, queued on the main thread.
    void pathViewTouch();
    // The path shown: a leading "/我的文件" reads "云盘".
    static std::string displayPath(const std::string& folderPath);

    std::shared_ptr<PersonSpaceListFooterItemWorkerData> workerData;
    std::shared_ptr<platform::ui::Label> pathLabel;
    double pathMaxWidth = 0;
};

// --- Item workers.

// Common: views from the worker's interface description (rows the first object, headers and
// footers the last), taps handled inside the views.
class ActivityItemWorker : public ItemWorker {
public:
    CellPtr newItemView(const IndexPath&) override { return nullptr; }
    void updateItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newHeaderItemView(std::int64_t) override { return nullptr; }
    void updateHeaderItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newFooterItemView(std::int64_t) override { return nullptr; }
    void updateFooterItem(const ViewPtr&, const ObjectPtr&) override {}
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
    std::optional<std::string> itemIdentify() override { return nibName(); }
    virtual std::string nibName() const = 0;

protected:
    CellPtr firstObjectCell();
    ViewPtr lastObjectView();
    // 32 with worker data, 1 without (a section item without data).
    static double sectionHeight(const ObjectPtr& data);
    // Main window width / 320 × base.
    static double scaledRowHeight(double base);
};

class GroupSpaceDynamicHeaderItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "GroupSpaceDynamicHeaderView"; }
    ViewPtr newHeaderItemView(std::int64_t) override { return lastObjectView(); }
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr& data) override { return sectionHeight(data); }
};

class GroupSpaceDynamicMultiImageItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "GroupSpaceDynamicMultiImageCell"; }
    CellPtr newItemView(const IndexPath&) override { return firstObjectCell(); }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return scaledRowHeight(63); }
};

// A one-picture row worker of the one-group feed, outside its worker map: it makes no view, has no
// identifier and no height.
class GroupSpaceDynamicSingleImageItemWorker : public ItemWorker {
public:
    CellPtr newItemView(const IndexPath&) override { return nullptr; }
    void updateItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newHeaderItemView(std::int64_t) override { return nullptr; }
    void updateHeaderItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newFooterItemView(std::int64_t) override { return nullptr; }
    void updateFooterItem(const ViewPtr&, const ObjectPtr&) override {}
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
    std::optional<std::string> itemIdentify() override { return std::nullopt; }
    double heightForItemData(const ObjectPtr&) override { return 0; }
};

class PersonSpaceListHeaderItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "PersonSpaceListHeaderView"; }
    ViewPtr newHeaderItemView(std::int64_t) override { return lastObjectView(); }
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return 18; }
};

class PersonSpaceMultiImageItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "PersonSpaceListMultiImageCell"; }
    CellPtr newItemView(const IndexPath&) override { return firstObjectCell(); }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return scaledRowHeight(75); }
};

class PersonSpaceListFooterItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "PersonSpaceListFooterView"; }
    ViewPtr newFooterItemView(std::int64_t) override { return lastObjectView(); }
    // The list fills footers through the header operation.
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr& data) override { return sectionHeight(data); }
};

// The day and time texts of a one-group activity header.
struct ActivityHeaderTime {
    std::string dayTime;   // what dayTimeLabel shows
};
ActivityHeaderTime activityHeaderTime(const std::string& opTime);
