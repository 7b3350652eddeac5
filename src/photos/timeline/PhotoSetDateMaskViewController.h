// The panel that picks the shoot time of photos that have none: a date picker (days only, from
// 1 January 1970 to the moment the panel was loaded) with a cancel and a confirm button, pushed in
// from the bottom of the main window over a dimmed mask. Confirming hands the date to the delegate
// and leaves the panel open; the delegate closes it once it has acted. Main thread only.
#pragma once

#include <memory>

#include "platform/foundation/value.h"
#include "shell/base/MaskLayerInfoViewController.h"
#include "viewers/ViewerAlbumScreens.h"

namespace platform::ui {
class Button;
class DatePicker;
}  // namespace platform::ui

class PhotoSetDateMaskViewController : public MaskLayerInfoViewController {
public:
    static constexpr double kPanelWidth = 320;
    static constexpr double kPanelHeight = 260;

    PhotoSetDateMaskViewController();
    static std::shared_ptr<PhotoSetDateMaskViewController> initPhotoSetDateMaskView();
    // Lets the photo viewers, below this library, make their panels from this one.
    static void install();

    // Shows the panel centred at the bottom of the main window, or closes it when it is shown;
    // makes it on first use with the delegate.
    static void showSetDateView(std::shared_ptr<PhotoSetDateMaskViewController>& panel,
                                const std::shared_ptr<PhotoSetDateMaskViewDelegate>& delegate);

    void viewDidLoad() override;
    // The delegate's setPhotoDate with the picker's date; the panel stays.
    void confirm_Click();
    void cancel_Click();
    void selectDate(const platform::ui::DatePicker& sender);

    void setDelegate(const std::shared_ptr<PhotoSetDateMaskViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<PhotoSetDateMaskViewDelegate> delegate() const { return delegate_.lock(); }

    // Outlets.
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::DatePicker> datePicker;
    std::shared_ptr<platform::ui::Button> confirmBtn;
    std::shared_ptr<platform::ui::Button> cancelBtn;

private:
    std::weak_ptr<PhotoSetDateMaskViewDelegate> delegate_;
};
