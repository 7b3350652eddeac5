#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/animation.h"
#include "platform/ui/circular_progress_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/layer_types.h"
#include "platform/ui/localization.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(PullRefreshHeaderView, "PullRefreshHeaderView", "UIView");
CV_REGISTER_CLASS(DefinePullRefreshHeaderView, "DefinePullRefreshHeaderView", "PullRefreshHeaderView");
CV_REGISTER_CLASS(PullRefreshFooterView, "PullRefreshFooterView", "PullRefreshHeaderView");

using platform::Color;
using platform::EdgeInsets;
using platform::Font;
using platform::Rect;
using platform::Transform3D;
using platform::ui::ActivityIndicatorView;
using platform::ui::ActivityIndicatorViewStyle;
using platform::ui::Label;
using platform::ui::Layer;
using platform::ui::ScrollView;
using platform::ui::Transaction;
using platform::ui::View;

namespace {

constexpr unsigned kFlexibleWidth = 2;
const Color kGrey = Color::rgb(153, 153, 153);

std::shared_ptr<Label> makeLabel(const Rect& frame, double fontSize) {
    auto label = std::make_shared<Label>(frame);
    label->setAutoresizingMask(kFlexibleWidth);
    label->setFont(Font::named("Helvetica", fontSize));
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(platform::TextAlignment::Left);
    return label;
}

void turnArrow(Layer& arrow, const Transform3D& transform, double duration) {
    Transaction::begin();
    Transaction::setAnimationDuration(duration);
    arrow.setTransform(transform);
    Transaction::commit();
}

void setWithoutActions(const std::function<void()>& change) {
    Transaction::begin();
    Transaction::setDisableActions(true);
    change();
    Transaction::commit();
}

Transform3D halfTurn() { return Transform3D::rotation(std::numbers::pi, 0, 0, 1); }

void animateInset(ScrollView& scrollView, const EdgeInsets& inset, double duration) {
    const std::weak_ptr<View> weak = std::static_pointer_cast<View>(scrollView.shared_from_this());
    View::animate(duration, [weak, inset] {
        if (const auto view = std::static_pointer_cast<ScrollView>(weak.lock())) view->setContentInset(inset);
    });
}

}  // namespace

PullRefreshHeaderView::PullRefreshHeaderView(const Rect& frame) : View(frame) {
    const double w = frame.width(), h = frame.height();
    setAutoresizingMask(kFlexibleWidth);
    setBackgroundColor(Color::clear());

    lastUpdatedLabel_ = makeLabel({w / 2 - 30, h - 30, w, 20}, 10);
    lastUpdatedLabel_->setTextColor(Color::rgb(43, 132, 204));
    addSubview(lastUpdatedLabel_);
    statusLabel_ = makeLabel({w / 2 - 30, h - 48, w, 20}, 15);
    addSubview(statusLabel_);
    for (const auto& label : {lastUpdatedLabel_, statusLabel_}) {
        label->setShadowColor(Color::white(0.9));
        label->setShadowOffset({0, 1});
    }

    arrowImage_ = std::make_shared<Layer>();
    arrowImage_->setFrame({25, h - 65, 30, 55});
    arrowImage_->setContentsGravity(platform::ui::ContentMode::ScaleAspectFit);
    arrowImage_->setContents(platform::Image::named("blueArrow.png"));
    arrowImage_->setContentsScale(platform::ui::Screen::main().scale());
    layer()->addSublayer(arrowImage_);

    activityView_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    activityView_->setFrame({25, h - 38, 20, 20});
    addSubview(activityView_);

    setState(PullRefreshNormal);
}

PullRefreshHeaderView::~PullRefreshHeaderView() = default;

void PullRefreshHeaderView::setStatusText(std::string_view text) {
    statusLabel_->setText(platform::ui::localizedString(text));
}

void PullRefreshHeaderView::setState(PullRefreshState state) {
    switch (state) {
    case PullRefreshPulling:
        setStatusText("松开即可刷新...");
        turnArrow(*arrowImage_, halfTurn(), 0.18);
        break;
    case PullRefreshNormal:
        if (state_ == PullRefreshPulling) turnArrow(*arrowImage_, Transform3D::identity(), 0.18);
        setStatusText("下拉即可刷新...");
        activityView_->stopAnimating();
        setWithoutActions([this] {
            arrowImage_->setHidden(false);
            arrowImage_->setTransform(Transform3D::identity());
        });
        refreshLastUpdatedDate();
        break;
    case PullRefreshLoading:
        setStatusText("加载中...");
        activityView_->startAnimating();
        setWithoutActions([this] { arrowImage_->setHidden(true); });
        break;
    }
    state_ = state;
}

