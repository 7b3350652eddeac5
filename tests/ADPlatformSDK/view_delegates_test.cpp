// Every advertisement view kind tells a delegate of its own kind: each outcome comes with the view
// itself, the delegate supplies the presenting controller, and a released delegate hears nothing
// while the view goes on working.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "view_fixture.h"

namespace {

using namespace adtest;

// How a test makes and shows a view of each kind, and the delegate it records with.
template <class View>
struct AdKind;

// The general template is only declared, so a view kind without a specialisation like this one
// fails to compile. A specialisation supplies the recorder type, make and show under the same
// names, which lets one test body serve the different kinds.
template <>
struct AdKind<ADPlatformBannerView> {
    using Recorder = BannerDelegate;
    static std::shared_ptr<ADPlatformBannerView> make() {
        return ADPlatformBannerView::initWithSize({320, 50}, kAppId, kSecret, "banner-pos");
    }
    // The banner is shown in a window handed to it. The other kinds take no window, but their show
    // accepts one and ignores it so that the calls look alike.
    static void show(ADPlatformBannerView& view, const std::shared_ptr<platform::ui::Window>& window) { view.showAdView(window); }
};

template <>
struct AdKind<ADPlatformInterstitialView> {
    using Recorder = InterstitialDelegate;
    static std::shared_ptr<ADPlatformInterstitialView> make() {
        return ADPlatformInterstitialView::initWithSize({300, 250}, kAppId, kSecret, "inter-pos");
    }
    static void show(ADPlatformInterstitialView& view, const std::shared_ptr<platform::ui::Window>&) { view.showAdView(); }
};

template <>
struct AdKind<ADPlatformFullScreenView> {
    using Recorder = FullScreenDelegate;
    // This kind is created without a size, unlike the other three.
    static std::shared_ptr<ADPlatformFullScreenView> make() { return ADPlatformFullScreenView::initWithAppId(kAppId, kSecret, "full-pos"); }
    static void show(ADPlatformFullScreenView& view, const std::shared_ptr<platform::ui::Window>&) { view.showAdView(); }
};

template <>
struct AdKind<ADPlatformStartupView> {
    using Recorder = StartupDelegate;
    static std::shared_ptr<ADPlatformStartupView> make() {
        return ADPlatformStartupView::initWithSize({320, 480}, kAppId, kSecret, "startup-pos");
    }
    static void show(ADPlatformStartupView& view, const std::shared_ptr<platform::ui::Window>&) { view.showAdView(); }
};

// The type parameter is not used by the fixture itself; it gives the typed test its view kind.
template <class View>
class ADPlatformAdViewDelegateTest : public ViewFixture {};

using AdViewKinds = ::testing::Types<ADPlatformBannerView, ADPlatformInterstitialView, ADPlatformFullScreenView, ADPlatformStartupView>;
// The test runs once for each listed type, so a new kind needs an entry in the list as well as its
// AdKind specialisation.
TYPED_TEST_SUITE(ADPlatformAdViewDelegateTest, AdViewKinds);

TYPED_TEST(ADPlatformAdViewDelegateTest, OutcomesComeWithTheViewAndAReleasedDelegateHearsNothing) {
    using Kind = AdKind<TypeParam>;
    // The base class depends on the type parameter, so inherited members are found only through
    // this.
    auto& server = *this->server;
    auto delegate = std::make_shared<typename Kind::Recorder>();
    const auto view = Kind::make();
    view->setDelegate(delegate);
    EXPECT_EQ(view->getRootViewController(), nullptr);
    // The controller is set after the delegate was attached, yet the view returns it: the view
    // asks its delegate at the time of the call.
    delegate->presenting = std::make_shared<platform::ui::ViewController>();
    EXPECT_EQ(view->getRootViewController(), delegate->presenting);

    // A refused load comes first, and the same view must then be able to load successfully.
    server.setLoadReply(R"({"result":0,"msg":"refused"})");
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.failures.size() == 1; }));
    EXPECT_EQ(delegate->outcomes.failures[0].code, 2);
    EXPECT_EQ(delegate->outcomes.failures[0].localizedDescription(), "refused");

    server.setLoadReply(replyWith(imageCreative(server, emu::AdServer::kBannerImage)));
    view->loadAd();
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.received == 1; }));
    Kind::show(*view, this->window);
    platform::ui::UIDriver driver;
    driver.tapAt(*view->imageView(), {10, 30});
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.clicks.size() == 1; }));
    EXPECT_EQ(delegate->outcomes.clicks[0].at("event").toInt(), 1);
    EXPECT_EQ(delegate->outcomes.clicks[0].at("value").toText(), "http://example.org/");
    driver.tap(*view->closeBtn());
    ASSERT_TRUE(eventually([&] { return delegate->outcomes.closed == 1; }));
    EXPECT_FALSE(view->superview());
    // Four outcomes have happened: one failure, one receipt, one click and one close. Comparing
    // the whole list also catches a surplus call or one sent by another view.
    EXPECT_EQ(delegate->senders, (std::vector<const TypeParam*>(4, view.get())));

    // Released, the delegate is told nothing and answers for nothing; the view still loads and renders.
    const std::weak_ptr<typename Kind::Recorder> released = delegate;
    delegate.reset();
    // Expiry proves that the view holds no owning reference. The recorder owns the view it
    // received, so an owning reference back would keep both alive for ever.
    EXPECT_TRUE(released.expired());
    EXPECT_EQ(view->getRootViewController(), nullptr);
    server.setLoadReply(replyWith(imageCreative(server, emu::AdServer::kInterstitialImage)));
    view->loadAd();
    // No delegate is left to report the load, so the new picture's width is the sign that it has
    // arrived.
    ASSERT_TRUE(eventually([&] { return view->imageView()->image().pixelWidth() == 600; }));
    // One refused load, one before the release and one after it.
    EXPECT_EQ(server.loads().size(), 3u);
}

}  // namespace
