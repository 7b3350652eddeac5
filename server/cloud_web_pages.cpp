// The service's mobile web pages: "/ssoLogin.action" signs a web session in from a cloud session
// key and sends the browser on to "redirectUrl"; the promotions page "/include/market/index.jsp";
// titled pages, linked pages for a history, pages whose scripts call the client's page bridge, and
// the security-question pages, which change the signed-in account and report to the bridge.
#include "server/cloud_service.h"
#include "server/crypto.h"
#include "server/xml_writer.h"
#include "platform/net/url_parts.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace emu {
namespace {

constexpr const char* kPageType = "text/html;charset=UTF-8";

// Whether the text is an absolute web address (http or https, the scheme in any case) with a host.
bool isWebAddress(std::string_view address) {
    const auto parts = platform::url::parse(address);
    return parts && (parts->scheme == "http" || parts->scheme == "https");
}

std::string page(const std::string& title, const std::string& body, const std::string& script = {}) {
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"UTF-8\">";
    if (!title.empty()) html += "<title>" + escapeHtml(title) + "</title>";
    if (!script.empty()) html += "<script>" + script + "</script>";
    return html + "</head><body>" + body + "</body></html>";
}

// The web sessions that "/ssoLogin.action" opened: cookie value to cloud session key; and the
// answers of the security questions set on these pages, by login name.
struct WebSessions {
    std::mutex mutex;
    std::map<std::string, std::string> keys;
    std::map<std::string, std::string> answers;

    std::string keyOf(const httplib::Request& request) {
        const std::string cookies = request.get_header_value("Cookie");
        const std::string name = "VeltoWebSession=";
        const std::size_t at = cookies.find(name);
        if (at == std::string::npos) return {};
        const std::size_t from = at + name.size();
        const std::string value = cookies.substr(from, cookies.find(';', from) - from);
        std::lock_guard lock(mutex);
        const auto it = keys.find(value);
        return it == keys.end() ? std::string() : it->second;
    }
};

// A script that sends the command with the user and the result to the client's bridge.
std::string reportScript(const std::string& command, const std::string& user, int result) {
    const std::string json = nlohmann::json{{"cmd", command}, {"params", {{"user", user}, {"result", result}}}}.dump();
    std::string quoted = nlohmann::json(json).dump();
    for (std::size_t at = 0; (at = quoted.find('<', at)) != std::string::npos;) quoted.replace(at, 1, "\\u003c");
    return "if (typeof nativeActionObject !== 'undefined') nativeActionObject.runClientAction(" + quoted + ");";
}

constexpr const char* kDemoAnswer = "cloud";

}  // namespace

