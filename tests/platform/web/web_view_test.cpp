/*
 * Drives a WebView against an HTTP server on a loopback port and compares the delegate's events,
 * the title, the address and the server's hit counts with what is expected. The server answers on
 * its own threads and shares its counts and a release flag with the test under one mutex. Fetched
 * loads end while the test runs the main loop, so a test starts a load and then waits for a
 * counter or a state to change. HTML handed over directly is loaded by the time the call returns.
 * The loop instrumentation test needs none of this and compares source text only.
 */
#include "platform/web/web_view.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/foundation/user_defaults.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/ui/driver.h"
#include "platform/ui/renderer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/net/cookie_store.h"
#include "platform/net/http.h"
#include "platform/web/script_context.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::Array;
using platform::Value;
using platform::web::NavigationType;
using platform::web::URLRequest;
using platform::web::WebView;

// What the delegate heard, in order: "should <url> <type>", "start", "finish", "fail <code>".
class Recorder : public platform::web::WebViewDelegate {
public:
    std::vector<std::string> events;
    // Answers the policy question for each address. Tests replace it to refuse some or all
    // navigations.
    std::function<bool(const std::string& url)> allow = [](const std::string&) { return true; };
    // The two counters tell waiting tests that a load has ended. They only grow unless a test
    // resets them, so waits compare against an earlier value or a running total.
    int finished = 0;
    int failed = 0;

    bool shouldStartLoad(WebView&, const URLRequest& request, NavigationType type) override {
        // Recorded before the policy is asked, so a refused navigation still leaves its "should"
        // entry. The type is written as its number: in these tests 5 for loadRequest, 2 for going
        // back and 0 for a tapped link.
        events.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
        return allow(request.url);
    }
    void didStartLoad(WebView&) override { events.push_back("start"); }
    void didFinishLoad(WebView&) override {
        events.push_back("finish");
        ++finished;
    }
    void didFailLoad(WebView&, const platform::Error& error) override {
        events.push_back("fail " + std::to_string(error.code));
        ++failed;
    }
};

