// The album settings: a list of the album's cover (with an edit-cover button), name and
// description and a red "删除相册" button. The name and description rows open their editors, the
// cover button the album's single-photo picker (installed by the album detail screens) and the
// delete button, once confirmed, deletes the album and returns to the navigation root. The rows are
// rebuilt from the album service's shared record each time the screen appears. Main thread only;
// service answers are moved to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class CARespAlbumInfo;
class PhotoAlbumManager;

// The list worker holds the screen weakly through this interface. The screen owns the worker, so a
// strong pointer back would keep both alive for good.
class AlbumSettingListWorkerDelegate {
public:
    virtual ~AlbumSettingListWorkerDelegate() = default;
    virtual void didSelectAlbumItemData(const ObjectPtr& data, const IndexPath& indexPath) = 0;
    virtual void didClickDeleteAlbum() = 0;
    virtual void didClickModifyAlbumCover() = 0;
    virtual double getCurrentTableViewHeitht() = 0;
};

// --- Rows

class AlbumInfoItemWorkerData : public platform::Object {
public:
    // Values for infoType. They start at 1, so a record left at its default of 0 matches none of
    // the three kinds.
    static constexpr std::uint64_t kName = 1, kDescription = 2, kCover = 3;
    std::uint64_t infoType = 0;
    // Empty until set, and calling an empty std::function throws, so test it before the call.
    // Whatever it captures by shared pointer lives at least as long as this record.
    std::function<void()> btnClickBlock;
    // Shared with the other holders of the album, not a copy: a change made to the album elsewhere
    // is seen through this record too.
    std::shared_ptr<CARespAlbumInfo> albumInfo;
    double minHeight = 0;
};

class AlbumInfoItemData : public BaseAutoTypeItemData {
public:
    explicit AlbumInfoItemData(std::shared_ptr<AlbumInfoItemWorkerData> data) : itemWorkerData(std::move(data)) {}
    // Hands out the record itself as a plain object, so the receiver has to cast it back to
    // AlbumInfoItemWorkerData, and a change made there changes this row's data.
    ObjectPtr getItemData() const override { return itemWorkerData; }
    std::shared_ptr<AlbumInfoItemWorkerData> itemWorkerData;
};
// These three add no members. They give the cover, name and description rows distinct types,
// although all of them carry the same record class.
class AlbumCoverItemData : public AlbumInfoItemData { using AlbumInfoItemData::AlbumInfoItemData; };
class AlbumNameItemData : public AlbumInfoItemData { using AlbumInfoItemData::AlbumInfoItemData; };
class AlbumDescriptionItemData : public AlbumInfoItemData { using AlbumInfoItemData::AlbumInfoItemData; };

class AlbumButtonItemWorkerData : public platform::Object {
public:
    std::string btnTitle;
    platform::Color titleColor;
    // Empty by default like the block of the album rows, so the same test before calling applies.
    std::function<void()> btnClickBlock;
};

// Kept apart from AlbumInfoItemData because its record holds a title, a colour and an action but
// no album.
class AlbumSettingDelBtnItemData : public BaseAutoTypeItemData {
public:
    explicit AlbumSettingDelBtnItemData(std::shared_ptr<AlbumButtonItemWorkerData> data) : btndata(std::move(data)) {}
    ObjectPtr getItemData() const override { return btndata; }
    std::shared_ptr<AlbumButtonItemWorkerData> btndata;
};

class AlbumSettingHeaderAndFooterItemWorkerData : public platform::Object {
public:
    // The one thing such a row carries. Its worker fills in no content, so the row amounts to
    // blank space, and a record left at 0 asks for none.
    double itmHeight = 0;
};

class AlbumSettingHeaderAndFooterItemData : public BaseAutoTypeItemData {
public:
    explicit AlbumSettingHeaderAndFooterItemData(std::shared_ptr<AlbumSettingHeaderAndFooterItemWorkerData> data)
        : iwData(std::move(data)) {}
    ObjectPtr getItemData() const override { return iwData; }
    std::shared_ptr<AlbumSettingHeaderAndFooterItemWorkerData> iwData;
};

// Row workers: each loads its cell from the interface description of the cell's name.
class AlbumSettingRowWorker : public RowItemWorker {
public:
    explicit AlbumSettingRowWorker(std::string nibName) : nibName_(std::move(nibName)) {}
    CellPtr newItemView(const IndexPath&) override;
    // The name of the interface description doubles as the reuse identifier. Give each subclass
    // its own name, otherwise cells of different classes would share one identifier.
    std::optional<std::string> itemIdentify() override { return nibName_; }

protected:
    std::string nibName_;
};

