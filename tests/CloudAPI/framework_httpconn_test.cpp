// The HTTP exchange of a task, its connection delegate and byte counts, and the task queues.
#include "CloudAPI/Classes/DataflowHelper.h"
#include "CloudAPI/Classes/HttpConn.h"
#include "framework_fixtures.h"
#include "platform/device/device.h"

namespace {

using namespace cloudfw;

// A connection delegate that takes the data of successful answers.
class TakingDelegate : public HttpConnDelegate {
public:
    // Answering true sends the body of a successful answer here and leaves the caller's buffer
    // empty. An answer of 404 or 500 is kept out of this delegate all the same, as the tests below
    // show.
    bool implementsDidReceiveData() const override { return true; }
    void connectionDidReceiveResponse(HttpConn&, const platform::http::Response& response) override {
        status = response.status;
    }
    // The third argument is the running total, so it is assigned, not added up. After the last
    // call sent is the full body length, 300 for the 300-byte post below.
    void connectionDidSendBodyData(HttpConn&, std::int64_t, std::int64_t total, std::int64_t) override {
        sent = total;
    }
    void connectionDidReceiveData(HttpConn&, std::span<const std::uint8_t> data) override {
        // A body can arrive in several pieces, so each one is appended in order.
        taken.append(data.begin(), data.end());
    }
    void connectionDidFinishLoading(HttpConn&) override { ++finished; }
    void connectionDidFailWithError(HttpConn&, const platform::Error&) override { ++failed; }

