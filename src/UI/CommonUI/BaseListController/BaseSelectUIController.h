// The selection bar of a list in multi-select mode: cancel, select all / deselect all, and the
// number of selected entries. Taps go to the delegate as events 0 (cancel), 1 (select all) and 2
// (deselect all). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class SelectUIDelegate {
public:
    virtual ~SelectUIDelegate() = default;
    virtual void onSelectUIEvent(std::int64_t event) = 0;
};

class BaseSelectUIController : public platform::ui::ViewController, public SelectUIInterface {
public:
    enum Event : std::int64_t { Cancel = 0, SelectAll = 1, UnSelectAll = 2 };

    BaseSelectUIController();

    // The bar's view; on 4.7- and 5.5-inch phones first as wide as the main window.
    std::shared_ptr<platform::ui::View> getSelectView() override;
    void setSelectCount(std::int64_t count) override;
    // YES shows deselect all in place of select all.
    void setAllSelectState(bool allSelected) override;
    void viewDidLoad() override;

    void clickCancel();
    void clickSelectAll();
    void clickUnSelectAll();

    std::shared_ptr<SelectUIDelegate> selectUiDelegate() const { return selectUiDelegate_.lock(); }
    void setSelectUiDelegate(const std::shared_ptr<SelectUIDelegate>& delegate) { selectUiDelegate_ = delegate; }
    std::int64_t curSelectCount() const { return curSelectCount_; }

    // Outlets.
    std::weak_ptr<platform::ui::Button> cancelBtn;
    std::weak_ptr<platform::ui::Button> selectAllBtn;
    std::weak_ptr<platform::ui::Button> unSelectAllBtn;
    std::weak_ptr<platform::ui::Label> selectTipLabel;

private:
    void updateTip();
    void send(std::int64_t event);

    std::weak_ptr<SelectUIDelegate> selectUiDelegate_;
    std::int64_t curSelectCount_ = 0;
};