void PullRefreshHeaderView::refreshLastUpdatedDate() {
    const auto delegate = delegate_.lock();
    const auto date = delegate ? delegate->pullRefreshHeaderDataSourceLastUpdated(*this) : std::nullopt;
    if (!date) {
        lastUpdatedLabel_->setText("最后更新: 从未");
        return;
    }
    lastUpdatedLabel_->setText("最后更新: " + Util::textForDate(*date).value_or(""));
    // The stored date moves by whole seconds: loads that end in quick succession (a list's pages)
    // write the defaults file once a second at most, not twice a load.
    auto& defaults = platform::UserDefaults::standard();
    const auto stored = defaults.dateForKey(kPullRefreshLastRefreshDateKey);
    if (stored && std::abs(date->secondsSince1970 - stored->secondsSince1970) < 1) return;
    defaults.setObject(platform::Value(*date), kPullRefreshLastRefreshDateKey);
    defaults.synchronize();
}

void PullRefreshHeaderView::updateLastRefreshDateText() {
    const auto date = platform::UserDefaults::standard().dateForKey(kPullRefreshLastRefreshDateKey);
    lastUpdatedLabel_->setText(date ? "最后更新: " + Util::textForDate(*date).value_or("") : "最后更新: 从未");
}

bool PullRefreshHeaderView::isDelegateLoading() {
    const auto delegate = delegate_.lock();
    return delegate && delegate->pullRefreshHeaderDataSourceIsLoading(*this);
}

void PullRefreshHeaderView::pullRefreshScrollViewDidScroll(ScrollView& scrollView) {
    updateLastRefreshDateText();
    if (state_ == PullRefreshLoading) {
        View::performWithoutAnimation([&] { scrollView.setContentInset({headerHeight_, 0, 0, 0}); });
        return;
    }
    if (!scrollView.isDragging()) return;
    const bool loading = isDelegateLoading();
    const double y = scrollView.contentOffset().y;
    if (state_ == PullRefreshPulling && y > -headerHeight_ && y < 0 && !loading)
        setState(PullRefreshNormal);
    else if (state_ == PullRefreshNormal && y < -headerHeight_ && !loading)
        setState(PullRefreshPulling);
    if (scrollView.contentInset().top != 0) scrollView.setContentInset({});
}

void PullRefreshHeaderView::pullRefreshScrollViewDidEndDragging(ScrollView& scrollView) {
    if (isDelegateLoading() || scrollView.contentOffset().y > -headerHeight_) return;
    setState(PullRefreshLoading);
    animateInset(scrollView, {headerHeight_, 0, 0, 0}, 0.2);
    if (const auto delegate = delegate_.lock()) delegate->pullRefreshHeaderDidTriggerRefresh(*this);
}

void PullRefreshHeaderView::pullRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) {
    setState(PullRefreshNormal);
    animateInset(scrollView, {}, 0.3);
}

void PullRefreshHeaderView::startRefreshScrollView(ScrollView& scrollView) {
    if (const auto delegate = delegate_.lock()) delegate->pullRefreshHeaderDidTriggerRefresh(*this);
    setState(PullRefreshLoading);
    animateInset(scrollView, {headerHeight_, 0, 0, 0}, 0.2);
}

// --- DefinePullRefreshHeaderView ---

DefinePullRefreshHeaderView::DefinePullRefreshHeaderView(const Rect& frame) : PullRefreshHeaderView(frame) {
    statusLabel()->setText("加载中...");
    statusLabel()->setTextColor(kGrey);
    statusLabel()->setFont(Font::named("Helvetica", 15));
    lastUpdatedLabel()->setTextColor(kGrey);
    lastUpdatedLabel()->setFont(Font::named("Helvetica", 10));
    arrowImage()->setHidden(true);
    activityView()->setHidden(true);
    // The texts end at the header's right edge, not a header's width beyond their left edge.
    for (const auto& label : {statusLabel(), lastUpdatedLabel()}) {
        Rect text = label->frame();
        text.size.width = std::max(0.0, frame.width() - text.x());
        label->setFrame(text);
    }
    const Rect status = statusLabel()->frame();
    progressView_ = std::make_shared<platform::ui::CircularProgressView>(Rect(status.x() - 50, 15, 30, 30));
    progressView_->setProgress(0);
    addSubview(progressView_);
    circularView_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    circularView_->setCenter(progressView_->center());
    circularView_->setHidesWhenStopped(true);
    circularView_->setHidden(true);
    addSubview(circularView_);
    setHeaderHeight(60);
}

void DefinePullRefreshHeaderView::setState(PullRefreshState state) {
    if (!progressView_) return PullRefreshHeaderView::setState(state);   // during the base's construction
    switch (state) {
    case PullRefreshPulling:
        setStatusText("松开即可刷新...");
        progressView_->setHidden(false);
        circularView_->setHidden(true);
        break;
    case PullRefreshNormal:
        setStatusText("下拉即可刷新...");
        refreshLastUpdatedDate();
        progressView_->setHidden(false);
        circularView_->setHidden(true);
        break;
    case PullRefreshLoading:
        setStatusText("正在刷新...");
        progressView_->setProgress(1.0);
        progressView_->setHidden(true);
        circularView_->setHidden(false);
        circularView_->startAnimating();
        break;
    }
    setStoredState(state);
}

