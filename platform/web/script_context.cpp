/*
 * Runs a page's scripts in a Duktape heap and carries values between script and C++. The
 * constructor installs a step counter and a hidden natives object, then calls the bootstrap, which
 * builds window, document and timers over that object and adds the `fire` and `dispatchError`
 * functions that C++ calls back. Source given to evaluate passes through instrumentLoops, so that
 * its loops call the counter; finishCall then turns the result into an Outcome and refills the
 * step budget. Calls from script find their ScriptContext through the heap's user data.
 */
#include "platform/web/script_context.h"

#include <duktape.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/foundation/run_loop.h"

namespace platform::web {
namespace {

// The global that instrumented loops call. instrumentLoops writes the same name into its checks as
// plain text, so the two must change together.
constexpr const char* kStepFunction = "__cvStep";

// The browser surface, built over the natives object `n` (url, title, setTitle, navigate, schedule,
// cancel), the user agent and the page's elements with an id.
constexpr const char* kBootstrap = R"JS((function (n, userAgent, elements) {
    var w = this;
    w.window = w;
    w.self = w;
    function go(target, frame) { n.navigate(String(target), frame); }
    var location = {
        assign: function (v) { go(v, false); },
        replace: function (v) { go(v, false); },
        reload: function () { go(n.url(), false); },
        toString: function () { return n.url(); }
    };
    Object.defineProperty(location, 'href', { get: function () { return n.url(); }, set: function (v) { go(v, false); } });
    var locationProperty = { get: function () { return location; }, set: function (v) { go(v, false); } };
    Object.defineProperty(w, 'location', locationProperty);

    function element(tag, attributes) {
        var e = { tagName: String(tag).toUpperCase(), style: {}, childNodes: [], attributes: attributes || {} };
        e.getAttribute = function (k) { return e.attributes.hasOwnProperty(k) ? e.attributes[k] : null; };
        e.setAttribute = function (k, v) { e.attributes[k] = String(v); if (k === 'src' && 'src' in e) e.src = v; };
        e.appendChild = function (c) { e.childNodes.push(c); return c; };
        e.removeChild = function (c) { return c; };
        return e;
    }
    function frame(attributes) {
        var e = element('iframe', attributes);
        var src = e.attributes.src || '';
        Object.defineProperty(e, 'src', { get: function () { return src; }, set: function (v) { src = String(v); go(src, true); } });
        return e;
    }
    var byId = {};
    var tagged = { script: [], link: [], img: [] };
    for (var i = 0; i < elements.length; i++) {
        var d = elements[i];
        var e = d.tag === 'iframe' ? frame(d.attributes) : element(d.tag, d.attributes);
        e.id = d.attributes.id;
        if (d.attributes.name !== undefined) e.name = d.attributes.name;
        if (d.attributes.value !== undefined || d.tag === 'input' || d.tag === 'textarea') e.value = d.attributes.value || '';
        if (tagged.hasOwnProperty(d.tag)) {
            if (d.tag !== 'iframe') e.src = d.attributes.src || '';
            e.rel = d.attributes.rel || '';
            e.href = d.attributes.href || '';
            tagged[d.tag].push(e);
        }
        if (e.id !== undefined) byId[e.id] = e;
    }
    var document = {
        body: element('body'),
        documentElement: element('html'),
        getElementById: function (id) { return byId.hasOwnProperty(id) ? byId[id] : null; },
        getElementsByTagName: function (tag) { var l = tagged[String(tag).toLowerCase()]; return l ? l.slice() : []; },
        createElement: function (tag) { return String(tag).toLowerCase() === 'iframe' ? frame({}) : element(tag); }
    };
    Object.defineProperty(document, 'title', { get: function () { return n.title(); }, set: function (v) { n.setTitle(String(v)); } });
    Object.defineProperty(document, 'location', locationProperty);
    w.document = document;
    w.navigator = { userAgent: userAgent };

