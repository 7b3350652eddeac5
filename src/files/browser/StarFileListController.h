// The older table-based screen "心标文件": the starred files and folders of the personal space,
// loaded in pages of 30 through the starred-files manager of the file facade. Pull down to
// refresh, scroll past the end for the next page, the heart of a row removes the star; files open
// for viewing and folders as folder screens. Follows deletions, sign-out and sign-in. Row 0 is an
// empty spacer as high as the title bar; row r shows entry r - 1. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/table_view.h"

class CARespFile;
class ShareFileCell_StarFile;

namespace platform::ui {
class ActivityIndicatorView;
class Control;
class Event;
class Label;
}  // namespace platform::ui

class StarFileListController : public KvoBaseController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public PullRefreshHeaderDelegate {
public:
    using FilePtr = std::shared_ptr<CARespFile>;
    using IndexPath = platform::ui::IndexPath;
    using Note = platform::Notification;

    static constexpr const char* kTitle = "心标文件";
    static constexpr const char* kEmptyTip = "没有心标文件";
    static constexpr std::int64_t kPageSize = 30;
    static constexpr const char* kSpacerIdentifier = "StarFileSpacerCell";

    StarFileListController();
    ~StarFileListController() override;

    // --- Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<platform::ui::View> getTitleView() override;
    std::shared_ptr<platform::ui::ScrollView> getObserveScrollView() override;
    // The shared rule: phones portrait, tablets landscape.
    unsigned supportedInterfaceOrientations() const override;

    // --- Answers the tablet variant changes.
    virtual std::string getCellTableViewIdentifier() { return "FileListCell_StarFile"; }
    // Opens a folder row: the folder screen of the folder (system folder 0) pushed on the navigation
    // stack, made by the folder screen factory.
    virtual void openFolder(const FilePtr& folder);
    // Makes the folder screen of a folder id: the file manager screen, whose library (above this
    // one) installs it; none installed: a plain file browser.
    using FolderScreenFactory = std::function<std::shared_ptr<platform::ui::ViewController>(std::int64_t folderId)>;
    static void setFolderScreenFactory(FolderScreenFactory factory);

    // Height of the spacer row: the title bar (64 from system 7 on, else 44).
    static double getFirstCellHeight();
    // Position of the record with that id in starFileLists, or -1.
    std::int64_t indexByFileId(std::int64_t fileId) const;

    // --- Loading.
    void refreshTableViewDataSource();
    // Asks the facade for page `currentPageNum`.
    void requestPage(std::int32_t iconOption);
    void doneLoadingTableViewData(std::int64_t count);
    void setFooterControlView();
    void createRefreshView();

    // --- Results and notifications.
    void getStarFileListResult(const Note& note);
    void cancelStarFileResult(const Note& note);
    void deleteFileDidFinishNotification(const Note& note);
    void logoutFinishedNotification(const Note& note);
    void loginFinishedNotification(const Note& note);
    void favoriteButtonTapped(platform::ui::Control& sender, const platform::ui::Event* event);
    // Pushes the older downloaded-files screen.
    void FavoritedListOldAction();

    // --- Table.
    std::int64_t numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) override;
    void tableViewAccessoryButtonTappedForRowWithIndexPath(platform::ui::TableView& tableView,
                                                           const IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

    // --- Pull-to-refresh.
    void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) override;
    bool pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView&) override { return reloading; }
    std::optional<platform::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) override;

    // --- State.
    std::vector<FilePtr> starFileLists;
    std::shared_ptr<platform::ui::TableView> starFiletableView;
    std::shared_ptr<DefinePullRefreshHeaderView> refreshHeaderView;
    std::shared_ptr<platform::ui::View> loadViewControl;
    std::shared_ptr<platform::ui::ActivityIndicatorView> progressInd;
    std::shared_ptr<platform::ui::Label> foldTipLabel;
    bool reloading = false;
    bool noHasMore = false;
    std::int64_t reqPageSize = kPageSize;
    std::int64_t reqPageNum = 1;
    std::int64_t currentPageNum = 1;
    bool bAddNty() const { return !observers_.empty(); }

protected:
    void updateCell(ShareFileCell_StarFile& cell, const FilePtr& file);
    void loadIconImg(ShareFileCell_StarFile& cell, const FilePtr& file);
    // The page correction after a removal: back one page when the pages asked exceed the list.
    void correctPageAfterRemoval();

private:
    std::shared_ptr<StarFileListController> self();
    // Runs the work now on the main thread, else posts it there without waiting.
    void onMain(std::function<void(StarFileListController&)> work);
    void addNotifications();
    void updateEmptyTip();

    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
