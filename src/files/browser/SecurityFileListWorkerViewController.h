// The least forms of the safe-mobile screens that the file list screen and the private space open,
// until the safe-mobile screens land: each keeps what it was opened with, and runs the blocks its
// opener gave it when told to (the step a user would take on the real screen). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/base/CloudBaseController.h"

// Binds or changes the safe mobile number; reports success to its completion.
class SafeMobileModifyController : public CloudBaseController {
public:
    explicit SafeMobileModifyController(std::function<void(bool)> completion);
    static std::shared_ptr<SafeMobileModifyController> initSafeMobileModify(std::function<void(bool)> completion);
    // The binding ended.
    void finish(bool success);

    bool bPopToRoot = false;

private:
    std::function<void(bool)> completion_;
};

// The security result screen: its block gets YES when the user gives up, NO to go on to the
// security-question page.
class SafeMobileResultController : public CloudBaseController {
public:
    SafeMobileResultController(std::string title, std::int64_t popViewType, bool showPopBox,
                               std::function<void(bool)> resultBlock);
    static std::shared_ptr<SafeMobileResultController> initSafeMbileResultView(const std::string& title,
                                                                              std::int64_t popViewType, bool showPopBox,
                                                                              std::function<void(bool)> resultBlock);
    void viewDidLoad() override;
    void choose(bool giveUp);

    const std::string resultTitle;
    const std::int64_t popViewType;
    const bool showPopBox;

private:
    std::function<void(bool)> resultBlock_;
};

// The web page that sets the security question; its completion runs when the page has finished.
class SafeQustionWebViewController : public CloudBaseController {
public:
    SafeQustionWebViewController(std::function<void()> completion, std::int64_t safeQustionType);
    static std::shared_ptr<SafeQustionWebViewController> initSafeQustionWebView(std::function<void()> completion,
                                                                              std::int64_t safeQustionType);
    void loadURL(const std::string& address) { url_ = address; }
    const std::string& url() const { return url_; }
    void pageDidFinish();

    const std::int64_t safeQustionType;

private:
    std::function<void()> completion_;
    std::string url_;
};
