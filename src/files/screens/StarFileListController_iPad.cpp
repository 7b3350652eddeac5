#include "files/screens/StarFileListController_iPad.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"

// The tablet row of the starred list: the phone row, whose parts take the tablet's widths.
CV_REGISTER_NIB("FileListCell_StarFile_iPad", [](const std::shared_ptr<platform::Object>& owner) {
    return platform::ui::Nib::load("ShareFileCell_StarFile", owner);
});

StarFileListController_iPad::~StarFileListController_iPad() = default;

void StarFileListController_iPad::viewDidLoad() {
    callSuper(typeid(StarFileListController), "viewDidLoad", [&] { StarFileListController::viewDidLoad(); });
    if (starFiletableView) starFiletableView->setBackgroundColor(platform::Color::clear());
    view()->setBackgroundColor(platform::Color::rgb(244, 245, 247));
}

void StarFileListController_iPad::openFolder(const FilePtr& folder) {
    if (!folder) return;
    auto screen = FileManagerViewController_iPad::initLoadFolderId(folder->fileId, 0);
    screen->setTitle(folder->fileName);
    if (const auto navigation = navigationController()) navigation->pushViewController(screen, true);
}
