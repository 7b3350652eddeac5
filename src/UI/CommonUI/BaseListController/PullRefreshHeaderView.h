// Pull-to-refresh views: a strip behind a list with a state text, the time of the last update and
// an indicator, driven by the owner's scroll and drag events through three states. The header is
// armed by a pull beyond headerHeight and starts a refresh when released there; the footer does the
// same past the end of the list. The date of the last refresh is shared by every header of the
// process ("PullRefreshView_LastRefreshDate" in the user defaults). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/value.h"
#include "platform/ui/view.h"

namespace platform::ui {
class ActivityIndicatorView;
class CircularProgressView;
class Label;
class Layer;
class ScrollView;
}  // namespace platform::ui

class PullRefreshHeaderView;

enum PullRefreshState : std::int32_t { PullRefreshPulling = 0, PullRefreshNormal = 1, PullRefreshLoading = 2 };

inline constexpr const char* kPullRefreshLastRefreshDateKey = "PullRefreshView_LastRefreshDate";

class PullRefreshHeaderDelegate {
public:
    virtual ~PullRefreshHeaderDelegate() = default;
    virtual void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView& view) = 0;
    // Not answering counts as not loading.
    virtual bool pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView& view) { return false; }
    // The date to show and store as the last refresh; nullopt: not answered.
    virtual std::optional<platform::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView& view) {
        return std::nullopt;
    }
};

class PullRefreshFooterDelegate {
public:
    virtual ~PullRefreshFooterDelegate() = default;
    virtual void pullRefreshFooterDidTriggerRefresh(PullRefreshHeaderView& view) = 0;
    virtual bool pullRefreshFooterDataSourceIsLoading(PullRefreshHeaderView& view) { return false; }
};

class PullRefreshHeaderView : public platform::ui::View {
public:
    using ScrollView = platform::ui::ScrollView;

    explicit PullRefreshHeaderView(const platform::Rect& frame);
    ~PullRefreshHeaderView() override;

    std::shared_ptr<PullRefreshHeaderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PullRefreshHeaderDelegate>& delegate) { delegate_ = delegate; }
    PullRefreshState state() const { return state_; }
    virtual void setState(PullRefreshState state);
    float headerHeight() const { return headerHeight_; }
    void setHeaderHeight(float height) { headerHeight_ = height; }

    virtual void pullRefreshScrollViewDidScroll(ScrollView& scrollView);
    virtual void pullRefreshScrollViewDidEndDragging(ScrollView& scrollView);
    virtual void pullRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView);
    // A refresh from code, as if the user had pulled: the delegate hears of it first.
    void startRefreshScrollView(ScrollView& scrollView);
    // Asks the delegate for the date, shows and stores it.
    void refreshLastUpdatedDate();
    // Shows the stored date again.
    void updateLastRefreshDateText();

    const std::shared_ptr<platform::ui::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
    const std::shared_ptr<platform::ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<platform::ui::Layer>& arrowImage() const { return arrowImage_; }
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }

protected:
    // Whether the delegate reports a load under way.
    virtual bool isDelegateLoading();
    void setStoredState(PullRefreshState state) { state_ = state; }
    void setStatusText(std::string_view text);

private:
    std::weak_ptr<PullRefreshHeaderDelegate> delegate_;
    PullRefreshState state_ = PullRefreshNormal;
    float headerHeight_ = 65;
    std::shared_ptr<platform::ui::Label> lastUpdatedLabel_;
    std::shared_ptr<platform::ui::Label> statusLabel_;
    std::shared_ptr<platform::ui::Layer> arrowImage_;
    std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
};

// The header every list shows: a circular progress that fills while pulling, uncovered only as far
// as the list is pulled, and a spinner while loading.
class DefinePullRefreshHeaderView : public PullRefreshHeaderView {
public:
    explicit DefinePullRefreshHeaderView(const platform::Rect& frame);

    void setState(PullRefreshState state) override;
    void pullRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) override;
    // Fills the progress and uncovers the header as far as the offset pulls the list down.
    void updateprogressViewValue(float offset);
    // Shows only the top `height` points of the view.
    void DrawRectRectangleWithHeight(double height);
    // Keeps the texts and the progress where they stand when the header's width changes.
    void layoutSubviews() override;

    const std::shared_ptr<platform::ui::CircularProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& circularView() const { return circularView_; }

private:
    std::shared_ptr<platform::ui::CircularProgressView> progressView_;
    std::shared_ptr<platform::ui::ActivityIndicatorView> circularView_;
};

// The mirror image for pulling up past the end of a list.
class PullRefreshFooterView : public PullRefreshHeaderView {
public:
    explicit PullRefreshFooterView(const platform::Rect& frame);

    std::shared_ptr<PullRefreshFooterDelegate> footerDelegate() const { return footerDelegate_.lock(); }
    void setFooterDelegate(const std::shared_ptr<PullRefreshFooterDelegate>& delegate) { footerDelegate_ = delegate; }

    void setState(PullRefreshState state) override;
    void pullRefreshScrollViewDidScroll(ScrollView& scrollView) override;
    void pullRefreshScrollViewDidEndDragging(ScrollView& scrollView) override;
    void pullRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) override;

protected:
    bool isDelegateLoading() override;

private:
    std::weak_ptr<PullRefreshFooterDelegate> footerDelegate_;
    bool constructed_ = false;
};
