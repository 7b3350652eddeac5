// The rows of every photo grid: a day header, a strip of up to four thumbnails and a single
// thumbnail, each as item data, worker data, item worker and view, and the two grid selectables
// that decide which thumbnails can be ticked in multi-select mode. Thumbnails come from the cell's
// own local thumbnail manager, else from the active pre-load manager; every answer is shown only
// while its view still shows the record it was asked for. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

class CARespFile;
class GroupSpaceDate;
class IndicatorImageView;
class LocalThumbnailManager;

namespace platform {
class Image;
}  // namespace platform

namespace platform::ui {
class Label;
class ImageView;
class Button;
}  // namespace platform::ui

// --- Worker data and item data

class DateImageListHeaderItemWorkerData : public platform::Object {
public:
    std::shared_ptr<GroupSpaceDate> date;
    std::function<void(const std::string&)> selectDateBlock;
    // "今天" / "昨天" when the date has such a description, else "yyyy-MM-dd".
    std::string timeDescribe() const;
};

class DateImageListItemWorkerData : public platform::Object {
public:
    // Up to four records; a null entry is a placeholder.
    std::vector<ObjectPtr> images;
    std::function<void(const std::shared_ptr<CARespFile>&)> selectActionBlock;
};

class DateImageListSingleImageItemWorkerData : public platform::Object {
public:
    std::shared_ptr<CARespFile> imageFile;
    std::function<void(const std::shared_ptr<CARespFile>&)> selectActionBlock;
};

class DateImageListHeaderItemData : public BaseAutoTypeItemData {
public:
    explicit DateImageListHeaderItemData(std::shared_ptr<DateImageListHeaderItemWorkerData> data)
        : headerWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return headerWorkerData; }
    std::shared_ptr<DateImageListHeaderItemWorkerData> headerWorkerData;
};

class DateImageListItemData : public BaseAutoTypeItemData {
public:
    explicit DateImageListItemData(std::shared_ptr<DateImageListItemWorkerData> data)
        : multiImageitemWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return multiImageitemWorkerData; }
    std::shared_ptr<DateImageListItemWorkerData> multiImageitemWorkerData;
};

class DateImageListSingleImageItemData : public BaseAutoTypeItemData {
public:
    explicit DateImageListSingleImageItemData(std::shared_ptr<DateImageListSingleImageItemWorkerData> data)
        : singleImageItemWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return singleImageItemWorkerData; }
    std::shared_ptr<DateImageListSingleImageItemWorkerData> singleImageItemWorkerData;
};

// --- Views

// A strip's thumbnail of `file`: the local copy when there is one (`showLocal`), else `noLocal` and then the
// cloud answer (`showCloud`). Each runs on the main thread, and only while `shows()` still holds.
void requestStripThumbnail(LocalThumbnailManager& local, const std::shared_ptr<CARespFile>& file,
                           std::function<bool()> shows, std::function<void(platform::Image)> showLocal,
                           std::function<void()> noLocal, std::function<void(std::optional<platform::Data>)> showCloud);

// A strip of four thumbnail views; a view's tag is its position in `images`. A view shows its record's
// local copy, else the cloud thumbnail, and an answer only while the view still shows the record it
// was asked for; reuse cancels the cloud requests.
class PhotoStripCell : public platform::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;

    void setImages(std::vector<ObjectPtr> records);
    void refreshWithImages();
    // Shows cloud thumbnail data in the view when it still shows `record`.
    void setImageData(const std::optional<platform::Data>& data, const std::shared_ptr<platform::ui::ImageView>& view,
                      const ObjectPtr& record);
    // The view at a position below four; none otherwise.
    std::shared_ptr<platform::ui::ImageView> getImageViewAtPositon(std::int64_t position) const;
    void tapOnImageView(std::int64_t tag);
    void prepareForReuse() override;
    const std::shared_ptr<LocalThumbnailManager>& locThumbManager();

    std::vector<ObjectPtr> images;
    std::function<void(const std::shared_ptr<CARespFile>&)> selectActionBlock;

protected:
    // Takes the four views in order: light grey, hidden, tagged with their position, a tap each.
    void adoptStripViews(std::vector<std::shared_ptr<platform::ui::ImageView>> views);
    // What a view shows while the cloud thumbnail of a record without a local copy is awaited.
    virtual void showWithoutLocal(platform::ui::ImageView&, const CARespFile&) {}
    // Cloud thumbnail data for a view that still shows its record.
    virtual void showCloudData(const std::optional<platform::Data>& data, platform::ui::ImageView& view) = 0;
    // After the views are redrawn.
    virtual void didRefreshStrip() {}

    // Each view's frame in the interface description.
    std::vector<platform::Rect> designFrames_;

