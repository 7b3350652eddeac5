/*
 * Derives the folder trail from a navigation stack and joins it into a path.
 * FolderTracker::getFolderStack goes down from the top screen until a registered class name stops
 * it, then hands the screens above, bottom first, to the tracker that class chose. If nothing
 * stops the walk, a main screen at the bottom is asked about its current tab, and
 * OtherFolderTracker is the last resort. Trackers are made anew for each call, so the registry is
 * the only state kept between calls.
 */
#include "files/screens/FolderTracker.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/screens/CloudRootViewController.h"
#include "platform/ui/navigation_controller.h"
#include "shell/base/SlidingMenuViewController.h"
#include "shell/tabs/TabBaseController.h"

namespace {

std::shared_ptr<CARespFile> folderTrackerRecord(std::int64_t fileId, std::string name) {
    auto record = std::make_shared<CARespFile>();
    record->fileId = fileId;
    record->fileName = std::move(name);
    return record;
}

FolderTrackerRecords folderTrackerListRecords(const FolderTrackerScreens& screens) {
    FolderTrackerRecords records;
    for (const auto& screen : screens)
        if (const auto list = std::dynamic_pointer_cast<FileListWorkerViewController>(screen))
            records.push_back(folderTrackerRecord(list->currentFolderId, list->title()));
    return records;
}

// The tracker of the tab the phone main screen shows, or none.
std::unique_ptr<FolderTrackerProtocol> folderTrackerForMainScreen(const platform::ui::ViewController& screen) {
    const auto* main = dynamic_cast<const SlidingMenuViewController*>(&screen);
    // Each step gives null when the one before it did, so the single test of tab also covers a
    // screen of another type and a missing tab holder.
    const auto holder = main ? std::dynamic_pointer_cast<TabHolder>(main->rightMenuViewController) : nullptr;
    const auto tab = holder ? holder->currentTab() : nullptr;
    if (!tab) return nullptr;
    if (const auto cloud = std::dynamic_pointer_cast<CloudRootViewController>(tab)) {
        // The cloud tab counts only while its root file list is the current page; on another page
        // the caller falls back to OtherFolderTracker.
        if (std::dynamic_pointer_cast<MainFileListWorkerViewController>(cloud->curController()))
            return std::make_unique<CloudFolderTracker>();
        return nullptr;
    }
    if (const auto* maker = FolderTracker::instance().tracker(tab->className())) return (*maker)();
    return nullptr;
}

}  // namespace

FolderTrackerRecords CloudFolderTracker::getFolderStack(const FolderTrackerScreens& screens) {
    // The root list lives inside the tab, not on the stack, so its record is put in by hand: lists
    // 5 and 9 above the main screen give -11, 5, 9.
    FolderTrackerRecords records{FolderTracker::rootRecord()};
    for (auto& record : folderTrackerListRecords(screens)) records.push_back(std::move(record));
    return records;
}

FolderTrackerRecords OtherFolderTracker::getFolderStack(const FolderTrackerScreens& screens) {
    auto records = folderTrackerListRecords(screens);
    if (records.empty()) records.push_back(FolderTracker::rootRecord());
    return records;
}

FolderTracker::FolderTracker() {
    // The tracker equals the fallback, but the entry matters: it ends the walk here, leaving out
    // this screen and those below.
    trackerDict_.emplace("MyShareViewController", [] { return std::make_unique<OtherFolderTracker>(); });
}

FolderTracker& FolderTracker::instance() {
    static auto* tracker = new FolderTracker();
    return *tracker;
}

const FolderTracker::Maker* FolderTracker::tracker(std::string_view className) const {
    const auto it = trackerDict_.find(className);
    return it == trackerDict_.end() ? nullptr : &it->second;
}

void FolderTracker::registerTracker(std::string className, Maker maker) {
    if (maker)
        trackerDict_[std::move(className)] = std::move(maker);
    else
        trackerDict_.erase(className);
}

std::shared_ptr<CARespFile> FolderTracker::rootRecord() { return folderTrackerRecord(-11, "云盘"); }

std::optional<FolderTrackerRecords> FolderTracker::getFolderStack(
    const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    if (!navigation) return std::nullopt;
    const auto& stack = navigation->viewControllers();
    FolderTrackerScreens collected;
    std::unique_ptr<FolderTrackerProtocol> chosen;
    // With [main, MyShareViewController, A, B] the walk collects B, then A in front of it, and
    // stops, giving [A, B].
    for (auto it = stack.rbegin(); it != stack.rend() && !chosen; ++it) {
        if (const auto* maker = tracker((*it)->className()))
            chosen = (*maker)();
        else
            collected.insert(collected.begin(), *it);
    }
    if (!chosen && !collected.empty() && collected.front()->className() == "CloudMainController")
        chosen = folderTrackerForMainScreen(*collected.front());
    if (!chosen) chosen = std::make_unique<OtherFolderTracker>();
    return chosen->getFolderStack(collected);
}

std::optional<std::string> FolderTracker::getFolderPath(const FolderTrackerRecords& records) {
    if (records.empty()) return std::nullopt;
    std::string path = records.front()->fileName;
    // Each further name as a path component: one slash between the parts.
    for (std::size_t i = 1; i < records.size(); ++i) {
        // A first name "x" followed by "/a", "b/" and "c" gives "x/a/b/c"; a name that is empty or
        // only slashes adds nothing.
        std::string_view name = records[i]->fileName;
        while (name.starts_with('/')) name.remove_prefix(1);
        if (name.empty()) continue;
        if (!path.empty() && !path.ends_with('/')) path += '/';
        path += name;
    }
    return path;
}
