// The base of the table-based file screens: the table, the header views and the pull-to-refresh
// header of the layout "BaseFileController", the page counters and selected rows, and the file,
// download and session observers, which exist only while the screen is on screen (registered on
// the first appearance after a disappearance, removed on disappearance). The handlers are empty
// here. The least form of the file browser's base that the table-based screens stand on. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "UI/CommonUI/BaseListController/KvoBaseController.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/index_path.h"

class DefinePullRefreshHeaderView;

namespace platform::ui {
class ImageView;
class TableView;
class Toolbar;
}  // namespace platform::ui

class BaseFileController : public KvoBaseController {
public:
    using Note = platform::Notification;

    explicit BaseFileController(std::string nibName = "BaseFileController");
    ~BaseFileController() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Observers of the file, download and session notifications; a subclass adds its own after
    // these (and removes them with these).
    virtual void addDefaultCenter();
    virtual void removeDefaultCenter();
    bool isObserving() const { return !observers_.empty(); }

    // Handlers; nothing here.
    virtual void folderDidChangeNotification(const Note&) {}
    virtual void addFileNotification(const Note&) {}
    virtual void removeFileNotification(const Note&) {}
    virtual void renameFileNotification(const Note&) {}
    virtual void downloadProgressChangedNotification(const Note&) {}
    virtual void downloadStateChangedNotification(const Note&) {}
    virtual void downloadErrorNotification(const Note&) {}
    virtual void loginFinishedNotification(const Note&) {}
    virtual void cancelFileListNotification(const Note&) {}
    virtual void moveFileDidFinishNotification(const Note&) {}
    // Passes the move result to moveFileDidFinishNotification on the main thread.
    void moveFileFinishNotify(const Note& note);

    // The size as display text.
    static std::string formatFileSize(std::int64_t size);
    // The height the table has.
    double getViewRectHeight();

    std::int64_t currentFolderId = 0;
    std::int64_t currentSFolderId = 0;
    std::int64_t reqPageNum = 1;
    std::int64_t currentPageNum = 1;
    virtual std::int64_t reqPageSize() { return 30; }
    bool reloading = false;
    std::int64_t needPreviewFileId = -1;
    std::vector<platform::ui::IndexPath> selectedIndexPaths;

    // Outlets of the layout.
    std::shared_ptr<platform::ui::TableView> myTableView;
    std::shared_ptr<platform::ui::Toolbar> myToolbar;
    std::shared_ptr<DefinePullRefreshHeaderView> refreshHeaderView;
    std::shared_ptr<platform::ui::View> bgHeaderView;
    std::shared_ptr<platform::ui::View> bgHeaderContentView;
    std::shared_ptr<platform::ui::ImageView> filterResultImg;
    std::shared_ptr<platform::ui::View> fileOperMaskView;

protected:
    // Observes `name` for the screen (held weakly) while it is on screen.
    void observe(const char* name, void (BaseFileController::*handler)(const Note&));
    template <class Screen>
    void observeAs(const char* name, void (Screen::*handler)(const Note&)) {
        const std::weak_ptr<BaseFileController> weak =
            std::static_pointer_cast<BaseFileController>(shared_from_this());
        observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [weak, handler](const Note& note) {
                if (const auto self = std::static_pointer_cast<Screen>(weak.lock())) ((*self).*handler)(note);
            }));
    }

private:
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
