// What the two tablet transfer pages share: 450 × 400 in a popover, 60-point rows, the light blue
// background, the empty tip 450 wide, the tablet row layout, the switcher's title view (when the
// transfer switcher gives one) under the navigation bar and over the table's blank first row, and
// the select toggle that also shows or hides the operation view. `Base` is the list the page shows.
// Main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"

template <class Base>
class TransferTabletPage : public Base {
public:
    static constexpr double kPageWidth = 450;
    static constexpr double kPageHeight = 400;

    template <class... Args>
    explicit TransferTabletPage(Args&&... args) : Base(std::forward<Args>(args)...) {
        this->setPreferredContentSize({kPageWidth, kPageHeight});
    }

    void viewDidLoad() override {
        this->myTableView->setRowHeight(60);
        this->callSuper(typeid(Base), "viewDidLoad", [&] { Base::viewDidLoad(); });
        this->view()->setBackgroundColor(platform::Color::rgb(145, 215, 241));
        // The tip was placed in the middle of the table as the view loaded, before the popover gave
        // the page its size: it goes to the middle of the page, 450 wide.
        const auto& tip = this->foldTipLabel();
        platform::Rect frame = tip->frame();
        frame.origin.y = (kPageHeight - frame.size.height) / 2;
        frame.size.width = kPageWidth;
        tip->setFrame(frame);
    }

    // The browser repaints its background on appearing; the page keeps its own.
    void viewWillAppear(bool animated) override {
        this->callSuper(typeid(Base), "viewWillAppear", [&](bool a) { Base::viewWillAppear(a); }, animated);
        this->view()->setBackgroundColor(platform::Color::rgb(145, 215, 241));
    }

    void viewDidAppear(bool animated) override {
        this->callSuper(typeid(Base), "viewDidAppear", [&](bool a) { Base::viewDidAppear(a); }, animated);
        const auto switcher = this->getChangeView();
        if (!switcher) return;
        // The switcher keeps the top the control gave it (the title bar's height), and never goes
        // under a shown navigation bar the page's view runs beneath.
        platform::Rect top = switcher->frame();
        top.origin.y = std::max(top.origin.y, navigationBarBottom());
        switcher->setFrame(top);
        this->view()->addSubview(switcher);
        // The table runs under the switcher by its blank first row, so that the first task row starts
        // right under the switcher; it keeps its bottom.
        platform::Rect frame = this->myTableView->frame();
        const double y = std::max(0.0, top.maxY() - this->getFirstCellHeight());
        const double shift = y - frame.origin.y;
        frame.origin.y = y;
        frame.size.height = std::max(0.0, frame.size.height - shift);
        this->myTableView->setFrame(frame);
        this->tableHeight = frame.size.height;
    }

    // The switcher's title view for this page, asked for once and kept.
    std::shared_ptr<platform::ui::View> getChangeView() override {
        if (!titleView) titleView = Base::getChangeView();
        return titleView;
    }
    // The selection toggle, then the operation view follows the selection.
    void clickSelect(platform::ui::Control& sender) override {
        Base::clickSelect(sender);
        this->showTView();
    }
    // The phone layout is not used.
    void myViewWillLayoutSubviews() override {}
    std::string cellIdentifierAndNibName() override { return "UploadListCell_iPad"; }

    std::shared_ptr<platform::ui::View> titleView;

private:
    // The bottom of the shown navigation bar in the page's view; 0 when there is none.
    double navigationBarBottom() {
        const auto navigation = this->navigationController();
        if (!navigation || !navigation->isViewLoaded()) return 0;
        const auto& bar = navigation->navigationBar();
        if (!bar || bar->isHidden() || !bar->superview()) return 0;
        return std::max(0.0, bar->convertRectToView(bar->bounds(), this->view().get()).maxY());
    }
};
