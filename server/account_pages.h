// The account service's web pages as the emulator serves them: the login page and the account
// pages, whose scripts talk to the client through its page bridge object "JSKitOnClient".
#pragma once

#include <string>

namespace emu::account_pages {

// The login page of one sign-in: login(name, password) submits to `submitPath` with the page's id;
// cancel() and thirdLogin(kind) call the bridge. `error` (the refusal's code) is set after a refused
// sign-in, whose words the page shows: `message`, or for a wrong name or password the standard ones.
std::string loginPage(const std::string& loginId, const std::string& submitPath, const std::string& error,
                      const std::string& message = {});
// An account page titled "帐号中心-<title>"; `userName` is empty when signed out. Its functions
// closePage(), back(), login(), logout() call the bridge.
std::string accountPage(const std::string& title, const std::string& userName);

}  // namespace emu::account_pages
