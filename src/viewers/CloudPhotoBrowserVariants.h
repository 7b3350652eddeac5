// The photo viewers opened from particular places: without operations, for shares, for the photo
// timeline's day list, for one cloud album and for the photos without a shooting time.
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/value.h"
#include "viewers/CloudPhotoBrowser.h"
#include "viewers/ViewerAlbumScreens.h"

class CARespAlbumInfo;
class CARespPhotoFile;

using CloudPhotoFileList = std::vector<std::shared_ptr<CARespPhotoFile>>;

// The album screen told to reload after a change made in the viewer.
class AlbumDetailSholdReloadProtocol {
public:
    virtual ~AlbumDetailSholdReloadProtocol() = default;
    virtual void setShouldReload(bool reload) = 0;
};

// No operations; the original of each page is fetched as soon as its title is set.
class NoToolCloudPhotoBrowser : public CloudPhotoBrowser {
public:
    using CloudPhotoBrowser::CloudPhotoBrowser;
    void viewWillAppear(bool animated) override;
    void addOperToolView() override {}
    std::shared_ptr<platform::ui::Toolbar> createToolbar() override { return nullptr; }
    void updateTitle() override;
};

// Only save to the photo album and original image.
class ShareManger_CloudPhotoBrowser : public CloudPhotoBrowser {
public:
    using CloudPhotoBrowser::CloudPhotoBrowser;
    void viewWillAppear(bool animated) override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> getToolBarItems() override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
};

// The day list of the timeline: adds "添加至相册"; deletes through the cloud photo service.
class CloudAlbumBrowser : public CloudPhotoBrowser {
public:
    using CloudPhotoBrowser::CloudPhotoBrowser;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void deleteOriginImg() override;
    void addPhotoToAlbum();
    // Takes the photo of that very record out; the viewer leaves when none is left.
    void handleDeletePhotoFile(const std::shared_ptr<CARespFile>& file);
};

// The photos of one cloud album.
class AlbumPhotoBrowser : public CloudPhotoBrowser, public PhotoSetDateMaskViewDelegate {
public:
    using CloudPhotoBrowser::CloudPhotoBrowser;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void showSetDateView();
    void setPhotoDate(platform::Date date) override;
    // The photos without a shooting time first, then those with one.
    void handleHaveTimePhotoList(const CloudPhotoFileList& haveTime, const CloudPhotoFileList& noTime);
    void reloadDataWithList(const CloudPhotoFileList& list);

    std::shared_ptr<CARespAlbumInfo> albumInfo;
    std::weak_ptr<AlbumDetailSholdReloadProtocol> shouldReloadDelegate;
    std::shared_ptr<MaskLayerInfoViewController> photoSetDateView;

private:
    void setAsCover(const std::shared_ptr<CARespPhotoFile>& file);
    void removeFromAlbum(const std::shared_ptr<CARespPhotoFile>& file);
    void moveToOtherAlbum(const std::shared_ptr<CARespPhotoFile>& file);
    void tellShouldReload();
};

// The photos without a shooting time.
class NoTimePhotoBrowser : public CloudPhotoBrowser, public PhotoSetDateMaskViewDelegate {
public:
    using CloudPhotoBrowser::CloudPhotoBrowser;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void addPhotoToAlbum();
    void showSetDateView();
    void setPhotoDate(platform::Date date) override;
    void handleHaveTimePhotoList(const CloudPhotoFileList& haveTime, const CloudPhotoFileList& noTime);
    void reloadDataWithList(const CloudPhotoFileList& list);

    std::shared_ptr<MaskLayerInfoViewController> photoSetDateView;

private:
    void deleteFromCloud(const std::shared_ptr<CARespPhotoFile>& file);
};

