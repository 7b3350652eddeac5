#include "platform/net/http_get.h"

#include <atomic>
#include <utility>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"

namespace platform::http {

struct AsyncGet::State {
    Request request;
    Callbacks callbacks;   // used on the starting thread only
    Exchange exchange;
    std::shared_ptr<RunLoop> loop;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};

    // Runs `event` on the starting thread unless the GET was cancelled by then.
    void deliver(std::function<void(State&)> event, const std::shared_ptr<State>& self) {
        loop->post([self, event = std::move(event)] {
            if (!self->cancelled.load()) event(*self);
        });
    }
};

AsyncGet::AsyncGet(std::shared_ptr<State> state) : state_(std::move(state)) {}

AsyncGet::~AsyncGet() { cancel(); }

std::shared_ptr<AsyncGet> AsyncGet::start(Request request, Callbacks callbacks) {
    auto state = std::make_shared<State>();
    request.method = "GET";
    if (!request.timeoutSeconds) request.timeoutSeconds = kDefaultTimeout;
    if (!request.maxBodyBytes) request.maxBodyBytes = kMaxCollectedBodyBytes;   // its callers keep the body
    state->request = std::move(request);
    state->callbacks = std::move(callbacks);
    state->loop = RunLoop::currentShared();
    DispatchQueue::global()->async([state] {
        Handlers handlers;
        handlers.onResponse = [&state](const Response& response) {
            state->deliver([response](State& s) {
                // A copy runs: the callback may end the GET, which lets the stored one go.
                if (const auto callback = s.callbacks.onResponse) callback(response);
            }, state);
        };
        handlers.onData = [&state](std::span<const std::uint8_t> chunk) {
            state->deliver([bytes = Data(chunk.begin(), chunk.end())](State& s) {
                if (const auto callback = s.callbacks.onData) callback(bytes);
            }, state);
        };
        Result result = state->exchange.perform(state->request, handlers);
        state->deliver([result = std::move(result)](State& s) {
            s.done = true;
            // The callbacks are let go once the GET has ended, so that what they hold is released.
            const Callbacks callbacks = std::exchange(s.callbacks, {});
            if (result.error) {
                if (callbacks.onFail) callbacks.onFail(*result.error);
            } else if (callbacks.onFinish) {
                callbacks.onFinish(result.response.value_or(Response{}));
            }
        }, state);
    });
    return std::shared_ptr<AsyncGet>(new AsyncGet(std::move(state)));
}

void AsyncGet::cancel() {
    if (state_->cancelled.exchange(true)) return;
    state_->exchange.cancel();
    // Dropped on the starting thread, where they may hold what only that thread may release.
    if (state_->loop->isCurrent()) state_->callbacks = {};
    else state_->loop->post([state = state_] { state->callbacks = {}; });
}

bool AsyncGet::isCancelled() const { return state_->cancelled.load(); }

bool AsyncGet::isDone() const { return state_->done.load(); }

const std::string& AsyncGet::url() const { return state_->request.url; }

}  // namespace platform::http
