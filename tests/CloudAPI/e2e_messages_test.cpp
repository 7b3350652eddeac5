// Message operations, end to end against the emulator.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "CloudAPI/Classes/CAMessageTasks.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/xml.h"
#include "server/store_statement.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;

struct Arrival {
    std::shared_ptr<CloudAPITask> task{};
    std::optional<bool> succeeded{};   // none when the block was not called
};

class MessagesE2ETest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        signIn();
    }

    // Adds a message of the demo user, created at local noon of 2026-03-`day`; returns its id.
    std::int64_t addMessage(std::int64_t source, const std::string& title, int day, std::int64_t readStatus = 1) {
        std::tm tm{};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 2;
        tm.tm_mday = day;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        emu::Store store(platform::Sandbox::home() + "/emulator");
        const auto user = store.userByLogin(kDemoLogin);
        auto insert = store.prepare(
            "INSERT INTO cv_messages (user_id, source, title, content, location, url, read_status, created, ext_info)"
            " VALUES (?1, ?2, ?3, 'body of ' || ?3, 4, 'http://msg.example/' || ?3, ?4, ?5, 'x=1') RETURNING id");
        insert.bind(user->id, source, title, readStatus, static_cast<std::int64_t>(std::mktime(&tm)));
        insert.step();
        const std::int64_t id = insert.integer(0);
        while (insert.step()) {
        }
        return id;
    }

    BlockResult<UserMessageList> query(const UserMessageRequest& request) {
        auto inbox = std::make_shared<Inbox<BlockResult<UserMessageList>>>();
        CAQueryUserMessageBlock().queryUserMessageApi(
            request, [inbox](std::shared_ptr<UserMessageList> list, const CloudAPIError& error) { inbox->put({std::move(list), error}); });
        EXPECT_TRUE(inbox->waitFor(1));
        return inbox->size() > 0 ? inbox->items().front() : BlockResult<UserMessageList>{};
    }

    Arrival arrive(const platform::Array& ids, std::int64_t type) {
        auto inbox = std::make_shared<Inbox<bool>>();
        Arrival arrival;
        arrival.task = CAMessageArriveBlock().messageArriveApi(ids, type, [inbox](bool done) { inbox->put(done); });
        if (arrival.task) {
            EXPECT_TRUE(inbox->waitFor(1));
            if (inbox->size() > 0) arrival.succeeded = inbox->items().front();
        }
        return arrival;
    }

    CloudAPIError update(const UpdateMessageInfoRequest& request) {
        auto inbox = std::make_shared<Inbox<CloudAPIError>>();
        CAUpdateMessageInfoBlock().updateMessageInfoApi(request, [inbox](const CloudAPIError& error) { inbox->put(error); });
        EXPECT_TRUE(inbox->waitFor(1));
        return inbox->size() > 0 ? inbox->items().front() : CloudAPIError::errorWithCode(-1);
    }
};

std::vector<std::string> titles(const UserMessageList& list) {
    std::vector<std::string> names;
    for (const auto& message : list.messageList) names.push_back(message->title);
    return names;
}

TEST_F(MessagesE2ETest, QueryListsTheMessagesOfASourcePageByPage) {
    const std::int64_t first = addMessage(2, "first", 1);
    addMessage(2, "second", 2, 2);
    addMessage(2, "third", 3);
    addMessage(5, "other source", 4);

    const auto page = query({.source = 2, .pageNum = 1, .pageSize = 2});
    EXPECT_EQ(page.error.code, 0);
    ASSERT_TRUE(page.record);
    EXPECT_EQ(page.record->count, 3);
    EXPECT_THAT(titles(*page.record), ElementsAre("third", "second"));
    const auto request = emulator().lastRequest();
    EXPECT_EQ(request->param("source"), "2");
    EXPECT_EQ(request->param("pageNum"), "1");
    EXPECT_FALSE(request->param("readStatus"));

    const auto next = query({.source = 2, .pageNum = 2, .pageSize = 2});
    ASSERT_TRUE(next.record);
    ASSERT_EQ(next.record->messageList.size(), 1u);
    const UserMessage& message = *next.record->messageList.front();
    EXPECT_EQ(message.messageId, std::to_string(first));
    EXPECT_EQ(message.createTime, "2026-03-01");
    EXPECT_EQ(message.content, "body of first");
    EXPECT_EQ(message.location, 4);
    EXPECT_EQ(message.url, "http://msg.example/first");
    EXPECT_EQ(message.source, 2);
    EXPECT_EQ(message.extInfo, "x=1");

    // A page size of 0 asks for no page: every message of every source.
    const auto all = query({.pageNum = 1, .pageSize = 0});
    ASSERT_TRUE(all.record);
    EXPECT_EQ(all.record->messageList.size(), 4u);
    EXPECT_FALSE(emulator().lastRequest()->param("pageNum"));
    EXPECT_FALSE(emulator().lastRequest()->param("source"));
}