// Pages served on loopback; each path's hits are counted.
class WebViewTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // Set before the view is created below. Tests expect this text from userAgent(), in the
        // request header and in navigator.userAgent.
        platform::UserDefaults::standard().setObject(Value("CloudVeltoTest/1.0"), "UserAgent");
        // Each connection serves one request, so no idle connection keeps a server thread busy.
        server_.set_keep_alive_max_count(1);
        page("/page", "<html><head><title>First page</title></head><body>hello</body></html>");
        page("/second", "<html><head><title>Second page</title></head></html>");
        page("/links", "<html><head><title>Links</title></head><body><a href=\"second?x=1#top\">Onward</a>"
                       "<p>text</p><a href=\"/page\">Back home</a></body></html>");
        server_.Get("/redirect", [this](const httplib::Request& request, httplib::Response& response) {
            count(request);
            response.set_redirect("/page");
        });
        server_.Get("/cookie", [this](const httplib::Request& request, httplib::Response& response) {
            count(request);
            response.set_header("Set-Cookie", "flavour=oat; Path=/");
            response.set_content("<title>cookie set</title>", "text/html");
        });
        // Puts the received headers into the title, where a test can read them through title(). A
        // header that was not sent gives an empty string, so without cookies the title starts with
        // the bar.
        server_.Get("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            count(request);
            response.set_content("<title>" + request.get_header_value("Cookie") + "|" +
                                     request.get_header_value("User-Agent") + "</title>",
                                 "text/html");
        });
        server_.Get("/stall", [this](const httplib::Request& request, httplib::Response& response) {
            // count() takes mutex_ itself, so it has to run before the lock below: the mutex is
            // not recursive. The hit is also recorded before the notification, so a woken test
            // sees it.
            count(request);
            arrived_.notify_all();
            std::unique_lock lock(mutex_);
            // Holds the answer back until release_ is true. The flag is never set back, so a
            // request that comes after the release passes straight through.
            released_.wait(lock, [this] { return release_; });
            response.set_content("<title>late</title>", "text/html");
        });
        // The port is bound before the thread starts, so port_ is final by the time a handler or
        // url() needs it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
        view_ = std::make_shared<WebView>(platform::Rect{0, 0, 320, 480});
        view_->setDelegate(recorder_);
        view_->setExceptionHandler([this](const std::string& message) { exceptions_.push_back(message); });
    }
    void TearDown() override {
        view_.reset();
        {
            std::lock_guard lock(mutex_);
            // A handler may still be waiting in /stall. Without the release its thread would never
            // end, and neither would the join below.
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
        // The store is shared, so the cookie set by /cookie would otherwise show up in the /echo
        // title of a later test.
        platform::http::CookieStore::shared().deleteAll();
        ClockFixture::TearDown();
    }

    void page(const std::string& path, std::string html) {
        // The handler owns its copy of the HTML, because it runs long after page() has returned.
        server_.Get(path, [this, html = std::move(html)](const httplib::Request& request, httplib::Response& response) {
            count(request);
            response.set_content(html, "text/html");
        });
    }
    void count(const httplib::Request& request) {
        std::lock_guard lock(mutex_);
        // The path leaves out the query, so a request for /second?x=1 counts as /second.
        ++hits_[request.path];
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        // A path that was never counted is inserted here with zero, so asking about it is fine.
        return hits_[path];
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    bool loadAndWait(const std::string& address) {
        // Taken before the load starts, so an end reported during loadRequest counts too. A
        // failure also ends the wait, so callers still have to check which one came. A navigation
        // refused by the policy raises neither counter and needs another condition to wait on.
        const int before = recorder_->finished + recorder_->failed;
        view_->loadRequest(URLRequest{address});
        return runMainUntil([&] { return recorder_->finished + recorder_->failed > before; });
    }
    // Loads the HTML as a page of the server (no fetch).
    void show(const std::string& html) {
        view_->loadHTML(html, url("/local"));
        // The load must be over on return, because callers check titles and script effects right
        // after show() without running the main loop.
        ASSERT_FALSE(view_->isLoading());
    }

    TemporarySandbox sandbox_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards hits_ and release_, which both the server's threads and the test's thread use.
    std::mutex mutex_;
    std::condition_variable released_;
    std::condition_variable arrived_;   // a request reached /stall
    bool release_ = false;
    std::map<std::string, int> hits_;
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
    std::shared_ptr<WebView> view_;
    std::vector<std::string> exceptions_;
};

TEST_F(WebViewTest, LoadsAPageWithItsTitleAddressAndUserAgent) {
    ASSERT_TRUE(loadAndWait(url("/page")));
    EXPECT_EQ(recorder_->events, (std::vector<std::string>{"should " + url("/page") + " 5", "start", "finish"}));
    EXPECT_EQ(view_->title(), "First page");
    EXPECT_EQ(view_->url(), url("/page"));
    EXPECT_EQ(view_->displayedText(), "First page");
    EXPECT_EQ(view_->userAgent(), "CloudVeltoTest/1.0");

    ASSERT_TRUE(loadAndWait(url("/echo")));
    // No cookie was sent, so nothing stands before the bar.
    EXPECT_EQ(view_->title(), "|CloudVeltoTest/1.0");
}

// A file's content is shown without running its scripts or making a context for a bridge; a page
// of the site runs them.
TEST_F(WebViewTest, AFilesContentRunsNoScriptAndCreatesNoContext) {
    struct Case {
        std::string path;
        std::string type;
        std::vector<std::pair<std::string, std::string>> headers;
        bool runs;
    };
    // Header values are matched without regard to case or leading space, as " Attachment" and
    // "SANDBOX" show. A sandbox policy stops the scripts unless it lists allow-scripts, and a type
    // other than text/html stops them as well.
    const std::vector<Case> cases = {
        {"/plain", "text/html", {}, true},
        {"/allowed", "text/html", {{"Content-Security-Policy", "default-src 'self'; sandbox allow-scripts"}}, true},
        {"/inline", "text/html", {{"Content-Disposition", "inline"}}, true},
        {"/attachment", "text/html", {{"Content-Disposition", " Attachment; filename=\"a.html\""}}, false},
        {"/sandbox", "text/html", {{"Content-Security-Policy", "default-src 'none'; SANDBOX"}}, false},
        {"/sandbox-forms", "text/html", {{"Content-Security-Policy", "sandbox allow-forms"}}, false},
        {"/picture", "image/jpeg", {}, false},
        {"/text", "text/plain", {}, false},
    };
    // Every case serves this same text, so the title alone tells whether the script ran: "ran" if
    // it did, "file" if not.
    const std::string html = "<html><head><title>file</title><script>document.title = 'ran';</script></head></html>";
    for (const Case& c : cases) {
        // The handler refers to the entry in cases, so that vector has to stay unchanged while the
        // loads below run.
        server_.Get(c.path, [&c, html](const httplib::Request&, httplib::Response& response) {
            for (const auto& [name, value] : c.headers) response.set_header(name, value);
            response.set_content(html, c.type);
        });
    }
    int contexts = 0;
    view_->setContextCreatedHandler([&](platform::web::ScriptContext&) { ++contexts; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int before = contexts;
        ASSERT_TRUE(loadAndWait(url(c.path)));
        EXPECT_EQ(view_->title(), c.runs ? "ran" : "file");
        EXPECT_EQ(view_->isFileContent(), !c.runs);
        EXPECT_EQ(contexts - before, c.runs ? 1 : 0);
        // /attachment is loaded right after /inline, so a null context there also shows that the
        // previous page's context is not kept.
        EXPECT_EQ(view_->scriptContext() != nullptr, c.runs);
        EXPECT_EQ(view_->url(), url(c.path));
    }
}

TEST_F(WebViewTest, RefusedNavigationIsNeverFetched) {
    recorder_->allow = [](const std::string&) { return false; };
    view_->loadRequest(URLRequest{url("/page")});
    // No wait is needed: the policy is asked inside loadRequest, and a refusal leaves the view
    // idle at once, without a "start".
    EXPECT_FALSE(view_->isLoading());
    EXPECT_EQ(recorder_->events, std::vector<std::string>{"should " + url("/page") + " 5"});
    EXPECT_EQ(hits("/page"), 0);
}

TEST_F(WebViewTest, EachRedirectPassesThePolicy) {
    ASSERT_TRUE(loadAndWait(url("/redirect")));
    // The redirect's target is put to the policy in the middle of the same load, so there is one
    // "start" and one "finish" but two questions.
    EXPECT_EQ(recorder_->events, (std::vector<std::string>{"should " + url("/redirect") + " 5", "start",
                                                           "should " + url("/page") + " 5", "finish"}));
    EXPECT_EQ(view_->url(), url("/page"));
    EXPECT_EQ(view_->title(), "First page");
}

TEST_F(WebViewTest, RefusedRedirectEndsTheLoadUnfetched) {
    recorder_->allow = [&](const std::string& address) { return address != url("/page"); };
    view_->loadRequest(URLRequest{url("/redirect")});
    // A refused redirect is reported neither as finished nor as failed, so loadAndWait() would not
    // see it end. The loading state is watched instead.
    ASSERT_TRUE(runMainUntil([&] { return !view_->isLoading(); }));
    EXPECT_EQ(recorder_->events.back(), "should " + url("/page") + " 5");
    EXPECT_EQ(recorder_->finished + recorder_->failed, 0);
    EXPECT_EQ(hits("/redirect"), 1);
    EXPECT_EQ(hits("/page"), 0);
}

TEST_F(WebViewTest, FailuresAndCancellationReachTheDelegate) {
    // Nothing listens on port 1.
    ASSERT_TRUE(loadAndWait("http://127.0.0.1:1/page"));
    EXPECT_EQ(recorder_->events.back(), "fail " + std::to_string(platform::http::kErrorCannotConnectToHost));

    view_->loadRequest(URLRequest{url("/stall")});
    {
        std::unique_lock lock(mutex_);
        // Waits until the server holds the request, so that stop() cancels a load in flight. The
        // predicate reads hits_ directly because the lock is already held, and hits() would try to
        // take it again.
        ASSERT_TRUE(arrived_.wait_for(lock, testsupport::kHangLimit, [&] { return hits_["/stall"] == 1; }));
    }
    view_->stop();
    // stop() reports the cancellation before it returns, so the event can be checked without
    // running the main loop.
    EXPECT_EQ(recorder_->events.back(), "fail -999");
    EXPECT_FALSE(view_->isLoading());
    // The answer that comes later changes nothing.
    {
        std::lock_guard lock(mutex_);
        release_ = true;
    }
    released_.notify_all();
    // Loading another page gives the released answer time to arrive. Had it been taken, the title
    // could be "late".
    ASSERT_TRUE(loadAndWait(url("/page")));
    EXPECT_EQ(view_->title(), "First page");
}

TEST_F(WebViewTest, CookiesAreKeptAndSentBack) {
    ASSERT_TRUE(loadAndWait(url("/cookie")));
    ASSERT_TRUE(loadAndWait(url("/echo")));
    EXPECT_EQ(view_->title(), "flavour=oat|CloudVeltoTest/1.0");
}

TEST_F(WebViewTest, InlineScriptsRunInOrderAndReachNativeObjects) {
    std::vector<std::string> calls;
    view_->addNativeObject("nativeActionObject",
                           {{"runClientAction", [&](const Array& arguments) -> Value {
                                 calls.push_back(arguments.at(0).toText());
                                 if (arguments.at(0).toText() == "ask") return platform::Dictionary{{"answer", 42}};
                                 // An empty Value arrives in the script as undefined, which the
                                 // page checks with typeof. The dictionary returned for 'ask'
                                 // arrives as an object whose answer property is 42.
                                 return {};
                             }}});
    view_->addNativeFunction("httpCollect", [&](const Array& arguments) -> Value {
        calls.push_back("collect " + arguments.at(0).toJson());
        return {};
    });
    int contexts = 0;
    // Set before the page is shown, since the context is created during the load.
    view_->setContextCreatedHandler([&](platform::web::ScriptContext&) { ++contexts; });
    show(R"(<html><head><title>Bridge</title>
        <script>nativeActionObject.runClientAction('first');</script></head>
        <body><script src="/never.js"></script>
        <script>
          var reply = nativeActionObject.runClientAction('ask');
          var none = nativeActionObject.runClientAction('none');
          httpCollect({reply: reply.answer, none: typeof none, ua: navigator.userAgent, win: typeof window.nativeActionObject});
          document.title = document.title + ' ' + encodeURIComponent('a b&c');
        </script></body></html>)");
    // The calls are in document order, across both inline scripts. The argument of httpCollect is
    // turned into JSON with its keys in the order the script wrote them.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "first", "ask", "none",
                         R"(collect {"reply":42,"none":"undefined","ua":"CloudVeltoTest/1.0","win":"object"})"}));
    // The script reads the title from the markup and appends to it. The space is encoded as %20
    // and the ampersand as %26.
    EXPECT_EQ(view_->title(), "Bridge a%20b%26c");
    EXPECT_EQ(contexts, 1);
    EXPECT_EQ(hits("/never.js"), 0);
    EXPECT_TRUE(exceptions_.empty());
}