void installServicePages(httplib::Server& server, ServicePages pages) {
    const auto recordAnd = [record = pages.record](httplib::Server::Handler handler) {
        return [record, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
            record(request);
            handler(request, response);
        };
    };
    const auto sessions = std::make_shared<WebSessions>();
    server.Get("/ssoLogin.action", recordAnd([signedIn = pages.signedIn, sessions](const httplib::Request& request,
                                                                                httplib::Response& response) {
        const std::string key = request.get_param_value("sessionKey");
        const std::string target = request.get_param_value("redirectUrl");
        if (key.empty() || !signedIn(key)) {
            response.status = 403;
            response.set_content(page("登录已失效", "<p>session</p>"), kPageType);
            return;
        }
        const std::string cookie = crypto::sha256Hex("web:" + key).substr(0, 32);
        {
            std::lock_guard lock(sessions->mutex);
            sessions->keys[cookie] = key;
        }
        response.set_header("Set-Cookie", "VeltoWebSession=" + cookie + "; Path=/; HttpOnly");
        if (target.empty() || (!isWebAddress(target) && target[0] != '/')) {
            response.set_content(page("活动", "<p>signed in</p>"), kPageType);
            return;
        }
        response.set_redirect(target);
    }));
    // The promotions page: links to two activities, one of them with a history of its own.
    server.Get("/include/market/index.jsp", recordAnd([](const httplib::Request& request, httplib::Response& response) {
        const bool signedIn = request.get_header_value("Cookie").find("VeltoWebSession=") != std::string::npos;
        response.set_content(page(signedIn ? "活动中心" : "",
                                  "<a href=\"/web/activity.html?id=7\">邀请好友得空间</a>"
                                  "<a href=\"/web/linked/first.html\">签到有礼</a>"),
                             kPageType);
    }));
    // The service agreement, open to anyone.
    server.Get("/licence/service_agreement.html", recordAnd([](const httplib::Request&, httplib::Response& response) {
        response.set_content(page("Aurin云服务协议", "<p>使用本服务即表示您同意以下条款。</p>"), kPageType);
    }));
    // The feedback page: a form, and a link back to the address the client gave as "reURL" (the
    // client closes the page when it is asked to load it).
    server.Get("/feedback/wapIndex.do", recordAnd([](const httplib::Request& request, httplib::Response& response) {
        const std::string back = request.get_param_value("reURL");
        std::string body = "<p>请输入您的意见</p>";
        if (isWebAddress(back))
            body += "<a href=\"" + escapeHtml(back) + "\">返回</a>";
        response.set_content(page("意见反馈", body), kPageType);
    }));
    // The mobile web site's home page ("?menu=true" with its menu).
    server.Get("/main.action", recordAnd([](const httplib::Request& request, httplib::Response& response) {
        const bool menu = request.get_param_value("menu") == "true";
        response.set_content(page("Aurin云", menu ? "<a href=\"/main.action?menu=true\">菜单</a>" : "<p>Aurin云</p>"),
                             kPageType);
    }));
    // A titled page ("?title=" gives the title; none without it).
    server.Get("/web/page.html", recordAnd([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(page(request.get_param_value("title"), "<a href=\"/web/page.html?title=next\">next</a>"),
                             kPageType);
    }));
    // An activity page that gives its share options to the client and links onward. Its title tells
    // how the client answered: "邀请好友得空间" when it took them, "邀请好友" when it offers no bridge.
    server.Get("/web/activity.html", recordAnd([](const httplib::Request& request, httplib::Response& response) {
        const std::string id = request.get_param_value("id");
        const std::string script =
            "var answer = (typeof nativeActionObject === 'undefined') ? null : nativeActionObject.runClientAction("
            "JSON.stringify({cmd: 'setShareOptions', params: {title: 'Invite', shareUrl: location.href, taskId: '" +
            escapeHtml(id) + "'}}));"
            "document.title = !answer ? '邀请好友' : answer.ret.resultCode === 'Success' ? '邀请好友得空间' : '活动 ' + answer.ret.resultCode;";
        response.set_content(page("", "<a href=\"/web/linked/second.html\">活动规则</a>", script), kPageType);
    }));
    // Linked pages, for a history.
    // The callback page of a confirmed activity share: the service credits the share of the task.
    server.Get("/web/shareCallback.html", recordAnd([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(page("分享成功", "<p>任务 " + escapeHtml(request.get_param_value("taskId")) + " 的分享已记录</p>"),
                             kPageType);
    }));
    server.Get("/web/linked/first.html", recordAnd([](const httplib::Request&, httplib::Response& response) {
        response.set_content(page("签到有礼", "<a href=\"second.html\">活动规则</a>"), kPageType);
    }));
    server.Get("/web/linked/second.html", recordAnd([](const httplib::Request&, httplib::Response& response) {
        response.set_content(page("活动规则", "<a href=\"first.html\">签到有礼</a>"), kPageType);
    }));
    // A page whose script sends the command of "?cmd=" (a JSON text) and shows the answer as its title.
    server.Get("/web/bridge.html", recordAnd([](const httplib::Request& request, httplib::Response& response) {
        // The command as a script string; "<" escaped so that it cannot end the script element.
        std::string quoted = nlohmann::json(request.get_param_value("cmd")).dump();
        for (std::size_t at = 0; (at = quoted.find('<', at)) != std::string::npos;) quoted.replace(at, 1, "\\u003c");
        const std::string script =
            "var text = " + quoted + ";"
            "var answer = (typeof nativeActionObject === 'undefined') ? 'no bridge' : "
            "JSON.stringify(nativeActionObject.runClientAction(text));"
            "document.title = answer === undefined ? 'undefined' : answer;";
        response.set_content(page("", "<p>bridge</p>", script), kPageType);
    }));
    // Setting the security question: the form, then "?answer=" stores it and reports to the client.
    server.Get("/toSetQuestion.action", recordAnd([change = pages.changeProfile, sessions](const httplib::Request& request,
                                                                                        httplib::Response& response) {
        const std::string answer = request.get_param_value("answer");
        std::optional<std::string> user = change(sessions->keyOf(request), [&](Profile& profile) {
            if (answer.empty()) return false;
            profile.safeQuestion = 1;
            return true;
        });
        if (!user) {
            response.status = 403;
            response.set_content(page("登录已失效", "<p>session</p>"), kPageType);
            return;
        }
        if (answer.empty()) {
            response.set_content(page("设置安全问题", "<p>您的出生地是?</p><a href=\"/toSetQuestion.action?answer=" +
                                                           std::string(kDemoAnswer) + "\">保存</a>"),
                                 kPageType);
            return;
        }
        {
            std::lock_guard lock(sessions->mutex);
            sessions->answers[*user] = answer;
        }
        response.set_content(page("设置成功", "<p>done</p>", reportScript("onSetSafeQuestion", *user, 1)), kPageType);
    }));
    // Removing the safe mobile: the question, then "?answer=" removes the number when the answer is
    // right and reports the outcome to the client.
    server.Get("/removeMobile.action", recordAnd([change = pages.changeProfile, sessions](const httplib::Request& request,
                                                                                       httplib::Response& response) {
        const std::string answer = request.get_param_value("answer");
        std::string expected = kDemoAnswer;
        bool right = false;
        const std::optional<std::string> user = change(sessions->keyOf(request), [](Profile&) { return false; });
        if (!user) {
            response.status = 403;
            response.set_content(page("登录已失效", "<p>session</p>"), kPageType);
            return;
        }
        if (answer.empty()) {
            response.set_content(page("回答安全问题", "<p>您的出生地是?</p><a href=\"/removeMobile.action?answer=" +
                                                           std::string(kDemoAnswer) + "\">提交</a>"),
                                 kPageType);
            return;
        }
        {
            std::lock_guard lock(sessions->mutex);
            if (const auto it = sessions->answers.find(*user); it != sessions->answers.end()) expected = it->second;
        }
        if (answer == expected) {
            change(sessions->keyOf(request), [&](Profile& profile) {
                right = profile.safeQuestion == 1;
                if (right) profile.safeMobile.clear();
                return right;
            });
        }
        response.set_content(page(right ? "解绑成功" : "答案错误", "<p>done</p>",
                                  reportScript("onVerifySafeQuestion", *user, right ? 1 : 0)),
                             kPageType);
    }));
}

}  // namespace emu