    var timers = {};
    var repeating = {};
    var next = 1;
    function add(f, delay, args, repeats) {
        var id = next++;
        timers[id] = function () { if (typeof f === 'function') f.apply(w, args); else (0, eval)(String(f)); };
        if (repeats) repeating[id] = true;
        n.schedule(id, Number(delay) || 0, repeats);
        return id;
    }
    function clear(id) { if (timers.hasOwnProperty(id)) { delete timers[id]; delete repeating[id]; n.cancel(id); } }
    w.setTimeout = function (f, delay) { return add(f, delay, Array.prototype.slice.call(arguments, 2), false); };
    w.setInterval = function (f, delay) { return add(f, delay, Array.prototype.slice.call(arguments, 2), true); };
    w.clearTimeout = clear;
    w.clearInterval = clear;
    n.fire = function (id) {
        var f = timers[id];
        if (!f) return;
        if (!repeating[id]) delete timers[id];
        f();
    };
    w.webkit = { messageHandlers: {} };

    // Window events: listeners by type; uncaught script errors are dispatched as "error" events.
    var listeners = {};
    w.addEventListener = function (type, f) { (listeners[type] = listeners[type] || []).push(f); };
    w.removeEventListener = function (type, f) {
        var l = listeners[type] || [];
        for (var i = 0; i < l.length; i++) if (l[i] === f) { l.splice(i, 1); return; }
    };
    n.dispatchError = function (message) {
        var l = (listeners.error || []).slice();
        var event = { type: 'error', message: message, filename: n.url(), lineno: 0, colno: 0,
                      error: { message: message, stack: message } };
        for (var i = 0; i < l.length; i++) { try { l[i].call(w, event); } catch (ignored) {} }
    };
    // Navigation timing and resource entries, read live from the view.
    w.performance = {
        now: function () { var t = w.performance.timing; return Date.now() - (t.navigationStart || 0); },
        getEntriesByType: function (type) {
            return type === 'resource' && typeof w.__cvResourceEntries === 'function' ? w.__cvResourceEntries() : [];
        }
    };
    Object.defineProperty(w.performance, 'timing', {
        get: function () { return typeof w.__cvNavigationTiming === 'function' ? w.__cvNavigationTiming() : {}; }
    });
}))JS";

// The constructor passes `this` as the heap's user data, and Duktape hands it back with the memory
// functions. This requires that a ScriptContext stays at one address, which its deleted copy
// operations ensure.
ScriptContext& owner(duk_context* ctx) {
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return *static_cast<ScriptContext*>(functions.udata);
}

// Null becomes undefined, so a native function that answers with nothing looks to script like a
// function without a return value. Other values travel as JSON text that is decoded in place, so
// script gets a copy and its changes do not reach the C++ value.
void pushValue(duk_context* ctx, const Value& value) {
    if (value.isNull()) {
        duk_push_undefined(ctx);
        return;
    }
    const std::string json = value.toJson();
    duk_push_lstring(ctx, json.data(), json.size());
    duk_json_decode(ctx, -1);
}

// The value at `index`; functions and undefined are null. Never throws into duktape.
Value toValue(duk_context* ctx, duk_idx_t index) {
    if (duk_is_undefined(ctx, index) || duk_is_null(ctx, index) || duk_is_function(ctx, index)) return {};
    if (duk_is_string(ctx, index)) return std::string(duk_get_string(ctx, index));
    if (duk_is_boolean(ctx, index)) return static_cast<bool>(duk_get_boolean(ctx, index));
    // Encoding replaces the value it works on, so a copy is encoded and the original stays for the
    // caller.
    duk_dup(ctx, index);
    // Encoding can throw, for instance on an object that contains itself. The safe call consumes
    // the copy and leaves one result whether it worked or not, so the single pop below balances
    // the stack both ways; a failure yields null.
    const bool encoded = duk_safe_call(ctx, [](duk_context* c, void*) -> duk_ret_t {
                             duk_json_encode(c, -1);
                             return 1;
                         }, nullptr, 1, 1) == DUK_EXEC_SUCCESS &&
                         duk_is_string(ctx, -1);
    Value value = encoded ? Value::fromJson(duk_get_string(ctx, -1)).value_or(Value()) : Value();
    duk_pop(ctx);
    return value;
}

