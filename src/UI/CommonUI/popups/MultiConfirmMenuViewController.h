// A mask-layer menu that slides in from an edge of a view: a title row, then one full-width button
// row per choice, the cancel row last when there is one. Each row runs its own block; the menu
// closes only when a block closes it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

struct ConfirmData {
    std::string confirmTitle;
    std::function<void()> confirmBlock;
    // Empty: the cell keeps its own background.
    std::string buttonImage;
    // None: the cell keeps its own title colour.
    std::optional<platform::Color> norTitleColor;
};

class ConfirmCell : public platform::ui::TableViewCell {
public:
    ConfirmCell();
    void updateConfrimData(const std::shared_ptr<ConfirmData>& data);
    void clickConfirm();

    std::weak_ptr<platform::ui::Button> confirmButton;
    std::shared_ptr<ConfirmData> curConfirmData;
};

class MenuConfirmTitleCell : public platform::ui::TableViewCell {
public:
    MenuConfirmTitleCell();
    std::weak_ptr<platform::ui::Label> titleLabel;
};

class MultiConfirmMenuViewController : public MaskLayerInfoViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate {
public:
    static constexpr double kConfirmRowHeight = 64;
    static constexpr double kTitleRowBase = 41;

    MultiConfirmMenuViewController();
    static std::shared_ptr<MultiConfirmMenuViewController> initMultiConfirm();

    void setTopTitle(std::string title) { menuTitle = std::move(title); }
    void addConfirm(std::string title, std::function<void()> block);
    void setCancel(std::string title, std::function<void()> block);
    void removeAllConfirms();
    void pushFillInView(const std::shared_ptr<platform::ui::View>& view, int transition);
    platform::Rect currentInfoFrame(int transition, const platform::Rect& frame);

    double menuCellHeight();
    double getMenuTitleHeight();
    double getMenuTitleChangeHeight();
    void initMenuTitleLabelOrignalData();
    static std::string menuTitleCellId() { return "MenuConfirmTitleCell"; }
    static std::string confrimCellId() { return "ConfirmCell"; }
    std::shared_ptr<MenuConfirmTitleCell> createTitleCell();
    std::shared_ptr<ConfirmCell> createConfirmCell();

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& indexPath) override;
    void viewWillAppear(bool animated) override;

    std::string menuTitle;
    std::vector<std::shared_ptr<ConfirmData>> confirmList;
    std::shared_ptr<ConfirmData> cancelData;
    std::shared_ptr<platform::ui::TableView> menuTableView;
    std::optional<platform::Font> menuTitleFont;
    platform::Size menuTitleSize;
    double oriTitleHeight = 0;
};
