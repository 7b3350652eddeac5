#include "platform/ui/layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/graphics/context.h"
#include "platform/ui/layer_types.h"
#include "platform/ui/view.h"
#include "ui_fixture.h"

using platform::AffineTransform;
using platform::Color;
using platform::GraphicsContext;
using platform::Path;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::Transform3D;
using platform::ui::GradientLayer;
using platform::ui::Layer;
using platform::ui::ShapeLayer;
using platform::ui::View;

namespace {

class LayerTest : public uitest::UiTest {};

void expectColorNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.red, expected.red, 0.02);
    EXPECT_NEAR(actual.green, expected.green, 0.02);
    EXPECT_NEAR(actual.blue, expected.blue, 0.02);
    EXPECT_NEAR(actual.alpha, expected.alpha, 0.02);
}

}  // namespace

TEST_F(LayerTest, SublayerOperations) {
    auto root = std::make_shared<Layer>();
    auto a = std::make_shared<Layer>(), b = std::make_shared<Layer>(), c = std::make_shared<Layer>();
    root->addSublayer(a);
    root->addSublayer(b);
    root->insertSublayerBelow(c, a.get());
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{c, a, b}));
    root->insertSublayerAbove(c, b.get());
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{a, b, c}));
    root->insertSublayerAtIndex(b, 0);
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{b, a, c}));
    auto d = std::make_shared<Layer>();
    root->replaceSublayer(a.get(), d);
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{b, d, c}));
    EXPECT_EQ(a->superlayer(), nullptr);
    EXPECT_EQ(d->superlayer(), root);
    c->removeFromSuperlayer();
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{b, d}));

    // A superlayer that goes away lets its sublayers go.
    root.reset();
    EXPECT_EQ(b->superlayer(), nullptr);
}

TEST_F(LayerTest, GeometryTurnsAboutTheAnchorPoint) {
    auto parent = std::make_shared<Layer>();
    auto layer = std::make_shared<Layer>();
    parent->addSublayer(layer);
    layer->setFrame({10, 10, 40, 20});
    EXPECT_EQ(layer->position(), (Point{30, 20}));
    layer->setAnchorPoint({0, 0.5});   // turn about the left edge
    EXPECT_EQ(layer->frame(), Rect(30, 10, 40, 20));
    layer->setAffineTransform(AffineTransform::rotation(std::numbers::pi / 2));
    const Rect turned = layer->frame();
    EXPECT_NEAR(turned.x(), 20, 1e-9);
    EXPECT_NEAR(turned.y(), 20, 1e-9);
    EXPECT_NEAR(turned.width(), 20, 1e-9);
    EXPECT_NEAR(turned.height(), 40, 1e-9);
    const Point tip = layer->convertPointToLayer({40, 10}, parent.get());   // the far end of the axis
    EXPECT_NEAR(tip.x, 30, 1e-9);
    EXPECT_NEAR(tip.y, 60, 1e-9);
    const Point back = layer->convertPointFromLayer(tip, parent.get());
    EXPECT_NEAR(back.x, 40, 1e-9);
    EXPECT_NEAR(back.y, 10, 1e-9);

    // Flattened to nothing, a layer holds no point.
    layer->setAffineTransform(AffineTransform::scale(0, 1));
    EXPECT_FALSE(layer->bounds().contains(layer->convertFromSuperlayer({30, 20})));
}

TEST_F(LayerTest, ModelValuesByKeyPath) {
    auto layer = std::make_shared<Layer>();
    layer->setBounds({0, 0, 40, 20});
    layer->setPosition({5, 6});
    layer->setTransform(Transform3D::fromAffine(AffineTransform::rotation(0.5).scaled(2, 2)));
    layer->setOpacity(2);   // clamped
    EXPECT_EQ(std::get<Point>(layer->modelValue("position")), (Point{5, 6}));
    EXPECT_EQ(std::get<double>(layer->modelValue("position.y")), 6);
    EXPECT_EQ(std::get<Size>(layer->modelValue("bounds.size")), (Size{40, 20}));
    EXPECT_NEAR(std::get<double>(layer->modelValue("transform.rotation.z")), 0.5, 1e-9);
    EXPECT_NEAR(std::get<double>(layer->modelValue("transform.scale")), 2, 1e-9);
    EXPECT_EQ(std::get<double>(layer->modelValue("opacity")), 1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(layer->modelValue("no.such.path")));
}

TEST_F(LayerTest, ContentDrawing) {
    GraphicsContext context(Size{10, 10}, 1);
    ShapeLayer shape;
    shape.setPath(Path::rect({0, 0, 5, 10}));
    shape.setFillColor(Color::rgb(255, 0, 0));
    EXPECT_TRUE(shape.needsDisplay());
    shape.drawInContext(context);
    GradientLayer gradient;
    gradient.setBounds({0, 0, 10, 10});
    gradient.setColors({Color::black(), Color::white()});
    GraphicsContext gradientContext(Size{10, 10}, 1);
    gradient.drawInContext(gradientContext);

    const auto shapeImage = context.makeImage();
    expectColorNear(shapeImage.pixelColor(2, 5), Color::rgb(255, 0, 0));
    expectColorNear(shapeImage.pixelColor(7, 5), Color::clear());
    const auto gradientImage = gradientContext.makeImage();
    EXPECT_LT(gradientImage.pixelColor(5, 0).red, 0.1);
    EXPECT_GT(gradientImage.pixelColor(5, 9).red, 0.9);

    // A view's layer asks the view to draw, in its bounds.
    class Painted : public View {
    public:
        using View::View;
        Rect drawn;
        void draw(GraphicsContext& c, const Rect& rect) override {
            drawn = rect;
            c.setFillColor(Color::rgb(0, 0, 255));
            c.fillRect(rect);
        }
    };
    auto view = std::make_shared<Painted>(Rect(50, 50, 4, 4));
    GraphicsContext viewContext(Size{4, 4}, 1);
    view->layer()->drawInContext(viewContext);
    EXPECT_EQ(view->drawn, Rect(0, 0, 4, 4));
    expectColorNear(viewContext.makeImage().pixelColor(1, 1), Color::rgb(0, 0, 255));
}
