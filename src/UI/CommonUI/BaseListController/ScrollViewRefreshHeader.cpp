#include "UI/CommonUI/BaseListController/ScrollViewRefreshHeader.h"

#include <map>
#include <set>
#include <string>

#include "platform/foundation/date.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/scroll_view.h"

using platform::Interceptors;
using platform::Rect;
using platform::ui::ScrollView;
using platform::ui::ScrollViewDelegate;

namespace {


struct Attachment {
    std::weak_ptr<ScrollViewDelegate> delegate;
    std::weak_ptr<ScrollViewRefreshHeader> header;
};

// Delegate -> the header attached to it (its "refreshHeader"); an entry whose delegate is gone is dead
// (a new object at the same address inherits nothing).
std::map<const ScrollViewDelegate*, Attachment>& attachments() {
    static auto* table = new std::map<const ScrollViewDelegate*, Attachment>();
    return *table;
}

// The delegate classes hooked so far.
std::set<std::string>& hookedClasses() {
    static auto* classes = new std::set<std::string>();
    return *classes;
}

std::string_view delegateClass(const ScrollViewDelegate& delegate) {
    const auto* object = dynamic_cast<const platform::Object*>(&delegate);
    return object ? object->className() : std::string_view();
}

void hookClass(std::string_view className) {
    for (const auto& ancestor : platform::ClassRegistry::instance().lineage(className))
        if (hookedClasses().contains(ancestor)) return;
    hookedClasses().emplace(className);
    using Scroll = void(ScrollViewDelegate&, ScrollView&);
    Interceptors::install<Scroll>(
        std::string(className), "UIScrollViewDelegate::scrollViewDidScroll", Interceptors::Scope::ClassAndSubclasses,
        [](ScrollViewDelegate& delegate, ScrollView& scrollView, const Interceptors::Next<Scroll>& next) {
            next(delegate, scrollView);
            if (const auto header = ScrollViewRefreshHeader::attachedHeader(delegate)) header->myScrollViewDidScroll(scrollView);
        });
    using EndDrag = void(ScrollViewDelegate&, ScrollView&, bool);
    Interceptors::install<EndDrag>(
        std::string(className), "UIScrollViewDelegate::scrollViewDidEndDragging", Interceptors::Scope::ClassAndSubclasses,
        [](ScrollViewDelegate& delegate, ScrollView& scrollView, bool decelerate, const Interceptors::Next<EndDrag>& next) {
            next(delegate, scrollView, decelerate);
            if (const auto header = ScrollViewRefreshHeader::attachedHeader(delegate))
                header->myScrollViewDidEndDragging(scrollView, decelerate);
        });
}

}  // namespace

// --- RefreshHeaderImplPull ---

std::shared_ptr<RefreshHeaderImplPull> RefreshHeaderImplPull::RefreshHeaderImpl() {
    return std::make_shared<RefreshHeaderImplPull>();
}

RefreshHeaderImplPull::~RefreshHeaderImplPull() {
    if (pullRefreshHeaderView_) pullRefreshHeaderView_->removeFromSuperview();
}

void RefreshHeaderImplPull::createWithScrollView(ScrollView& scrollView, Block start, Block completion) {
    const Rect s = scrollView.frame();
    if (!pullRefreshHeaderView_)
        pullRefreshHeaderView_ = std::make_shared<DefinePullRefreshHeaderView>(Rect(s.x(), s.y(), s.width(), 60));
    pullRefreshHeaderView_->DrawRectRectangleWithHeight(0);
    if (const auto host = scrollView.superview()) host->insertSubviewBelowSubview(pullRefreshHeaderView_, &scrollView);
    pullRefreshHeaderView_->setFrame({s.x(), s.y(), s.width(), 60});
    pullRefreshHeaderView_->setDelegate(shared_from_this());
    scrollView.setBackgroundColor(platform::Color::clear());
    start_ = std::move(start);
    completion_ = std::move(completion);
}

void RefreshHeaderImplPull::scrollViewDidScroll(ScrollView& scrollView) {
    pullRefreshHeaderView_->pullRefreshScrollViewDidScroll(scrollView);
    pullRefreshHeaderView_->updateprogressViewValue(static_cast<float>(scrollView.contentOffset().y));
}

void RefreshHeaderImplPull::scrollViewDidEndDragging(ScrollView& scrollView) {
    pullRefreshHeaderView_->pullRefreshScrollViewDidEndDragging(scrollView);
}

