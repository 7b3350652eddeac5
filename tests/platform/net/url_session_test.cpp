// Session upload tasks against a loopback site: the data, file and streamed forms send their bodies
// with progress to the delegate, the streamed form takes its body from the delegate, and a task
// without a completion block tells the delegate how it ended.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/foundation/dispatch.h"
#include "platform/net/url_protocol.h"

namespace http = platform::http;
using platform::Data;

namespace {

// How a task ended, shared with the callbacks so that a wait that runs out leaves nothing writing
// into the test's frame.
struct TaskEnd {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::string> answer;   // the body, or "error <code>"
    // Counts the calls of set, so a test can also check that nobody reported an end. It is guarded
    // by the mutex like the answer.
    int completions = 0;

    // A later call replaces the answer of an earlier one; the count still shows that there were
    // two.
    void set(std::string text) {
        std::lock_guard lock(mutex);
        answer = std::move(text);
        ++completions;
        changed.notify_all();
    }
    // Returns no value when 60 seconds pass without an answer, so a lost callback fails the
    // comparison in the test instead of hanging it. An answer set before the wait begins is
    // returned at once.
    std::optional<std::string> wait() {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return answer.has_value(); });
        return answer;
    }
};

// An error takes precedence over a response, even if both are given. Otherwise status and body are
// joined, so an upload of 150003 bytes to the echo path reads "200 150003".
std::string describe(const Data& body, const std::optional<http::Response>& response,
                     const std::optional<platform::Error>& error) {
    if (error) return "error " + std::to_string(error->code);
    if (!response) return "no response";
    return std::to_string(response->status) + " " + std::string(body.begin(), body.end());
}

class UploadDelegate : public http::SessionDelegate {
public:
    explicit UploadDelegate(std::shared_ptr<TaskEnd> end) : end_(std::move(end)) {}
    bool implementsDidSendBodyData() const override { return true; }
    void didSendBodyData(http::URLSession&, http::SessionTask&, std::int64_t now, std::int64_t total,
                         std::int64_t expected) override {
        // The steps are added up while the total is just overwritten. Both must end at the body's
        // size, so a lost or repeated progress report shows as a difference between them.
        stepSum += now;
        lastTotal = total;
        lastExpected = expected;
    }
    // Hands out a copy of the stream, or no value when the test has set none, which is how the
    // missing body is produced. Copies share one read position, so a second request would continue
    // where the first stopped and not start over.
    std::optional<http::StreamBody> needNewBodyStream(http::URLSession&, http::SessionTask&) override {
        ++streamAsks;
        return stream;
    }
    void didCompleteWithError(http::URLSession&, http::SessionTask&, const std::optional<platform::Error>& error) override {
        // Errors are worded as describe words them, so a test can compare the block's end and the
        // delegate's end with the same string.
        end_->set(error ? "error " + std::to_string(error->code) : "done");
    }

    std::optional<http::StreamBody> stream;
    // Atomic because the callbacks can write these from another thread than the test that reads
    // them.
    std::atomic<std::int64_t> stepSum{0}, lastTotal{0}, lastExpected{0};
    std::atomic<int> streamAsks{0};

private:
    std::shared_ptr<TaskEnd> end_;
};

// Reads the payload in steps of at most 5000 bytes.
http::StreamBody streamOf(std::shared_ptr<const Data> payload, std::optional<std::int64_t> length) {
    // The position lives on the heap because the reader is copied along with the StreamBody. A
    // plain captured counter would give each copy its own place in the payload.
    auto position = std::make_shared<std::size_t>(0);
    return http::StreamBody{
        .read = [payload, position](std::span<std::uint8_t> buffer) {
            // The smallest of the buffer, 5000 and what is left. A payload of 150003 bytes takes
            // 30 full steps and one of 3 if the buffer is large enough; after that n is 0 on each
            // call, which marks the end when no length was given.
            const std::size_t n = std::min({buffer.size(), std::size_t(5000), payload->size() - *position});
            std::copy_n(payload->begin() + std::ptrdiff_t(*position), n, buffer.begin());
            *position += n;
            return std::int64_t(n);
        },
        .length = length,
    };
}

class SessionUploadTest : public ::testing::Test {
protected:
    SessionUploadTest() {
        // One request per connection, so no idle connection is left open between uploads.
        site_.set_keep_alive_max_count(1);
        // 1 << 22 is 4194304 bytes, well above the largest body sent here.
        site_.set_payload_max_length(1 << 22);
        site_.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // Handlers run on the server's threads, hence the lock. The body is stored before
                // the reply is filled in, so a client that has its answer will find the body in
                // the list.
                std::lock_guard lock(mutex_);
                bodies_.push_back(request.body);
            }
            response.set_content(std::to_string(request.body.size()), "text/plain");
        });
        // Binding comes before the thread starts, so the port that the system picked is known by
        // the time url() needs it.
        port_ = site_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { site_.listen_after_bind(); });
        while (!site_.is_running()) std::this_thread::yield();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = std::filesystem::temp_directory_path() / ("url_session_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    ~SessionUploadTest() override {
        // Stopping makes listen_after_bind return, which the join waits for. Without the join,
        // destroying a running std::thread would end the whole program.
        site_.stop();
        thread_.join();
        std::filesystem::remove_all(folder_);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy taken under the lock, so a test can look at it while the server goes on.
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

    httplib::Server site_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::filesystem::path folder_;
};