// Converts the value where it stands on the stack, and copes with an error object whose own
// toString throws.
std::string errorText(duk_context* ctx, duk_idx_t index) {
    return duk_safe_to_string(ctx, index);
}

}  // namespace

// The C functions duktape calls; each does its C++ work in a helper so that no object with a
// destructor lives in a frame that duktape may unwind.
struct ScriptNatives {
    // With a limit of 3 the first three calls return and the fourth sets stopped_. From then on
    // each check throws, so a script that catches the error inside a loop is stopped again at the
    // next check, until finishCall clears the flag. The normal answer is undefined, which the
    // comma operator in the loop condition discards.
    static duk_ret_t step(duk_context* ctx) {
        ScriptContext& self = owner(ctx);
        if (++self.steps_ > self.stepLimit_) self.stopped_ = true;
        if (self.stopped_) return duk_range_error(ctx, "script stopped: it ran too long");
        return 0;
    }

    // Runs the NativeFunction whose address pushNative stored on the function object. Returns true
    // with the answer on top of the stack, or false with an error object there, which native
    // throws once this frame and its Array are gone.
    static bool invoke(duk_context* ctx) {
        try {
            duk_push_current_function(ctx);
            duk_get_prop_string(ctx, -1, DUK_HIDDEN_SYMBOL("fn"));
            auto* function = static_cast<ScriptContext::NativeFunction*>(duk_get_pointer(ctx, -1));
            // Both values must go before the count below, or duk_get_top would report two
            // arguments too many.
            duk_pop_2(ctx);
            Array arguments;
            const duk_idx_t count = duk_get_top(ctx);
            for (duk_idx_t i = 0; i < count; ++i) arguments.push_back(toValue(ctx, i));
            const Value answer = (*function)(arguments);
            pushValue(ctx, answer);
            return true;
        } catch (const std::exception& error) {
            // Passed through "%s" so that a percent sign in the message is not read as a format.
            duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", error.what());
        } catch (...) {
            duk_push_error_object(ctx, DUK_ERR_ERROR, "native function failed");
        }
        return false;
    }
    static duk_ret_t native(duk_context* ctx) {
        if (!invoke(ctx)) return duk_throw(ctx);
        return 1;
    }

    // The bootstrap's natives, by magic number.
    enum Hook { kURL, kTitle, kSetTitle, kNavigate, kSchedule, kCancel };
    // A case either pushes its text and returns or breaks out to the shared undefined answer, so
    // success leaves one result on top. Host callbacks may be empty: a missing getter reads as
    // empty text, and a missing setTitle or navigate does nothing.
    static bool runHook(duk_context* ctx, int hook) {
        ScriptContext& self = owner(ctx);
        try {
            switch (hook) {
            case kURL: {
                const std::string url = self.host_.url ? self.host_.url() : std::string();
                duk_push_lstring(ctx, url.data(), url.size());
                return true;
            }
            case kTitle: {
                const std::string title = self.host_.title ? self.host_.title() : std::string();
                duk_push_lstring(ctx, title.data(), title.size());
                return true;
            }
            case kSetTitle:
                if (self.host_.setTitle) self.host_.setTitle(duk_safe_to_string(ctx, 0));
                break;
            case kNavigate:
                if (self.host_.navigate) self.host_.navigate(duk_safe_to_string(ctx, 0), duk_to_boolean(ctx, 1));
                break;
            case kSchedule:
                // Script gives delays in milliseconds, schedule takes seconds: setTimeout(f, 250)
                // arrives as 250 and is passed on as 0.25. The bootstrap has already turned a
                // delay that is not a number into 0.
                self.schedule(static_cast<std::int64_t>(duk_get_number(ctx, 0)), duk_get_number(ctx, 1) / 1000.0,
                              duk_to_boolean(ctx, 2));
                break;
            case kCancel:
                self.cancel(static_cast<std::int64_t>(duk_get_number(ctx, 0)));
                break;
            }
            duk_push_undefined(ctx);
            return true;
        } catch (const std::exception& error) {
            duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", error.what());
        }
        return false;
    }
    static duk_ret_t hook(duk_context* ctx) {
        if (!runHook(ctx, duk_get_current_magic(ctx))) return duk_throw(ctx);
        return 1;
    }

