// The list worker of an album's photo grid: one section per shoot day in list order, the photos
// without shoot time under "未知时间", strips of up to four thumbnails with placeholder colours that
// run on across days, and at the front the two rows about photos uploaded into the album. The
// upload rows survive rebuilds of the list. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "photos/timeline/DateImageListWorker.h"
#include "platform/graphics/color.h"

class AddPhotoToAlbumInfo;
class UploadToAlbumSuccessItemData;
class UploadToAlbumTasksItemData;

namespace platform::ui {
class Control;
}

inline constexpr const char* kAlbumUnknownTimeTitle = "未知时间";

// What the album screen hears from its grid. Every operation is optional.
class AlbumDetailListWorkerProtocol {
public:
    virtual ~AlbumDetailListWorkerProtocol() = default;
    virtual void didSelectedPhotoFile(const std::shared_ptr<CARespFile>&) {}
    virtual void didSelectedMoreBtn(const ObjectPtr&) {}
    virtual void didClickRetryUpload(platform::ui::Control*) {}
    virtual void didClickCloseUpload(platform::ui::Control*) {}
    virtual void didClickRefreshUpload(platform::ui::Control*) {}
    virtual void didClickCloseUploadSuccess(platform::ui::Control*) {}
};

class AlbumDetailListWorker : public DateImageListWorker {
public:
    using UploadInfoList = std::vector<std::shared_ptr<AddPhotoToAlbumInfo>>;

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;

    // Groups the records by shoot day in list order; all records without one form one group.
    void rankImageFiles(const SourceList& list);
    // The placeholder colours: entries of four colours, one per thumbnail position.
    virtual std::vector<std::vector<platform::Color>> defColorsArray() const;
    // Such a table from hexadecimal RGB texts.
    static std::vector<std::vector<platform::Color>> colorsFromHex(std::initializer_list<std::array<const char*, 4>> rows);
    // Entry k modulo the table's length.
    std::vector<platform::Color> getColorsWithIndex(std::int64_t k) const;

    void didSelectedPhotoFile(const std::shared_ptr<CARespFile>& file);
    void didSelectedMoreBtn(const ObjectPtr& moreData);

    std::shared_ptr<CARespFile> getPhotoFileForIndex3D(const SelectIndex& index) const { return getFileForIndex3D(index); }
    // The worker data of the row; none out of range.
    ObjectPtr getdataForIndexPath(const IndexPath& indexPath) const;

    // Show, update or remove the upload rows in the current list; the caller reloads the table.
    void setUploadTasksFailList(const UploadInfoList& fails, const UploadInfoList& retrying);
    void setUploadSuccessList(const UploadInfoList& arrived);
    // The height of the upload rows: 0, 60 or 120.
    double stateViewMargin();

    std::weak_ptr<AlbumDetailListWorkerProtocol> albumDetailDelegate;
    bool isShowMore = false;
    std::shared_ptr<UploadToAlbumTasksItemData> curUploadTasksItemData;
    std::weak_ptr<SectionWorkerData> uploadTasksSec;
    std::shared_ptr<UploadToAlbumSuccessItemData> curUploadSuccessItemData;
    std::weak_ptr<SectionWorkerData> uploadSuccessSec;

private:
    // Takes the section out of the current list, wherever it is.
    void removeUploadSection(const std::shared_ptr<SectionWorkerData>& section);
    std::shared_ptr<SectionWorkerData> insertUploadSection(const ItemDataPtr& row);
};
