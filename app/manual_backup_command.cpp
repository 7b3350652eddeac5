/*
 * Turns the answers of the manual backup service, which arrive through callbacks on its own queue,
 * into plain return values for a text command. Each question makes a shared, empty optional; the
 * callback posts the value to the main run loop, and the caller turns that loop until the optional
 * is filled or the time is up. The optional is therefore written and read on the main thread alone
 * and needs no lock. Moves between lists first look the photo up by name among those not backed
 * up, then print the lists the service answers with.
 */
#include "app/manual_backup_command.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backup/PhotoManualBackupService.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/run_loop.h"
#include "storage/Util.h"

namespace {

// Long enough for a query that waits for the library's preparation (3 s retries) on the clock.
constexpr double kManualAnswerSeconds = 30;

using ManualLists = std::array<PhotoManualBackupService::InformationList, 5>;

// Any state other than the two named ones is shown as "stopped".
const char* manualStateName(std::int64_t state) {
    switch (state) {
    case PhotoManualBackupService::BackingUp: return "backing up";
    case PhotoManualBackupService::Waiting: return "waiting";
    default: return "stopped";
    }
}

// Runs the main loop until `answer` is set (answers come on the service's queue and are moved here).
template <class T>
bool manualAwait(const std::shared_ptr<std::optional<T>>& answer) {
    // A false result means only that no answer came in time. The callback holds its own reference
    // to the optional, so a late answer still has a valid place to go.
    return platform::RunLoop::main().runUntil([&] { return answer->has_value(); }, kManualAnswerSeconds);
}

// The order of the five lists is relied on by index elsewhere: 0 not backed up, 1 pending, 2
// later, 3 back up, 4 delete.
PhotoManualBackupService::ListsBlock manualListsTo(const std::shared_ptr<std::optional<ManualLists>>& answer) {
    return [answer](const auto& unBackup, const auto& pending, const auto& wait, const auto& shouldBackup, const auto& shouldDelete) {
        // Copied here, on the service's queue, because the posted block runs later, when the
        // references passed to this callback may no longer be valid.
        ManualLists lists{unBackup, pending, wait, shouldBackup, shouldDelete};
        platform::RunLoop::main().post([answer, lists = std::move(lists)] { *answer = lists; });
    };
}

std::optional<ManualLists> manualQuery() {
    const auto answer = std::make_shared<std::optional<ManualLists>>();
    PhotoManualBackupService::instance().queryPhotoBackupList(manualListsTo(answer), true);
    if (!manualAwait(answer)) return std::nullopt;
    return *answer;
}

std::int64_t manualState() {
    const auto answer = std::make_shared<std::optional<std::int64_t>>();
    PhotoManualBackupService::instance().getBackupState(
        [answer](std::int64_t state) { platform::RunLoop::main().post([answer, state] { *answer = state; }); });
    manualAwait(answer);
    // Without an answer in time the state is given as stopped, so callers cannot tell the two
    // apart.
    return answer->value_or(PhotoManualBackupService::Stopped);
}

void manualPrint(const ManualLists& lists) {
    // The state is asked for here, after the lists were fetched, so this can wait again and the
    // two may be from slightly different moments.
    std::cout << "manual backup: " << manualStateName(manualState()) << "; not backed up " << lists[0].size()
              << ", pending " << lists[1].size() << ", later " << lists[2].size() << ", back up " << lists[3].size()
              << ", delete " << lists[4].size() << "\n";
}

// The photo's name in the library folder ("name" or "album/name").
std::string manualPhotoName(const PhotoManualBackupService::Information& record) {
    // The slash at the end makes only whole folder names match. With the folder "/h/Photos/",
    // "/h/Photos/Trip/a.jpg" becomes "Trip/a.jpg", while a path outside it is kept whole. A record
    // without a file gives an empty name, which matches nothing, as manualCommand does not pass an
    // empty one on.
    const std::string folder = platform::PhotoLibrary::deviceFolder() + "/";
    if (!record || !record->asset || !record->asset->defaultRepresentation) return {};
    const std::string& path = record->asset->defaultRepresentation->path;
    return path.starts_with(folder) ? path.substr(folder.size()) : path;
}

void manualMove(const std::string& verb, const std::string& name) {
    const auto lists = manualQuery();
    if (!lists) {
        std::cout << "manual backup: the photo list has not answered yet\n";
        return;
    }
    PhotoManualBackupService::Information found;
    // The search does not stop at the first match, so if several records share a name the last one
    // is moved.
    for (const auto& record : (*lists)[0])   // every photo not backed up
        if (manualPhotoName(record) == name) found = record;
    if (!found) {
        std::cout << "no photo to back up is named " << name << "\n";
        return;
    }
    auto& service = PhotoManualBackupService::instance();
    const auto answer = std::make_shared<std::optional<ManualLists>>();
    // manualCommand lets only these four verbs through. A verb added there but not here would send
    // no request, and the wait below would run its full time.
    if (verb == "back") service.toBackupAssets({found}, manualListsTo(answer));
    if (verb == "later") service.toWaitWithAsset({found}, manualListsTo(answer));
    if (verb == "pending") service.toProcessAsset({found}, manualListsTo(answer));
    if (verb == "delete") service.toRemoveAsset({found}, manualListsTo(answer));
    // The request is not withdrawn when the time is up; the service may still carry it out.
    if (!manualAwait(answer)) {
        std::cout << "manual backup: no answer yet\n";
        return;
    }
    std::cout << "moved: " << name << " (" << verb << ")\n";
    manualPrint(**answer);
}

void manualStartStop(bool start) {
    const auto answer = std::make_shared<std::optional<std::int64_t>>();
    const auto block = [answer](std::int64_t state) { platform::RunLoop::main().post([answer, state] { *answer = state; }); };
    auto& service = PhotoManualBackupService::instance();
    if (start) {
        service.startBackup(block);
    } else {
        service.stopBackup(block);
    }
    manualAwait(answer);
    // Prints the state the service answered with, not the one asked for, so "start" can well print
    // "waiting".
    std::cout << "manual backup: " << manualStateName(answer->value_or(PhotoManualBackupService::Stopped)) << "\n";
}

void manualCommand(const std::string& argument) {
    std::istringstream in(argument);
    std::string verb, name;
    in >> verb;
    // The rest of the line is taken as one name, so it may contain spaces: "back Trip/my
    // photo.jpg" gives the verb "back" and the name "Trip/my photo.jpg". With nothing after the
    // verb the name stays empty.
    std::getline(in >> std::ws, name);
    if (!Util::userTag()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    if (verb.empty()) {
        const auto lists = manualQuery();
        if (!lists) {
            std::cout << "manual backup: the photo list has not answered yet\n";
            return;
        }
        manualPrint(*lists);
    } else if ((verb == "back" || verb == "later" || verb == "pending" || verb == "delete") && !name.empty()) {
        manualMove(verb, name);
    } else if ((verb == "start" || verb == "stop") && name.empty()) {
        manualStartStop(verb == "start");
    } else {
        std::cout << "usage: manual [back|later|pending|delete NAME | start|stop]\n";
    }
}

}  // namespace

std::size_t host::manualChosenNotBackedUp() {
    // The state is asked first, so that the lists are not fetched when no backup is running.
    if (!Util::userTag() || manualState() != PhotoManualBackupService::BackingUp) return 0;
    const auto lists = manualQuery();
    if (!lists) return 0;
    std::size_t count = 0;
    // Counts the overlap of two lists: with a, b and c chosen and b, c and d not backed up, the
    // result is 2. Each chosen record is searched for through the whole other list.
    for (const auto& chosen : (*lists)[3])
        if (std::find((*lists)[0].begin(), (*lists)[0].end(), chosen) != (*lists)[0].end()) ++count;
    return count;
}

host::Command host::manualBackupCommand() {
    return {"manual", manualCommand};
}
