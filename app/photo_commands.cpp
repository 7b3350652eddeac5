/*
 * Lets a terminal user fill, list, watch and delete from the photo library folder, and shows what
 * the album watcher makes of it. One watcher, made on first use, supplies the library the commands
 * talk to. Its reports and the deletion results are posted to the main run loop as finished lines,
 * so they appear only when that loop turns; this is why the commands end by settling the library.
 * The library folder has to be prepared before the commands are of use.
 */
#include "app/photo_commands.h"

#include <algorithm>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "backup/AssetsLibraryWatcher.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"

namespace {

constexpr double kPhotoSettleSeconds = 10;   // how long a command waits for the library and watcher

std::string photoLibraryFolder() { return platform::fs::join(platform::Sandbox::home(), "Photos"); }

// Splits at white space only and gives quotes no meaning, so a name containing a space cannot be
// given to these commands: "watch My Trip" asks for two albums, "My" and "Trip".
std::vector<std::string> photoWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

const char* groupTypeName(unsigned type) {
    // Compares the whole value, so a combination of several type bits would come out as "unknown".
    switch (type) {
    case platform::AssetsGroup::Library: return "library";
    case platform::AssetsGroup::Album: return "album";
    case platform::AssetsGroup::Event: return "event";
    case platform::AssetsGroup::Faces: return "faces";
    case platform::AssetsGroup::SavedPhotos: return "saved photos";
    case platform::AssetsGroup::PhotoStream: return "photo stream";
    default: return "unknown";
    }
}

// Prints a line on the main thread, in order with the command answers.
void printOnMain(std::string line) {
    // The text is moved into the block because it is printed later, when the caller's string is
    // gone.
    platform::RunLoop::main().post([line = std::move(line)] { std::cout << line << "\n"; });
}

// The watcher's reports, printed as they come.
class HostWatcherReports : public AssetsLibraryWatcherDelegate {
public:
    // The reports build their whole text before posting, so no reference to the watcher's data is
    // kept beyond the call.
    void onDeleteAssetsGroupUrl(const std::string& url, bool watch) override {
        printOnMain("watcher: album deleted: " + url + (watch ? " (was watched)" : ""));
    }
    void onInsertAssetsGroup(const Group& group, bool watch) override {
        // A null group is allowed for here and shown as "(none)".
        printOnMain("watcher: album " + (group ? group->name : std::string("(none)")) + (watch ? ", reading" : ", not watched"));
    }
    void onNewAssetsArray(const std::vector<Asset>& assets, const Group& group) override {
        printOnMain("watcher: " + std::to_string(assets.size()) + " asset(s) of " + group->name);
    }
    void onWatchPrepare() override { printOnMain("watcher: prepared, watching"); }
    void onDefaultWatchGroup(const Group&) override {}
    void onEndChecking() override {}
    void onStartChecking() override {}
};

// Held together so that the delegate lives as long as the watcher that reports to it.
struct HostWatcher {
    std::shared_ptr<AssetsLibraryWatcher> watcher;
    std::shared_ptr<HostWatcherReports> reports;
};

// Made on first use, kept for the program's life.
HostWatcher& hostWatcher() {
    // Allocated and not deleted, so no destructor runs at program end while the library's thread
    // may still be calling back.
    static auto* host = new HostWatcher{AssetsLibraryWatcher::create(), std::make_shared<HostWatcherReports>()};
    host->watcher->delegate = host->reports;
    return *host;
}

// Lets the library's thread finish what it has (and what that queues), then prints what came.
void settlePhotoLibrary() {
    auto& library = *hostWatcher().watcher->assetsLibrary();
    // Each round sends a request behind the work already waiting and turns the main loop until its
    // answer arrives. Work finished in one round may have queued more, which the next round lets
    // through; three rounds reach that many steps and take at most 30 seconds.
    for (int round = 0; round < 3; ++round) {
        // Shared with the callback because the answer may come after this round has given up
        // waiting.
        const auto done = std::make_shared<bool>(false);
        // Given as both the result and the failure callback, since only the fact that an answer
        // came matters. It takes any arguments so that it fits both.
        const auto mark = [done](auto&&...) { platform::RunLoop::main().post([done] { *done = true; }); };
        library.groupForURL("assets-library://group/?id=", mark, mark);
        platform::RunLoop::main().runUntil([done] { return *done; }, kPhotoSettleSeconds);
    }
    // Prints the report lines posted meanwhile, so they come before the notice about deletions
    // below.
    platform::RunLoop::main().runUntilIdle();
    for (const auto count : platform::PhotoLibrary::pendingDeletions())
        std::cout << "a deletion of " << count << " photo(s) waits for an answer: photos confirm yes|no\n";
}

// Makes the enumeration synchronous by blocking in get(). The main loop does not turn meanwhile,
// so the callbacks must not depend on it, or this would hang. The blocking is also what lets them
// hold `answer` by reference.
std::vector<std::shared_ptr<const platform::AssetsGroup>> allGroups() {
    std::promise<std::vector<std::shared_ptr<const platform::AssetsGroup>>> answer;
    auto groups = std::make_shared<std::vector<std::shared_ptr<const platform::AssetsGroup>>>();
    hostWatcher().watcher->assetsLibrary()->enumerateGroupsWithTypes(
        ~0u,
        [&answer, groups](std::shared_ptr<const platform::AssetsGroup> group, bool*) {
            // The enumeration passes one group at a time and a null group at the end, and that
            // null completes the answer. The promise can be set only once: either here or by the
            // failure callback.
            if (group)
                groups->push_back(std::move(group));
            else
                answer.set_value(*groups);
        },
        [&answer](const platform::Error& error) {
            std::cout << "the photo library refused: " << error.localizedDescription() << "\n";
            // After a refusal callers receive an empty list and carry on as with a library that
            // has no groups.
            answer.set_value({});
        });
    return answer.get_future().get();
}

std::string relativeName(const platform::Asset& asset) {
    // The closing slash keeps a sibling such as "Photos2" from matching; "Photos/Trip/a.jpg" is
    // shown as "Trip/a.jpg". These are also the names that deletePhotos compares with.
    const std::string folder = photoLibraryFolder() + "/";
    const std::string& path = asset.defaultRepresentation->path;
    return path.starts_with(folder) ? path.substr(folder.size()) : path;
}

void listPhotos() {
    for (const auto& group : allGroups()) {
        std::cout << group->name << " (" << groupTypeName(group->type) << ", " << group->assets.size()
                  << " asset(s)): " << group->url << "\n";
        if (group->type == platform::AssetsGroup::Library) continue;   // the same as the saved photos
        for (const auto& asset : group->assets) std::cout << "  " << relativeName(*asset) << ": " << asset->url << "\n";
    }
    settlePhotoLibrary();
}

void answerDeletion(const std::vector<std::string>& words) {
    // The first word is "confirm" itself, so exactly two words are expected. Anything but a plain
    // yes or no leaves the deletion waiting.
    if (words.size() != 2 || (words[1] != "yes" && words[1] != "no")) {
        std::cout << "usage: photos confirm yes|no\n";
        return;
    }
    if (!platform::PhotoLibrary::answerPendingDeletion(words[1] == "yes")) {
        std::cout << "no deletion waits for an answer\n";
        return;
    }
    std::cout << (words[1] == "yes" ? "deletion allowed\n" : "deletion declined\n");
    // The answer sets the held deletion going again, and its result line is printed during this
    // call.
    settlePhotoLibrary();
}

// Watches the named albums (by name) and scans them.
void watchAlbums(const std::vector<std::string>& names) {
    std::vector<std::string> urls;
    const auto groups = allGroups();
    // All names are resolved before the watcher is touched, so a single unknown name leaves the
    // watched set as it was. If two groups share a name, the first is taken.
    for (const auto& name : names) {
        const auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g->name == name; });
        if (it == groups.end()) {
            std::cout << "no album is named " << name << "\n";
            return;
        }
        urls.push_back((*it)->url);
    }
    auto& watcher = *hostWatcher().watcher;
    // The albums are set first, then watching starts, and the scan is asked for only after waiting
    // for the Watching state.
    watcher.ChangeAssetsGroupsWithUrls(urls);
    watcher.StartWatch();
    platform::RunLoop::main().runUntil([&] { return watcher.watchState() == AssetsLibraryWatcher::Watching; },
                                       kPhotoSettleSeconds);
    settlePhotoLibrary();
    // StartScan is called while this line is being put together, and ", scanning" appears only if
    // it returns true. The settling afterwards is for the reports of that scan.
    std::cout << "watching " << urls.size() << " album(s)" << (watcher.StartScan() ? ", scanning" : "") << "\n";
    settlePhotoLibrary();
}

