#include "timeline_fixture.h"

#include <gmock/gmock.h>

#include "photos/service/MultiTaskManager.h"

namespace timelinetest {
namespace {

using ::testing::ElementsAre;

// One answer heard by a runner's block: the error code and whether a reply came.
struct Heard {
    int request = 0;
    std::int64_t code = 0;
    bool reply = false;
};

class RunnerTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        runner_ = CloudPhotoListTaskManager::create();
        addPhotos(3, at(2016, 5, 3, 9));
    }
    void TearDown() override {
        emulator().holdAnswers(kListPath, false);
        emulator().releaseHeldRequests();
        settle();
        runner_.reset();
        TimelineTest::TearDown();
    }

    // Request `number` asks for page `page` of 2016-05-03 (1 photo a page); its block reports into `heard_`.
    void ask(int number, std::int64_t page) {
        const CAReqGetPhotoFileList request{.beginDate = at(2016, 5, 3, 0), .endDate = at(2016, 5, 3, 23, 59, 59),
                                            .phType = 0, .pageNum = page, .pageSize = 1};
        auto heard = heard_;
        runner_->getPhotoFileList(request, [heard, number](std::shared_ptr<CARespGetPhotoFileList> reply, const CloudAPIError& e) {
            heard->put(Heard{number, e.code, reply != nullptr});
        });
    }
    static bool isPage(const emu::RecordedRequest& request, std::int64_t page) {
        return request.param("pageNum") == std::to_string(page);
    }
    std::vector<std::int64_t> pagesOf(const std::vector<std::shared_ptr<TaskObject>>& tasks) const {
        std::vector<std::int64_t> pages;
        for (const auto& task : tasks) pages.push_back(std::static_pointer_cast<PhotoListTask>(task)->req.pageNum);
        return pages;
    }
    std::vector<std::pair<int, std::int64_t>> heardBy(int number) const {
        std::vector<std::pair<int, std::int64_t>> found;
        for (const Heard& h : heard_->items())
            if (h.request == number) found.emplace_back(h.request, h.code);
        return found;
    }

    std::shared_ptr<CloudPhotoListTaskManager> runner_;
    std::shared_ptr<Arrivals<Heard>> heard_ = std::make_shared<Arrivals<Heard>>();
};

TEST_F(RunnerTest, SixRequestsStartFiveAndTheSixthCancelsTheOldestStarted) {
    emulator().holdAnswers(kListPath, true);
    for (int page = 1; page <= 5; ++page) {
        ask(page, page);
        ASSERT_TRUE(waitHeld(kListPath, static_cast<std::size_t>(page)));   // each exchange has begun
    }
    EXPECT_THAT(pagesOf(runner_->runningTasks()), ElementsAre(1, 2, 3, 4, 5));
    ask(6, 6);
    // The first's exchange had begun: the first thing heard is its cancellation.
    ASSERT_TRUE(heard_->waitFor(1));
    EXPECT_EQ(heard_->items()[0].request, 1);
    EXPECT_EQ(heard_->items()[0].code, 4000);
    ASSERT_TRUE(testsupport::runMainUntil([&] {
        platform::RunLoop::main().post([] {});
        const auto requests = logged(kListPath);
        return std::any_of(requests.begin(), requests.end(), [](const auto& r) { return isPage(r, 6); });
    }));

    // Every other block gets its page from its one exchange, while the first, gone from the lists,
    // is never started again.
    emulator().holdAnswers(kListPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(testsupport::runMainUntil([&] {
        for (int number = 2; number <= 6; ++number) {
            const auto heard = heardBy(number);
            if (heard.empty() || heard.back().second != 0) return false;
        }
        return true;
    }));
    settle();
    EXPECT_THAT(heardBy(1), ElementsAre(std::pair<int, std::int64_t>{1, 4000}));
    const auto requests = logged(kListPath);
    for (int page = 2; page <= 6; ++page)
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return isPage(r, page); }), 1)
            << "page " << page;
    EXPECT_TRUE(runner_->allTasks().empty());
    EXPECT_TRUE(runner_->runningTasks().empty());
}

