// The contacts backup and restore screen: the local contact count, the cloud card count, the time
// of the last backup and the back-up and restore buttons, each behind a confirmation mask; while an
// operation runs, a turning ring with the percentage. The engine does the work. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backup/screens/BackupMaskViewController.h"
#include "contacts/ContactManager.h"
#include "shell/base/CloudBaseController.h"

namespace platform {
class NotificationCenter;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
class Animation;
}  // namespace platform::ui

class BackupViewController : public CloudBaseController,
                             public UpdateContactViewDelegate,
                             public CDelegateContact,
                             public BackupMaskViewDelegate {
public:
    static constexpr const char* kNibName = "BackupViewController";
    static constexpr const char* kCircleProgressAnimationKey = "CircleProgressAnimationKey";
    static constexpr const char* kBackupsTimeKey = "backupsTimeText";
    static constexpr const char* kRecoverTimeKey = "recoverTimeText";

    BackupViewController();
    ~BackupViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void click_backup();
    void click_recovery();
    void selClickBtn(std::int32_t type) override;

    void initUIState() override;
    void upDateContactView(std::shared_ptr<CAResContactInfo> info) override;
    void searchContactResponse(std::shared_ptr<CAResContactInfo> info) override;
    void upDateContactProcess(const platform::Dictionary& info) override;
    void contactsCount(std::uint64_t count, std::optional<platform::Date> lastDate) override;
    void addressBookDidChangeNotification();

    // "999+" from 1000 on.
    static std::string getDisplayString(std::uint64_t count);
    void setBackupsTime(const std::optional<std::string>& time);
    void enableButton(bool enabled);
    void setBackUPEnable(const std::string& countText);
    void setDateContactViewWithInfo(const std::shared_ptr<CAResContactInfo>& info);
    void upDateProgress(double value, bool finished, bool animated);
    void setProgress(double value, bool animated);
    void setHiddenInfo(bool hidden);
    void startProgressAnimation();
    void stopProgressAnimation();
    void showBackupMaskView(std::int32_t type);

    // Outlets.
    std::shared_ptr<platform::ui::Label> nativeText, nativeLable, cloudText, cloudLable, backupsTimeText, progresslbl, percentLable;
    std::shared_ptr<platform::ui::ImageView> lineImageView, cirProgImageView;
    std::shared_ptr<platform::ui::Button> backup_button, recovery_button;

    bool canRunNext = false;
    bool toldRefusal_ = false;   // the refusal's alert was shown since access was last granted
    std::shared_ptr<BackupMaskViewController> backupMaskView;
    std::shared_ptr<platform::ui::Animation> progCirAnim;

private:
    std::shared_ptr<BackupViewController> self();
    // Runs `fn` on the main thread with the screen, now when already there.
    void onMain(std::function<void(BackupViewController&)> fn);
    // The cloud's count shown as "0" and asked for again, with the screen as the engine's delegate.
    void followCloudCount();

    std::shared_ptr<void> changeToken_;
};

// Installs the engine's presenter (toasts and the confirmation alert on the main window).
void installContactsPresenter();