TEST_F(MessagesE2ETest, FailedQueryStillReachesItsBlock) {
    resetClientSession();
    const auto answer = query({.source = 2});
    EXPECT_EQ(answer.error.code, CloudAPIError::kNotSignedIn);
    EXPECT_FALSE(answer.record);
}

TEST_F(MessagesE2ETest, ArrivalSendsTheIdsAsOneText) {
    const Arrival three = arrive({1, 2, 3}, 1);
    ASSERT_TRUE(three.task);
    EXPECT_EQ(three.succeeded, true);
    auto request = emulator().lastRequest();
    EXPECT_EQ(request->path, "/messageArrive.action");
    EXPECT_EQ(request->param("messageId"), "1,2,3");
    EXPECT_EQ(request->param("preInsert"), "1");

    const Arrival one = arrive({platform::Value(), "42", platform::Value()}, 0);
    ASSERT_TRUE(one.task);
    EXPECT_EQ(one.succeeded, true);
    request = emulator().lastRequest();
    EXPECT_EQ(request->param("messageId"), "42");
    EXPECT_FALSE(request->param("preInsert"));

    // Without an id nothing is sent and nobody is called.
    emulator().clearRequests();
    EXPECT_FALSE(arrive({}, 1).task);
    EXPECT_FALSE(arrive({platform::Value()}, 0).task);
    EXPECT_EQ(emulator().requestCount("/messageArrive.action"), 0);

    // A refused report gives false.
    EXPECT_EQ(arrive({"not-an-id"}, 0).succeeded, false);
}

TEST_F(MessagesE2ETest, UpdateAndOpenedArrivalsMarkMessagesRead) {
    addMessage(2, "a", 1);
    addMessage(2, "b", 2);
    const std::int64_t c = addMessage(3, "c", 3);
    EXPECT_EQ(query({.source = 2, .readStatus = 1}).record->count, 2);   // new messages are unread
    EXPECT_EQ(update({.source = 2, .opType = 1}).code, 0);
    EXPECT_EQ(query({.source = 2, .readStatus = 2}).record->count, 2);
    EXPECT_EQ(query({.source = 2, .readStatus = 1}).record->count, 0);
    EXPECT_EQ(query({.source = 3, .readStatus = 2}).record->count, 0);

    // A pushed arrival (type 1) leaves the message unread; an opened one (type 0) reads it.
    EXPECT_EQ(arrive({std::to_string(c)}, 1).succeeded, true);
    EXPECT_EQ(emulator().messageReadStatus(c), 1);
    EXPECT_EQ(arrive({std::to_string(c)}, 0).succeeded, true);
    EXPECT_EQ(emulator().messageReadStatus(c), 2);

    // opType 0 is not sent; the service refuses the update then.
    const CloudAPIError refused = update({.source = 3, .opType = 0});
    EXPECT_EQ(refused.code, CloudAPIError::codeForName("InvalidArgument"));
    EXPECT_EQ(emulator().lastRequest()->param("source"), "3");
    EXPECT_FALSE(emulator().lastRequest()->param("opType"));
}

// Hands the task an answer document with the framework's error.
void feed(CloudAPITask& task, std::string_view xml, const CloudAPIError& error = {}) {
    const auto document = platform::XmlDocument::parse(xml);
    ASSERT_TRUE(document);
    const auto root = document->root();
    task._dealWithResponse(&*root, error);
}

TEST(MessageReadingTest, AnswerWithoutListOrWithABadDate) {
    std::vector<std::shared_ptr<UserMessageList>> lists;
    auto task = CloudAPITaskFactory::getCloudAPITask(10030, {}, [&](const platform::Value& list, const CloudAPIError& error) {
        EXPECT_EQ(error.code, 0);
        lists.push_back(list.asObject<UserMessageList>());
    });
    feed(*task, "<nothing/>");
    feed(*task, "<messageList><count>9</count><userMsg><id>m1</id><createTime>March 1</createTime></userMsg>"
                "<other/></messageList>");
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_TRUE(lists[0]);
    EXPECT_EQ(lists[0]->count, 0);
    EXPECT_TRUE(lists[0]->messageList.empty());
    ASSERT_TRUE(lists[1]);
    EXPECT_EQ(lists[1]->count, 9);
    ASSERT_EQ(lists[1]->messageList.size(), 1u);
    EXPECT_EQ(lists[1]->messageList[0]->messageId, "m1");
    EXPECT_FALSE(lists[1]->messageList[0]->createTime);
}

}  // namespace
}  // namespace cloudtest