TEST_F(SessionUploadTest, EachUploadFormSendsItsWholeBodyWithProgress) {
    // The size is no multiple of 5000, so a streamed body ends in a short step of 3 bytes.
    auto payload = std::make_shared<Data>(150'003);
    // i * 7 alone would repeat every 256 bytes. The second term shifts the pattern, so index 0
    // holds 0 but index 256 holds 1, and blocks that were swapped or sent twice do not compare
    // equal.
    for (std::size_t i = 0; i < payload->size(); ++i) (*payload)[i] = std::uint8_t(i * 7 + i / 251);
    const std::string file = (folder_ / "body.bin").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a task reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(payload->data()), std::streamsize(payload->size()));
    const auto size = std::int64_t(payload->size());

    enum class Form { FromData, FromFile, StreamKnownLength, StreamUnknownLength };
    for (Form form : {Form::FromData, Form::FromFile, Form::StreamKnownLength, Form::StreamUnknownLength}) {
        SCOPED_TRACE(int(form));
        // A new end, delegate and session for each form, so the counters start at zero.
        auto end = std::make_shared<TaskEnd>();
        auto delegate = std::make_shared<UploadDelegate>(end);
        auto session = http::URLSession::create(http::SessionConfiguration::defaultSessionConfiguration(), delegate);
        http::Request request{url("/echo")};   // "GET": an upload goes out as "POST"
        request.headers.set("Content-Type", "application/octet-stream");
        const auto done = [end](const Data& body, const std::optional<http::Response>& response,
                                const std::optional<platform::Error>& error) { end->set(describe(body, response, error)); };
        std::shared_ptr<http::SessionTask> task;
        switch (form) {
        case Form::FromData: task = session->uploadTaskWithRequestFromData(request, *payload, done); break;
        case Form::FromFile: task = session->uploadTaskWithRequestFromFile(request, file, done); break;
        case Form::StreamKnownLength:
            // Set before the task is resumed, since the delegate is asked for the stream when the
            // body is needed.
            delegate->stream = streamOf(payload, size);
            task = session->uploadTaskWithStreamedRequest(request, done);
            break;
        case Form::StreamUnknownLength:
            delegate->stream = streamOf(payload, std::nullopt);
            task = session->uploadTaskWithStreamedRequest(request, done);
            break;
        }
        // The method is already changed when the task is created, before it is resumed.
        EXPECT_EQ(task->request().method, "POST");
        const bool streamed = form == Form::StreamKnownLength || form == Form::StreamUnknownLength;
        EXPECT_EQ(task->streamsBody(), streamed);
        task->resume();

        EXPECT_EQ(end->wait(), "200 " + std::to_string(size));
        ASSERT_FALSE(bodies().empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 150003
        // bytes.
        EXPECT_TRUE(bodies().back() == std::string(payload->begin(), payload->end()));
        EXPECT_EQ(delegate->stepSum.load(), size);
        EXPECT_EQ(delegate->lastTotal.load(), size);
        // A stream without a length reports -1 as the expected size; the other three forms know it
        // beforehand.
        EXPECT_EQ(delegate->lastExpected.load(), form == Form::StreamUnknownLength ? -1 : size);
        // The delegate is asked once for a streamed body and not at all for the other two forms.
        EXPECT_EQ(delegate->streamAsks.load(), streamed ? 1 : 0);
    }
}

TEST_F(SessionUploadTest, AMissingBodyFailsTheTaskAndABlocklessTaskEndsAtTheDelegate) {
    struct Case {
        const char* name;
        bool fromFile;   // else streamed with no stream from the delegate
        bool withBlock;
        int code;
    };
    for (const Case& c : {Case{"missing file, block", true, true, http::kErrorFileDoesNotExist},
                          Case{"missing file, no block", true, false, http::kErrorFileDoesNotExist},
                          Case{"no stream, block", false, true, http::kErrorRequestBodyStreamExhausted},
                          Case{"no stream, no block", false, false, http::kErrorRequestBodyStreamExhausted}}) {
        SCOPED_TRACE(c.name);
        // Separate ends for block and delegate, so the test can tell which of them was told.
        auto blockEnd = std::make_shared<TaskEnd>();
        auto delegateEnd = std::make_shared<TaskEnd>();
        auto delegate = std::make_shared<UploadDelegate>(delegateEnd);
        auto delivery = platform::DispatchQueue::serial("url_session_test.delivery");
        auto session =
            http::URLSession::create(http::SessionConfiguration::ephemeralSessionConfiguration(), delegate, delivery);
        // Stays empty in the cases without a block, which leaves the delegate to hear the end.
        http::SessionTask::Completion done;
        if (c.withBlock)
            done = [blockEnd](const Data& body, const std::optional<http::Response>& response,
                              const std::optional<platform::Error>& error) { blockEnd->set(describe(body, response, error)); };
        const http::Request request{url("/echo")};
        // The folder exists but absent.bin is never written, and the delegate's stream is never
        // set, so neither form has a body to send.
        auto task = c.fromFile ? session->uploadTaskWithRequestFromFile(request, (folder_ / "absent.bin").string(), done)
                               : session->uploadTaskWithStreamedRequest(request, done);
        task->resume();

        auto& heard = c.withBlock ? *blockEnd : *delegateEnd;
        EXPECT_EQ(heard.wait(), "error " + std::to_string(c.code));
        // The failure comes before anything reaches the site, so no empty POST is recorded there.
        EXPECT_TRUE(bodies().empty());
        // The block, when given, is the only one told (the delivery block has run once a later one has).
        if (c.withBlock) {
            delivery->sync([] {});
            // The count is read directly and not through wait, so the lock has to be taken here.
            std::lock_guard lock(delegateEnd->mutex);
            EXPECT_EQ(delegateEnd->completions, 0);
        }
    }
}

}  // namespace
