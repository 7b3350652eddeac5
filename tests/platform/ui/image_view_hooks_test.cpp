// The hook points of the image view: each runs the wrappers installed for it, and the view's own
// body as their `next`.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/ui_fixture.h"

namespace {

using platform::Image;
using platform::Interceptors;
using platform::ui::ImageView;

class ImageViewHooksTest : public uitest::UiTest {
protected:
    void TearDown() override {
        for (const auto id : hooks) Interceptors::remove(id);
        UiTest::TearDown();
    }

    template <class Signature>
    void hook(const char* operation, Interceptors::Wrapper<Signature> wrapper) {
        hooks.push_back(Interceptors::install<Signature>("UIImageView", operation,
                                                         Interceptors::Scope::ClassAndSubclasses, std::move(wrapper)));
    }

    std::vector<Interceptors::Id> hooks;
    std::vector<std::string> log;
};

TEST_F(ImageViewHooksTest, OperationsRunThroughTheirHooks) {
    using Plain = void(ImageView&);
    const Image shown = Image::fromColor(platform::Color::white(), {4, 4});
    const Image answered = Image::fromColor(platform::Color::black(), {2, 2});
    hook<Image(const ImageView&)>("UIImageView::image",
                                  [&](const ImageView& v, const Interceptors::Next<Image(const ImageView&)>& next) {
                                      log.push_back(next(v).isSame(shown) ? "image own" : "image other");
                                      return answered;
                                  });
    hook<bool(const ImageView&)>("UIImageView::isAnimating",
                                 [&](const ImageView& v, const Interceptors::Next<bool(const ImageView&)>& next) {
                                     log.push_back(next(v) ? "isAnimating yes" : "isAnimating no");
                                     return true;
                                 });
    hook<void(ImageView&, bool)>("UIImageView::setHighlighted",
                                 [&](ImageView&, bool on, const Interceptors::Next<void(ImageView&, bool)>&) {
                                     log.push_back(on ? "setHighlighted YES (swallowed)" : "setHighlighted NO");
                                 });
    for (const char* op : {"UIImageView::stopAnimating", "UIImageView::didMoveToWindow",
                           "UIImageView::didMoveToSuperview", "UIImageView::dealloc"}) {
        hook<Plain>(op, [&, name = std::string(op)](ImageView& v, const Interceptors::Next<Plain>& next) {
            log.push_back(name.substr(name.find("::") + 2));
            next(v);
        });
    }

    auto window = showWindow();
    auto view = std::make_shared<ImageView>(shown);
    EXPECT_TRUE(view->image().isSame(answered));
    EXPECT_TRUE(view->isAnimating());
    view->setHighlighted(true);
    EXPECT_FALSE(view->isHighlighted());
    // The view's own work keeps its own image.
    EXPECT_EQ(view->sizeThatFits({}), (platform::Size{4, 4}));
    view->stopAnimating();
    window->addSubview(view);
    view->removeFromSuperview();
    view.reset();

    const std::vector<std::string> expected = {
        "image own",     "isAnimating no",     "setHighlighted YES (swallowed)",
        "stopAnimating", "didMoveToWindow",    "didMoveToSuperview",
        "didMoveToWindow", "didMoveToSuperview", "dealloc"};
    EXPECT_EQ(log, expected);
}

}  // namespace
