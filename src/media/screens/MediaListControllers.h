// The older media lists on the table-based folder screen: the paged media list of a media system
// folder (every sub-folder included) with a spacer first row and the empty-list tip, and its
// variants for videos with a sort bar, images (opening the photo viewer), music and documents.
// Each visit starts from the first page. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/browser/FileBrowserController.h"

class SortFileListDelegate;

class VideoPlayController : public FileBrowserController {
public:
    using FileBrowserController::FileBrowserController;
    static std::shared_ptr<VideoPlayController> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    double getFirstCellHeight() override;
    bool adjustTitleStateWhileScrolling() override { return false; }
    std::shared_ptr<platform::ui::View> getHeaderViewParent() override;
    bool loadListRecursive() override { return true; }
    virtual std::string getEmptyTip() { return "没有视频文件"; }
    void setDataArray(const FileList& list) override;
    using FileBrowserController::updateCell;
    void updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) override;
    // A cached media list that is not a whole number of pages is reloaded from the page after the
    // last whole one.
    void reloadFolder(bool force) override;
    // Only results of this folder in a media system folder (below -10000).
    void folderDidChangeNotification(const Note& note) override;
};

class VideoListController : public FileBrowserController {
public:
    using FileBrowserController::FileBrowserController;
    void viewDidLoad() override;
    bool loadListRecursive() override { return true; }
    BarItems toolbarNormalItems() override;
    // "名称" sorts by name; the other segments are the base's.
    void segmentItemSelected(std::int64_t index) override;
    // The row's file and those after it go to the media player manager.
    void openPreviewWithIndexPath(const IndexPath& indexPath) override;

private:
    std::shared_ptr<SortFileListDelegate> sortDelegate_;
};

class ImagePlayController : public VideoPlayController {
public:
    using VideoPlayController::VideoPlayController;
    void viewDidLoad() override;
    // The base's next page, then the page after it.
    void moreloadTableViewDataSource() override;
    // An image opens the photo viewer on the list's images; other rows do nothing.
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) override;
};

class MusicListController : public VideoPlayController {
public:
    using VideoPlayController::VideoPlayController;
    ~MusicListController() override;
    std::string getEmptyTip() override { return "没有音乐文件"; }
    void setCurrentFile(FilePtr file) { currentFile = std::move(file); }
    void addAudioPlayNotify();
    void removeAudioNotify();

    FilePtr currentFile;

private:
    std::shared_ptr<platform::NotificationCenter::Token> audioObserver_;
};

class DocumentListController : public VideoPlayController {
public:
    using VideoPlayController::VideoPlayController;
    std::string getEmptyTip() override { return "没有文档文件"; }
};

class DocumentListController_iPad : public DocumentListController {
public:
    using DocumentListController::DocumentListController;
    void viewDidLoad() override;
    std::string cellIdentifierAndNibName() override { return "FileListCell_iPad"; }
};