    int status = 0;
    std::int64_t sent = 0;
    std::string taken;
    int finished = 0;
    int failed = 0;
};

class HttpConnTest : public FrameworkTest {
protected:
    // The caller may still change the copy it gets, as the tests do with the body and the address.
    platform::http::Request request(std::string method = "GET") const {
        platform::http::Request r;
        r.url = server.url() + "/data";
        r.method = std::move(method);
        return r;
    }
};

TEST_F(HttpConnTest, DelegateTakesTheBodyOfSuccessOnly) {
    server.answer(200, "contents");
    HttpConn connection;
    TakingDelegate delegate;
    platform::Data out;
    // The out buffer is passed beside the delegate to show which of the two receives the body.
    EXPECT_EQ(connection.executeRequest(request(), &out, &delegate).code, 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(delegate.taken, "contents");
    EXPECT_EQ(delegate.status, 200);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(connection.getLastStatusCode(), 200);

    server.answer(404, "missing");
    HttpConn second;
    TakingDelegate other;
    // EXPECT does not stop the test, so clearing here keeps bytes left by a failed first half out
    // of the second.
    out.clear();
    // The delegate offers to take data, yet a 404 body goes to out, where the caller can still
    // read it. The status itself gives 3002.
    EXPECT_EQ(second.executeRequest(request(), &out, &other).code, 3002);
    EXPECT_EQ(std::string(out.begin(), out.end()), "missing");
    EXPECT_TRUE(other.taken.empty());
}

TEST_F(HttpConnTest, BytesMovedAreCounted) {
    server.answer(200, std::string(1000, 'x'));
    auto& dataflow = DataflowHelper::instance();
    // The counters live in a shared instance and carry on from earlier tests, so only the
    // differences are compared.
    const auto upload = dataflow.uploadDataflow();
    const auto download = dataflow.downloadDataflow();
    auto post = request("POST");
    post.body = platform::Data(300, 'y');
    HttpConn connection;
    TakingDelegate delegate;
    // No buffer is needed here because the delegate takes the body.
    ASSERT_EQ(connection.executeRequest(post, nullptr, &delegate).code, 0);
    EXPECT_EQ(delegate.sent, 300);
    EXPECT_GT(dataflow.uploadDataflow() - upload, 300);       // body and request head
    EXPECT_GT(dataflow.downloadDataflow() - download, 1000);   // body and response head

    // Adding the negated total brings the counter to zero: a total of 1200 would get -1200 added.
    // The upload counter is not touched.
    dataflow.addDownloadDataflow(-dataflow.downloadDataflow());
    EXPECT_EQ(dataflow.downloadDataflow(), 0);
}

// An answer kept in memory ends at its cap as a connection failure; a download's body taken by the
// delegate streams on past it.
TEST_F(HttpConnTest, AnAnswerWithoutEndFailsAtItsCap) {
    // The body runs 8 MiB past the cap, so an answer held in memory has to cross it.
    constexpr std::int64_t kPast = HttpConn::kMaxAnswerBytes + (8 << 20);
    server.answer([](const httplib::Request& request, httplib::Response& response) {
        response.status = request.path == "/error" ? 500 : 200;
        // The body is chunked, so no length is announced and the client can find the excess only
        // by counting what arrives. The count sent belongs to this one provider, so each request
        // starts again from zero.
        response.set_chunked_content_provider("text/xml", [sent = std::int64_t(0)](std::size_t, httplib::DataSink& sink) mutable {
            // Blocks are 65536 bytes, so the 8 MiB beyond the cap take 128 of them. The exact size
            // check at the end of the test needs kPast to be a whole number of blocks.
            static const std::string block(64 << 10, 'x');
            if (sent >= kPast) {
                sink.done();
                return true;
            }
            sent += std::int64_t(block.size());
            // A failed write, as after the client hangs up at the cap, returns false and ends the
            // provider.
            return sink.write(block.data(), block.size());
        });
    });
    for (const char* path : {"/data", "/error"}) {
        SCOPED_TRACE(path);
        auto answer = request();
        answer.url = server.url() + path;
        HttpConn connection;
        TakingDelegate delegate;   // takes the body of a success only
        platform::Data out;
        // There are two ways to a body kept in memory: /data runs without a delegate, while /error
        // has one that is passed over because the status is 500.
        const bool kept = std::string_view(path) == "/error";
        EXPECT_EQ(connection.executeRequest(answer, &out, kept ? &delegate : nullptr).code, 3001);
        // The part read before the cap is not handed out as if it were an answer.
        EXPECT_TRUE(out.empty());
        const auto error = connection.getLastConnectionError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, platform::http::kErrorDomain);
        EXPECT_EQ(error->code, platform::http::kErrorDataLengthExceedsMaximum);
        if (kept) EXPECT_EQ(delegate.failed, 1);
    }
    HttpConn download;
    TakingDelegate delegate;
    platform::Data out;
    // The address and body are those of the failing /data case; only the delegate differs, and
    // with it the whole stream gets through.
    EXPECT_EQ(download.executeRequest(request(), &out, &delegate).code, 0);
    EXPECT_EQ(std::int64_t(delegate.taken.size()), kPast);
    EXPECT_TRUE(out.empty());
}

TEST_F(HttpConnTest, CancelBeforeTheExchangeSendsNothing) {
    HttpConn connection;
    // The connection remembers a cancel that comes before the exchange, so executeRequest returns
    // 4000 without contacting the server.
    connection.cancel();
    platform::Data out;
    EXPECT_EQ(connection.executeRequest(request(), &out, nullptr).code, 4000);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpConnTest, CancelFromAnotherThreadEndsTheWaitAtOnce) {
    server.stall();
    HttpConn connection;
    TakingDelegate delegate;
    std::thread canceller([&] {
        // The cancel waits until the server has the request, so that it interrupts the wait for an
        // answer. An earlier cancel would repeat the case of the test above.
        server.waitForRequests(1);
        connection.cancel();
    });
    EXPECT_EQ(connection.executeRequest(request(), nullptr, &delegate).code, 4000);
    // A std::thread that is still joinable when destroyed ends the program, and this one uses
    // connection by reference, so it is joined first.
    canceller.join();
    EXPECT_FALSE(connection.isRunning());
    EXPECT_EQ(delegate.failed, 0);   // a cancel is not reported as a failure
    EXPECT_FALSE(connection.getLastConnectionError());
}

TEST(TaskManagersTest, QueueWidths) {
    // The device profile is shared by the whole process. Only an EXPECT, which does not leave the
    // test, stands before it is put back.
    const auto saved = platform::Device::profile();
    auto twoCores = saved;
    twoCores.processorCount = 2;
    platform::Device::setProfile(twoCores);
    EXPECT_EQ(CloudAPITaskManager::width(), 5);
    platform::Device::setProfile(saved);

    // The comparison comes after the profile is restored, so the queue is not measured against the
    // two-core width.
    EXPECT_EQ(CloudAPITaskManager::instance().maxConcurrentOperationCount(), CloudAPITaskManager::width());
    EXPECT_EQ(CloudDownloadTaskManager::instance().maxConcurrentOperationCount(), 10);
    EXPECT_EQ(CloudUploadTaskManager::instance().maxConcurrentOperationCount(), 10);
    EXPECT_EQ(&CloudAPITaskManager::instance(), &CloudAPITaskManager::instance());
}

}  // namespace
