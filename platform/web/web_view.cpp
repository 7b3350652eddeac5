/*
 * Loads a page into a view: fetches it, parses it with libxml2, runs its inline scripts in a
 * ScriptContext and draws its title, address, links and text. A load passes from navigate through
 * notifyStart, fetch and fetched to showPage and endLoad; loadHTML skips the network steps. The
 * exchange runs on a global queue and its result returns to the main run loop. load_ holds the
 * load under way, and because delegates, observers and scripts may stop or replace it, the code
 * compares it with its own load after calling them.
 */
#include "platform/web/web_view.h"

#include <libxml/HTMLparser.h>
#include <libxml/uri.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/context.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/net/cookie_store.h"
#include "platform/net/http.h"
#include "platform/web/script_context.h"

namespace platform::web {
namespace {

// Applies until setScriptStepLimit changes it; one step is one check in a loop condition.
constexpr std::int64_t kDefaultStepLimit = 5'000'000;
// Ten redirects are followed; the eleventh ends the load with an error.
constexpr int kMaxRedirects = 10;
// 8,388,608 bytes. A fetched page therefore fits easily into the int length that parsePage hands
// to libxml2.
constexpr std::int64_t kMaxPageBytes = 8 << 20;

// `reference` resolved against `base`; the reference as is when it cannot be.
std::string resolve(const std::string& reference, const std::string& base) {
    // libxml2 allocates the result, so it is copied and then released with xmlFree. On a page
    // under `/docs/`, the reference `next.html` becomes `/docs/next.html` on the same host.
    xmlChar* built = xmlBuildURI(reinterpret_cast<const xmlChar*>(reference.c_str()),
                                 reinterpret_cast<const xmlChar*>(base.c_str()));
    if (!built) return reference;
    std::string resolved(reinterpret_cast<const char*>(built));
    xmlFree(built);
    return resolved;
}

// The address without its fragment, as it goes on the wire.
std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// A response that carries a file's content rather than a page: a type other than HTML, an
// attachment, or a "sandbox" policy without "allow-scripts".
bool isFileContentResponse(const http::Response& response) {
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // A response without a type passes this test and is treated as a page unless a header below
    // says otherwise.
    if (!response.mimeType.empty() && response.mimeType != "text/html" && response.mimeType != "application/xhtml+xml")
        return true;
    const http::Headers& headers = response.headers;
    if (const auto disposition = headers.value("Content-Disposition")) {
        const std::string value = lower(*disposition);
        const std::size_t start = value.find_first_not_of(" \t");
        // Compares the start of the value, so `attachment; filename=a.txt` matches and `inline;
        // filename=attachment` does not.
        if (start != std::string::npos && value.compare(start, 10, "attachment") == 0) return true;
    }
    // Goes through all headers because a response may carry several policies, and a single sandbox
    // without "allow-scripts" is enough.
    for (const auto& [name, value] : headers) {
        if (lower(name) != "content-security-policy") continue;
        std::string policy = lower(value);
        std::size_t at = 0;
        while (at <= policy.size()) {
            // Without a further semicolon the directive runs to the end of the text, and `at` then
            // lands one past it, which ends the loop. For `default-src 'self'; sandbox
            // allow-forms` the second round finds sandbox, no "allow-scripts" after it, and
            // returns true.
            const std::size_t end = std::min(policy.find(';', at), policy.size());
            std::istringstream directive(policy.substr(at, end - at));
            std::string word;
            if (directive >> word && word == "sandbox") {
                bool scripts = false;
                while (directive >> word) scripts = scripts || word == "allow-scripts";
                if (!scripts) return true;
            }
            at = end + 1;
        }
    }
    return false;
}

// Puts the failing address into the error's dictionary next to the description, so a delegate can
// tell which hop failed.
Error loadError(std::int64_t code, const std::string& url, const std::string& description) {
    return Error{http::kErrorDomain, code,
                 Dictionary{{Error::kLocalizedDescriptionKey, description}, {http::kFailingURLKey, url}}};
}

// What collect gathers in document order. It holds copies, so the libxml2 tree can be freed before
// the page is shown.
struct ParsedPage {
    std::string title;
    std::string text;   // the headings, paragraphs and list items, a line each
    std::vector<std::string> scripts;
    Array elements;   // those with an id
    std::vector<WebView::Link> links;
};

// Leaves room for the title and the address, which draw puts above this height. The links follow
// in rows of kLinkHeight, and draw uses both constants again to place the text below them.
constexpr double kLinkTop = 56;
constexpr double kLinkHeight = 26;

// One link of the page as a line of text; a tap follows it.
class LinkView final : public ui::View, public ui::TextProvider {
public:
    LinkView(const Rect& frame, std::string text, std::function<void()> follow)
        : ui::View(frame), text_(std::move(text)), follow_(std::move(follow)) {}

