// The quick-login screen as the session manager presents it: it shows the account that the network
// identity signed in and reports the user's choice to its delegate. The screen's content comes with
// the quick-login layout.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/error.h"
#include "platform/ui/view_controller.h"

// What the quick-login screen reports, on the main thread.
class QuickLoginViewDelegate {
public:
    virtual ~QuickLoginViewDelegate() = default;
    virtual void switchAccount() = 0;
    virtual void quickLoginError(const platform::Error& error) = 0;
    // The network identity gave no token.
    virtual void notQuickLogin() = 0;
};

class QuickLoginViewController : public platform::ui::ViewController {
public:
    // The delegate is held weakly.
    static std::shared_ptr<QuickLoginViewController> initQuickLoginView(std::weak_ptr<QuickLoginViewDelegate> delegate,
                                                                        std::string token);

    std::shared_ptr<QuickLoginViewDelegate> delegate() const { return delegate_.lock(); }
    const std::string& token() const { return token_; }

private:
    QuickLoginViewController(std::weak_ptr<QuickLoginViewDelegate> delegate, std::string token);

    std::weak_ptr<QuickLoginViewDelegate> delegate_;
    std::string token_;
};
