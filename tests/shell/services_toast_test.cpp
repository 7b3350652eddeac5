// The application delegate's toast as the running app has it: the toast overlay at the bottom or
// in the middle of the view, for the given time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "account/UserManager.h"
#include "files/screens/FileManagerController.h"
#include "shell/CloudVeltoServices.h"
#include "shell/SplashImageManager.h"
#include "shell_fixture.h"

namespace {

class ServicesToastTest : public shelltest::ShellTest {
protected:
    // The services install the sign-out work and the splash guidance: taken away again.
    void TearDown() override {
        UserManager::setClearAppData({});
        FileManagerController::setSettingsOpener({});
        SplashImageManager::instance().setGuidance({});
        ShellTest::TearDown();
    }
};

TEST_F(ServicesToastTest, ShowsTheTextAtItsPositionForItsTime) {
    CloudVeltoServices services;
    const auto bounds = mainWindow()->bounds();

    services.showToast(mainWindow(), "\"a.jpg\"上传完成", 3, "bottom");
    const auto bottom = ui.findByText("\"a.jpg\"上传完成");
    ASSERT_TRUE(bottom);
    const auto frame = bottom->convertRectToView(bottom->bounds(), nullptr);
    EXPECT_GT(frame.minY(), bounds.size.height / 2);
    EXPECT_LT(frame.maxY(), bounds.size.height);

    services.showToast(mainWindow(), "已取消", 1, "center");
    const auto centre = ui.findByText("已取消");
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->convertRectToView(centre->bounds(), nullptr).midY(), bounds.size.height / 2, 1);

    // A new toast takes the place of the one showing: they are never drawn over each other.
    EXPECT_FALSE(ui.findByText("\"a.jpg\"上传完成"));
    advanceAndRun(1.45);   // 1 s and the fades
    EXPECT_FALSE(ui.findByText("已取消"));
    const auto& calls = services.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "toast:\"a.jpg\"上传完成 bottom"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "toast:已取消 center"), 1);
}

}  // namespace
