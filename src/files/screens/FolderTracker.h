// The folders a navigation stack of folder list screens has walked, root first, read from the
// screens on the stack (nothing is recorded while the user navigates). FolderTracker picks a
// tracker by the screens on the stack; each tracker turns screens into folder records (only
// `fileId` and `fileName` set). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CARespFile;

namespace platform::ui {
class NavigationController;
class ViewController;
}  // namespace platform::ui

using FolderTrackerScreens = std::vector<std::shared_ptr<platform::ui::ViewController>>;
using FolderTrackerRecords = std::vector<std::shared_ptr<CARespFile>>;

// What the design calls the FolderTracker protocol (it shares the class's name).
class FolderTrackerProtocol {
public:
    virtual ~FolderTrackerProtocol() = default;
    // Screens bottom first; records root first.
    virtual FolderTrackerRecords getFolderStack(const FolderTrackerScreens& screens) = 0;
};

// The cloud tab: the root record, then one record per folder list screen.
class CloudFolderTracker : public FolderTrackerProtocol {
public:
    FolderTrackerRecords getFolderStack(const FolderTrackerScreens& screens) override;
};

// Other stacks: one record per folder list screen; the root record alone when there is none.
class OtherFolderTracker : public FolderTrackerProtocol {
public:
    FolderTrackerRecords getFolderStack(const FolderTrackerScreens& screens) override;
};

class FolderTracker {
public:
    using Maker = std::function<std::unique_ptr<FolderTrackerProtocol>()>;

    static FolderTracker& instance();
    // The tracker registered for a screen class, or none.
    const Maker* tracker(std::string_view className) const;
    // Libraries above this one register their trackers at start-up (the group-space tab's under
    // "GroupSpacesRootViewController"); an empty maker removes one.
    void registerTracker(std::string className, Maker maker);
    // Null for a null navigation controller.
    std::optional<FolderTrackerRecords> getFolderStack(const std::shared_ptr<platform::ui::NavigationController>& navigation);
    // The names joined with "/"; none for no records.
    static std::optional<std::string> getFolderPath(const FolderTrackerRecords& records);
    // The root of the personal space (-11, "云盘").
    static std::shared_ptr<CARespFile> rootRecord();

private:
    FolderTracker();
    std::map<std::string, Maker, std::less<>> trackerDict_;
};