// Asks the watcher to delete the named photos ("name" or "album/name").
void deletePhotos(const std::vector<std::string>& names) {
    std::vector<std::string> urls;
    const auto groups = allGroups();
    // Only the saved photos group is searched, because a photo may be listed in an album as well
    // and would then be added twice. A name that matches nothing is passed over without a message.
    for (const auto& name : names)
        for (const auto& group : groups)
            if (group->type == platform::AssetsGroup::SavedPhotos)
                for (const auto& asset : group->assets)
                    if (relativeName(*asset) == name) urls.push_back(asset->url);
    // The result may come long after this function has returned, for instance once the user has
    // confirmed, so the callback captures nothing from here.
    hostWatcher().watcher->deleteLocalAssets(urls, [](bool success, const std::optional<platform::Error>& error) {
        printOnMain(std::string("deletion: ") + (success ? "done" : "failed") +
                    (error ? ": " + error->localizedDescription() : std::string()));
    });
    // If the deletion needs an answer, this is where the user is told to give one.
    settlePhotoLibrary();
}

void photosCommand(const std::string& argument) {
    const auto words = photoWords(argument);
    if (words.empty()) {
        listPhotos();
    } else if (words[0] == "confirm") {
        answerDeletion(words);
    } else if (words[0] == "watch" && words.size() > 1) {
        watchAlbums({words.begin() + 1, words.end()});
    } else if (words[0] == "delete" && words.size() > 1) {
        deletePhotos({words.begin() + 1, words.end()});
    } else {
        std::cout << "usage: photos [confirm yes|no | watch ALBUM... | delete NAME...]\n";
    }
}