    static void fatal(void*, const char* message) {
        // Duktape calls this only for errors outside any protected call, which this code never makes.
        std::fprintf(stderr, "script engine fatal error: %s\n", message ? message : "");
        // Duktape requires that its fatal handler does not return.
        std::abort();
    }
};

ScriptContext::ScriptContext(Host host, const Array& elements, std::int64_t stepLimit)
    : host_(std::move(host)), stepLimit_(stepLimit), alive_(std::make_shared<bool>(true)) {
    // Null allocators select Duktape's defaults; the fourth argument is the user data that owner()
    // reads back.
    ctx_ = duk_create_heap(nullptr, nullptr, nullptr, this, &ScriptNatives::fatal);
    if (!ctx_) throw std::bad_alloc();

    duk_push_global_object(ctx_);
    duk_push_string(ctx_, kStepFunction);
    duk_push_c_function(ctx_, &ScriptNatives::step, 0);
    // Neither writable nor configurable, so an assignment to this global by a page does not
    // replace the counter. Index -3 is the global object, under the key and the function.
    duk_def_prop(ctx_, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_CLEAR_WRITABLE | DUK_DEFPROP_CLEAR_CONFIGURABLE);
    duk_pop(ctx_);

    // The natives object, kept as a hidden global.
    duk_push_object(ctx_);
    struct Native {
        const char* name;
        int magic;       // which native ScriptNatives::hook runs
        int arguments;
    };
    const Native natives[] = {
        {"url", ScriptNatives::kURL, 0},           {"title", ScriptNatives::kTitle, 0},
        {"setTitle", ScriptNatives::kSetTitle, 1}, {"navigate", ScriptNatives::kNavigate, 2},
        {"schedule", ScriptNatives::kSchedule, 3}, {"cancel", ScriptNatives::kCancel, 1},
    };
    // The fixed argument count makes Duktape fill missing arguments with undefined and drop extra
    // ones, so runHook can read its indexes without checking how many were passed.
    for (const Native& native : natives) {
        duk_push_c_function(ctx_, &ScriptNatives::hook, native.arguments);
        duk_set_magic(ctx_, -1, native.magic);
        duk_put_prop_string(ctx_, -2, native.name);
    }
    // Script code cannot spell a hidden symbol, so C++ can find the object again while pages have
    // no name for it.
    duk_put_global_string(ctx_, DUK_HIDDEN_SYMBOL("natives"));

    // The bootstrap is a single function expression. Compiling it as eval code and calling that
    // leaves the function itself on the stack; the second call below passes it the natives, the
    // user agent and the elements. It runs with the global object as `this`, which it uses as
    // window.
    duk_push_string(ctx_, kBootstrap);
    duk_push_string(ctx_, "bootstrap");
    if (duk_pcompile(ctx_, DUK_COMPILE_EVAL) != 0 || duk_pcall(ctx_, 0) != 0)
        throw std::runtime_error(std::string("script bootstrap: ") + errorText(ctx_, -1));
    duk_get_global_string(ctx_, DUK_HIDDEN_SYMBOL("natives"));
    duk_push_lstring(ctx_, host_.userAgent.data(), host_.userAgent.size());
    pushValue(ctx_, Value(elements));
    if (duk_pcall(ctx_, 3) != 0) throw std::runtime_error(std::string("script bootstrap: ") + errorText(ctx_, -1));
    duk_pop(ctx_);
}

// Timers are stopped first because their callbacks use the heap. The heap goes before natives_,
// which is released with the members after this body, so the function addresses stored in Duktape
// stay valid for as long as it exists.
ScriptContext::~ScriptContext() {
    *alive_ = false;
    for (auto& [id, timer] : timers_) timer->invalidate();
    duk_destroy_heap(ctx_);
}

