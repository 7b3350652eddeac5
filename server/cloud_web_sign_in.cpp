// The operator's web sign-in page of the cloud service: a form page; its answer signs the account
// in and sends the browser to an address that hands the new session back to the client
// ("?sessionKey=K&sessionSecret=S&keepAlive=600#session"), with a "TobraToken" cookie.
#include "server/cloud_service.h"
#include "server/crypto.h"
#include "server/xml_writer.h"

#include <httplib.h>

#include <functional>
#include <optional>
#include <string>

namespace emu {
namespace {

constexpr const char* kPagePath = "/client/tobraLogin.action";
constexpr std::int64_t kWebSignInKeepAlive = 600;   // as the REST sign-in gives it
constexpr const char* kHtmlType = "text/html;charset=UTF-8";

std::string formPage(const std::string& message) {
    return R"HTML(<!DOCTYPE html>
<html><head><meta charset="UTF-8"><title>CloudVelto sign-in</title>
<script>
function signIn() {
    var loginName = document.getElementById('loginName').value;
    var password = document.getElementById('password').value;
    location = 'tobraLogin.action?loginName=' + encodeURIComponent(loginName) +
        '&password=' + encodeURIComponent(password);
    return false;
}
</script></head>
<body><form id="signIn" onsubmit="return signIn()">
<p id="message">)HTML" + escapeHtml(message) + R"HTML(</p>
<input id="loginName" name="loginName" type="text">
<input id="password" name="password" type="password">
<button type="submit">Sign in</button>
</form></body></html>
)HTML";
}

}  // namespace

// Registers the page; before any handler that matches every path.
void installWebSignIn(httplib::Server& server, WebSignIn signIn) {
    server.Get(kPagePath, [signIn = std::move(signIn)](const httplib::Request& request, httplib::Response& response) {
        const std::string loginName = request.get_param_value("loginName");
        if (loginName.empty()) {
            response.set_content(formPage({}), kHtmlType);
            return;
        }
        const WebSignInResult result = signIn(loginName, request.get_param_value("password"), request.remote_addr);
        if (!result.grant) {
            response.set_content(formPage(result.refusal.empty() ? "The login name or the password is wrong." : result.refusal),
                                 kHtmlType);
            return;
        }
        const SessionGrant* grant = &*result.grant;
        response.set_header("Set-Cookie", "TobraToken=" + crypto::randomHex(16) + "; Path=/; HttpOnly");
        response.set_redirect(std::string(kPagePath) + "?sessionKey=" + grant->sessionKey +
                              "&sessionSecret=" + grant->sessionSecret + "&keepAlive=" + std::to_string(kWebSignInKeepAlive) +
                              "#session");
    });
}

}  // namespace emu