    std::string displayedText() const override { return text_; }
    void touchesBegan(const ui::Touches&, const ui::Event&) override {}
    void touchesMoved(const ui::Touches&, const ui::Event&) override {}
    void touchesCancelled(const ui::Touches&, const ui::Event&) override {}
    void touchesEnded(const ui::Touches&, const ui::Event&) override {
        // The copy keeps the closure alive while it runs: following a link asks a delegate, which
        // may load other HTML at once, and showLinks then drops this view.
        if (const auto follow = follow_) follow();
    }
    void draw(GraphicsContext& context, const Rect&) override {
        TextStyle style;
        style.font = Font::system(14);
        style.numberOfLines = 1;
        style.color = Color{0.2, 0.45, 0.9, 1};
        const Rect box = bounds();
        drawText(context, text_, style, {box.x(), box.y() + 3, box.width(), box.height() - 6});
        context.setStrokeColor(Color{0.2, 0.45, 0.9, 0.6});
        context.setLineWidth(1);
        // A rectangle of no height draws the underline. In a row 26 high the text takes 3 to 23
        // and the line lies at 23.5.
        context.strokeRect({box.x() + 0.5, box.y() + box.height() - 2.5, box.width() - 1, 0});
    }

private:
    std::string text_;
    std::function<void()> follow_;
};

// The content includes the text of nested elements, so a link inside a paragraph adds its words to
// that paragraph. libxml2 returns a copy that the caller must free, or null.
std::string textOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Walks siblings in this loop and children by recursion, which gives document order. The branches
// only pick out text, links and scripts; the attribute and child steps below run for every
// element, so a link inside a paragraph is still found.
void collect(xmlNode* node, ParsedPage& page) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string tag = reinterpret_cast<const char*>(node->name);
        // The first title with text wins; later ones do not replace it.
        if (tag == "title" && page.title.empty()) {
            page.title = textOf(node);
        } else if (tag == "p" || tag == "li" || (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6')) {
            // Elements with nothing but white space add no line.
            if (const std::string line = textOf(node); line.find_first_not_of(" \t\r\n") != std::string::npos)
                page.text += (page.text.empty() ? "" : "\n") + line;
        } else if (tag == "a") {
            xmlChar* href = xmlGetProp(node, reinterpret_cast<const xmlChar*>("href"));
            // An anchor without an href is not a link and gets no row.
            if (href) page.links.push_back({textOf(node), reinterpret_cast<const char*>(href)});
            xmlFree(href);
        } else if (tag == "script") {
            // Only inline scripts: external ones are not fetched.
            xmlChar* src = xmlGetProp(node, reinterpret_cast<const xmlChar*>("src"));
            if (!src) page.scripts.push_back(textOf(node));
            xmlFree(src);
        }
        Dictionary attributes;
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
            // An attribute without a value, such as `disabled`, is stored as empty text, so script
            // can tell it from one that is absent.
            attributes.set(reinterpret_cast<const char*>(attribute->name), value ? reinterpret_cast<const char*>(value) : "");
            xmlFree(value);
        }
        // Scripts, links and images are kept even without an id, because the bootstrap serves them
        // through getElementsByTagName. The other elements can only be reached by id.
        if (attributes.contains("id") || tag == "script" || tag == "link" || tag == "img")
            page.elements.emplace_back(Dictionary{{"tag", tag}, {"attributes", attributes}});
        collect(node->children, page);
    }
}