TEST_F(WebViewTest, NativeCodeDefinesAndCallsGlobals) {
    // Gives each new context the global that greet() reads when native code calls it after the
    // load.
    view_->setContextCreatedHandler([](platform::web::ScriptContext& context) {
        context.setGlobal("config", platform::Dictionary{{"greeting", "hi"}});
    });
    show("<script>function greet(name) { return config.greeting + ' ' + name; }</script>");
    const auto answer = view_->scriptContext()->callFunction("greet", {Value("you")});
    EXPECT_EQ(answer.value, Value("hi you"));
    EXPECT_FALSE(answer.error);
    // A failed call comes back in the error field of the result. For a thrown value that is its
    // text, so throwing the number 1 gives "1".
    EXPECT_EQ(view_->scriptContext()->callFunction("missing", {}).error, "missing is not a function");
    EXPECT_EQ(view_->scriptContext()->callFunction("eval", {Value("throw 1")}).error, "1");
}

TEST_F(WebViewTest, ScriptMessageHandlersReceiveTheBody) {
    std::vector<Value> bodies;
    view_->addScriptMessageHandler("bridge", [&](const Value& body) { bodies.push_back(body); });
    show("<script>window.webkit.messageHandlers.bridge.postMessage({n: [1, 'two']});</script>");
    // The message is delivered while the page loads, so it is already here when show() returns.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].toJson(), R"({"n":[1,"two"]})");
}