void RefreshHeaderImplPull::startRefreshLoading(ScrollView& scrollView) {
    pullRefreshHeaderView_->startRefreshScrollView(scrollView);
}

void RefreshHeaderImplPull::endRefreshLoading(ScrollView& scrollView) {
    pullRefreshHeaderView_->pullRefreshScrollViewDataSourceDidFinishedLoading(scrollView);
    pullRefreshHeaderView_->refreshLastUpdatedDate();
    isLoading_ = false;
    if (completion_) completion_();
}

void RefreshHeaderImplPull::pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) {
    isLoading_ = true;
    if (start_) start_();
}

std::optional<platform::Date> RefreshHeaderImplPull::pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) {
    return platform::currentDate();
}

// --- ScrollViewRefreshHeader ---

std::shared_ptr<ScrollViewRefreshHeader> ScrollViewRefreshHeader::refreshHeaderWithScrollView(
    const std::shared_ptr<ScrollView>& scrollView, Block start, Block completion) {
    auto header = std::make_shared<ScrollViewRefreshHeader>(scrollView);
    if (scrollView) swizzleScrollViewDelegate(scrollView->delegate(), header);
    header->setStartAndCompletion(std::move(start), std::move(completion));
    return header;
}

ScrollViewRefreshHeader::ScrollViewRefreshHeader(const std::shared_ptr<ScrollView>& scrollView)
    : scrollView_(scrollView), refreshHeaderImpl_(RefreshHeaderImplPull::RefreshHeaderImpl()) {}

ScrollViewRefreshHeader::~ScrollViewRefreshHeader() {
    if (const auto scrollView = scrollView_.lock()) refreshHeaderImpl_->endRefreshLoading(*scrollView);
}

void ScrollViewRefreshHeader::setStartAndCompletion(Block start, Block completion) {
    start_ = start;
    completion_ = completion;
    if (const auto scrollView = scrollView_.lock())
        refreshHeaderImpl_->createWithScrollView(*scrollView, std::move(start), std::move(completion));
}

void ScrollViewRefreshHeader::startRefresh() {
    if (const auto scrollView = scrollView_.lock()) refreshHeaderImpl_->startRefreshLoading(*scrollView);
}

void ScrollViewRefreshHeader::endRefresh() {
    if (const auto scrollView = scrollView_.lock()) refreshHeaderImpl_->endRefreshLoading(*scrollView);
}

void ScrollViewRefreshHeader::setEnabled(bool enabled) {
    isEnabled_ = enabled;
    if (!enabled) endRefresh();
}

void ScrollViewRefreshHeader::myScrollViewDidScroll(ScrollView& scrollView) {
    if (&scrollView == scrollView_.lock().get() && isEnabled_) refreshHeaderImpl_->scrollViewDidScroll(scrollView);
}

void ScrollViewRefreshHeader::myScrollViewDidEndDragging(ScrollView& scrollView, bool) {
    // Only the header's own scroll view counts: a drag on another list of the same delegate
    // starts nothing here.
    if (&scrollView == scrollView_.lock().get() && isEnabled_) refreshHeaderImpl_->scrollViewDidEndDragging(scrollView);
}

void ScrollViewRefreshHeader::swizzleScrollViewDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate,
                                                        const std::shared_ptr<ScrollViewRefreshHeader>& header) {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate) return;
    const auto className = delegateClass(*delegate);
    if (!className.empty()) hookClass(className);
    auto& table = attachments();
    std::erase_if(table, [](const auto& entry) { return entry.second.delegate.expired(); });
    table[delegate.get()] = {delegate, header};
}

std::shared_ptr<ScrollViewRefreshHeader> ScrollViewRefreshHeader::attachedHeader(const ScrollViewDelegate& delegate) {
    const auto& table = attachments();
    const auto found = table.find(&delegate);
    if (found == table.end()) return nullptr;
    const auto owner = found->second.delegate.lock();
    if (owner.get() != &delegate) return nullptr;
    return found->second.header.lock();
}

std::shared_ptr<RefreshHeader> getRefreshHeaderWithStart(const std::shared_ptr<ScrollView>& scrollView,
                                                         RefreshHeaderImpl::Block start,
                                                         RefreshHeaderImpl::Block completion) {
    return ScrollViewRefreshHeader::refreshHeaderWithScrollView(scrollView, std::move(start), std::move(completion));
}
