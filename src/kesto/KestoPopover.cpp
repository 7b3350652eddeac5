#include "kesto/KestoPopover.h"

#include <cmath>

#include "kesto/KestoUEDConfig.h"
#include "platform/device/device.h"
#include "platform/graphics/context.h"
#include "platform/graphics/font.h"
#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/index_path.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr const char* kPopoverCellIdentifier = "cell";

bool isZero(const platform::EdgeInsets& insets) { return insets == platform::EdgeInsets{}; }

}  // namespace

PopTableViewCell::PopTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      popCellImageView_(std::make_shared<platform::ui::ImageView>(Rect{15, 10, 24, 24})),
      popCellLabel_(std::make_shared<platform::ui::Label>(Rect{54, 13, 96, 18})) {
    popCellLabel_->setFont(platform::Font::named(KestoUEDConfig::instanceConfig().KestofontName(), 17));
    popCellLabel_->setTextColor(Color::black());
    contentView()->addSubview(popCellImageView_);
    contentView()->addSubview(popCellLabel_);
}

const std::shared_ptr<KestoPopover>& KestoPopover::sharePopover() {
    static const auto* shared = new std::shared_ptr<KestoPopover>(std::make_shared<KestoPopover>());
    return *shared;
}

std::shared_ptr<KestoPopover> KestoPopover::showAtView(const std::shared_ptr<View>& atView,
                                                       const std::shared_ptr<View>& contentView) {
    const auto& popover = sharePopover();
    popover->showAtViewInView(atView, contentView, platform::ui::Window::keyWindow());
    return popover;
}

std::shared_ptr<KestoPopover> KestoPopover::showMoreWithTitles(const Strings& titles, const Strings& images,
                                                               const std::shared_ptr<View>& atView, Callback callBack) {
    auto table = std::make_shared<platform::ui::TableView>(Rect{0, 0, 150, 220});
    table->setBounces(false);
    table->setSeparatorInset({});
    return showMoreWithTitlesWithView(titles, images, atView, table, std::move(callBack));
}

std::shared_ptr<KestoPopover> KestoPopover::showMoreWithTitlesWithView(const Strings& titles, const Strings& images,
                                                                       const std::shared_ptr<View>& atView,
                                                                       const std::shared_ptr<View>& withView,
                                                                       Callback callBack) {
    const auto& popover = sharePopover();
    if (auto table = std::dynamic_pointer_cast<platform::ui::TableView>(withView)) {
        table->setDataSource(popover);
        table->setDelegate(popover);
        table->setFrame({0, 0, 150, 220});
        table->setSeparatorStyle(popover->showSepLine ? platform::ui::TableView::SeparatorStyle::SingleLine
                                                      : platform::ui::TableView::SeparatorStyle::None);
        table->setSeparatorColor(popover->sepLineColor);
        popover->setTableImagesBy(images);
        popover->setTableTitlesBy(titles);
        table->reloadData();
    }
    popover->setCallback(std::move(callBack));
    return showAtView(atView, withView);
}

void KestoPopover::dismiss() { sharePopover()->hide(); }

KestoPopover::KestoPopover() : isiOS7_(platform::Device::profile().systemVersion >= std::string("7.0")) {
    View::setBackgroundColor(Color::clear());
}

void KestoPopover::setBackgroundColor(Color color) {
    View::setBackgroundColor(Color::clear());
    contentColor = color;
}

void KestoPopover::setTableTitlesBy(const Strings& titles) {
    if (!titles.empty()) tableTitles_ = titles;
}

void KestoPopover::setTableImagesBy(const Strings& images) {
    if (!images.empty()) tableImages_ = images;
}

void KestoPopover::showAtViewInView(const std::shared_ptr<View>& atView, const std::shared_ptr<View>& contentView,
                                    const std::shared_ptr<View>& inView) {
    showAtViewPopoverPostion(atView, 0, contentView, inView);
}

void KestoPopover::showAtViewPopoverPostion(const std::shared_ptr<View>& atView, std::uint64_t hint,
                                            const std::shared_ptr<View>& contentView,
                                            const std::shared_ptr<View>& inView) {
    if (!atView || !contentView || !inView) return;
    const Rect target = atView->frame();
    const double gap = betweenAtViewAndArrowHeight;
    const double contentHeight = contentView->frame().height();
    const double offsetY = fixArrowOffset_Y_;

    // The target's vertical offset in the container, less the scroll offsets on the way.
    double offset = 0;
    for (auto ancestor = atView->superview(); ancestor; ancestor = ancestor->superview()) {
        offset += ancestor->frame().minY();
        if (auto scroll = std::dynamic_pointer_cast<platform::ui::ScrollView>(ancestor)) {
            offset -= scroll->contentOffset().y;
        }
        if (ancestor == inView) break;
    }

    const double containerHeight = inView->frame().height();
    std::uint64_t position = KestoPopoverPositionBelow;
    if (offset + target.minY() < gap + contentHeight) {
        position = KestoPopoverPositionBelow;
    } else if (containerHeight - (offset + gap + target.maxY() + offsetY) < contentHeight) {
        position = KestoPopoverPositionAbove;
    } else if (hint == 0) {
        position = target.minY() > containerHeight - target.maxY() ? KestoPopoverPositionAbove : KestoPopoverPositionBelow;
    } else {
        position = hint == 1 ? KestoPopoverPositionAbove : KestoPopoverPositionBelow;
    }
    const double arrowY = position == KestoPopoverPositionAbove ? offset + target.minY() - gap : offset + target.maxY() + gap;
    showAtPoint({target.midX(), arrowY + offsetY}, position, contentView, inView);
}

