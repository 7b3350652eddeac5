/*
 * Helpers without state of their own: callers keep the returned views and pass them back where
 * needed. The refresh header and the footer are placed by arithmetic on the widths given, and the
 * progress overlay is shown by one function and closed with a final text by another. Removing a
 * closed overlay from its window is left to its delegate.
 */
#include "UI/CommonUI/BaseListController/CloudListParts.h"

#include <algorithm>

#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "platform/graphics/font.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace CloudListParts {

// The host must be the scroll view's direct parent, since the header is inserted as a sibling
// beneath it and placed in the same coordinates.
std::shared_ptr<DefinePullRefreshHeaderView> makeRefreshHeader(View& host, platform::ui::ScrollView& scrollView,
                                                               double firstCellHeight,
                                                               const std::shared_ptr<PullRefreshHeaderDelegate>& delegate) {
    const Rect s = scrollView.frame();
    auto header = std::make_shared<DefinePullRefreshHeaderView>(Rect(s.x(), s.y(), s.width(), 60));
    header->DrawRectRectangleWithHeight(0);
    host.insertSubviewBelowSubview(header, &scrollView);
    // Only the horizontal result of this centring lasts; the last setFrame replaces the y. A
    // header 1024 wide in a host of 320 lands at x -352, which the width check then turns into x 0
    // and width 320.
    header->setCenter({host.bounds().width() / 2, host.bounds().height() / 2});
    Rect placed = header->frame();
    // Never wider than the view it stands in (a list made at the screen's width in a narrower column).
    if (placed.width() > host.bounds().width()) placed = {0, placed.y(), host.bounds().width(), placed.height()};
    header->setFrame({placed.x(), s.y() + firstCellHeight, placed.width(), placed.height()});
    // Follows the list's width (a tablet column is narrower than the screen the list was made for).
    header->setAutoresizingMask(2 | 32);   // flexible width and bottom margin
    header->setDelegate(delegate);
    return header;
}

std::shared_ptr<View> makeLoadFooterView(double width) {
    auto footer = std::make_shared<View>(Rect(0, 0, 0, 20));
    footer->setBackgroundColor(Color::clear());
    auto spinner = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    // The children are placed from the width argument because the footer's own frame still has
    // width 0. For 320 the spinner starts at x 80 and the text at x 120.
    spinner->setFrame({width / 2 - 80, 10, 20, 20});
    spinner->startAnimating();
    footer->addSubview(spinner);
    auto label = std::make_shared<platform::ui::Label>(Rect(width / 2 - 40, 10, 100, 20));
    label->setBackgroundColor(Color::clear());
    label->setText("正在加载...");
    label->setFont(platform::Font::named("Helvetica", 15));
    label->setTextColor(Color::rgb(153, 153, 153));
    footer->addSubview(label);
    return footer;
}

bool isScrolledPastEnd(const platform::ui::ScrollView& scrollView) {
    const double h = scrollView.frame().height();
    // The max keeps a short list from counting as past its end at rest: with h 500 and content
    // 300, offset 0 gives 500 > 500, false, and offset 1 gives true. With content 900 the test
    // turns true just above offset 400.
    return scrollView.contentOffset().y + h > std::max(scrollView.contentSize().height, h);
}

std::shared_ptr<platform::ui::ProgressHUD> showProgress(const std::string& tip,
                                                        const std::shared_ptr<platform::ui::ProgressHUDDelegate>& delegate) {
    const auto window = Util::mainWindow();
    // Without a main window the overlay gets an empty frame and no parent, but the caller still
    // receives an object it can use.
    auto hud = std::make_shared<platform::ui::ProgressHUD>(window ? window->bounds() : Rect{});
    hud->setLabelText(tip);
    hud->setDelegate(delegate);
    if (window) window->addSubview(hud);
    hud->show(true);
    return hud;
}

void hideProgressWithTip(platform::ui::ProgressHUD& hud, const std::string& tip) {
    hud.setCustomView(std::make_shared<View>());
    hud.setMode(platform::ui::ProgressHUD::Mode::CustomView);
    hud.setLabelText(tip);
    hud.hide(true, 1.0);
}

}  // namespace CloudListParts
