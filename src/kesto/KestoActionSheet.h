// The kit's bottom action sheet: an optional note title, option rows (optionally with icons), an
// optional highlighted last row (the alert title) and a separate "取消" button, sliding up from the
// bottom of a window over a dimmed background. A row tap reports the row's index, then the sheet
// closes; every dismissal ends with the dismissal callback. Sizes scale with the screen width.
// Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
class Label;
class Window;
}  // namespace platform::ui

class KestoActionSheet : public platform::ui::View,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
    struct Private {};

public:
    using ClickBlock = std::function<void(std::int64_t index)>;
    using CancelBlock = std::function<void()>;
    using Titles = std::vector<std::string>;

    static std::shared_ptr<KestoActionSheet> showActionSheetWithNoteTitle(const std::optional<std::string>& noteTitle,
                                                                          const Titles& selectTitles,
                                                                          const Titles& selectIcons,
                                                                          const std::string& alertTitle,
                                                                          ClickBlock clickAction);
    static std::shared_ptr<KestoActionSheet> showActionSheetWithNoteTitleCancelAction(
        const std::optional<std::string>& noteTitle, const Titles& selectTitles, const Titles& selectIcons,
        const std::string& alertTitle, ClickBlock clickAction, CancelBlock cancelAction);
    // Made below the screen, not shown.
    static std::shared_ptr<KestoActionSheet> createActionSheetWithNoteTitle(const std::optional<std::string>& noteTitle,
                                                                            const Titles& selectTitles,
                                                                            const Titles& selectIcons,
                                                                            const std::string& alertTitle,
                                                                            ClickBlock clickAction);
    // A missing note title gives no title block; an empty one a block without text. An empty alert
    // title adds no row.
    static std::shared_ptr<KestoActionSheet> initWithNoteTitle(const std::optional<std::string>& noteTitle,
                                                               const Titles& selectTitles, const Titles& selectIcons,
                                                               const std::string& alertTitle);
    KestoActionSheet(Private, const std::optional<std::string>& noteTitle, const Titles& selectTitles,
                     const Titles& selectIcons, const std::string& alertTitle);
    ~KestoActionSheet() override;

    // In the key window.
    void show();
    void showWithSuperView(const std::shared_ptr<platform::ui::Window>& window);
    // In 0.2 s, or at once; ends with the dismissal callback.
    void dismissWithAnimate(bool animated);
    static bool stringValid(const std::string& text) { return !text.empty(); }

    void setCliclkCB(ClickBlock block) { cliclkCB_ = std::move(block); }
    void setCancelCallBack(CancelBlock block) { cancelCallBack_ = std::move(block); }
    const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
    const Titles& tableTitleArray() const { return tableTitleArray_; }
    const std::vector<platform::Color>& colorArray() const { return colorArray_; }
    const Titles& iconArray() const { return iconArray_; }
    bool haveAlert() const { return HaveAlert_; }
    double defaultCellRowHeight() const { return defaultCellRowHeight_; }
    double viewHeight() const { return viewHeight_; }
    const std::shared_ptr<platform::ui::View>& titleLabelContainerView() const { return titleLabelContainerView_; }
    const std::shared_ptr<platform::ui::Label>& noteTitleLabel() const { return noteTitleLabel_; }
    const std::shared_ptr<platform::ui::Button>& cancelBtn() const { return cancelBtn_; }

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;

private:
    double scale() const;

    std::shared_ptr<platform::ui::TableView> tableView_;
    Titles tableTitleArray_;
    std::vector<platform::Color> colorArray_;
    Titles iconArray_;
    std::optional<std::string> noteTitle_;
    ClickBlock cliclkCB_;
    CancelBlock cancelCallBack_;
    bool HaveAlert_ = false;
    double defaultCellRowHeight_ = 44;
    double viewHeight_ = 0;
    std::shared_ptr<platform::ui::View> titleLabelContainerView_;
    std::shared_ptr<platform::ui::Label> noteTitleLabel_;
    std::shared_ptr<platform::ui::Button> cancelBtn_;
    std::shared_ptr<platform::ui::View> backgroundView_;
    std::weak_ptr<platform::ui::Window> originalWindow_;
};
