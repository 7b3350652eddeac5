#include "app/set_date_command.h"

#include "app/image_list_command.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "photos/timeline/PhotoSetDateListWorkerViewController.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"

namespace host {

namespace {

constexpr double kSetDateGridSeconds = 15;

void openSetDateGrid(const std::string& argument) {
    std::int64_t folder = PhotoSetDateListWorkerViewController::kAllImagesFolderId;
    std::int64_t systemFolder = PhotoSetDateListWorkerViewController::kImageSystemFolderId;
    if (!readFolderArgument(argument, "usage: setdate [FOLDER-ID]", folder, systemFolder)) return;
    auto screen = PhotoSetDateListWorkerViewController::initLoadFolderId(folder, systemFolder);
    if (!presentClosable(screen)) return;
    platform::RunLoop::main().runUntil([&] { return screen->view()->window() && !screen->reloading; },
                                       kSetDateGridSeconds);
    std::cout << "shoot-time grid of folder " << folder << ": " << screen->dataListSource.size() << " photos\n";
}

}  // namespace

Command setDateCommand() {
    return {"setdate", openSetDateGrid};
}

}  // namespace host
