// The in-app web page screen tuned for the operator's own registration and password pages: it
// shows a pre-load view, and over those two pages it hides the page's own title bar under the
// navigation bar. Made by layouts that name it. Main thread.
#pragma once

#include <string>

#include "discovery/web/CustomWebViewController.h"

class WebPopViewController : public CustomWebViewController {
public:
    using CustomWebViewController::CustomWebViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool handleCustomURI(const std::string& uri) override;
    // The web view over the view's bounds; over the registration and password pages 44 points
    // higher and taller.
    void showViewSize(const std::string& url);
};