TEST_F(RunnerTest, TheSamePageAskedTwiceIsFetchedOnceAndAnswersEachBlockOnce) {
    emulator().holdAnswers(kListPath, true);
    ask(1, 1);
    ASSERT_TRUE(waitHeld(kListPath, 1));
    ask(2, 1);
    // The second waits for the running exchange instead of starting its own.
    ASSERT_TRUE(testsupport::runMainUntil([&] { return runner_->allTasks().size() == 1u; }));
    EXPECT_EQ(runner_->runningTasks().size(), 1u);
    emulator().holdAnswers(kListPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(heard_->waitFor(2));
    settle();
    EXPECT_THAT(heardBy(1), ElementsAre(std::pair<int, std::int64_t>{1, 0}));
    EXPECT_THAT(heardBy(2), ElementsAre(std::pair<int, std::int64_t>{2, 0}));
    for (const Heard& h : heard_->items()) EXPECT_TRUE(h.reply);
    EXPECT_EQ(logged(kListPath).size(), 1u);
    EXPECT_TRUE(runner_->allTasks().empty());
    EXPECT_TRUE(runner_->runningTasks().empty());
}

TEST_F(RunnerTest, WhenTheNewerAnswersFirstTheOlderKeepsRunningAndHearsOnlyItsAnswer) {
    emulator().holdAnswers(kListPath, true);
    ask(1, 1);   // A
    ASSERT_TRUE(waitHeld(kListPath, 1));
    ask(2, 2);   // B
    ASSERT_TRUE(waitHeld(kListPath, 2));
    ASSERT_TRUE(emulator().releaseHeldRequest(kListPath, [](const auto& r) { return isPage(r, 2); }));
    // B's answer leaves A's exchange running: no cancellation, no second request.
    ASSERT_TRUE(heard_->waitFor(1));
    EXPECT_THAT(heardBy(2), ElementsAre(std::pair<int, std::int64_t>{2, 0}));
    EXPECT_EQ(pagesOf(runner_->runningTasks()), std::vector<std::int64_t>{1});

    emulator().holdAnswers(kListPath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(heard_->waitFor(2));
    settle();
    EXPECT_THAT(heardBy(1), ElementsAre(std::pair<int, std::int64_t>{1, 0}));
    EXPECT_EQ(logged(kListPath).size(), 2u);
    EXPECT_TRUE(runner_->allTasks().empty());
}

TEST_F(RunnerTest, AnErrorGivesNoReplyAndCancellingAllEmptiesTheLists) {
    emulator().failNextRequests(kListPath, 1, "InternalError", 500);
    emulator().answerMalformedNext(kListPath, 1);
    ask(1, 1);
    ASSERT_TRUE(heard_->waitFor(1));
    EXPECT_EQ(heard_->items()[0].code, 3002);
    EXPECT_FALSE(heard_->items()[0].reply);

    emulator().holdAnswers(kListPath, true);
    ask(2, 2);
    ask(3, 3);
    ASSERT_TRUE(waitHeld(kListPath, 2));
    runner_->cancelAllTasks();
    EXPECT_TRUE(runner_->allTasks().empty());
    EXPECT_TRUE(runner_->runningTasks().empty());
    // The cancelled exchanges still answer their blocks.
    ASSERT_TRUE(heard_->waitFor(3));
    EXPECT_THAT(heardBy(2), ElementsAre(std::pair<int, std::int64_t>{2, 4000}));
    EXPECT_THAT(heardBy(3), ElementsAre(std::pair<int, std::int64_t>{3, 4000}));
}

TEST(TaskEqualityTest, DatesMustBothBeAbsentOrEqual) {
    const platform::Date day{1.5e9};
    struct Case {
        std::optional<platform::Date> begin, end;
        bool equal;
    };
    for (const Case c : {Case{std::nullopt, std::nullopt, true}, Case{day, std::nullopt, false}, Case{day, day, false}}) {
        PhotoListTask a, b;
        a.req = {.pageNum = 1, .pageSize = 30};
        b.req = {.beginDate = c.begin, .endDate = c.end, .pageNum = 1, .pageSize = 30};
        EXPECT_EQ(a.isEqual(b), c.equal);
        CoverTaskObject cover;
        EXPECT_FALSE(a.isEqual(cover));
    }
}

}  // namespace
}  // namespace timelinetest
