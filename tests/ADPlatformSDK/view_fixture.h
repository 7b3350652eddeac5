// Advertisement view tests: a key window over the phone screen, recording delegates and the UI driver.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ADPlatformSDK/screens/ADPlatformBannerView.h"
#include "ADPlatformSDK/screens/ADPlatformFullScreenView.h"
#include "ADPlatformSDK/screens/ADPlatformInterstitialView.h"
#include "ADPlatformSDK/screens/ADPlatformStartupView.h"
#include "ad_fixture.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace adtest {

// What a view told its delegate, in order.
struct Outcomes {
    // The four kinds of outcome are stored apart, so their order relative to one another is not
    // kept here; the recorder's senders list grows with each of them.
    int received = 0;
    std::vector<platform::Error> failures;
    std::vector<platform::Dictionary> clicks;
    int closed = 0;
    // One receipt, two failures and a close give 4. A test can compare it before and after an
    // action to show that nothing was told.
    int total() const { return received + static_cast<int>(failures.size() + clicks.size()) + closed; }
};

// The callbacks differ between view kinds only in the view type, so one template implements the
// four protocols named in the aliases below. A callback records its outcome and then the sender,
// so senders has as many entries as total() counts.
template <class View, class Protocol>
class RecordingDelegate : public Protocol {
public:
    std::shared_ptr<platform::ui::ViewController> viewControllerForPresentingModalView() override { return presenting; }
    void didReceiveAd(const std::shared_ptr<View>& view) override {
        ++outcomes.received;
        senders.push_back(view.get());
        // The reference is an owning one, so a received view lives at least as long as this
        // delegate, or until another view is received.
        kept = view;   // as the advertising glue keeps a view it heard from
    }
    void didFailToReceiveAd(const std::shared_ptr<View>& view, const platform::Error& error) override {
        outcomes.failures.push_back(error);
        senders.push_back(view.get());
    }
    void didClickAd(const std::shared_ptr<View>& view, const platform::Dictionary& info) override {
        outcomes.clicks.push_back(info);
        senders.push_back(view.get());
    }
    void didCloseBannerView(const std::shared_ptr<View>& view) override {
        ++outcomes.closed;
        senders.push_back(view.get());
    }
    Outcomes outcomes;
    std::shared_ptr<View> kept;
    // The view each outcome came with, in order.
    std::vector<const View*> senders;
    // What the delegate answers as the presenting controller.
    std::shared_ptr<platform::ui::ViewController> presenting;
};

using BannerDelegate = RecordingDelegate<ADPlatformBannerView, ADPlatformBannerViewDelegate>;
using StartupDelegate = RecordingDelegate<ADPlatformStartupView, ADPlatformStartupViewDelegate>;
using InterstitialDelegate = RecordingDelegate<ADPlatformInterstitialView, ADPlatformInterstitialViewDelegate>;
using FullScreenDelegate = RecordingDelegate<ADPlatformFullScreenView, ADPlatformFullScreenDelegate>;

class ViewFixture : public AdFixture {
protected:
    // The base fixture goes first, and the window is made key and visible before the test body
    // runs, so views have somewhere to appear.
    void SetUp() override {
        AdFixture::SetUp();
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window->setBackgroundColor(platform::Color::white());
        window->setRootViewController(std::make_shared<platform::ui::ViewController>());
        window->makeKeyAndVisible();
    }
    // Pending work finishes while the window and the base fixture's server are still there;
    // releasing either earlier could leave late callbacks without them.
    void TearDown() override {
        settle();
        window.reset();
        AdFixture::TearDown();
    }

    // The "trks" texts of the event reports so far.
    std::vector<std::string> trackTexts() const {
        std::vector<std::string> texts;
        // Reports without a "trks" entry are passed over, so the result can be shorter than the
        // server's list and its indexes need not match.
        for (const auto& track : server->tracks())
            if (const auto it = track.paras.find("trks"); it != track.paras.end()) texts.push_back(it->second);
        return texts;
    }
    // Paths come in the order of arrival, which tests must not take for the order of sending.
    std::vector<std::string> trackerPaths() const {
        std::vector<std::string> paths;
        for (const auto& hit : server->trackerHits()) paths.push_back(hit.path);
        return paths;
    }
    // The name gets a prefix: "banner.png" is saved as "adplatformsdk_banner.png". A failed save
    // marks the test as failed, but the path is returned all the same.
    std::string renderTo(const std::string& name) {
        platform::ui::UIDriver driver;
        const auto path = "adplatformsdk_" + name;
        EXPECT_TRUE(driver.saveScreenshot(path));
        return path;
    }

    std::shared_ptr<platform::ui::Window> window;
};

}  // namespace adtest