// Asks libxml2 to recover from broken markup and to stay off the network, and reads the bytes as
// UTF-8 whatever the page declares. If no tree comes back the result is an empty page, not an
// error; a tree without a root gives the same, since collect accepts null.
ParsedPage parsePage(const std::string& html, const std::string& url) {
    ParsedPage page;
    htmlDocPtr document = htmlReadMemory(html.data(), static_cast<int>(html.size()), url.c_str(), "UTF-8",
                                         HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                             HTML_PARSE_RECOVER);
    if (document) {
        collect(xmlDocGetRootElement(document), page);
        xmlFreeDoc(document);
    }
    return page;
}

}  // namespace

// Pairs the result with the address that was requested, so both can travel from the worker to the
// main run loop.
struct WebView::FetchResult {
    http::Result result;
    std::string url;   // of this hop
};

// One navigation's fetch, hop by hop.
struct WebView::Load {
    // Its url is rewritten at each redirect, so the request that later enters current_ and
    // history_ names the page that was reached.
    URLRequest request;
    std::string url;   // of the hop under way
    bool addsToHistory = true;
    int redirects = 0;
    std::shared_ptr<http::Exchange> exchange = std::make_shared<http::Exchange>();
};

// Holds what the app registered, apart from any context, since each page gets a new one. showPage
// replays the entries in order, so of two functions with the same name the later one wins.
struct WebView::Bridge {
    std::vector<std::pair<std::string, NativeFunction>> functions;
    std::vector<std::pair<std::string, std::vector<NativeMethod>>> objects;
    std::vector<std::pair<std::string, std::function<void(const Value&)>>> handlers;
};

WebView::WebView(const Rect& frame)
    : ui::View(frame),
      userAgent_(UserDefaults::standard().stringForKey("UserAgent").value_or(kDefaultUserAgent)),
      bridge_(std::make_unique<Bridge>()),
      stepLimit_(kDefaultStepLimit),
      alive_(std::make_shared<bool>(true)) {}

// Queued tasks hold a weak reference to alive_ and check whether it has expired, which happens
// when the members are released. Cancelling the exchange ends network work that nobody waits for
// any more.
WebView::~WebView() {
    *alive_ = false;
    if (load_) load_->exchange->cancel();
}

bool WebView::isLoading() const { return load_ != nullptr; }

// With no delegate, or one that is gone, everything is allowed. Only the delegate set by
// setDelegate is asked, not the navigation delegate.
bool WebView::allows(const URLRequest& request, NavigationType type) {
    const auto delegate = delegate_.lock();
    return !delegate || delegate->shouldStartLoad(*this, request, type);
}

void WebView::loadRequest(URLRequest request) { navigate(std::move(request), NavigationType::Other, true); }

// current_ is empty before the first fetched page and after loadHTML, and reload does nothing
// then. The page keeps its place in the history, so no entry is added.
void WebView::reload() {
    if (current_) navigate(*current_, NavigationType::Reload, false);
}

// The policy is asked before the history changes, so a refusal leaves it intact; navigate does not
// ask again for this type. From A, B the list becomes A, and A is loaded without being added a
// second time.
void WebView::goBack() {
    if (!canGoBack()) return;
    URLRequest previous = history_[history_.size() - 2];
    if (!allows(previous, NavigationType::BackForward)) return;
    history_.pop_back();
    navigate(std::move(previous), NavigationType::BackForward, false);
}

// The new request takes over the cache policy and timeout of the current page. After loadHTML
// there is no current request and the defaults apply.
void WebView::followLink(const std::string& href) {
    URLRequest request{resolve(href, url_)};
    if (current_) {
        request.cachePolicy = current_->cachePolicy;
        request.timeoutSeconds = current_->timeoutSeconds;
    }
    navigate(std::move(request), NavigationType::LinkClicked, true);
}

