// The rows of an album's photo grid: the album strip (up to four thumbnails with placeholder
// colours per position and an optional more button on the last strip of "未知时间") and the album
// day header. The strip cell shows a thumbnail answer only while its view still shows the record
// the answer was asked for. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "photos/timeline/DateImageListRows.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class CARespFile;

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

class AlbumDetailListItemWorkerData : public DateImageListItemWorkerData {
public:
    std::vector<platform::Color> colors;
    std::function<void(const std::shared_ptr<CARespFile>&)> albumDetailActionBlock;
    std::function<void(const ObjectPtr&)> albumDetailMoreActionBlock;
    bool isShowMore = false;
    ObjectPtr moreData;
};

class AlbumDetailListItemData : public DateImageListItemData {
public:
    explicit AlbumDetailListItemData(std::shared_ptr<AlbumDetailListItemWorkerData> data)
        : DateImageListItemData(data), albumWorkerData(std::move(data)) {}
    static std::shared_ptr<AlbumDetailListItemData> initWithItemWorkerData(std::shared_ptr<AlbumDetailListItemWorkerData> data) {
        return std::make_shared<AlbumDetailListItemData>(std::move(data));
    }
    std::shared_ptr<AlbumDetailListItemWorkerData> albumWorkerData;
};

// Four thumbnails side by side with placeholder colours per position and a more button over the
// fourth; a view's tag is its position in `images`.
class AlbumDetailListImageCell : public PhotoStripCell {
public:
    static constexpr double kDesignWidth = 320;
    static constexpr double kDesignHeight = 80;
    // The picture shown for thumbnail data that is not an image.
    static constexpr const char* kUnloadImage = "unload_album_file";

    using PhotoStripCell::PhotoStripCell;

    // Collects the four views and sets them up (called by the interface description).
    void awakeFromNib();
    // Only a list of exactly four colours is taken.
    void setColors(std::vector<platform::Color> list);
    void setIsShowMore(bool show);
    void handleShowMore();
    void moreBtnOnClick();
    void layoutSubviews() override;

    std::shared_ptr<platform::ui::ImageView> firstImageView, secondImageView, thirdImageView, fourthImageView;
    std::shared_ptr<platform::ui::Button> moreBtn;
    std::vector<std::shared_ptr<platform::ui::ImageView>> imageViewArray;
    std::vector<platform::Color> colors;
    std::function<void(const ObjectPtr&)> selectMoreActionBlock;
    bool isShowMore = false;
    ObjectPtr moreData;

protected:
    // The decoded data, else the unload picture.
    void showCloudData(const std::optional<platform::Data>& data, platform::ui::ImageView& view) override;
    void didRefreshStrip() override { handleShowMore(); }
};

class AlbumDetailListMultiImageItemWorker : public RowItemWorker {
public:
    virtual std::string cellNibName() const { return "AlbumDetailListImageCell"; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr& data) override;
    // Measures the strip once: square thumbnails at the screen's width.
    void adjustCellLayout();

    double defaultCellHeight = 0;
    double modifyCellHeight = 0;
    platform::Size coverImageSize{};
};

// The day header on a white background.
class AlbumDetailListHeaderItemWorker : public DateImageListHeaderItemWorker {
public:
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
};