void importCommand(const std::string& argument) {
    const auto words = photoWords(argument);
    if (words.empty() || words.size() > 2) {
        std::cout << "usage: import FILE|FOLDER [ALBUM]\n";
        return;
    }
    platform::Error error;
    // Whether the path is a directory decides between importing many photos and importing one. In
    // both cases a missing album is passed on as an empty name, and an empty result means `error`
    // holds the reason.
    if (platform::fs::isDirectory(words[0])) {
        const auto urls = platform::PhotoLibrary::importFolder(photoLibraryFolder(), words[0], words.size() > 1 ? words[1] : "", &error);
        if (urls)
            std::cout << "imported: " << urls->size() << " photos from " << words[0] << "\n";
        else
            std::cout << "not imported: " << error.localizedDescription() << "\n";
        // Gives the library and the watcher time to notice the new files, so that their reports
        // follow the import's own line.
        settlePhotoLibrary();
        return;
    }
    const auto url =
        platform::PhotoLibrary::importPhoto(photoLibraryFolder(), words[0], words.size() > 1 ? words[1] : "", &error);
    if (url)
        std::cout << "imported: " << platform::fs::lastComponent(words[0]) << " as " << *url << "\n";
    else
        std::cout << "not imported: " << error.localizedDescription() << "\n";
    settlePhotoLibrary();
}

void unimportCommand(const std::string& argument) {
    const auto words = photoWords(argument);
    if (words.size() != 1) {
        std::cout << "usage: unimport NAME\n";
        return;
    }
    platform::Error error;
    if (platform::PhotoLibrary::removeItem(photoLibraryFolder(), words[0], &error))
        std::cout << "removed: " << words[0] << "\n";
    else
        std::cout << "not removed: " << error.localizedDescription() << "\n";
    settlePhotoLibrary();
}

}  // namespace

// Has to run before the commands are used: imports go to this folder, and the names of listed
// photos are cut relative to it. The folder is created first, so that it is there when the library
// is pointed at it.
void host::preparePhotoLibrary() {
    platform::fs::createDirectory(photoLibraryFolder());
    platform::PhotoLibrary::setDeviceFolder(photoLibraryFolder());
}

std::vector<host::Command> host::photoCommands() {
    return {{"photos", photosCommand}, {"import", importCommand}, {"unimport", unimportCommand}};
}