TEST_F(WebViewTest, EvaluateJavaScriptAnswersText) {
    show("<script>var counter = 41; function bump() { return ++counter; }</script>");
    // The page's globals stay alive between evaluations: the counter goes from 41 to 42 here, and
    // the later counter * 2 therefore gives 84.
    EXPECT_EQ(view_->evaluateJavaScript("bump()"), "42");
    EXPECT_EQ(view_->evaluateJavaScript("'a' + 'b'"), "ab");
    EXPECT_EQ(view_->evaluateJavaScript("undefined"), "");
    // Strings come back as they are, undefined as empty text, and objects as JSON.
    EXPECT_EQ(view_->evaluateJavaScript("({k: [true, null]})"), R"({"k":[true,null]})");
    EXPECT_TRUE(exceptions_.empty());

    std::optional<std::string> answer;
    std::optional<platform::Error> error;
    bool done = false;
    view_->evaluateJavaScript("counter * 2", [&](const std::string& result, const std::optional<platform::Error>& e) {
        answer = result;
        error = e;
        done = true;
    });
    EXPECT_FALSE(done);   // answers on a later turn
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    EXPECT_EQ(answer, "84");
    EXPECT_FALSE(error);

    // Still true from the first evaluation. Without the reset the wait below would end at once,
    // before the error has arrived.
    done = false;
    view_->evaluateJavaScript("nope()", [&](const std::string&, const std::optional<platform::Error>& e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("ReferenceError"), std::string::npos);
}

TEST_F(WebViewTest, ScriptErrorsAreReportedAndLaterScriptsStillRun) {
    show(R"(<title>t</title><script>document.title = 'one'; missing.call();</script>
            <script>throw new Error('boom')</script><script>document.title += ' two';</script>)");
    // What a script did before it failed is kept, so 'one' stands and the third script adds to it.
    EXPECT_EQ(view_->title(), "one two");
    ASSERT_EQ(exceptions_.size(), 2u);
    EXPECT_NE(exceptions_[0].find("ReferenceError"), std::string::npos);
    EXPECT_EQ(exceptions_[1], "Error: boom");
    EXPECT_EQ(recorder_->finished, 1);
    // The form without a callback gives empty text on failure. The error goes to the exception
    // handler instead, which makes it the third.
    EXPECT_EQ(view_->evaluateJavaScript("syntax error here"), "");
    EXPECT_EQ(exceptions_.size(), 3u);
}

TEST_F(WebViewTest, RunawayScriptsAreStopped) {
    view_->setScriptStepLimit(10000);
    // The second script catches errors inside an endless outer loop, so the stop must not be
    // something a script can swallow. The third loops 5000 times, below the limit of 10000, and
    // finishes only because the steps used up by the stopped scripts do not count against it.
    show(R"(<script>document.title = 'before'; while (true) {}</script>
            <script>for (;;) { try { for (var i = 0; ; i++) {} } catch (e) {} }</script>
            <script>var n = 0; do { n++ } while (n < 5000); document.title += ' after ' + n;</script>)");
    ASSERT_EQ(exceptions_.size(), 2u);
    EXPECT_EQ(exceptions_[0], "RangeError: script stopped: it ran too long");
    EXPECT_EQ(exceptions_[1], "RangeError: script stopped: it ran too long");
    EXPECT_EQ(view_->title(), "before after 5000");
    EXPECT_EQ(recorder_->finished, 1);
}

TEST_F(WebViewTest, ScriptNavigationsPassThePolicy) {
    // rfind with position 0 finds the prefix only at the very start, so this refuses the jscall:
    // addresses and allows the rest.
    recorder_->allow = [](const std::string& address) { return address.rfind("jscall:", 0) != 0; };
    show(R"(<script>
        var frame = document.createElement('iframe');
        frame.src = 'jscall:login:' + encodeURIComponent('{"a":1}');
        document.body.appendChild(frame);
        location = 'second';
    </script>)");
    // One finish belongs to the shown HTML and the second to the page that its script navigates
    // to.
    ASSERT_TRUE(runMainUntil([&] { return recorder_->finished == 2; }));
    // Assigning location asks the policy at once, while the script still runs, but the new load
    // starts only after the current page has finished. That is why the question about /second
    // stands before the first "finish". The relative address is resolved against /local.
    EXPECT_EQ(recorder_->events,
              (std::vector<std::string>{"should " + url("/local") + " 5", "start", "should jscall:login:%7B%22a%22%3A1%7D 5",
                                        "should " + url("/second") + " 5", "finish", "start", "finish"}));
    EXPECT_EQ(view_->title(), "Second page");
    EXPECT_EQ(view_->url(), url("/second"));
}

TEST_F(WebViewTest, TimersRunOnTheClock) {
    show(R"(<title>t</title><script>
        var ticks = 0;
        setTimeout(function (word) { document.title = word; }, 1000, 'later');
        var cancelled = setTimeout(function () { document.title = 'never'; }, 500);
        clearTimeout(cancelled);
        var every = setInterval(function () { if (++ticks == 3) clearInterval(every); }, 100);
    </script>)");
    // The cancelled timer would have been due at 500 ms, so an unchanged title shows that it was
    // cleared.
    advanceAndRun(0.5);
    EXPECT_EQ(view_->title(), "t");
    // The clock now stands at 1.1 s, past the 1000 ms timer. The extra argument of setTimeout is
    // passed on to the function.
    advanceAndRun(0.6);
    EXPECT_EQ(view_->title(), "later");
    advanceAndRun(1);
    // The interval stops itself on its third tick, near 0.3 s. If it went on, about 21 ticks would
    // have passed after 2.1 s.
    EXPECT_EQ(view_->evaluateJavaScript("ticks"), "3");
}

TEST_F(WebViewTest, ElementsByIdAndHistory) {
    ASSERT_TRUE(loadAndWait(url("/page")));
    ASSERT_TRUE(loadAndWait(url("/second")));
    EXPECT_TRUE(view_->canGoBack());
    view_->goBack();
    ASSERT_TRUE(runMainUntil([&] { return recorder_->finished == 3; }));
    EXPECT_EQ(view_->url(), url("/page"));
    // The last load leaves three entries, the question, "start" and "finish", so the third from
    // the end is the question.
    EXPECT_EQ(recorder_->events[recorder_->events.size() - 3], "should " + url("/page") + " 2");
    EXPECT_FALSE(view_->canGoBack());

    show(R"(<form><input id="name" value="demo"><input id="pass" type="password"></form>
            <script>document.getElementById('pass').value = 'secret';
                    document.title = document.getElementById('name').value + ':' +
                        document.getElementById('pass').value + ':' + document.getElementById('none');</script>)");
    // An unknown id gives null, which becomes the text "null" when joined to a string. The value
    // set on the password field can be read back.
    EXPECT_EQ(view_->title(), "demo:secret:null");
}

TEST_F(WebViewTest, TappedLinksNavigateAsLinkClickedIntoTheHistory) {
    auto window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
    window->setHidden(false);
    window->addSubview(view_);
    ASSERT_TRUE(loadAndWait(url("/links")));
    ASSERT_EQ(view_->links().size(), 2u);
    EXPECT_EQ(view_->links()[0].text, "Onward");
    // The link keeps its address as the page wrote it. It is resolved against the page only when
    // tapped, with query and fragment kept.
    EXPECT_EQ(view_->links()[0].href, "second?x=1#top");

    platform::ui::UIDriver driver;
    // Cleared so that the first entry below is the tap's. The finished counter is left alone, so
    // the next load brings it to 2.
    recorder_->events.clear();
    driver.tap("Onward");
    ASSERT_TRUE(runMainUntil([&] { return recorder_->finished == 2; }));
    EXPECT_EQ(recorder_->events.front(), "should " + url("/second?x=1#top") + " 0");
    EXPECT_EQ(view_->title(), "Second page");
    EXPECT_EQ(hits("/second"), 1);
    EXPECT_TRUE(view_->canGoBack());
    EXPECT_EQ(driver.findByText("Onward"), nullptr);   // the old page's links are gone

    // Going back brings /links up again, and with it the "Back home" link that is tapped next.
    view_->goBack();
    ASSERT_TRUE(runMainUntil([&] { return recorder_->finished == 3; }));
    recorder_->allow = [](const std::string&) { return false; };
    driver.tap("Back home");   // refused: nothing fetched
    EXPECT_FALSE(view_->isLoading());
    EXPECT_EQ(hits("/page"), 0);
    view_->removeFromSuperview();
}

TEST_F(WebViewTest, WithoutTheDefaultThePlatformsOwnUserAgentIsSent) {
    auto& defaults = platform::UserDefaults::standard();
    // The value stored by SetUp would hide a registered default, because registered values only
    // serve where nothing is stored.
    defaults.removeObjectForKey("UserAgent");
    auto plain = std::make_shared<WebView>(platform::Rect{0, 0, 100, 100});
    EXPECT_EQ(plain->userAgent(), WebView::kDefaultUserAgent);
    defaults.registerDefaults(platform::Dictionary{{"UserAgent", "Registered/2"}});
    EXPECT_EQ(std::make_shared<WebView>()->userAgent(), "Registered/2");
    // Replaces "Registered/2" with a null, after which the request below carries the built-in user
    // agent.
    defaults.registerDefaults(platform::Dictionary{{"UserAgent", platform::Value()}});
    plain->setDelegate(recorder_);
    recorder_->finished = 0;
    plain->loadRequest(URLRequest{url("/echo")});
    ASSERT_TRUE(runMainUntil([&] { return recorder_->finished == 1; }));
    EXPECT_EQ(plain->title(), std::string("|") + WebView::kDefaultUserAgent);
}

TEST_F(WebViewTest, DrawsABoxWithTitleAndAddress) {
    ASSERT_TRUE(loadAndWait(url("/page")));
    // Dark pixels in a band: the border, the title's and the address's text.
    const auto inked = [&](double top, double bottom) {
        platform::GraphicsContext context(platform::Size{320, 480});
        // Draws the view's layer into a fresh context of the view's own size, so that point and
        // pixel positions in the bands agree.
        platform::ui::renderLayerInContext(*view_->layer(), context);
        const platform::PixelBuffer pixels = context.makeImage().pixels();
        // A pixel counts when its alpha, the last of its four bytes, is above 128. With a width of
        // 320, the pixel at x 4, y 8 has its alpha at (8 * 320 + 4) * 4 + 3 = 10259. Four columns
        // are skipped on each side, so the vertical border lines do not add to the count.
        int count = 0;
        for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y)
            for (int x = 4; x < pixels.width - 4; ++x)
                if (pixels.rgba[(y * pixels.width + x) * 4 + 3] > 128) ++count;
        return count;
    };
    EXPECT_GT(inked(8, 28), 20);    // the title
    EXPECT_GT(inked(32, 48), 20);   // the address
    // The band ends 10 rows above the bottom edge, so the lower border does not spoil the exact
    // zero.
    EXPECT_EQ(inked(60, 470), 0);   // nothing else inside the box
}

