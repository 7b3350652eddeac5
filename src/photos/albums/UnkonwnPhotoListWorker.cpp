#include "photos/albums/UnkonwnPhotoListWorker.h"

#include "photos/albums/AlbumDetailListRows.h"
#include "photos/albums/UploadToAlbumRows.h"
#include "photos/timeline/DateImageListRows.h"

CV_REGISTER_CLASS(UnkonwnPhotoListWorker, "UnkonwnPhotoListWorker", "AlbumDetailListWorker");

// The day header has no worker: the one group's header gets neither view nor height.
ItemWorkerMap UnkonwnPhotoListWorker::constructItemWorkerMap() {
    return {
        {BaseAutoTypeItemData::getDataType<AlbumDetailListItemData>(), std::make_shared<AlbumDetailListMultiImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<DateImageListSingleImageItemData>(),
         std::make_shared<DateImageListSingleImageItemWorker>()},
        {BaseAutoTypeItemData::getDataType<UploadToAlbumTasksItemData>(), std::make_shared<UploadToAlbumTasksItemWorker>()},
        {BaseAutoTypeItemData::getDataType<UploadToAlbumSuccessItemData>(), std::make_shared<UploadToAlbumSuccessItemWorker>()},
    };
}

std::vector<std::vector<platform::Color>> UnkonwnPhotoListWorker::defColorsArray() const {
    return colorsFromHex({
        {"fdfaf3", "f7f3eb", "faf8f5", "fcf4ee"},
        {"f7f3eb", "faf8f5", "fcf4ee", "fdfaf3"},
    });
}
