/*
 * Opens the contact selection screen for a file of the root folder, to pick by telephone or by
 * mail. The command splits its argument into a kind and an optional file name, looks the file up
 * in the cloud, then pushes the matching screen with that file's id. Both waits run the main loop,
 * ten seconds for the listing and five for the push.
 */
#include "app/contact_picker_command.h"
#include "app/screen_commands.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "contacts/screens/SelectContactBaseViewCtr.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"

namespace {

constexpr const char* kPickerUsage = "usage: contactpicker tel|mail [NAME]\n";
constexpr std::int64_t kRootFolder = -11;

// The root folder's file of that name (the first file for an empty name); none when not found.
std::shared_ptr<CARespFile> rootFile(const std::string& name) {
    std::shared_ptr<CARespFile> found;
    bool answered = false;
    CAReqListFile request;
    request.folderId = kRootFolder;
    CAListFilesBlock().listFilesApi(request, [&](std::shared_ptr<CARespListFiles> reply, const CloudAPIError&) {
        // The first match in the reply's order wins, and folders are passed over even when the
        // name fits.
        if (reply && reply->fileList)
            for (const auto& file : *reply->fileList)
                if (!found && file->isFile() && (name.empty() || file->fileName == name)) found = file;
        // Set for an error or an empty reply too, so the wait ends at once and the result is
        // simply null.
        answered = true;
    });
    platform::RunLoop::main().runUntil([&] { return answered; }, 10);
    return found;
}

void openPicker(const std::string& given) {
    std::string argument = given;
    if (host::inTheWay(argument)) return;
    std::istringstream words(argument);
    std::string kind;
    words >> kind;
    std::string name;
    // Takes the rest of the line after the blanks, so a name may hold spaces: "mail my file.txt"
    // gives "mail" and "my file.txt". With nothing after the kind the name stays empty, and the
    // first file is used.
    std::getline(words >> std::ws, name);
    if (kind != "tel" && kind != "mail") {
        std::cout << kPickerUsage;
        return;
    }
    // Checked before the lookup, so that being signed out is not reported as a file not found.
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    const auto file = rootFile(name);
    if (!file) {
        std::cout << "no file " << (name.empty() ? std::string("at all") : "named " + name) << " in the root folder\n";
        return;
    }
    const auto base = Util::rootViewBaseController();
    const auto navigation = base ? base->navigationController() : nullptr;
    if (!navigation) {
        std::cout << "did not open: the selection screen is pushed on the main navigation\n";
        return;
    }
    // One pointer type serves both kinds, since the telephone screen converts to the mail screen's
    // type.
    std::shared_ptr<SelectEmailViewController> screen;
    if (kind == "tel")
        screen = std::make_shared<SelectTelViewController>();
    else
        screen = std::make_shared<SelectEmailViewController>();
    // The id is set before the push, so the screen has its file before it can appear.
    screen->setFileId(file->fileId);
    navigation->pushViewController(screen, false);
    platform::RunLoop::main().runUntil([&] { return navigation->topViewController() == screen; }, 5);
    std::cout << "opened: " << screen->title() << " for " << file->fileName << "\n";
}

}  // namespace

host::Command host::contactPickerCommand() {
    return {"contactpicker", openPicker};
}