TEST(LoopInstrumentation, ChecksEveryLoopConditionOnly) {
    // The step call goes in front of the condition with a comma, so the condition still decides
    // the loop. An empty condition in a for loop means true, and that has to be written out once
    // something precedes it. A for-in loop has no condition and stays as it is. Text inside
    // strings, regular expressions and comments is left alone, as are names that merely contain a
    // keyword, while a division such as a / b must not be taken for the start of a regular
    // expression.
    const std::pair<const char*, const char*> cases[] = {
        {"while (a) {}", "while (__cvStep(),a) {}"},
        {"for (;;) x();", "for (;__cvStep(),true;) x();"},
        {"for (var i = 0; i < n; i++) {}", "for (var i = 0;__cvStep(), i < n; i++) {}"},
        {"for (var k in o) {}", "for (var k in o) {}"},
        {"do { f(); } while (g(1, (2)))", "do { f(); } while (__cvStep(),g(1, (2)))"},
        {"s = 'while (x)'; t = \"for(;;)\"", "s = 'while (x)'; t = \"for(;;)\""},
        {"r = /for(;;)[/]/; // while(1)\n/* for(;;) */", "r = /for(;;)[/]/; // while(1)\n/* for(;;) */"},
        {"q = a / b; while(q) {}", "q = a / b; while(__cvStep(),q) {}"},
        {"awhile(1); fortune(2)", "awhile(1); fortune(2)"},
    };
    for (const auto& [source, expected] : cases) EXPECT_EQ(platform::web::instrumentLoops(source), expected) << source;
}

}  // namespace