// Replaces the rows of the previous page. The first row starts at 56 and each next one 26 lower,
// so the third is at 108. A row keeps its own copy of the href, because links_ changes with the
// next page.
void WebView::showLinks() {
    for (const auto& view : linkViews_) view->removeFromSuperview();
    linkViews_.clear();
    const Rect box = bounds();
    double y = kLinkTop;
    for (const Link& link : links_) {
        std::weak_ptr<bool> alive = alive_;
        auto view = std::make_shared<LinkView>(Rect{8, y, std::max(0.0, box.width() - 16), kLinkHeight}, link.text,
                                               [this, alive, href = link.href] {
                                                   if (!alive.expired()) followLink(href);
                                               });
        view->setAutoresizingMask(ui::View::FlexibleWidth);
        addSubview(view);
        linkViews_.push_back(std::move(view));
        y += kLinkHeight;
    }
}

// The error is built while load_ still holds the address, since endLoad clears it. A result that
// arrives later is dropped by the comparison in fetch.
void WebView::stop() {
    if (!load_) return;
    load_->exchange->cancel();
    endLoad(loadError(http::kErrorCancelled, load_->url, "cancelled"));
}

// The old load reports its end before the new one reports its start. The new load is stored before
// notifyStart, so a delegate that calls stop() or starts another load there changes load_, and the
// last comparison then prevents the fetch.
void WebView::navigate(URLRequest request, NavigationType type, bool addsToHistory) {
    // Back navigations asked already.
    if (type != NavigationType::BackForward && !allows(request, type)) return;
    if (load_) stop();   // replaced: the old load fails as cancelled
    auto load = std::make_shared<Load>();
    load->url = request.url;
    load->request = std::move(request);
    load->addsToHistory = addsToHistory;
    load_ = load;
    notifyStart();
    if (load_ == load) fetch(load);
}

// Performs one hop. Redirects are not followed by the exchange, so that each comes back to
// fetched, where the delegate is asked about the new address; cookies are also looked up afresh
// for it.
void WebView::fetch(const std::shared_ptr<Load>& load) {
    http::Request request;
    request.url = withoutFragment(load->url);
    request.followRedirects = false;
    request.timeoutSeconds = load->request.timeoutSeconds;
    request.maxBodyBytes = kMaxPageBytes;
    if (!userAgent_.empty()) request.headers.add("User-Agent", userAgent_);
    if (load->request.cachePolicy == CachePolicy::ReloadIgnoringCache) request.headers.add("Cache-Control", "no-cache");
    if (const std::string cookies = http::CookieStore::shared().cookieHeader(request.url); !cookies.empty())
        request.headers.add("Cookie", cookies);
    std::weak_ptr<bool> alive = alive_;
    // The worker passes `this` along but does not use it, since the view may be destroyed in the
    // meantime. The Load is shared, so its exchange stays alive until the call returns.
    DispatchQueue::global()->async([this, alive, load, request = std::move(request)] {
        FetchResult fetched{load->exchange->perform(request), request.url};
        // Stored before the result is posted, so a cookie set by a redirect is already there when
        // the next hop builds its request.
        if (fetched.result.response)
            http::CookieStore::shared().setCookiesFromHeaders(fetched.result.response->headers, request.url);
        RunLoop::main().post([this, alive, load, fetched = std::move(fetched)]() mutable {
            // The alive check comes first because load_ may be read only if the view still exists.
            // A different load_ means this load was stopped or replaced, and its result is
            // dropped.
            if (!alive.expired() && load_ == load) this->fetched(load, std::move(fetched));
        });
    });
}

