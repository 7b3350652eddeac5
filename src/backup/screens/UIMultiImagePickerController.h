// The multi-photo picker: a navigation controller over the album list. On tablets an album opens
// a grid of six thumbnails a row where photos are ticked and handed over with "确定"; on phones an
// album opens the upload grid, which queues the upload itself. The picker turns the picked assets
// into info dictionaries (media type, reference URL) for its delegate, the upload starter. Main
// thread; a grid reads its album on a background thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

class PickImageUpload;
class UIMultiImagePickerControllerDelegate;

namespace platform {
class PhotoLibrary;
struct Asset;
struct AssetsGroup;
}  // namespace platform

namespace platform::ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
class Layer;
}  // namespace platform::ui

using PickerAsset = std::shared_ptr<const platform::Asset>;

class UIMultiImagePickerController : public platform::ui::NavigationController {
public:
    UIMultiImagePickerController();
    // As made from its interface description: the bar is styled too.
    static std::shared_ptr<UIMultiImagePickerController> initWithCoder();

    // The popover's size when the starter shows the picker in one.
    static platform::Size contentSizeForViewInPopover() { return {320, 480}; }
    void cancelImagePicker();
    void selectedAssets(const std::vector<PickerAsset>& assets);
    void didReceiveMemoryWarning() override;

    // The upload starter that presented the picker: its delegate and its target folder.
    std::weak_ptr<UIMultiImagePickerControllerDelegate> pickerDelegate;
    std::weak_ptr<PickImageUpload> starter;

private:
    void makeRoot();
};

class LocalAlbumPickerController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
public:
    using Group = std::shared_ptr<const platform::AssetsGroup>;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void selectedAssets(const std::vector<PickerAsset>& assets);
    void reloadTableView();
    void showError();
    void openGroup(const Group& group);

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return 57.0;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

    std::weak_ptr<UIMultiImagePickerController> delegate;
    std::vector<Group> assetGroups;
    std::shared_ptr<platform::PhotoLibrary> library;
    std::shared_ptr<platform::ui::TableView> tableView;
};

class LocalAssetView : public platform::ui::View {
public:
    explicit LocalAssetView(PickerAsset asset);

    bool selected() const;
    void toggleSelection();
    void setHasBackUpTagHidden(bool hidden);
    void layoutSubviews() override;
    // The duration strip of a video.
    static std::shared_ptr<platform::ui::Layer> videoTipLayer(double duration, const platform::Rect& frame);
    // Whole seconds as "m:ss", the minutes modulo 60.
    static std::string timeStringFromSeconds(double seconds);

    PickerAsset asset;
    std::shared_ptr<platform::ui::ImageView> overlay;
    std::shared_ptr<platform::ui::ImageView> hasBackUpTag;

private:
    void createOverlayView();
    void createHasBackTag();
};

class LocalAssetRowCell : public platform::ui::TableViewCell {
public:
    LocalAssetRowCell(std::vector<std::shared_ptr<LocalAssetView>> assets, const std::string& reuseIdentifier);
    void setAssets(std::vector<std::shared_ptr<LocalAssetView>> assets);
    void setGapAndSize(double gap, double size, double startPointX);
    void prepareForReuse() override;
    void layoutSubviews() override;

    std::vector<std::shared_ptr<LocalAssetView>> rowAssets;
    double gap = 0;
    double size = 0;
    double startPointX = 0;
};

class LocalAssetPickerController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
public:
    // The grid for the device: the tablet one on tablets.
    static std::shared_ptr<LocalAssetPickerController> initCluster();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Reads the album newest first (background thread).
    void preparePhotos();
    std::vector<std::shared_ptr<LocalAssetView>> assetsForIndexPath(const platform::ui::IndexPath& indexPath) const;
    double getAssetGap() const { return 4; }
    double getAssetSize() const { return 85; }
    std::size_t getAssetCount() const { return columnCount; }
    double getStartPoint();
    std::shared_ptr<platform::ui::BarButtonItem> createRightBarItem();
    void doneAction();
    std::shared_ptr<platform::ui::Button> createSureBtn();
    void sureAction();
    virtual void updateSetTitle() {}

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return 89.0;
    }

    std::weak_ptr<LocalAlbumPickerController> delegate;
    std::shared_ptr<const platform::AssetsGroup> assetGroup;
    std::vector<std::shared_ptr<LocalAssetView>> assetViews;
    std::size_t columnCount = 4;
    std::shared_ptr<platform::ui::TableView> tableView;
    // Table reloads asked by the reading (tests read it).
    std::size_t readingReloads = 0;

protected:
    virtual void initClusterValues() {}

private:
    bool inWindow_ = false;
    std::shared_ptr<platform::ui::View> sureBar_;
};

class LocalAssetPickerController_iPad : public LocalAssetPickerController {
protected:
    void initClusterValues() override { columnCount = 6; }
};

class AlbumCell_iPad : public platform::ui::TableViewCell {
public:
    AlbumCell_iPad();
    void layoutSubviews() override;

    std::shared_ptr<platform::ui::Label> txtName;
    std::shared_ptr<platform::ui::ImageView> img;
    std::shared_ptr<platform::ui::View> line;
};