// Expects one value on top of the stack, the result or the error, and converts it before the pop
// that may free it. Resetting the counter gives the next call a full budget: 4,000 steps used by
// one script do not shorten the one after it.
ScriptContext::Outcome ScriptContext::finishCall(int status) {
    Outcome outcome;
    if (status == DUK_EXEC_SUCCESS)
        outcome.value = toValue(ctx_, -1);
    else
        outcome.error = errorText(ctx_, -1);
    duk_pop(ctx_);
    steps_ = 0;
    stopped_ = false;
    return outcome;
}

// Compiled as eval code, so the result is the value of the last expression statement: `var a = 2;
// a * 3` gives 6. A syntax error leaves an error object where the result would be and skips the
// call, so finishCall handles both failures alike. The error is returned, not announced to the
// host.
ScriptContext::Outcome ScriptContext::evaluate(std::string_view source) {
    const std::string instrumented = instrumentLoops(source);
    duk_push_lstring(ctx_, instrumented.data(), instrumented.size());
    duk_push_string(ctx_, "script");
    int status = duk_pcompile(ctx_, DUK_COMPILE_EVAL);
    if (status == DUK_EXEC_SUCCESS) status = duk_pcall(ctx_, 0);
    return finishCall(status);
}

void ScriptContext::run(std::string_view source) {
    const Outcome outcome = evaluate(source);
    if (!outcome.error) return;
    if (host_.exception) host_.exception(*outcome.error);
    dispatchError(*outcome.error);
}

// The bootstrap's dispatcher walks a copy of the listener list, so a listener may remove itself,
// and swallows what a listener throws. Both exits pop two values: the natives object and either
// the missing function or the ignored result.
void ScriptContext::dispatchError(const std::string& message) {
    duk_get_global_string(ctx_, DUK_HIDDEN_SYMBOL("natives"));
    duk_get_prop_string(ctx_, -1, "dispatchError");
    if (!duk_is_function(ctx_, -1)) {
        duk_pop_2(ctx_);
        return;
    }
    duk_push_lstring(ctx_, message.data(), message.size());
    // Listeners start with a step count of their own, not with what was used before.
    steps_ = 0;
    duk_pcall(ctx_, 1);
    duk_pop_2(ctx_);
}

// Leaves the new function on the stack for the caller to store. Each NativeFunction has its own
// allocation because Duktape keeps its raw address, while the vector moves its elements when it
// grows. Entries stay until the context is destroyed, even if a later definition takes over the
// name.
void ScriptContext::pushNative(NativeFunction function) {
    natives_.push_back(std::make_unique<NativeFunction>(std::move(function)));
    duk_push_c_function(ctx_, &ScriptNatives::native, DUK_VARARGS);
    duk_push_pointer(ctx_, natives_.back().get());
    duk_put_prop_string(ctx_, -2, DUK_HIDDEN_SYMBOL("fn"));
}

void ScriptContext::defineFunction(const std::string& name, NativeFunction function) {
    pushNative(std::move(function));
    duk_put_global_lstring(ctx_, name.data(), name.size());
}

void ScriptContext::defineObject(const std::string& name,
                                 const std::vector<std::pair<std::string, NativeFunction>>& methods) {
    // The object replaces an earlier global of that name whole, so methods defined under it before
    // do not carry over.
    duk_push_object(ctx_);
    for (const auto& [method, function] : methods) {
        pushNative(function);
        duk_put_prop_lstring(ctx_, -2, method.data(), method.size());
    }
    duk_put_global_lstring(ctx_, name.data(), name.size());
}