// Decides between failure, a further hop and a page. The marks are set again at each hop, so the
// last response is the one that counts.
void WebView::fetched(const std::shared_ptr<Load>& load, FetchResult fetched) {
    mark("responseStart");
    mark("responseEnd");
    const http::Result& result = fetched.result;
    if (result.error) {
        endLoad(result.error);
        return;
    }
    const http::Response& response = *result.response;
    const auto location = response.headers.value("Location");
    // A 3xx answer without a Location is shown like any other page, and so are answers with an
    // error status.
    if (response.status >= 300 && response.status < 400 && location && !location->empty()) {
        if (++load->redirects > kMaxRedirects) {
            endLoad(loadError(http::kErrorTooManyRedirects, load->url, "too many redirects"));
            return;
        }
        // The policy is asked with a copy, so the load keeps its old address until the delegate
        // agrees.
        URLRequest next = load->request;
        next.url = resolve(*location, load->url);
        if (!allows(next, NavigationType::Other)) {
            load_.reset();   // refused: the load ends here
            return;
        }
        load->url = next.url;
        load->request.url = next.url;
        fetch(load);
        return;
    }
    // Set only when a page has arrived, so after a failed load reload() still means the page
    // before it.
    current_ = load->request;
    showPage(std::string(result.body.begin(), result.body.end()), load->url, load->addsToHistory,
             isFileContentResponse(response));
}

// Shows the text within this call, without a fetch. It adds no history entry and clears current_,
// so the page cannot be reloaded. The comparison after notifyStart covers a delegate that stopped
// the load or began another.
void WebView::loadHTML(std::string html, std::string baseURL) {
    const URLRequest request{baseURL};
    if (!allows(request, NavigationType::Other)) return;
    if (load_) stop();
    auto load = std::make_shared<Load>();
    load->url = baseURL;
    load->request = request;
    load_ = load;
    notifyStart();
    if (load_ != load) return;
    current_.reset();
    showPage(html, baseURL, false, false);
}

// Sets the view's address, title and text first, because the script callbacks below read them.
// Then it builds the context, installs the bridge, tells the observers and runs the scripts, so
// that a page finds the app's functions from its first line on.
void WebView::showPage(const std::string& html, const std::string& url, bool addsToHistory, bool fileContent) {
    const std::shared_ptr<Load> load = load_;
    ParsedPage page = parsePage(html, url);
    url_ = url;
    title_ = page.title;
    text_ = page.text;
    links_ = std::move(page.links);
    fileContent_ = fileContent;
    if (addsToHistory) history_.push_back(load->request);
    showLinks();
    setNeedsDisplay();
    if (fileContent) {
        // Shown as text and links only: no context, no bridge, no script of the file or the app.
        context_.reset();
        endLoad(std::nullopt);
        return;
    }

    // These callbacks capture `this` without a check; the context that holds them is owned by the
    // view.
    ScriptContext::Host host;
    host.userAgent = userAgent_;
    host.url = [this] { return url_; };
    host.title = [this] { return title_; };
    host.setTitle = [this](const std::string& title) {
        title_ = title;
        setNeedsDisplay();
    };
    host.navigate = [this](const std::string& target, bool frame) {
        if (frame) {
            // Sub-frames are not loaded; their navigations only reach the policy.
            allows(URLRequest{resolve(target, url_)}, NavigationType::Other);
        } else {
            scriptNavigation(target);
        }
    };
    host.exception = [this](const std::string& message) { reportException(message); };
    // The old context goes before the new one is built, which stops its timers and keeps two heaps
    // from existing at once.
    context_.reset();
    context_ = std::make_unique<ScriptContext>(std::move(host), page.elements, stepLimit_);
    for (const auto& [name, function] : bridge_->functions) context_->defineFunction(name, function);
    for (const auto& [name, methods] : bridge_->objects) {
        std::vector<std::pair<std::string, ScriptContext::NativeFunction>> bound;
        for (const NativeMethod& method : methods) bound.emplace_back(method.name, method.function);
        context_->defineObject(name, bound);
    }
    for (const auto& [name, handler] : bridge_->handlers) context_->defineMessageHandler(name, handler);
    std::weak_ptr<bool> alive = alive_;
    // The bootstrap's performance object calls this function and the next by name each time script
    // reads it, so the names must match and the answers are current.
    context_->defineFunction("__cvNavigationTiming", [this, alive](const Array&) -> Value {
        return alive.expired() ? Value(Dictionary{}) : Value(navigationTiming());
    });
    context_->defineFunction("__cvResourceEntries", [this, alive](const Array&) -> Value {
        return alive.expired() ? Value(Array{}) : Value(resourceFixture_);
    });
    if (contextCreated_) contextCreated_(*context_);
    // Iterates over a copy, because an observer may add another one and so reallocate the list.
    // The load is compared before each call, since an observer may also start or stop a load.
    for (const auto& observer : std::vector(contextObservers_)) {
        if (load_ != load || !context_) return;
        observer(*context_);
    }

    // Runs the scripts of one injection time and tells whether the load is still the current one.
    // The comparison comes before each use of context_, which a replaced load may have reset or
    // exchanged.
    const auto injected = [&](UserScript::InjectionTime time) {
        for (const UserScript& script : std::vector<UserScript>(userScripts_)) {
            if (load_ != load) return false;
            if (script.injectionTime == time) context_->run(script.source);
        }
        return load_ == load;
    };
    if (!injected(UserScript::InjectionTime::AtDocumentStart)) return;
    for (const std::string& script : page.scripts) {
        if (load_ != load) return;   // a script stopped or replaced the load
        context_->run(script);
    }
    if (load_ != load) return;
    mark("domContentLoadedEventEnd");
    mark("domComplete");
    // These scripts run after the page's own and before endLoad, so delegates hear of the finished
    // load when the scripts are done.
    if (!injected(UserScript::InjectionTime::AtDocumentEnd)) return;
    endLoad(std::nullopt);
}

