// The list-framework transfer screens on the hub's real queues against the emulator: a stand-in of
// the photo backup services that the tests set and read, an overlay window for the tool menu, and
// helpers to reach the rows of a screen's table.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kesto/KestoActionSheet.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "storage/UtilUI.h"
#include "transfer/engine/TransferPhotoBackupInterface.h"
#include "transfer/screens/TransferListWorkerViewController.h"
#include "transfer_tables_support.h"

namespace workerlisttest {

// The backup services as the tests set them; answers come at once, on the calling thread.
class FakeTransferPhotoBackup : public TransferPhotoBackupInterface {
public:
    void queryAutoBackupStateInfo() override { ++autoQueries; }
    bool enableAutoBackup() override { return autoEnabled; }
    bool autoShouldCharge() override { return shouldCharge; }
    bool autoCanUseNetWork() override { return autoNetwork; }
    std::int64_t autoServiceState() override { return autoState; }
    std::int64_t userActionBackupState() override { return userAction; }
    void setUserActionBackupState(std::int64_t state) override { userAction = state; }
    void queryPhotoBackupTaskList(TaskListBlock block) override { block(static_cast<std::int64_t>(manualTasks.size())); }
    void getBackupState(StateBlock block) override { block(manualState); }
    void startBackup(StateBlock block) override {
        ++starts;
        manualState = manualNetwork ? 1 : 2;
        block(manualState);
    }
    void stopBackup(StateBlock block) override {
        ++stops;
        manualState = 0;
        block(manualState);
    }
    bool manualCanUseNetWork() override { return manualNetwork; }
    std::int64_t manualSupportNetWorkType() override { return manualRule; }

    int autoQueries = 0, starts = 0, stops = 0;
    bool autoEnabled = false, shouldCharge = false, autoNetwork = true, manualNetwork = true;
    std::int64_t autoState = 0, userAction = 0, manualState = 0, manualRule = 0;
    platform::Array manualTasks;
};

class TransferWorkerListFixture : public tablestest::TransferTablesFixture {
protected:
    void SetUp() override {
        TransferTablesFixture::SetUp();
        if (HasFatalFailure()) return;
        backup = std::make_shared<FakeTransferPhotoBackup>();
        transfer_backup::setPhotoBackup(backup);
        maskWindow_ = std::make_shared<platform::ui::Window>(window()->bounds());
        UtilUIHooks hooks;
        hooks.mainWindow = [w = window()] { return w; };
        hooks.mainMaskWindow = [w = maskWindow_] { return w; };
        Util::setUIHooks(std::move(hooks));
    }
    void TearDown() override {
        transfer_backup::setPhotoBackup(nullptr);
        TransferTablesFixture::TearDown();
        maskWindow_.reset();
    }

    // The screen, shown; its first copy of the hub's list is made.
    template <class Screen = TransferListWorkerViewController>
    std::shared_ptr<Screen> showList(std::shared_ptr<Screen> screen = std::make_shared<Screen>()) {
        show(screen);
        return screen;
    }
    static platform::ui::TableView& table(TransferListWorkerViewController& screen) { return *screen.dataTableView(); }
    std::shared_ptr<platform::ui::TableViewCell> cellAt(TransferListWorkerViewController& screen, std::int64_t section,
                                                        std::int64_t row) {
        return ui().scrollToRow(table(screen), platform::ui::IndexPath::forRow(row, section));
    }
    // The task row's cell (inside a multi-select container it is the displayed item).
    template <class Cell = UploadListCell>
    std::shared_ptr<Cell> rowCell(TransferListWorkerViewController& screen, std::int64_t section, std::int64_t row) {
        return std::dynamic_pointer_cast<Cell>(cellAt(screen, section, row));
    }
    // Taps the entry of the open action sheet.
    void tapSheet(const std::string& title) {
        for (const auto& view : ui().views(title)) {
            for (auto up = view->superview(); up; up = up->superview()) {
                if (!std::dynamic_pointer_cast<KestoActionSheet>(up)) continue;
                ui().tap(*view);
                advanceAndRun(1);
                return;
            }
        }
        ADD_FAILURE() << "no sheet entry " << title;
    }
    // Posts the manual backup's report as the service does, from another thread.
    void postManualReport(std::size_t photos, std::int64_t state) {
        platform::Array tasks(photos, platform::Value(std::string("asset")));
        backup->manualTasks = tasks;
        backup->manualState = state;
        hub().performAndWait([&] {
            platform::NotificationCenter::defaultCenter().post(
                transfer_backup::kManualBackupTaskListChanged, nullptr,
                {{transfer_backup::kManualTaskListKey, platform::Value(tasks)},
                 {transfer_backup::kManualStateKey, platform::Value(state)}});
        });
        platform::RunLoop::main().runUntilIdle();
    }
    // Posts the automatic backup's report under the keys the backup service posts it with.
    void postAutoReport(std::size_t photos, std::int64_t state, std::int64_t user) {
        platform::Array set(photos, platform::Value(std::string("asset")));
        hub().performAndWait([&] {
            platform::NotificationCenter::defaultCenter().post(
                transfer_backup::kAutoBackupUserActionStateChange, nullptr,
                {{transfer_backup::kAutoProcessingTaskListKey, platform::Value(set)},
                 {transfer_backup::kAutoServiceStateKey, platform::Value(state)},
                 {transfer_backup::kAutoUserActionStateKey, platform::Value(user)}});
        });
        platform::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<FakeTransferPhotoBackup> backup;

private:
    std::shared_ptr<platform::ui::Window> maskWindow_;
};

}  // namespace workerlisttest
