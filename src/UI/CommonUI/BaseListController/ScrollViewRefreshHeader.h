// A pull-to-refresh header any screen can attach to a scroll view with one call and two blocks:
// the header view shows behind the scroll view, the start block runs when the user pulls far
// enough (or on startRefresh), the completion block when the screen ends the refresh. The scroll
// view's delegate class is hooked once ("UIScrollViewDelegate::scrollViewDidScroll" and
// "::scrollViewDidEndDragging", after the delegate's own handling); only the header attached to
// that delegate under "refreshHeader" hears the events, and only those of its own scroll view.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"

namespace platform::ui {
class ScrollView;
class ScrollViewDelegate;
}  // namespace platform::ui

class RefreshHeader {
public:
    virtual ~RefreshHeader() = default;
    virtual void startRefresh() = 0;
    virtual void endRefresh() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isLoading() = 0;
};

class RefreshHeaderImpl {
public:
    using Block = std::function<void()>;
    virtual ~RefreshHeaderImpl() = default;
    virtual bool isLoading() = 0;
    virtual void createWithScrollView(platform::ui::ScrollView& scrollView, Block start, Block completion) = 0;
    virtual void scrollViewDidScroll(platform::ui::ScrollView& scrollView) = 0;
    virtual void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView) = 0;
    virtual void startRefreshLoading(platform::ui::ScrollView& scrollView) = 0;
    virtual void endRefreshLoading(platform::ui::ScrollView& scrollView) = 0;
};

class RefreshHeaderImplPull : public RefreshHeaderImpl,
                              public PullRefreshHeaderDelegate,
                              public std::enable_shared_from_this<RefreshHeaderImplPull> {
public:
    static std::shared_ptr<RefreshHeaderImplPull> RefreshHeaderImpl();
    ~RefreshHeaderImplPull() override;

    bool isLoading() override { return isLoading_; }
    void createWithScrollView(platform::ui::ScrollView& scrollView, Block start, Block completion) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView) override;
    void startRefreshLoading(platform::ui::ScrollView& scrollView) override;
    void endRefreshLoading(platform::ui::ScrollView& scrollView) override;

    void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView& view) override;
    bool pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView& view) override { return isLoading_; }
    std::optional<platform::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView& view) override;

    const std::shared_ptr<DefinePullRefreshHeaderView>& pullRefreshHeaderView() const { return pullRefreshHeaderView_; }

private:
    std::shared_ptr<DefinePullRefreshHeaderView> pullRefreshHeaderView_;
    bool isLoading_ = false;
    Block start_;
    Block completion_;
};

class ScrollViewRefreshHeader : public RefreshHeader, public std::enable_shared_from_this<ScrollViewRefreshHeader> {
public:
    using Block = RefreshHeaderImpl::Block;

    static std::shared_ptr<ScrollViewRefreshHeader> refreshHeaderWithScrollView(
        const std::shared_ptr<platform::ui::ScrollView>& scrollView, Block start, Block completion);
    explicit ScrollViewRefreshHeader(const std::shared_ptr<platform::ui::ScrollView>& scrollView);
    ~ScrollViewRefreshHeader() override;

    void setStartAndCompletion(Block start, Block completion);
    void startRefresh() override;
    void endRefresh() override;
    // Disabling also ends the refresh.
    void setEnabled(bool enabled) override;
    bool isLoading() override { return refreshHeaderImpl_->isLoading(); }

    // Events from the hooked delegate.
    void myScrollViewDidScroll(platform::ui::ScrollView& scrollView);
    void myScrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate);

    std::shared_ptr<platform::ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    const std::shared_ptr<RefreshHeaderImpl>& refreshHeaderImpl() const { return refreshHeaderImpl_; }
    bool isEnabled() const { return isEnabled_; }

    // Hooks the delegate's class (once per class) and attaches `header` to the delegate.
    static void swizzleScrollViewDelegate(const std::shared_ptr<platform::ui::ScrollViewDelegate>& delegate,
                                          const std::shared_ptr<ScrollViewRefreshHeader>& header);
    // The header attached to the delegate, or null.
    static std::shared_ptr<ScrollViewRefreshHeader> attachedHeader(const platform::ui::ScrollViewDelegate& delegate);

private:
    std::weak_ptr<platform::ui::ScrollView> scrollView_;
    std::shared_ptr<RefreshHeaderImpl> refreshHeaderImpl_;
    bool isEnabled_ = true;
    Block start_;
    Block completion_;
};

// UIScrollView(RefreshHeader): a new header for the scroll view; the caller keeps it.
std::shared_ptr<RefreshHeader> getRefreshHeaderWithStart(const std::shared_ptr<platform::ui::ScrollView>& scrollView,
                                                         RefreshHeaderImpl::Block start,
                                                         RefreshHeaderImpl::Block completion);