// Makes webkit.messageHandlers[name].postMessage pass its first argument to the handler, or null
// when script gives none. Further arguments are ignored and script gets undefined back. The two
// outer objects come from the bootstrap.
void ScriptContext::defineMessageHandler(const std::string& name, std::function<void(const Value& body)> handler) {
    duk_get_global_string(ctx_, "webkit");
    duk_get_prop_string(ctx_, -1, "messageHandlers");
    duk_push_object(ctx_);
    pushNative([handler = std::move(handler)](const Array& arguments) {
        handler(arguments.empty() ? Value() : arguments.front());
        return Value();
    });
    duk_put_prop_string(ctx_, -2, "postMessage");
    duk_put_prop_lstring(ctx_, -2, name.data(), name.size());
    duk_pop_2(ctx_);
}

void ScriptContext::setGlobal(const std::string& name, const Value& value) {
    pushValue(ctx_, value);
    duk_put_global_lstring(ctx_, name.data(), name.size());
}

// A missing or non-callable global is answered with an error text without running anything.
// Otherwise the arguments go above the function in order, as duk_pcall expects, and finishCall
// consumes the one value it leaves.
ScriptContext::Outcome ScriptContext::callFunction(const std::string& name, const Array& arguments) {
    duk_get_global_lstring(ctx_, name.data(), name.size());
    if (!duk_is_function(ctx_, -1)) {
        duk_pop(ctx_);
        return {{}, name + " is not a function"};
    }
    for (const Value& argument : arguments) pushValue(ctx_, argument);
    return finishCall(duk_pcall(ctx_, static_cast<duk_idx_t>(arguments.size())));
}

// The bootstrap keeps the script functions by id, and timers_ keeps the native timers under the
// same id. A firing timer calls the bootstrap's `fire`, which forgets a one-shot function before
// running it. An uncaught error goes to the host but not to the window's listeners.
void ScriptContext::schedule(std::int64_t id, double delay, bool repeats) {
    std::weak_ptr<bool> alive = alive_;
    auto fire = [this, alive, id](Timer&) {
        // alive_ is released with the context, so an expired reference means `this` is gone and
        // must not be touched.
        if (alive.expired()) return;
        if (const auto it = timers_.find(id); it != timers_.end() && it->second->interval() == 0) timers_.erase(it);
        duk_get_global_string(ctx_, DUK_HIDDEN_SYMBOL("natives"));
        duk_push_string(ctx_, "fire");
        duk_push_number(ctx_, static_cast<double>(id));
        const int status = duk_pcall_prop(ctx_, -3, 1);
        const Outcome outcome = finishCall(status);
        // finishCall popped the result; the natives object is still below it.
        duk_pop(ctx_);
        if (outcome.error && host_.exception) host_.exception(*outcome.error);
    };
    // Repeats are at least 4 ms apart, as browsers clamp them.
    timers_[id] = RunLoop::main().scheduleTimer(repeats ? std::max(delay, 0.004) : delay, repeats, std::move(fire));
}

void ScriptContext::cancel(std::int64_t id) {
    if (const auto it = timers_.find(id); it != timers_.end()) {
        it->second->invalidate();
        timers_.erase(it);
    }
}

// --- Loop instrumentation

namespace {

// The cast matters because std::isalnum is undefined for negative values, which the bytes of
// non-ASCII text can be. Digits count, so a number is scanned as a word.
bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

}  // namespace