void KestoPopover::showAtPoint(Point point, std::uint64_t position, const std::shared_ptr<View>& contentView,
                               const std::shared_ptr<View>& inView) {
    if (!contentView || !inView) return;
    if (!blackOverlay_) {
        blackOverlay_ = std::make_shared<platform::ui::Control>();
        blackOverlay_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        blackOverlay_->addAction("dismiss", platform::ui::ControlEvents::TouchUpInside,
                                 [this](platform::ui::Control&, const platform::ui::Event*) { hide(); });
    }
    blackOverlay_->setFrame(inView->bounds());
    if (maskType == 0) {
        blackOverlay_->setBackgroundColor(Color::black().withAlpha(0.5));
    } else if (maskType == 1) {
        blackOverlay_->setBackgroundColor(Color::clear());
    }
    inView->addSubview(blackOverlay_);

    containerView_ = inView;
    contentView_ = contentView;
    popoverPosition_ = position;
    arrowShowPoint_ = point;

    const Rect content = contentView->frame();
    double width = content.width(), height = content.height();
    if (!isZero(contentInset)) {
        width += contentInset.left + contentInset.right;
        height += contentInset.top + contentInset.bottom;
    } else {
        contentView->layer()->setCornerRadius(cornerRadius);
        contentView->setClipsToBounds(true);
    }
    contentViewFrame_ = {content.minX(), content.minY(), width, height};
    show();
}

void KestoPopover::show() {
    const auto content = contentView();
    const auto container = containerView();
    setNeedsDisplay();
    const double top = contentInset.top + (popoverPosition_ == KestoPopoverPositionBelow ? arrowSize.height : 0);
    content->setFrame({{contentInset.left, top}, content->frame().size});
    addSubview(content);
    container->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    setTransform(platform::AffineTransform::identity());
    setup();
    setTransform(platform::AffineTransform::scale(0, 0));
    const auto grow = [this] { setTransform(platform::AffineTransform::identity()); };
    if (animationSpring && isiOS7_) {
        View::animateWithSpring(animationIn, 0, 0.7, 3, platform::ui::AnimationOptions::None, grow);
    } else {
        View::animate(animationIn, 0, platform::ui::AnimationOptions::None, grow);
    }
}

void KestoPopover::layoutSubviews() { setup(); }

void KestoPopover::setup() {
    const auto container = containerView();
    if (!container) return;
    const double width = contentViewFrame_.width(), height = contentViewFrame_.height();
    const double containerWidth = container->frame().width();
    double x = arrowShowPoint_.x - width / 2;
    const double edge = width < containerWidth ? sideEdge : 0;
    const double overflow = x + width - containerWidth;
    if (overflow > 0) {
        x -= overflow + edge;
    } else if (x < 0) {
        x += std::abs(x) + edge;
    }
    const bool above = popoverPosition_ == KestoPopoverPositionAbove;
    const double y = above ? arrowShowPoint_.y - height - arrowSize.height : arrowShowPoint_.y;

    // Scaling grows from the arrow tip; the frame stays put.
    const double fullHeight = height + arrowSize.height;
    const Point anchor{width > 0 ? (arrowShowPoint_.x - x) / width : 0.5, above ? 1.0 : 0.0};
    layer()->setAnchorPoint(anchor);
    setBounds({0, 0, width, fullHeight});
    setCenter({x + anchor.x * width, y + anchor.y * fullHeight});
}

void KestoPopover::draw(platform::GraphicsContext& context, const Rect&) {
    const auto container = containerView();
    if (!container) return;
    const bool above = popoverPosition_ == KestoPopoverPositionAbove;
    if (!above && popoverPosition_ != KestoPopoverPositionBelow) return;
    const Point tip = convertPointFromView(arrowShowPoint_, container.get());
    const double width = bounds().width(), height = bounds().height();
    const double arrowHeight = arrowSize.height, half = arrowSize.width / 2;
    const Rect body = above ? Rect{0, 0, width, height - arrowHeight} : Rect{0, arrowHeight, width, height - arrowHeight};
    context.beginPath();
    context.addRoundedRect(body, cornerRadius);
    const double base = above ? body.maxY() : body.minY();
    context.moveTo({tip.x - half, base});
    context.lineTo({tip.x, tip.y});
    context.lineTo({tip.x + half, base});
    context.closePath();
    context.setFillColor(contentColor);
    context.fillPath();
}

void KestoPopover::hide() {
    if (!superview()) return;
    const auto self = std::static_pointer_cast<KestoPopover>(shared_from_this());
    View::animate(
        animationOut, 0, platform::ui::AnimationOptions::BeginFromCurrentState,
        [this] { setTransform(platform::AffineTransform::scale(0.0001, 0.0001)); },
        [self](bool) {
            if (auto content = self->contentView()) content->removeFromSuperview();
            if (self->blackOverlay_) self->blackOverlay_->removeFromSuperview();
            self->removeFromSuperview();
            self->fixArrowOffset_Y_ = 0;
        });
}

std::int64_t KestoPopover::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(tableTitles_.size());
}

std::shared_ptr<platform::ui::TableViewCell> KestoPopover::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<PopTableViewCell>(tableView.dequeueReusableCell(kPopoverCellIdentifier));
    if (!cell) cell = std::make_shared<PopTableViewCell>(kPopoverCellIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row without an image name shows no image.
    cell->popCellImageView()->setImage(row < tableImages_.size() ? platform::Image::named(tableImages_[row])
                                                                 : platform::Image());
    cell->popCellLabel()->setText(tableTitles_[row]);
    return cell;
}

void KestoPopover::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) {
    if (!callback_) return;
    callback_(indexPath.row);
    hide();
}
