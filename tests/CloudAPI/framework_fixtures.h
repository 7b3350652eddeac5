// Fixtures of the cloud API framework tests: a loopback HTTP server whose answers each test sets,
// a probe task that records how it was answered, and a base fixture with a temporary sandbox, a
// configured service address and a clean session.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "platform/crypto/keychain.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/xml.h"
#include "platform/net/reachability.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

namespace cloudfw {

inline constexpr double kRealLimitSeconds = testsupport::kHangLimitSeconds;   // bound of every wait on another thread

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string target;   // path and raw query
    std::string body;
    httplib::Headers headers;

    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    std::string query() const {
        const auto mark = target.find('?');
        return mark == std::string::npos ? std::string() : target.substr(mark + 1);
    }
};

// An HTTP server on 127.0.0.1 that records every request and answers through the handler of the
// test (by default 200 with an empty body). Handlers may block until release() (stalls).
class TestHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    TestHttpServer() {
        auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            Handler handler;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back({request.method, request.path, request.target, request.body, request.headers});
                handler = handler_;
            }
            changed_.notify_all();
            platform::RunLoop::main().post([] {});   // lets a main-loop wait look again
            if (handler) handler(request, response);
        };
        const std::string all = ".*";
        server_.Get(all, serve);
        server_.Post(all, serve);
        server_.Put(all, serve);
        server_.set_keep_alive_max_count(1);   // no idle connection holds up stop()
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();   // stop() ends only a running server
    }

    ~TestHttpServer() {
        release();
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void answer(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    void answer(int status, std::string body) {
        answer([status, body](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, "text/xml");
        });
    }
    // Answers after release() (or when the server stops).
    void stall() {
        answer([this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return released_; });
            response.set_content("<ok/>", "text/xml");
        });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int count(const std::string& path) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& request : requests_) n += request.path == path;
        return n;
    }
    bool waitForRequests(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(kRealLimitSeconds),
                                 [&] { return requests_.size() >= n; });
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Handler handler_;
    std::vector<RecordedRequest> requests_;
    bool released_ = false;
};

// A task whose hooks the test sets and which records each answer it reads.
class ProbeTask : public CloudAPITask {
public:
    struct Answer {
        std::int64_t code = -1;
        std::string description;
        std::optional<std::string> rootName;
    };

    std::string uri = "/listFiles.action";
    std::string method = "GET";
    bool needSessionKey = true;
    bool needChangeDate = false;
    bool needSecurity = false;
    platform::Dictionary extraHeaders;
    HttpConnDelegate* connection = nullptr;
    // Called from _dealWithResponse, before the answer is recorded.
    std::function<void()> onAnswer;

    std::string _getRequestURI() const override { return uri; }
    std::string _getMethod() const override { return method; }
    bool _needSessionKey() const override { return needSessionKey; }
    bool _needChangeDate() const override { return needChangeDate; }
    bool _needSecurity() const override { return needSecurity; }
    platform::Dictionary _getHeaders() const override { return extraHeaders; }
    HttpConnDelegate* _connectionDelegate() override { return connection; }

    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override {
        if (onAnswer) onAnswer();
        {
            std::lock_guard lock(mutex_);
            answers_.push_back({error.code, error.localizedDescription(),
                                root ? std::optional(root->name()) : std::nullopt});
        }
        changed_.notify_all();
        platform::RunLoop::main().post([] {});
    }

    // The first answer, once it came (nullopt when none came in time).
    std::optional<Answer> waitForAnswer(double realSeconds = kRealLimitSeconds) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] { return !answers_.empty(); }))
            return std::nullopt;
        return answers_.front();
    }
    std::vector<Answer> answers() const {
        std::lock_guard lock(mutex_);
        return answers_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Answer> answers_;
};

inline std::shared_ptr<ProbeTask> makeProbe() {
    auto task = std::make_shared<ProbeTask>();
    task->init();
    return task;
}

// Runs the task on the general queue and returns its first answer.
inline std::optional<ProbeTask::Answer> run(const std::shared_ptr<ProbeTask>& task) {
    CloudAPITaskManager::instance().addOperation(task);
    return task->waitForAnswer();
}

inline void clearSession() {
    APIUtil::setSessionKey(std::nullopt);
    APIUtil::setSessionSecret(std::nullopt);
    APIUtil::setUserInfo(nullptr);
    APIUtil::setUserInfoExt(nullptr);
    APIUtil::setCurrentDate(std::nullopt);
    APIUtil::setHttpDate(std::nullopt);
}

// A temporary sandbox and keychain, the test server as the service address and a signed-in
// session ("k", "s").
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::clearKeychain();
        platform::Reachability::reset();
        CloudAPI::instance().setServerUrl(server.url());
        APIUtil::setSessionKey("k");
        APIUtil::setSessionSecret("s");
    }
    void TearDown() override {
        server.release();
        clearSession();
        CloudAPI::instance().setServerUrl("");
        platform::Reachability::reset();
        testsupport::clearKeychain();
    }

    TemporarySandbox sandbox;
    TestHttpServer server;
};

}  // namespace cloudfw
