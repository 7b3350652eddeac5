/*
 * Two commands that put questions to the photo service and print the answers, both refusing when
 * nobody is signed in. The album list comes through a callback, which is turned into a blocking
 * wait on the main run loop. The photo folder is asked for again and again until its id is known
 * or the time is up.
 */
#include "app/album_commands.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "platform/foundation/run_loop.h"

namespace host {

namespace {

constexpr double kAlbumAnswerSeconds = 15;

bool albumSignedIn() {
    if (APIUtil::getUserInfo()) return true;
    std::cout << "nobody is signed in: log in first\n";
    return false;
}

void albums(const std::string& argument) {
    if (!argument.empty()) {
        std::cout << "usage: albums\n";
        return;
    }
    if (!albumSignedIn()) return;
    // Shared between the command and the callback. The callback holds its own reference, so an
    // answer arriving after the timeout still has somewhere to go, and the mutex allows it to come
    // on another thread.
    struct Heard {
        std::mutex mutex;
        std::optional<std::pair<AlbumList, std::int64_t>> answer;
    };
    auto heard = std::make_shared<Heard>();
    PhotoServiceCenter::instance().photoAlbumManager()->queryPhotoAlbumList(
        30, true, [heard](std::optional<AlbumList> all, std::optional<AlbumList>, std::optional<CloudAPIError> error) {
            std::lock_guard lock(heard->mutex);
            // A missing list becomes an empty one and a missing error becomes code 0, so the
            // answer is filled in either way and the wait can end.
            heard->answer.emplace(all.value_or(AlbumList{}), error ? error->code : 0);
            platform::RunLoop::main().post([] {});
        });
    const auto answered = [heard] {
        std::lock_guard lock(heard->mutex);
        return heard->answer.has_value();
    };
    if (!platform::RunLoop::main().runUntil(answered, kAlbumAnswerSeconds)) {
        std::cout << "albums: no answer\n";
        return;
    }
    // Held while printing, because list and code refer into the shared answer.
    std::lock_guard lock(heard->mutex);
    const auto& [list, code] = *heard->answer;
    if (code != 0) std::cout << "albums: failed (" << code << ")\n";
    std::cout << list.size() << " album(s)\n";
    for (const auto& album : list)
        std::cout << "  " << album->name << " (" << album->count << " photo(s))" << (album->memo.empty() ? "" : ": ")
                  << album->memo << "\n";
}

void photoFolder(const std::string& argument) {
    if (!argument.empty()) {
        std::cout << "usage: photofolder\n";
        return;
    }
    if (!albumSignedIn()) return;
    auto& hub = PhotoServiceCenter::instance();
    // The first ask of a month starts creating the folder; later asks answer it once made.
    std::int64_t id = hub.getDefaultPhotoFolderId(false);
    // An id of -1 means not known yet. The condition never holds, so each step runs the main loop
    // for its full 0.1 seconds: 15 * 10 = 150 steps, about 15 seconds in all.
    for (int step = 0; id == -1 && step < kAlbumAnswerSeconds * 10; ++step) {
        platform::RunLoop::main().runUntil([] { return false; }, 0.1);
        id = hub.getDefaultPhotoFolderId(false);
    }
    hub.getCloudPhotoAlbumDefaultPath([id](const std::string& name, const std::string& path) {
        if (id == -1)
            std::cout << "photo folder " << name << ": not known yet\n";
        else
            std::cout << "photo folder: " << id << " " << path << "\n";
    });
}

}  // namespace

Command albumsCommand() {
    return {"albums", albums};
}

Command photoFolderCommand() {
    return {"photofolder", photoFolder};
}

}  // namespace host
