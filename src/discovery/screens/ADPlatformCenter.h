// The program's contact with the advertising SDK: one banner view made after sign-in, kept while
// the SDK reports it loaded and shown by the file list as its first row; the SDK's reports become
// notifications for the file list, and a clicked banner opens its page as the activity page.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ADPlatformSDK/screens/ADPlatformBannerView.h"

class ADPlatformCenter : public ADPlatformBannerViewDelegate, public std::enable_shared_from_this<ADPlatformCenter> {
public:
    static constexpr const char* kBannerPosId = "199";
    static constexpr const char* kPageTitle = "云游广场";

    static ADPlatformCenter& instance();
    ADPlatformCenter();
    ~ADPlatformCenter() override;

    void removeNotify();
    void loginFinishedNotification();
    void logoutFinishedNotification();

    // After each sign-in: makes the banner view unless one exists or nobody is signed in.
    void loadAdList();
    void loadBannerAD();

    // The identifiers given to the SDK; the app id and secret are the SDK's settings (by default
    // "ADPlatformAppId" and "ADPlatformAppSecret" of the information dictionary).
    std::string getADPlatfromSDKAppKey() const;
    std::string getADPlatformSDKAppSecret() const;
    std::string getBannerAdPosId() const { return kBannerPosId; }
    // The banner while it should show, else null.
    std::shared_ptr<platform::ui::View> getBannerAdView() const;

    // ADPlatformBannerViewDelegate (not answered: the SDK gets no presenting screen).
    std::shared_ptr<platform::ui::ViewController> viewControllerForPresentingModalView() override { return nullptr; }
    void didReceiveAd(const std::shared_ptr<ADPlatformBannerView>& view) override;
    void didFailToReceiveAd(const std::shared_ptr<ADPlatformBannerView>& view, const platform::Error& error) override;
    void didClickAd(const std::shared_ptr<ADPlatformBannerView>& view, const platform::Dictionary& eventInfos) override;
    void didCloseBannerView(const std::shared_ptr<ADPlatformBannerView>& view) override;
    void handleBannerAdDidClick(const platform::Dictionary& eventInfos);

    std::shared_ptr<ADPlatformBannerView> bannerView;
    bool shouldDisplayBanner = false;

private:
    std::shared_ptr<void> loginToken_, logoutToken_;
};
