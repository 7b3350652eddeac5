// The tablet activity page: a plain web page (no bridge, no sharing) presented modally with one
// dismiss button, loading the service's promotions page signed in; and the tablet feedback page.
#pragma once

#include <memory>
#include <string>

#include "discovery/web/CustomWebViewController.h"

class SquareViewController_iPad : public CustomWebViewController {
public:
    static constexpr const char* kPromotionsPath = "/include/market/index.jsp";

    SquareViewController_iPad();

    void viewDidLoad() override;
    virtual std::string getTopViewTitle() const { return "活动"; }
    // Loads the page's address: the promotions page signed in.
    virtual void initUrl();
    std::shared_ptr<platform::ui::View> getTitleView();
    std::shared_ptr<platform::ui::BarButtonItem> createLeftItem();
    void dismissSquare();
};

class WapLnDexViewController_iPad : public SquareViewController_iPad {
public:
    std::string getTopViewTitle() const override { return "意见反馈"; }
    // The feedback page.
    void initUrl() override;
};
