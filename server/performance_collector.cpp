#include "server/performance_collector.h"
#include "server/loopback_server_thread.h"

#include <httplib.h>

#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <zlib.h>

namespace emu {
namespace {

constexpr std::size_t kMaxBody = 16 * 1024 * 1024;

// The bytes of one gzip stream; none when they are not one.
std::optional<std::string> gunzip(const std::string& packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
    std::string plain;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        plain.append(buffer, sizeof buffer - stream.avail_out);
        if (plain.size() > kMaxBody) status = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return plain;
}

RecordedRequest recordOf(const httplib::Request& request) {
    RecordedRequest out;
    out.method = request.method;
    out.path = request.path;
    out.body = request.body;
    out.headers.assign(request.headers.begin(), request.headers.end());
    return out;
}

}  // namespace

struct PerformanceCollector::Impl {
    std::mutex lifecycle;
    LoopbackServerThread listener;

    mutable std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::map<std::string, std::deque<Answer>> queued;
    std::map<std::string, std::vector<Received>> received;

    void defaults() {
        answers.clear();
        answers[kConnectPath] = Answer{200, configuration(60, 1700000000000), "application/json", false};
        answers[kHarvestPath] = Answer{};
        answers[kCrashPath] = Answer{};
        queued.clear();
    }

    void serve(const httplib::Request& request, httplib::Response& response) {
        Received got;
        got.request = recordOf(request);
        got.body = request.body;
        if (got.request.header("Content-Encoding").value_or("") == "deflate") {
            // The listener inflates such bodies as it reads them; bytes still in gzip form are unpacked here.
            if (auto plain = gunzip(request.body)) got.body = std::move(*plain);
            got.compressed = true;
        }
        Answer answer;
        {
            std::lock_guard lock(mutex);
            received[request.path].push_back(std::move(got));
            auto& waiting = queued[request.path];
            if (!waiting.empty()) {
                answer = waiting.front();
                waiting.pop_front();
            } else {
                answer = answers[request.path];
            }
        }
        if (answer.dropped) {
            response.set_content_provider(64, "text/plain", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType);
    }
};

PerformanceCollector::PerformanceCollector() : impl_(std::make_unique<Impl>()) { impl_->defaults(); }

PerformanceCollector::~PerformanceCollector() { stop(); }

std::string PerformanceCollector::configuration(std::int64_t period, std::int64_t serverTimestamp, std::int64_t responseBodyLimit,
                                                std::int64_t errorLimit, std::int64_t maxCount, std::int64_t maxAge) {
    return "{\"data_report_period\":" + std::to_string(period) + ",\"data_token\":[1001,2002]" +
           ",\"report_max_transaction_count\":" + std::to_string(maxCount) + ",\"error_limit\":" + std::to_string(errorLimit) +
           ",\"response_body_limit\":" + std::to_string(responseBodyLimit) +
           ",\"report_max_transaction_age\":" + std::to_string(maxAge) + ",\"server_timestamp\":" +
           std::to_string(serverTimestamp) + ",\"collect_network_errors\":true,\"stack_trace_limit\":100}";
}

bool PerformanceCollector::start() {
    std::lock_guard lock(impl_->lifecycle);
    if (impl_->listener.running()) return true;
    Impl& impl = *impl_;
    auto server = std::make_unique<httplib::Server>();
    for (const char* path : {kConnectPath, kHarvestPath, kCrashPath})
        server->Post(path, [&impl](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) {
            httplib::Request withBody = request;
            bool over = false;
            const bool read = reader([&](const char* data, std::size_t length) {
                over = withBody.body.size() + length > kMaxBody;
                if (!over) withBody.body.append(data, length);
                return !over;
            });
            if (!read || over) {
                response.status = over ? 413 : 400;
                response.set_header("Connection", "close");
                return;
            }
            impl.serve(withBody, response);
        });
    server->set_keep_alive_max_count(1);
    return impl.listener.start(std::move(server));
}

void PerformanceCollector::stop() {
    std::lock_guard lock(impl_->lifecycle);
    impl_->listener.stop();
}

std::string PerformanceCollector::url() const {
    return impl_->listener.url();
}

void PerformanceCollector::setAnswer(const std::string& path, Answer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[path] = std::move(answer);
}

void PerformanceCollector::queueAnswers(const std::string& path, std::vector<Answer> answers) {
    std::lock_guard lock(impl_->mutex);
    for (auto& answer : answers) impl_->queued[path].push_back(std::move(answer));
}

std::vector<PerformanceCollector::Received> PerformanceCollector::received(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->received.find(path);
    return it == impl_->received.end() ? std::vector<Received>{} : it->second;
}

int PerformanceCollector::requestCount(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->received.find(path);
    return it == impl_->received.end() ? 0 : int(it->second.size());
}

void PerformanceCollector::clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->received.clear();
    impl_->defaults();
}

}  // namespace emu