void DefinePullRefreshHeaderView::updateprogressViewValue(float offset) {
    if (offset > 0) return;
    const double pulled = offset == 0 ? 0 : -static_cast<double>(offset);
    DrawRectRectangleWithHeight(pulled);
    if (progressView_->progress() >= 0.9 && pulled / headerHeight() >= 0.9) {
        progressView_->setProgress(0.9);
        return;
    }
    progressView_->setProgress(std::min(pulled / 80, 0.9));
}

void DefinePullRefreshHeaderView::layoutSubviews() {
    PullRefreshHeaderView::layoutSubviews();
    // The texts start a little left of the middle and end at the right edge; the progress stands
    // before them.
    const double w = bounds().width();
    for (const auto& label : {statusLabel(), lastUpdatedLabel()}) {
        Rect text = label->frame();
        text.origin.x = w / 2 - 30;
        text.size.width = std::max(0.0, w - text.x());
        label->setFrame(text);
    }
    Rect progress = progressView_->frame();
    progress.origin.x = statusLabel()->frame().x() - 50;
    progressView_->setFrame(progress);
    circularView_->setCenter(progressView_->center());
}

void DefinePullRefreshHeaderView::DrawRectRectangleWithHeight(double height) {
    const double w = bounds().width();
    platform::Path path;
    path.moveTo({0, 0});
    path.lineTo({w, 0});
    path.lineTo({w, height});
    path.lineTo({0, height});
    path.close();
    auto mask = std::make_shared<platform::ui::ShapeLayer>();
    mask->setFrame(bounds());   // the renderer keeps a layer's drawing within its bounds
    mask->setFillColor(Color::white());
    mask->setPath(std::move(path));
    layer()->setMask(std::move(mask));
}

void DefinePullRefreshHeaderView::pullRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) {
    PullRefreshHeaderView::pullRefreshScrollViewDataSourceDidFinishedLoading(scrollView);
    progressView_->setProgress(0);
    DrawRectRectangleWithHeight(0);
}

// --- PullRefreshFooterView ---

PullRefreshFooterView::PullRefreshFooterView(const Rect& frame) : PullRefreshHeaderView(frame) {
    const double w = frame.width();
    lastUpdatedLabel()->setFrame({0, 35, w, 20});
    statusLabel()->setFrame({0, 17, w, 20});
    statusLabel()->setTextColor(kGrey);
    arrowImage()->setFrame({25, 0, 30, 55});
    arrowImage()->setTransform(halfTurn());
    activityView()->setFrame({25, 25, 20, 20});
    constructed_ = true;
    setState(PullRefreshNormal);
}

bool PullRefreshFooterView::isDelegateLoading() {
    const auto delegate = footerDelegate_.lock();
    return delegate && delegate->pullRefreshFooterDataSourceIsLoading(*this);
}

void PullRefreshFooterView::setState(PullRefreshState state) {
    if (!constructed_) return PullRefreshHeaderView::setState(state);
    switch (state) {
    case PullRefreshPulling:
        setStatusText("松开即可加载更多...");
        turnArrow(*arrowImage(), Transform3D::identity(), 0.18);
        break;
    case PullRefreshNormal:
        if (this->state() == PullRefreshPulling) turnArrow(*arrowImage(), halfTurn(), 0.18);
        setStatusText("上拉即可加载更多...");
        activityView()->stopAnimating();
        setWithoutActions([this] {
            arrowImage()->setHidden(false);
            arrowImage()->setTransform(halfTurn());
        });
        break;
    case PullRefreshLoading:
        setStatusText("加载中...");
        activityView()->startAnimating();
        setWithoutActions([this] { arrowImage()->setHidden(true); });
        break;
    }
    setStoredState(state);
}

void PullRefreshFooterView::pullRefreshScrollViewDidScroll(ScrollView& scrollView) {
    if (isHidden()) return;
    if (state() == PullRefreshLoading) {
        scrollView.setContentInset({0, 0, 65, 0});
        return;
    }
    if (!scrollView.isDragging()) return;
    const bool loading = isDelegateLoading();
    const double y = scrollView.contentOffset().y;
    const double e = y + scrollView.frame().height();
    const double limit = scrollView.contentSize().height + 65;
    if (state() == PullRefreshPulling && e < limit && y > 0 && !loading)
        setState(PullRefreshNormal);
    else if (state() == PullRefreshNormal && e > limit && !loading)
        setState(PullRefreshPulling);
    if (scrollView.contentInset().top != 0) scrollView.setContentInset({});
}

void PullRefreshFooterView::pullRefreshScrollViewDidEndDragging(ScrollView& scrollView) {
    if (isHidden() || isDelegateLoading()) return;
    const double e = scrollView.contentOffset().y + scrollView.frame().height();
    if (e <= scrollView.contentSize().height + 65) return;
    setState(PullRefreshLoading);
    animateInset(scrollView, {0, 0, 65, 0}, 0.2);
    if (const auto delegate = footerDelegate_.lock()) delegate->pullRefreshFooterDidTriggerRefresh(*this);
}

void PullRefreshFooterView::pullRefreshScrollViewDataSourceDidFinishedLoading(ScrollView&) {
    if (!isHidden()) setState(PullRefreshNormal);
}