// The policy is asked while the script runs, but the load is only posted. A script that sets
// location therefore runs on, and the page's remaining scripts and its endLoad come first.
// addsToHistory keeps its default, so goBack can return to the page that navigated.
void WebView::scriptNavigation(const std::string& target) {
    URLRequest request{resolve(target, url_)};
    if (current_) {
        request.cachePolicy = current_->cachePolicy;
        request.timeoutSeconds = current_->timeoutSeconds;
    }
    if (!allows(request, NavigationType::Other)) return;
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().post([this, alive, request = std::move(request)]() mutable {
        if (alive.expired()) return;
        if (load_) stop();
        auto load = std::make_shared<Load>();
        load->url = request.url;
        load->request = std::move(request);
        load_ = load;
        notifyStart();
        if (load_ == load) fetch(load);
    });
}

// load_ is cleared before anyone is told, so a delegate sees isLoading() as false and may start a
// new load from its callback.
void WebView::endLoad(const std::optional<Error>& error) {
    load_.reset();
    if (!error) mark("loadEventEnd");
    notifyEnd(error);
}

namespace {

// The caller obtains `object` by dynamic_cast, which gives null for a delegate that is not an
// Object; its class name is then empty.
std::string delegateClassOf(const void* delegate, const Object* object) {
    return delegate && object ? std::string(object->className()) : std::string();
}

// The names navigationTiming reports. Names not yet marked are included too, so script finds the
// same keys at any stage of a load.
constexpr const char* kTimingMarks[] = {
    "navigationStart", "fetchStart", "domainLookupStart", "domainLookupEnd", "connectStart", "connectEnd",
    "secureConnectionStart", "requestStart", "responseStart", "responseEnd", "domContentLoadedEventEnd",
    "domComplete", "loadEventEnd"};

}  // namespace

// Takes effect with the next context; an existing one is not announced to the new observer.
void WebView::addContextCreatedObserver(std::function<void(ScriptContext&)> observer) {
    contextObservers_.push_back(std::move(observer));
}

// The view keeps only a weak reference. The assignment is the body handed to Interceptors::run,
// and the locked pointer lives just for that call.
void WebView::setDelegate(std::weak_ptr<WebViewDelegate> delegate) {
    Interceptors::run<void(WebView&, const std::shared_ptr<WebViewDelegate>&)>(
        "UIWebView", "UIWebView::setDelegate",
        [weak = delegate](WebView& self, const std::shared_ptr<WebViewDelegate>&) { self.delegate_ = weak; }, *this,
        delegate.lock());
}

