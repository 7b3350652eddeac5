// The standard right-hand tool menu of the file lists: upload, create folder, sort and select,
// reported to the delegate by number. It does not hide itself after a choice; the delegate does.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/base/RightMaskBaseViewController.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class RightMaskViewDelegate {
public:
    virtual ~RightMaskViewDelegate() = default;
    // 1 upload, 2 create folder, 3 sort, 4 select; 0 an unknown entry.
    virtual void rightMaskSelectType(std::int64_t type) = 0;
};

class RightMaskViewController : public RightMaskBaseViewController {
public:
    RightMaskViewController();
    static std::shared_ptr<RightMaskViewController> initRightMaskView();

    // Held weakly.
    std::shared_ptr<RightMaskViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<RightMaskViewDelegate>& delegate) { delegate_ = delegate; }

    void btn_Click(platform::ui::Button& button) { buttonClick(button); }
    // Reports the button's tag (1 to 4), else 0.
    void buttonClick(platform::ui::Button& button);
    // The area above the menu: hides it at once.
    void topBtn_Click();

    // Outlets.
    std::shared_ptr<platform::ui::Button> topBtn;
    std::shared_ptr<View> upTooleView, createFolderView, sortView, selectTooleView;
    std::shared_ptr<platform::ui::Button> upBtn, createFolderBtn, sortBtn, selectBtn;
    std::shared_ptr<platform::ui::Label> upLable, createFolderLable, sortLable, selectLable;
    std::shared_ptr<View> lineSelectToole, lineUpToole, lineCreateFolderToole;

private:
    std::weak_ptr<RightMaskViewDelegate> delegate_;
};
