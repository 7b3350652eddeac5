#include "files/browser/BaseFileController.h"

#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadManager.h"

CV_REGISTER_CLASS(BaseFileController, "BaseFileController", "KvoBaseController");

using platform::Rect;

namespace {

constexpr unsigned kBaseFileFlexibleSize = 2 | 16;
constexpr double kBaseFileHeaderHeight = 64;

}  // namespace

// The table filling the screen with the pull-to-refresh header above its content, the header
// views over its top, the filter result image and the tool bar (hidden until editing).
CV_REGISTER_NIB("BaseFileController", [](const std::shared_ptr<platform::Object>& owner) {
    const Rect bounds = platform::ui::Screen::main().bounds();
    auto root = std::make_shared<platform::ui::View>(Rect(0, 0, bounds.size.width, bounds.size.height));
    auto table = std::make_shared<platform::ui::TableView>(root->bounds());
    table->setAutoresizingMask(kBaseFileFlexibleSize);
    root->addSubview(table);
    auto header = std::make_shared<DefinePullRefreshHeaderView>(
        Rect(0, -bounds.size.height, bounds.size.width, bounds.size.height));
    table->addSubview(header);
    auto bg = std::make_shared<platform::ui::View>(Rect(0, 0, bounds.size.width, kBaseFileHeaderHeight));
    bg->setBackgroundColor(platform::Color::clear());
    bg->setUserInteractionEnabled(false);
    auto bgContent = std::make_shared<platform::ui::View>(bg->bounds());
    bg->addSubview(bgContent);
    auto filter = std::make_shared<platform::ui::ImageView>();
    filter->setFrame({(bounds.size.width - 100) / 2, 160, 100, 100});
    filter->setHidden(true);
    root->addSubview(filter);
    auto toolbar = std::make_shared<platform::ui::Toolbar>(Rect(0, bounds.size.height - 44, bounds.size.width, 44));
    toolbar->setHidden(true);
    root->addSubview(toolbar);
    if (const auto screen = std::dynamic_pointer_cast<BaseFileController>(owner)) {
        screen->myTableView = table;
        screen->refreshHeaderView = header;
        screen->bgHeaderView = bg;
        screen->bgHeaderContentView = bgContent;
        screen->filterResultImg = filter;
        screen->myToolbar = toolbar;
    }
    return platform::ui::Nib::Objects{root};
});

BaseFileController::BaseFileController(std::string nibName) : KvoBaseController(std::move(nibName)) {}

BaseFileController::~BaseFileController() = default;

void BaseFileController::viewWillAppear(bool animated) {
    KvoBaseController::viewWillAppear(animated);
    if (!isObserving()) addDefaultCenter();
}

void BaseFileController::viewWillDisappear(bool animated) {
    KvoBaseController::viewWillDisappear(animated);
    removeDefaultCenter();
}

void BaseFileController::observe(const char* name, void (BaseFileController::*handler)(const Note&)) {
    observeAs<BaseFileController>(name, handler);
}

void BaseFileController::addDefaultCenter() {
    observe(FSMFolderDidChangeNotification, &BaseFileController::folderDidChangeNotification);
    observe(FSMAddFileNotification, &BaseFileController::addFileNotification);
    observe(FSMRemoveFileNotification, &BaseFileController::removeFileNotification);
    observe(FSMRenameFileNotification, &BaseFileController::renameFileNotification);
    observe(DMDownloadProgressChangedNotification, &BaseFileController::downloadProgressChangedNotification);
    observe(DMDownloadStateChangedNotification, &BaseFileController::downloadStateChangedNotification);
    observe(DMDownloadErrorNotification, &BaseFileController::downloadErrorNotification);
    observe(FSMMoveFileDidFinishedNotification, &BaseFileController::moveFileFinishNotify);
    observe(UMUserLoginDidFinishedNotification, &BaseFileController::loginFinishedNotification);
    observe(FSMCancelFileListNotification, &BaseFileController::cancelFileListNotification);
}

void BaseFileController::removeDefaultCenter() { observers_.clear(); }

void BaseFileController::moveFileFinishNotify(const Note& note) {
    const std::weak_ptr<BaseFileController> weak = std::static_pointer_cast<BaseFileController>(shared_from_this());
    platform::RunLoop::main().post([weak, note] {
        if (const auto self = weak.lock()) self->moveFileDidFinishNotification(note);
    });
}

std::string BaseFileController::formatFileSize(std::int64_t size) { return Util::textForSize(size); }

double BaseFileController::getViewRectHeight() { return view()->bounds().size.height; }