void WebView::setNavigationDelegate(std::weak_ptr<NavigationDelegate> delegate) {
    Interceptors::run<void(WebView&, const std::shared_ptr<NavigationDelegate>&)>(
        "WKWebView", "WKWebView::setNavigationDelegate",
        [weak = delegate](WebView& self, const std::shared_ptr<NavigationDelegate>&) { self.navigationDelegate_ = weak; },
        *this, delegate.lock());
}

bool WebView::hasScriptMessageHandler(const std::string& name) const {
    return std::ranges::any_of(bridge_->handlers, [&](const auto& entry) { return entry.first == name; });
}

void WebView::mark(const char* name) { timing_.set(name, static_cast<std::int64_t>(Clock::current().nowMillis())); }

// A fixture replaces the live marks as a whole; the two are not merged.
Dictionary WebView::navigationTiming() const {
    if (timingFixture_) return *timingFixture_;
    Dictionary timing;
    for (const char* name : kTimingMarks) timing.set(name, timing_.at(name).toInt());
    return timing;
}

// An empty timing returns to the live marks, while the resource list is replaced in either case.
// Both are read when script asks, so the page already shown sees the change.
void WebView::setTimingFixture(std::optional<Dictionary> timing, Array resources) {
    timingFixture_ = std::move(timing);
    resourceFixture_ = std::move(resources);
}

// Clears the marks of the previous load, then sets the starting ones together. The navigation
// delegate is told before the view delegate, and the locked pointers keep each alive during its
// call.
void WebView::notifyStart() {
    timing_.clear();
    for (const char* name : {"navigationStart", "fetchStart", "domainLookupStart", "domainLookupEnd", "connectStart",
                             "connectEnd", "requestStart"})
        mark(name);
    if (const auto navigation = navigationDelegate_.lock())
        Interceptors::run<void(NavigationDelegate&, WebView&)>(
            delegateClassOf(navigation.get(), dynamic_cast<const Object*>(navigation.get())),
            "WKNavigationDelegate::didStartProvisionalNavigation",
            [](NavigationDelegate& d, WebView& w) { d.didStartProvisionalNavigation(w); }, *navigation, *this);
    if (const auto delegate = delegate_.lock())
        Interceptors::run<void(WebViewDelegate&, WebView&)>(
            delegateClassOf(delegate.get(), dynamic_cast<const Object*>(delegate.get())),
            "UIWebViewDelegate::webViewDidStartLoad", [](WebViewDelegate& d, WebView& w) { d.didStartLoad(w); },
            *delegate, *this);
}

void WebView::notifyEnd(const std::optional<Error>& error) {
    if (const auto navigation = navigationDelegate_.lock()) {
        if (error)
            navigation->didFailNavigation(*this, *error);
        else
            Interceptors::run<void(NavigationDelegate&, WebView&)>(
                delegateClassOf(navigation.get(), dynamic_cast<const Object*>(navigation.get())),
                "WKNavigationDelegate::didFinishNavigation",
                [](NavigationDelegate& d, WebView& w) { d.didFinishNavigation(w); }, *navigation, *this);
    }
    // Locked only after the navigation delegate has returned, so a delegate it has just changed is
    // respected.
    const auto delegate = delegate_.lock();
    if (!delegate) return;
    if (error)
        delegate->didFailLoad(*this, *error);
    else
        Interceptors::run<void(WebViewDelegate&, WebView&)>(
            delegateClassOf(delegate.get(), dynamic_cast<const Object*>(delegate.get())),
            "UIWebViewDelegate::webViewDidFinishLoad", [](WebViewDelegate& d, WebView& w) { d.didFinishLoad(w); },
            *delegate, *this);
}

// Empty text stands for no page context, an error, null and undefined alike. Text comes back
// without quotes and other values as JSON: `'a'` gives a, `1 + 2` gives 3. Errors go to the
// exception handler but not to the window's listeners.
std::string WebView::evaluateJavaScript(std::string_view script) {
    if (!context_) return {};
    const ScriptContext::Outcome outcome = context_->evaluate(script);
    if (outcome.error) {
        reportException(*outcome.error);
        return {};
    }
    return outcome.value.isNull() ? std::string() : outcome.value.isText() ? *outcome.value.asText() : outcome.value.toJson();
}

