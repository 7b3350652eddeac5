// The name input of the file screens (rename, new folder): a title, a text field with the name,
// cancel and confirm. It renames nothing: on closing it tells its delegate whether the user
// confirmed, and the delegate reads textNewName and actionSheetTag. On phones it is a styled alert
// holding the dialog's view, which an empty name keeps open; on tablets a centred custom modal.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/alert_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

class CustomAlertView;

namespace platform::ui {
class Label;
}

class RenameViewDelegate {
public:
    virtual ~RenameViewDelegate() = default;
    // YES when the user confirmed, NO when cancelled.
    virtual void RenameViewReturn(bool confirmed) = 0;
};

class RenameViewController : public platform::ui::ViewController,
                             public platform::ui::TextFieldDelegate,
                             public platform::ui::AlertViewDelegate {
public:
    RenameViewController();
    explicit RenameViewController(std::string nibName);
    ~RenameViewController() override;

    // "RenameViewController_iPad" on tablets, else "RenameViewController".
    static std::shared_ptr<RenameViewController> createController();

    virtual void show(const std::string& name, const std::string& title,
                      const std::shared_ptr<RenameViewDelegate>& delegate);
    // Closes a shown phone alert without an answer.
    virtual void dismissViewController();

    void viewWillAppear(bool animated) override;
    bool textFieldShouldReturn(platform::ui::TextField&) override { return true; }

    void willPresentAlertView(platform::ui::AlertView& alert) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    void alertViewWillDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;

    std::shared_ptr<RenameViewDelegate> renameDelegate() const { return renameDelegate_.lock(); }
    void setRenameDelegate(const std::shared_ptr<RenameViewDelegate>& delegate) { renameDelegate_ = delegate; }

    std::shared_ptr<platform::ui::TextField> textNewName;
    std::int32_t actionSheetTag = 0;
    std::shared_ptr<CustomAlertView> customAlert;

protected:
    // The input's border grey (0 ... 1).
    virtual double borderGrey() const { return 0.8; }

    // The input's border, corners and left margin; it takes the keyboard.
    void applyInputLook();

private:
    std::weak_ptr<RenameViewDelegate> renameDelegate_;
};

class RenameViewController_iPad : public RenameViewController {
public:
    RenameViewController_iPad();

    void show(const std::string& name, const std::string& title,
              const std::shared_ptr<RenameViewDelegate>& delegate) override;
    // Nothing on tablets.
    void dismissViewController() override {}
    void cancelBtn();
    void sureBtn();
    void onMainThreadUpdateTitle(const std::string& name, const std::string& title);

    std::shared_ptr<platform::ui::Label> txtTitle;

protected:
    double borderGrey() const override { return 176.0 / 255; }

private:
    // Resigns the input, answers and closes the modal.
    void answer(bool confirmed);
};
