// The script context of one page: a duktape heap with a small browser surface (window, location,
// document with its title, elements by id and iframes, navigator.userAgent, timers on the platform
// clock, JSON, encodeURIComponent) and the native bridge. Loops are counted: a run that takes more
// steps than its limit is stopped with an error, so a page cannot hang its thread. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

struct duk_hthread;

namespace platform {
class Timer;
}

namespace platform::web {

class ScriptContext {
public:
    using NativeFunction = std::function<Value(const Array& arguments)>;

    // What the page's scripts reach outside the context.
    struct Host {
        std::string userAgent{};
        std::function<std::string()> url{};
        std::function<std::string()> title{};
        std::function<void(const std::string& title)> setTitle{};
        // location assignment (`frame` false) or an iframe's src (`frame` true), unresolved.
        std::function<void(const std::string& target, bool frame)> navigate{};
        std::function<void(const std::string& message)> exception{};
    };

    // `elements`: the page's elements that have an id, as {"tag", "attributes": {...}}.
    ScriptContext(Host host, const Array& elements, std::int64_t stepLimit);
    ~ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    // Runs the source as a program: its completion value (null for undefined), or the error's text.
    struct Outcome {
        Value value{};
        std::optional<std::string> error{};
    };
    Outcome evaluate(std::string_view source);
    // Runs a script and reports an uncaught error to the host and to the window's "error" listeners.
    void run(std::string_view source);
    // Dispatches an "error" event with the message to the window's listeners.
    void dispatchError(const std::string& message);

    void defineFunction(const std::string& name, NativeFunction function);
    void defineObject(const std::string& name, const std::vector<std::pair<std::string, NativeFunction>>& methods);
    void defineMessageHandler(const std::string& name, std::function<void(const Value& body)> handler);
    void setGlobal(const std::string& name, const Value& value);
    // Calls a global function; the error's text when it threw or is not a function.
    Outcome callFunction(const std::string& name, const Array& arguments);

private:
    friend struct ScriptNatives;

    void pushNative(NativeFunction function);
    Outcome finishCall(int status);
    void schedule(std::int64_t id, double delay, bool repeats);
    void cancel(std::int64_t id);

    Host host_;
    duk_hthread* ctx_ = nullptr;
    std::int64_t stepLimit_;
    std::int64_t steps_ = 0;
    bool stopped_ = false;   // the running script passed its step limit
    std::vector<std::unique_ptr<NativeFunction>> natives_;
    std::map<std::int64_t, std::shared_ptr<Timer>> timers_;
    std::shared_ptr<bool> alive_;
};

// The source with a step check in the condition of every `while` and `for` loop.
std::string instrumentLoops(std::string_view source);

}  // namespace platform::web
