// The device photo list screens. AssetListWorkerViewController reads one library album on a
// background thread, newest first, and shows it by day, the rows appearing every 50 photos while
// the rest is read. MutilSelectAssetListWorkerViewController lets every photo and day be ticked,
// with the selection bar on the main window and an operation bar at the bottom while anything is
// ticked. Main thread, except where a method says otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "backup/screens/AssetListWorker.h"
#include "files/OperDelegate.h"

class CloudFileOperControl;
class FileOper;

namespace platform {
struct AssetsGroup;
class PhotoLibrary;
}  // namespace platform

class AssetListWorkerViewController : public CloudListWorkerViewController {
public:
    static constexpr const char* kNibName = "AssetListWorkerViewController";
    // Rows are shown after every asset whose album index is a multiple of this.
    static constexpr std::size_t kRevealStep = 50;

    AssetListWorkerViewController();
    // The screen made from its interface description; the creator sets assetGroup, then pushes it.
    static std::shared_ptr<AssetListWorkerViewController> initAssetList();

    // Reads the album and fills the list (on a background thread). Subclasses read their own source.
    virtual void preparePhotos();
    // Makes `groups` the list's source and reloads it (main thread).
    void showDayGroups(std::vector<ObjectPtr> groups);

    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    // No pull-to-refresh header: the list is read from the library once.
    std::shared_ptr<platform::ui::ScrollView> refreshableScrollView() override { return nullptr; }
    void reloadData() override;
    std::shared_ptr<platform::ui::View> getTitleView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The library the screen reads through, made on first use and kept; any thread.
    std::shared_ptr<platform::PhotoLibrary> currentAssetsLibrary();
    // Whether the screen's view is in a window now; readable from any thread.
    bool isShownInWindow() const { return shownInWindow_.load(); }

    std::shared_ptr<const platform::AssetsGroup> assetGroup;
    std::shared_ptr<AssetListWorker> assetListWorker;
    bool bInitAsset = false;

protected:
    // Starts preparePhotos on a background thread.
    void startPreparePhotos();

    std::shared_ptr<platform::PhotoLibrary> asetLib;

private:
    std::atomic<bool> shownInWindow_{false};
    std::mutex libraryMutex_;
};

class MutilSelectAssetListWorkerViewController : public AssetListWorkerViewController,
                                                 public SelectUIDelegate,
                                                 public MultiSelectIconListWorkerDelegate,
                                                 public OperDelegate {
public:
    virtual std::shared_ptr<AssetListWorker> createAssetListWorker();
    std::shared_ptr<ListWorker> CreateListWorker() override;
    void reloadData() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<BaseSelectUIController> currentSelectUIController();
    virtual std::shared_ptr<platform::ui::View> getSelectViewParent();
    void showSelectUI(bool show);
    std::shared_ptr<CloudFileOperControl> currentOperController();
    virtual std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() { return {}; }
    virtual double getOperToolHeight() { return 60; }
    void addOperToolView();
    void removeOperToolView();
    // Unticks everything and takes both bars away.
    void onSelectUICancel();
    // The ticked assets, in tick order.
    std::vector<AssetPtr> selectedAssets() const;

    void onSelectUIEvent(std::int64_t event) override;
    void onSelectIconItem(const SelectIndex& icon, bool selected) override;
    void onSelectSection(std::int64_t section, bool selected) override;
    void didSelecteOper(const std::shared_ptr<FileOper>&) override {}

    std::shared_ptr<AssetIconListSelectabel> iconListSelectabel;
    std::shared_ptr<BaseSelectUIController> selectUiCtrl;
    std::shared_ptr<CloudFileOperControl> opCtrl;
    std::weak_ptr<platform::ui::View> opToolView;

private:
    // After a tick: the selection bar on its parent, the operation bar while anything is ticked,
    // the table redrawn.
    void showBarsAfterTick();

    std::shared_ptr<MultiSelectBaseIconListWorker> iconListWorker_;
};