// Copies the source in one pass and adds the checks on the way. `while (x)` becomes `while
// (__cvStep(),x)`, which covers do-while too, and `for (i = 0; i < 3; i++)` becomes `for (i =
// 0;__cvStep(), i < 3; i++)`. It is a scanner, not a parser: strings, comments and regular
// expressions are recognised so that their text is not taken for code.
std::string instrumentLoops(std::string_view source) {
    static constexpr std::string_view kCheck = "__cvStep(),";
    std::string out;
    out.reserve(source.size() + source.size() / 8);
    std::size_t i = 0;
    int depth = 0;                 // parentheses
    std::vector<int> forDepths;    // open `for (` heads whose condition is not yet instrumented
    bool regexAllowed = true;      // a `/` here starts a regular expression

    // Gives the index of the next character outside space and comments, or the end of the source
    // for an unclosed block comment. It copies nothing, so a caller that moves on must append the
    // skipped text itself.
    const auto skipSpace = [&](std::size_t at) {
        for (;;) {
            while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at]))) ++at;
            if (source.substr(at, 2) == "//") {
                at = source.find('\n', at);
                if (at == std::string_view::npos) return source.size();
            } else if (source.substr(at, 2) == "/*") {
                at = source.find("*/", at + 2);
                if (at == std::string_view::npos) return source.size();
                at += 2;
            } else {
                return at;
            }
        }
    };
    // Copies a literal from its opening quote and leaves `i` behind the closing one. A slash in a
    // bracketed class does not end a regular expression, as in `/[/]/`.
    const auto copyQuoted = [&](char quote, bool regex) {
        out += source[i++];
        bool inClass = false;
        while (i < source.size()) {
            const char c = source[i];
            out += c;
            ++i;
            if (c == '\\' && i < source.size()) {
                out += source[i++];
            } else if (regex && c == '[') {
                inClass = true;
            } else if (regex && c == ']') {
                inClass = false;
            } else if (c == quote && !inClass) {
                return;
            } else if (c == '\n' && quote != '`') {
                return;   // unterminated: the engine reports it
            }
        }
    };

    while (i < source.size()) {
        const char c = source[i];
        // regexAllowed stays as it was, since a comment does not change what a later slash means.
        if (source.substr(i, 2) == "//" || source.substr(i, 2) == "/*") {
            const std::size_t end = skipSpace(i);
            out.append(source.substr(i, end - i));
            i = end;
        } else if (c == '"' || c == '\'' || c == '`') {
            copyQuoted(c, false);
            regexAllowed = false;
        } else if (c == '/' && regexAllowed) {
            copyQuoted('/', true);
            regexAllowed = false;
        } else if (identifierChar(c)) {
            const std::size_t start = i;
            while (i < source.size() && identifierChar(source[i])) ++i;
            // Taking the whole identifier keeps `awhile` and `forEach` from matching a loop word.
            const std::string_view word = source.substr(start, i - start);
            out.append(word);
            const std::size_t next = skipSpace(i);
            // In `{for: 1}` the next character is a colon, so the word is copied like any other.
            const bool loop = (word == "while" || word == "for") && next < source.size() && source[next] == '(';
            if (loop) {
                out.append(source.substr(i, next + 1 - i));
                i = next + 1;
                ++depth;
                // A `while` condition begins right behind the parenthesis. A `for` condition
                // begins behind the first semicolon at this depth, so the depth is remembered
                // until that semicolon comes.
                if (word == "while")
                    out += kCheck;
                else
                    forDepths.push_back(depth);
                regexAllowed = true;
            } else {
                static constexpr std::string_view kBeforeExpression[] = {"return", "typeof", "case", "in", "new",
                                                                          "delete", "void", "throw", "instanceof"};
                // After a name or number a slash divides, as in `a / 2`; after one of these words
                // a value must follow, so the slash in `return /x/` starts a regular expression.
                regexAllowed = std::find(std::begin(kBeforeExpression), std::end(kBeforeExpression), word) !=
                               std::end(kBeforeExpression);
            }
        } else {
            out += c;
            ++i;
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (!forDepths.empty() && forDepths.back() == depth) forDepths.pop_back();   // for-in: no condition
                --depth;
            } else if (c == ';' && !forDepths.empty() && forDepths.back() == depth) {
                forDepths.pop_back();
                const std::size_t next = skipSpace(i);
                // An empty condition needs a value behind the comma: `for (;;)` becomes `for
                // (;__cvStep(),true;)`. The depth was popped first, so the second semicolon of the
                // head adds no check.
                out += next < source.size() && source[next] == ';' ? "__cvStep(),true" : kCheck;
            }
            // Space keeps the previous answer, so in `a / b` the name decides.
            if (!std::isspace(static_cast<unsigned char>(c)))
                regexAllowed = c != ')' && c != ']' && !std::isdigit(static_cast<unsigned char>(c));
        }
    }
    return out;
}

}  // namespace platform::web
