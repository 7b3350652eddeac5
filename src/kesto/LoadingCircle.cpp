/*
 * Builds the spinner from two layers: a gradient layer carries the colour, and a stroked circle
 * used as its mask decides how much of it shows. The constructor lays both out from the default
 * radius and width. Starting gives the mask its circle and an opaque stroke and turns the gradient
 * layer; stopping clears the stroke and removes the turn.
 */
#include "kesto/LoadingCircle.h"

#include <numbers>

#include "platform/graphics/context.h"
#include "platform/graphics/path.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer_types.h"

using platform::Color;

LoadingCircle::LoadingCircle()
    : shapeLayer_(std::make_shared<platform::ui::ShapeLayer>()),
      gradientLayer_(std::make_shared<platform::ui::GradientLayer>()) {
    setBackgroundColor(Color::clear());
    initLayer();
    updateSubLayerFrame();
    setRingColor({1, 1, 1, 1});
}

void LoadingCircle::initLayer() {
    gradientLayer_->setStartPoint({0, 0.5});
    gradientLayer_->setEndPoint({1, 0.5});
    shapeLayer_->setFillColor(Color::clear());
    shapeLayer_->setStrokeColor(Color::clear());
    shapeLayer_->setLineCap(platform::LineCap::Round);
    shapeLayer_->setLineJoin(platform::LineJoin::Round);
    shapeLayer_->setLineWidth(ringWidth_);
    gradientLayer_->setMask(shapeLayer_);
    layer()->addSublayer(gradientLayer_);
}

void LoadingCircle::updateSubLayerFrame() {
    // The stroke reaches half its width beyond the radius on both sides: with radius 20 and width
    // 2 the square is 42 wide, and the circle centred at 21 reaches out to exactly 42.
    const double side = 2 * r_ + ringWidth_;
    const platform::Rect square{0, 0, side, side};
    gradientLayer_->setFrame(square);
    shapeLayer_->setFrame(square);
    setFrame(square);
}

void LoadingCircle::setRingColor(Color color) {
    ringColor_ = color;
    std::vector<Color> colors;
    for (double alpha : {1.0, 0.8, 0.6, 0.4, 0.2, 0.0}) colors.push_back(color.withAlpha(alpha));
    gradientLayer_->setColors(std::move(colors));
}

void LoadingCircle::startAnimation() {
    if (isAnimation_) return;
    isAnimation_ = true;
    platform::Path circle;
    const double middle = r_ + ringWidth_ / 2;
    circle.addArc({middle, middle}, r_, 0, 2 * std::numbers::pi, true);
    shapeLayer_->setPath(circle);
    // A mask works by its alpha, so white uncovers the gradient in its own colours.
    shapeLayer_->setStrokeColor(Color::white());

    auto turn = std::make_shared<platform::ui::BasicAnimation>("transform.rotation.z");
    turn->fromValue = 0.0;
    turn->toValue = 2 * std::numbers::pi;
    turn->duration = 1.5;
    turn->repeatCount = platform::ui::Animation::kRepeatForever;
    turn->removedOnCompletion = false;
    turn->fillMode = platform::ui::FillMode::Forwards;
    gradientLayer_->addAnimation(turn, kAnimationKey);
}

void LoadingCircle::stopAnimation() {
    if (!isAnimation_) return;
    shapeLayer_->setStrokeColor(Color::clear());
    gradientLayer_->removeAnimationForKey(kAnimationKey);
    isAnimation_ = false;
}