// Works on the page that is shown when the task runs, not when it was posted. Errors go to the
// completion and not to the exception handler. If the view is gone by then, the completion is not
// called.
void WebView::evaluateJavaScript(std::string script,
                                 std::function<void(const std::string&, const std::optional<Error>&)> completion) {
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().post([this, alive, script = std::move(script), completion = std::move(completion)] {
        if (alive.expired()) return;
        if (!context_) {
            if (completion) completion({}, Error{"WKErrorDomain", 1, Dictionary{{Error::kLocalizedDescriptionKey, "no page"}}});
            return;
        }
        const ScriptContext::Outcome outcome = context_->evaluate(script);
        if (!completion) return;
        if (outcome.error)
            completion({}, Error{"WKErrorDomain", 4, Dictionary{{Error::kLocalizedDescriptionKey, *outcome.error}}});
        else
            completion(outcome.value.isNull() ? std::string()
                       : outcome.value.isText() ? *outcome.value.asText()
                                                : outcome.value.toJson(),
                       std::nullopt);
    });
}

void WebView::addNativeFunction(std::string name, NativeFunction function) {
    // The current page gets a copy before the bridge takes the original by move; the other order
    // would define an emptied function.
    if (context_) context_->defineFunction(name, function);
    bridge_->functions.emplace_back(std::move(name), std::move(function));
}

void WebView::addNativeObject(std::string name, std::vector<NativeMethod> methods) {
    if (context_) {
        std::vector<std::pair<std::string, ScriptContext::NativeFunction>> bound;
        for (const NativeMethod& method : methods) bound.emplace_back(method.name, method.function);
        context_->defineObject(name, bound);
    }
    bridge_->objects.emplace_back(std::move(name), std::move(methods));
}

void WebView::addScriptMessageHandler(std::string name, std::function<void(const Value& body)> handler) {
    if (context_) context_->defineMessageHandler(name, handler);
    bridge_->handlers.emplace_back(std::move(name), std::move(handler));
}

// There is one such handler and a new one replaces it; showPage calls it before the observers.
void WebView::setContextCreatedHandler(std::function<void(ScriptContext&)> handler) {
    contextCreated_ = std::move(handler);
}

void WebView::setExceptionHandler(std::function<void(const std::string&)> handler) {
    exceptionHandler_ = std::move(handler);
}

// Read when a context is created, so the current page keeps its old limit.
void WebView::setScriptStepLimit(std::int64_t steps) { stepLimit_ = steps; }

void WebView::reportException(const std::string& message) const {
    if (exceptionHandler_) exceptionHandler_(message);
}

void WebView::draw(GraphicsContext& context, const Rect&) {
    const Rect box = bounds();
    context.setStrokeColor(Color::white(0.5));
    context.setLineWidth(1);
    context.strokeRect({box.x() + 0.5, box.y() + 0.5, box.width() - 1, box.height() - 1});
    TextStyle style;
    style.font = Font::boldSystem(15);
    style.numberOfLines = 1;
    drawText(context, title_, style, {box.x() + 8, box.y() + 8, box.width() - 16, 20});
    style.font = Font::system(11);
    style.color = Color::white(0.5);
    drawText(context, url_, style, {box.x() + 8, box.y() + 32, box.width() - 16, 16});
    // The page's own words under its links: the placeholder tells what the page says.
    const double top = kLinkTop + kLinkHeight * static_cast<double>(links_.size()) + 8;
    // With two links the text starts at 56 + 52 + 8 = 116, and in a view 300 high it gets 176. The
    // height stops at 0 when the links already fill the view.
    style.font = Font::system(14);
    style.color = Color::white(0.2);
    style.numberOfLines = 0;
    drawText(context, text_, style, {box.x() + 8, box.y() + top, box.width() - 16, std::max(0.0, box.height() - top - 8)});
}

}  // namespace platform::web
