// The album grid of the albums page: two albums to a row, each with its cover, name and photo
// count, the rows coloured by a fixed cycle of three colour pairs. The list worker turns the album
// records into one section of such rows and forwards a tapped album to its delegate. A cover that
// arrives late is shown only while its cell still shows the album it was asked for. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "photos/timeline/DateImageListRows.h"
#include "photos/timeline/DateImageListWorker.h"
#include "platform/graphics/color.h"

class CARespAlbumInfo;
class LocalThumbnailManager;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class AlbumCoverListWorkerProtocol {
public:
    virtual ~AlbumCoverListWorkerProtocol() = default;
    // Optional: a tapped album; nothing by default.
    virtual void didSelectedAlbum(const std::shared_ptr<CARespAlbumInfo>&) {}
};

class AlbumCoverListItemWorkerData : public DateImageListItemWorkerData {
public:
    std::vector<std::int64_t> photoCounts;
    std::vector<std::string> titles;
    std::vector<platform::Color> colors;   // left and right cover
    std::function<void(const std::shared_ptr<CARespAlbumInfo>&)> albumCoverActionBlock;
};

class AlbumCoverListItemData : public BaseAutoTypeItemData {
public:
    explicit AlbumCoverListItemData(std::shared_ptr<AlbumCoverListItemWorkerData> data)
        : multiImageitemWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return multiImageitemWorkerData; }
    std::shared_ptr<AlbumCoverListItemWorkerData> multiImageitemWorkerData;
};

// One row: a left and a right album slot (cover, name, "- n -" count).
class AlbumCoverListImageCell : public platform::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;
    // (main screen width − 1) × 0.5 + 1, computed once; 160 when that gives 0.
    static double cellHeight();

    // Collects the slot views and sets them up (called by the interface description).
    void awakeFromNib();
    void setImages(std::vector<ObjectPtr> albums);
    void refreshWithImages();
    void setPhotoCounts(const std::vector<std::int64_t>& counts);
    void setTitles(const std::vector<std::string>& titles);
    void setColors(const std::vector<platform::Color>& colors);
    // Shows the image in the view while its slot still shows `album`.
    void setImageData(platform::Image image, const std::shared_ptr<platform::ui::ImageView>& view,
                      const std::shared_ptr<CARespAlbumInfo>& album);
    void tapOnImageView(std::int64_t tag);
    void prepareForReuse() override;
    const std::shared_ptr<LocalThumbnailManager>& locThumbManager();

    std::vector<ObjectPtr> images;
    std::vector<std::int64_t> photoCounts;
    std::vector<std::string> titles;
    std::vector<platform::Color> colors;
    std::function<void(const std::shared_ptr<CARespAlbumInfo>&)> selectActionBlock;

    std::shared_ptr<platform::ui::ImageView> firstImageView, secondImageView;
    std::weak_ptr<platform::ui::View> firstCoverView, secondCoverView;
    std::weak_ptr<platform::ui::Label> firstTitleView, secondTitleView;
    std::weak_ptr<platform::ui::Label> firstCoverTipView, secondCoverTipView;
    std::vector<std::shared_ptr<platform::ui::ImageView>> imageViewArray;
    std::vector<std::shared_ptr<platform::ui::View>> coverViewArray;
    std::vector<std::shared_ptr<platform::ui::Label>> titleViewArray;
    std::vector<std::shared_ptr<platform::ui::Label>> tipViewArray;

private:
    std::shared_ptr<LocalThumbnailManager> locThumbManager_;
    std::vector<std::shared_ptr<CARespAlbumInfo>> shownAlbums_{nullptr, nullptr};
};

class AlbumCoverListMultiImageItemWorker : public DateImageListMultiImageItemWorker {
public:
    std::string cellNibName() const override { return "AlbumCoverListImageCell"; }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return AlbumCoverListImageCell::cellHeight(); }
};

class AlbumCoverListWorker : public DateImageListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;

    // One group, under today's date, holding every album in list order.
    void rankAlbums(const SourceList& list);
    static std::vector<std::vector<ObjectPtr>> constructAlbumCellData(const std::vector<ObjectPtr>& albums);
    static std::vector<std::vector<std::int64_t>> constructCellPhotoCountData(const std::vector<ObjectPtr>& albums);
    static std::vector<std::vector<std::string>> constructCellPhotoTitleData(const std::vector<ObjectPtr>& albums);
    // Pair (index mod 3) of defColorsArray().
    static std::vector<platform::Color> getColorsWithIndex(std::size_t index);
    static std::vector<std::vector<platform::Color>> defColorsArray();
    void didSelectedAlbum(const std::shared_ptr<CARespAlbumInfo>& album);

    std::weak_ptr<AlbumCoverListWorkerProtocol> albumCoverDelegate;
};

// Which album slots take part in selection mode.
class AlbumCoverListSelectabel : public DateImageListSelectabel {
public:
    std::int64_t iconCountForItemData(const ItemBaseData& itemData) override;
    bool isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) override;
    bool isSelectableForItemData(const ItemBaseData& itemData) override;
};