namespace {

// The newer facade's navigation events, in order.
class NavigationRecorder : public platform::web::NavigationDelegate {
public:
    std::vector<std::string> events;
    // Only this callback and the finish are overridden, so other navigation callbacks leave no
    // entry in events.
    void didStartProvisionalNavigation(WebView&) override { events.push_back("provisional"); }
    void didFinishNavigation(WebView&) override { events.push_back("finish"); }
};

TEST_F(WebViewTest, UserScriptsRunAtDocumentStartAndEndAroundThePagesOwn) {
    auto navigation = std::make_shared<NavigationRecorder>();
    view_->setNavigationDelegate(navigation);
    // Runs before the page's own script, which pushes to window.order and would fail if the array
    // did not exist yet.
    view_->addUserScript({"window.order = ['start'];", platform::web::UserScript::InjectionTime::AtDocumentStart, true});
    view_->addUserScript({"window.order.push('end');", platform::web::UserScript::InjectionTime::AtDocumentEnd, true});
    show("<script>window.order.push('page');</script>");
    EXPECT_EQ(view_->evaluateJavaScript("window.order.join(',')"), "start,page,end");
    // HTML passed in directly goes through the same navigation events as a fetched page.
    EXPECT_EQ(navigation->events, (std::vector<std::string>{"provisional", "finish"}));
}

TEST_F(WebViewTest, UncaughtErrorsReachTheWindowsErrorListeners) {
    // Added at document start so that the listener is in place before the page's scripts throw.
    // The bare name seen refers to the property set on window.
    view_->addUserScript({"window.seen = []; window.addEventListener('error', function (e) { seen.push(e.message); });",
                          platform::web::UserScript::InjectionTime::AtDocumentStart, true});
    show("<script>throw new Error('first');</script><script>null.x;</script>");
    const std::string seen = view_->evaluateJavaScript("seen.length + ':' + seen[0]");
    // Both errors reached the listener: the thrown one and the one from reading a property of
    // null.
    EXPECT_EQ(seen.substr(0, 2), "2:");
    EXPECT_NE(seen.find("first"), std::string::npos);
    EXPECT_EQ(exceptions_.size(), 2u);   // the exception handler hears them as before
}

TEST_F(WebViewTest, PerformanceTimingIsMeasuredOrTakenFromAFixture) {
    ASSERT_TRUE(loadAndWait(url("/page")));
    const auto measured = view_->navigationTiming();
    EXPECT_GT(measured.at("navigationStart").toInt(), 0);
    // Equal times pass, since neighbouring steps of a quick local load can fall on the same value.
    EXPECT_GE(measured.at("loadEventEnd").toInt(), measured.at("responseEnd").toInt());
    EXPECT_GE(measured.at("responseEnd").toInt(), measured.at("requestStart").toInt());

    // Set before the page is shown. From then on scripts read these values instead of measured
    // ones, and the zero is handed over as it stands.
    view_->setTimingFixture(platform::Dictionary{{"navigationStart", 5}, {"loadEventEnd", 0}},
                            Array{platform::Dictionary{{"name", "a.js"}, {"initiatorType", "script"}, {"duration", 7}}});
    show("<script src='a.js'></script><img src='b.png'><link rel='stylesheet' href='c.css'>");
    EXPECT_EQ(view_->evaluateJavaScript("performance.timing.navigationStart + '/' + performance.timing.loadEventEnd"), "5/0");
    // The first entry is the fixture's a.js with its duration of 7, although the page itself names
    // three resources.
    EXPECT_EQ(view_->evaluateJavaScript("performance.getEntriesByType('resource')[0].duration"), "7");
    // The elements come from the page's markup, and src gives the address as written, not resolved
    // against the page.
    EXPECT_EQ(view_->evaluateJavaScript("document.getElementsByTagName('script')[0].src + ' ' + "
                                        "document.getElementsByTagName('img').length + ' ' + "
                                        "document.getElementsByTagName('link')[0].rel"),
              "a.js 1 stylesheet");
}

}  // namespace
