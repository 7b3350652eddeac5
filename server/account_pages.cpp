#include "server/account_pages.h"

#include <nlohmann/json.hpp>

namespace emu::account_pages {
namespace {

// A JavaScript string literal that cannot end its script element.
std::string literal(const std::string& text) {
    std::string quoted = nlohmann::json(text).dump();
    for (std::size_t at = 0; (at = quoted.find("</", at)) != std::string::npos; at += 3) quoted.replace(at, 2, "<\\/");
    return quoted;
}

}  // namespace

std::string loginPage(const std::string& loginId, const std::string& submitPath, const std::string& error,
                      const std::string& message) {
    const std::string shown = error.empty() ? std::string() : message.empty() ? std::string("用户名或密码错误") : message;
    return "<html><head><title>登录</title></head><body>\n"
           "<div id=\"error\">" + shown + "</div>\n"
           "<script>\n"
           "var loginId = " + literal(loginId) + ";\n"
           "var loginError = " + literal(error) + ";\n"
           "function login(name, password) {\n"
           "  location.href = " + literal(submitPath) + " + '?loginId=' + loginId + '&userName=' +\n"
           "      encodeURIComponent(name) + '&password=' + encodeURIComponent(password);\n"
           "}\n"
           "function cancel() { JSKitOnClient.methodWithJsonPara('{\"result\":\"-7002\"}'); }\n"
           "function thirdLogin(kind) { JSKitOnClient.methodWithJsonPara(JSON.stringify({result: '0', thirdLogin: kind})); }\n"
           "</script></body></html>\n";
}

std::string accountPage(const std::string& title, const std::string& userName) {
    return "<html><head><title>帐号中心-" + title + "</title></head><body>\n"
           "<script>\n"
           "var signedInUser = " + literal(userName) + ";\n"
           "function closePage() { JSKitOnClient.myPageColse(''); }\n"
           "function back() { JSKitOnClient.methodWithJsonPara('{\"result\":-7002}'); }\n"
           "function login() { JSKitOnClient.methodWithJsonPara('{\"result\":-7003}'); }\n"
           "function logout() { JSKitOnClient.methodWithJsonPara('{\"result\":-7001}'); }\n"
           "</script></body></html>\n";
}

}  // namespace emu::account_pages