class AlbumCoverItemWorker : public AlbumSettingRowWorker {
public:
    AlbumCoverItemWorker() : AlbumSettingRowWorker("AlbumCoverTableViewCell") {}
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr& data) override;

    // These measurements belong to the worker and not to a row, so all cover rows it handles share
    // them.
    double defaultCellHeight = 0;
    double modifyCellHeight = 0;
    platform::Size coverImageSize;
};

class AlbumNameItemWorker : public AlbumSettingRowWorker {
public:
    AlbumNameItemWorker() : AlbumSettingRowWorker("AlbumNameTableViewCell") {}
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    // The height ignores the data, so a long name cannot make the row taller. The description row,
    // in contrast, takes its data into account.
    double heightForItemData(const ObjectPtr&) override { return 49.5; }
};

class AlbumDescriptionItemWorker : public AlbumSettingRowWorker {
public:
    AlbumDescriptionItemWorker() : AlbumSettingRowWorker("AlbumDescriptionTableViewCell") {}
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr& data) override;

    // Zero until assigned, and shared by all rows of this worker, as in the cover worker.
    double defCellHeight = 0;
    platform::Size descripLabeDefalutSize;
    platform::Size albumDescripLabelSize;
};

class AlbumSettingHeaderAndFooterItemWorker : public AlbumSettingRowWorker {
public:
    AlbumSettingHeaderAndFooterItemWorker() : AlbumSettingRowWorker("AlbumSettingHeaderAndFooterCell") {}
    // Left empty on purpose: the base requires a fill step, but a spacing row has nothing to show.
    void updateItem(const ViewPtr&, const ObjectPtr&) override {}
    double heightForItemData(const ObjectPtr& data) override;
};

class AlbumButtonItemWorker : public AlbumSettingRowWorker {
public:
    AlbumButtonItemWorker() : AlbumSettingRowWorker("AlbumSettingButtonCell") {}
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return 49.5; }
};

// Must be owned by a shared_ptr before shared_from_this() is used; a call from the constructor
// would throw std::bad_weak_ptr.
class AlbumSettingListWorker : public BaseListWorker, public std::enable_shared_from_this<AlbumSettingListWorker> {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;

    // Lock it at each use. It yields null once the screen is gone, and also before it has been
    // assigned.
    std::weak_ptr<AlbumSettingListWorkerDelegate> delegate;
    std::shared_ptr<ListWorkerData> curListData;
};

// --- Screen

class AlbumSettingListWorkerViewController : public CloudListWorkerViewController,
                                             public AlbumSettingListWorkerDelegate {
public:
    // (chosen photo record or none, cancelled).
    using CoverSelectBlock = std::function<void(ObjectPtr photo, bool cancelled)>;
    // Presents the album's single-photo picker and returns it; installed by the album detail screens.
    using CoverPickerPopper = std::function<std::shared_ptr<CloudBaseController>(
        const std::shared_ptr<CARespAlbumInfo>& album, CoverSelectBlock select)>;
    // Static, so the installed function is not tied to one screen: it receives the album and the
    // answer callback as arguments each time. This also spares the settings screen from knowing
    // the picker's concrete class.
    static void setCoverPickerPopper(CoverPickerPopper popper);
    // Closes a picker's modal presentation.
    static void disimss(const std::shared_ptr<CloudBaseController>& picker);

    AlbumSettingListWorkerViewController();
    static std::shared_ptr<AlbumSettingListWorkerViewController> initAlbumSetting(std::shared_ptr<CARespAlbumInfo> album);
    // Requests go through it; the photo service hub's album manager when none is set.
    void setPhotoAlbumManager(std::shared_ptr<PhotoAlbumManager> albums) { albums_ = std::move(albums); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    void reloadData() override;
    // The rows describe a single album record, so there is no further page to load and no pull to
    // refresh; the rebuild on appearing takes that role.
    bool canRefreshHeader() override { return false; }
    bool canLoadMore() override { return false; }

    void requestData();
    // This and the next three methods are the delegate side: the worker calls them through its
    // weak pointer.
    void didSelectAlbumItemData(const ObjectPtr& data, const IndexPath& indexPath) override;
    void didClickDeleteAlbum() override;
    void didClickModifyAlbumCover() override;
    double getCurrentTableViewHeitht() override;
    void processModifyPhotoFile(const std::shared_ptr<platform::Object>& photo);
    void handleDelete();

    std::shared_ptr<AlbumSettingListWorker> albumListWorker;
    std::shared_ptr<CARespAlbumInfo> albumInfo;
    // An owning reference to the picker, typed by its base class because the concrete class is
    // known only to the installed function.
    std::shared_ptr<CloudBaseController> albumPhotoSingleSelectCtrl;
    bool dataDidLoad = false;

private:
    std::shared_ptr<PhotoAlbumManager> albumManager();
    // Null is a normal state and stands for the photo service hub's manager, so ask albumManager()
    // for one to use.
    std::shared_ptr<PhotoAlbumManager> albums_;
};
