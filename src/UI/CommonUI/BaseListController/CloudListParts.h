// The pieces both kinds of cloud list screens share: the pull-to-refresh header placed behind the
// list, the "loading" table footer, the test for a scroll past the end of the list, and the
// progress overlay with a text over the main window.
#pragma once

#include <memory>
#include <string>

namespace platform::ui {
class ProgressHUD;
class ProgressHUDDelegate;
class ScrollView;
class View;
}  // namespace platform::ui

class DefinePullRefreshHeaderView;
class PullRefreshHeaderDelegate;

namespace CloudListParts {

// A hidden header (height 60) in `host` just below the scroll view, its top at the scroll view's
// top plus `firstCellHeight`.
std::shared_ptr<DefinePullRefreshHeaderView> makeRefreshHeader(platform::ui::View& host,
                                                               platform::ui::ScrollView& scrollView,
                                                               double firstCellHeight,
                                                               const std::shared_ptr<PullRefreshHeaderDelegate>& delegate);
// A clear band of height 20 with a spinner and "正在加载..." centred for a table `width` wide.
std::shared_ptr<platform::ui::View> makeLoadFooterView(double width);
// Whether the list shows more than its end: y + h > max(c, h).
bool isScrolledPastEnd(const platform::ui::ScrollView& scrollView);
// A progress overlay with the text over the main window, shown animated.
std::shared_ptr<platform::ui::ProgressHUD> showProgress(const std::string& tip,
                                                        const std::shared_ptr<platform::ui::ProgressHUDDelegate>& delegate);
// Replaces the indicator by an empty view, shows the text and hides the overlay after 1 s.
void hideProgressWithTip(platform::ui::ProgressHUD& hud, const std::string& tip);

}  // namespace CloudListParts
