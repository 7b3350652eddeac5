// The folder trackers on the phone's stacks: the cloud tab's root and the folder list screens
// pushed over the main screen, a stack with a share screen, a stack without the main screen, and
// the path text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/screens/FolderTracker.h"
#include "platform/ui/navigation_controller.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/CloudMainController.h"
#include "shell/TabMainViewController.h"
#include "shell_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

std::shared_ptr<FileListWorkerViewController> trackerList(std::int64_t id, const std::string& title) {
    auto folder = std::make_shared<CARespFile>();
    folder->fileId = id;
    auto list = FileListWorkerViewController::initLoadFolder(folder, 0);
    list->loadViewIfNeeded();   // its title goes into the bar's label
    list->setTitle(title);
    return list;
}

std::vector<std::string> trackerNames(const FolderTrackerRecords& records) {
    std::vector<std::string> names;
    for (const auto& r : records) names.push_back(std::to_string(r->fileId) + " " + r->fileName);
    return names;
}

// A screen that the trackers know by the class name "MyShareViewController".
class TrackerShareScreen : public platform::ui::ViewController {
public:
    std::string_view className() const override { return "MyShareViewController"; }
};

class FolderTrackerPhoneTest : public shelltest::ShellTest {
protected:
    void TearDown() override {
        if (main)
            for (const auto& view : {main->promptView, main->capacityView}) view->removeFromSuperview();
        ShellTest::TearDown();
    }
    TemporarySandbox sandbox;
    std::shared_ptr<CloudMainController> main;
};

TEST_F(FolderTrackerPhoneTest, CloudTabStackIsTheRootAndTheScreensTitles) {
    main = std::make_shared<CloudMainController>();
    auto navigation = std::make_shared<AnimatedNavigationController>(main);
    main->loadViewIfNeeded();
    main->tabScreen()->clickDisk(nullptr);
    auto first = trackerList(501, "Documents");
    auto second = trackerList(502, "Notes");
    navigation->pushViewController(first, false);
    navigation->pushViewController(second, false);
    auto& tracker = FolderTracker::instance();
    const auto stack = tracker.getFolderStack(navigation);
    ASSERT_TRUE(stack);
    EXPECT_EQ(trackerNames(*stack), (std::vector<std::string>{"-11 云盘", "501 Documents", "502 Notes"}));
    EXPECT_EQ(FolderTracker::getFolderPath(*stack), "云盘/Documents/Notes");

    second->setTitle("Renamed");   // the title at the time of the call
    EXPECT_EQ(tracker.getFolderStack(navigation)->back()->fileName, "Renamed");

    // Another tab current: the other tracker, without the root record.
    main->tabScreen()->clickDiscover(nullptr);
    EXPECT_EQ(trackerNames(*tracker.getFolderStack(navigation)),
              (std::vector<std::string>{"501 Documents", "502 Renamed"}));
}

TEST_F(FolderTrackerPhoneTest, ShareScreensAndOtherStacksCountOnlyTheListsAboveThem) {
    auto& tracker = FolderTracker::instance();
    EXPECT_FALSE(tracker.getFolderStack(nullptr));
    auto navigation = std::make_shared<platform::ui::NavigationController>(trackerList(601, "Below"));
    navigation->pushViewController(std::make_shared<TrackerShareScreen>(), false);
    EXPECT_EQ(trackerNames(*tracker.getFolderStack(navigation)), (std::vector<std::string>{"-11 云盘"}));
    navigation->pushViewController(trackerList(602, "Above"), false);
    EXPECT_EQ(trackerNames(*tracker.getFolderStack(navigation)), (std::vector<std::string>{"602 Above"}));

    // No main screen at the bottom (as on a tablet): the lists only.
    auto plain = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    EXPECT_EQ(trackerNames(*tracker.getFolderStack(plain)), (std::vector<std::string>{"-11 云盘"}));
    plain->pushViewController(trackerList(603, "One"), false);
    EXPECT_EQ(trackerNames(*tracker.getFolderStack(plain)), (std::vector<std::string>{"603 One"}));

    EXPECT_FALSE(FolderTracker::getFolderPath({}));
    EXPECT_EQ(FolderTracker::getFolderPath({FolderTracker::rootRecord()}), "云盘");
}

}  // namespace