private:
    std::vector<std::shared_ptr<platform::ui::ImageView>> stripViews_;
    std::shared_ptr<LocalThumbnailManager> locThumbManager_;
    // What each view was last asked to show.
    std::vector<ObjectPtr> shownRecords_;
};

class DateImageListMultiImageCell : public PhotoStripCell {
public:
    static constexpr double kBaseHeight = 75;

    using PhotoStripCell::PhotoStripCell;
    // 75 points, scaled by the shorter screen side / 320 on 4.7- and 5.5-inch phones.
    static double cellHeight();

    // Collects the four views and sets them up (called by the interface description).
    void setUpImageViews(std::vector<std::shared_ptr<IndicatorImageView>> views);
    // The four views keep their share of the row as laid out in the interface description.
    void layoutSubviews() override;

    std::shared_ptr<IndicatorImageView> firstImageView, secondImageView, thirdImageView, fourthImageView;
    std::vector<std::shared_ptr<IndicatorImageView>> imageViewArray;

protected:
    // The default picture of the record's kind until the cloud thumbnail arrives.
    void showWithoutLocal(platform::ui::ImageView& view, const CARespFile& file) override;
    // Only data that decodes replaces the picture.
    void showCloudData(const std::optional<platform::Data>& data, platform::ui::ImageView& view) override;
};

class DateImageListSingleImgaeCell : public platform::ui::TableViewCell {
public:
    static constexpr double kHeight = 134;

    using TableViewCell::TableViewCell;
    static double cellHeight() { return kHeight; }

    void setImageFile(std::shared_ptr<CARespFile> file);
    void setImageData(const std::optional<platform::Data>& data, const std::shared_ptr<CARespFile>& record);
    void tapOnImageView();
    void prepareForReuse() override;

    std::shared_ptr<IndicatorImageView> asynImageView;
    std::shared_ptr<CARespFile> imageFile;
    std::function<void(const std::shared_ptr<CARespFile>&)> selectActionBlock;
};

class DateImageListHeaderView : public platform::ui::View, public MutilSelectAware {
public:
    static constexpr double kHeight = 25;
    static constexpr double kTitleX = 13;
    static constexpr double kTitleXInMultiSelect = 30;

    using View::View;
    static double headerViewHeight() { return kHeight; }

    void date_Click();
    void processEnableMutilSelect(bool enabled) override;

    std::shared_ptr<platform::ui::Label> firstDateLabel;
    std::shared_ptr<platform::ui::Label> rightLabel;
    std::shared_ptr<platform::ui::ImageView> rightArrow;
    std::function<void(const std::string&)> selectDateBlock;
};

// --- Item workers

class DateImageListHeaderItemWorker : public ItemWorker {
public:
    virtual std::string headerViewNibName() const { return "DateImageListHeaderView"; }
    CellPtr newItemView(const IndexPath&) override { return nullptr; }
    void updateItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newHeaderItemView(std::int64_t section) override;
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    ViewPtr newFooterItemView(std::int64_t) override { return nullptr; }
    void updateFooterItem(const ViewPtr&, const ObjectPtr&) override {}
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
    std::optional<std::string> itemIdentify() override { return headerViewNibName(); }
    double heightForItemData(const ObjectPtr&) override { return DateImageListHeaderView::headerViewHeight(); }
};

class DateImageListMultiImageItemWorker : public RowItemWorker {
public:
    virtual std::string cellNibName() const { return "DateImageListMultiImageCell"; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr&) override { return DateImageListMultiImageCell::cellHeight(); }
};

class DateImageListSingleImageItemWorker : public RowItemWorker {
public:
    virtual std::string cellNibName() const { return "DateImageListSingleImgaeCell"; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr&) override { return DateImageListSingleImgaeCell::cellHeight(); }
};

// --- Selectables

class DateImageListSelectabel : public BaseIconListSelectabel {
public:
    std::int64_t iconCountForItemData(const ItemBaseData& itemData) override;
    bool isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) override;
    bool isSelectableForItemData(const ItemBaseData& itemData) override;
};

// Also refuses a position that holds a placeholder.
class DatePhotosListSelectabel : public DateImageListSelectabel {
public:
    bool isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) override;
};
