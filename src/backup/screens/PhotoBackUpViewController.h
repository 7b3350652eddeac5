// The photo backup home screen: the automatic backup's live state (the photo being uploaded under a
// turning ring, what is left, why backup waits, when it last ran) and up to four rows (automatic
// backup switch, manual backup, the backed-up photos, deleting backed-up photos). Every state comes
// from PhotoAutoBackupService, every change goes to it. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class BasicAnimation;
class ImageView;
class Label;
class ScrollView;
class Switch;
class View;
}  // namespace platform::ui

class TransferEntranceView;

namespace platform::ui {
class BarButtonItem;
}

// The backup screens' settings button ("设置", "backup_setting") in a bordered bar item, sent to
// `target` as `action`; `tap` runs on a tap.
std::shared_ptr<platform::ui::BarButtonItem> makeBackupSettingItem(const std::shared_ptr<platform::Object>& target,
                                                                   const std::string& action, std::function<void()> tap);

// One row of the home screen.
struct PhotoCellItem {
    std::string cellName;   // "PhotoBackUpSimpleTableViewCell" or "PhotoBackUpSimple2TableViewCell"
    std::string title;
    std::string descriptionText;
    bool switchValue = false;
    bool arrowShow = false;
    bool switchShow = false;
    bool isShow = false;
    double height = 0;   // 0 means 44
    std::string switchSelector;   // operation of the screen sent when the switch changes value
    std::string actionSelector;   // operation of the screen sent when the row is tapped
};

// The one-line row cell.
class PhotoBackUpSimpleTableViewCell : public platform::ui::TableViewCell {
public:
    PhotoBackUpSimpleTableViewCell();

    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::Switch> actionSwitch;
    std::shared_ptr<platform::ui::ImageView> leftArrow;
    double height = 44;

    void layoutSubviews() override;
};

// The two-line row cell: the description sits 4 points under the title, 15 points before the switch.
class PhotoBackUpSimple2TableViewCell : public PhotoBackUpSimpleTableViewCell {
public:
    PhotoBackUpSimple2TableViewCell();

    std::shared_ptr<platform::ui::Label> descriptionLabel;

    void layoutSubviews() override;
};

class PhotoBackUpViewController : public CloudBaseController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
public:
    static constexpr const char* kCircleProgressAnimationKey = "CircleProgressAnimationKey";

    PhotoBackUpViewController();
    ~PhotoBackUpViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void reload();
    void setPhotoBackupProgress();
    void checkPhotoBackupCount() { setPhotoBackupProgress(); }
    void processPhotoBackupProgress(std::int64_t count, std::int64_t userActionState, bool checking,
                                    std::optional<platform::Date> bakupDate);
    void setCheckingState(bool checking, std::optional<platform::Date> backupDate);
    void processBatteryTooLow(const std::string& text, std::optional<platform::Date> backupDate);
    void startProgressAnimation();
    void stopProgressAnimation();

    void autoBackupSwtich(platform::ui::Switch& sender);
    void manualBackup();
    void enterPhotosFolder();
    void handleTapThumbnail() { enterPhotosFolder(); }
    void deleteBackupedLocalAssets();
    void clickSetting();

    void addNotify();
    void removeNotify();

    std::vector<PhotoCellItem*> getItemList();
    PhotoCellItem& autoBackupItem();
    PhotoCellItem& manulBackupItem();
    PhotoCellItem& checkBackupItem();
    PhotoCellItem& deleteBackupItem();

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                               const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath) override;

    // Outlets.
    std::shared_ptr<platform::ui::ScrollView> contentScorllView;
    std::shared_ptr<platform::ui::View> topContentView;
    std::shared_ptr<platform::ui::View> tableTopLine;
    std::shared_ptr<platform::ui::TableView> bottomTable;
    std::shared_ptr<platform::ui::View> userPauseView;
    std::shared_ptr<platform::ui::Label> pauseBackupCountLabel;
    std::shared_ptr<platform::ui::View> imgContainer;
    std::shared_ptr<platform::ui::ImageView> backupingImgView;
    std::shared_ptr<platform::ui::ImageView> progressImgView;
    std::shared_ptr<platform::ui::Label> backupCountLabel;
    std::shared_ptr<platform::ui::Label> networkTipLabel;
    std::shared_ptr<platform::ui::Label> backupTipLabel;
    std::shared_ptr<platform::ui::Label> backupTimeLabel;

    std::shared_ptr<platform::ui::BasicAnimation> progCirAnim;
    std::vector<std::shared_ptr<PhotoBackUpSimpleTableViewCell>> cellList;
    std::shared_ptr<TransferEntranceView> transEntrance;
    std::int64_t llPhotoFolderId = -1;
    bool bAddNotify = false;

private:
    void showTimeLine(std::optional<platform::Date> backupDate);
    void runRowAction(const std::string& selector);
    void buildRightItems();

    std::optional<PhotoCellItem> autoBackupItem_, manulBackupItem_, checkBackupItem_, deleteBackupItem_;
    std::vector<std::shared_ptr<void>> notifyTokens_;
};
