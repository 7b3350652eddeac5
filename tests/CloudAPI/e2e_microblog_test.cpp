// Microblog binding and sharing, end to end against the emulator.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAMicroblogTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/xml.h"
#include "server/store.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;

struct MicroblogAnswer {
    std::string callback{};
    CloudAPIError error{};
    std::vector<std::int32_t> codes{};
    bool listGiven = false;
    std::optional<std::string> message{};
    std::int64_t fileId = 0;
};

class MicroblogDelegate : public CADelegateCheckMicroblogBind,
                          public CADelegateListMicroblogBind,
                          public CADelegateXauthBindMicroblog,
                          public CADelegateGetMicroblogOAuthUrl,
                          public CADelegateUnbindMicroblog,
                          public CADelegateMicroblogShareFile {
public:
    Inbox<MicroblogAnswer> heard;

    void checkMicroblogBindResponse(CloudAPITask&, const CloudAPIError& error) override { heard.put({"check", error}); }
    void listMicroblogBindResponse(CloudAPITask&, const std::optional<CAMicroblogBindList>& list,
                                   const CloudAPIError& error) override {
        MicroblogAnswer answer{"list", error};
        answer.listGiven = list.has_value();
        if (list)
            for (const auto& bind : *list) answer.codes.push_back(bind->microblogCode);
        heard.put(std::move(answer));
    }
    void xauthBindMicroblogResponse(CloudAPITask&, const CloudAPIError& error) override { heard.put({"bind", error}); }
    void getMicroblogOAuthUrlResponse(CloudAPITask&, const CloudAPIError& error) override { heard.put({"oauth", error}); }
    void unbindMicroblogResponse(CloudAPITask&, const CloudAPIError& error) override { heard.put({"unbind", error}); }
    void microblogShareFileResponse(CloudAPITask&, const CloudAPIError& error) override { heard.put({"share", error}); }
};

// Implements one or both share-message callbacks.
class ShareMessageDelegate : public CADelegateGetMicroblogShareFileMsg {
public:
    ShareMessageDelegate(bool plain, bool withFileId) : plain_(plain), withFileId_(withFileId) {}
    Inbox<MicroblogAnswer> heard;

    bool implementsShareFileMsgResponse() const override { return plain_; }
    void getMicroblogShareFileMsgResponse(CloudAPITask&, const std::optional<std::string>& message,
                                          const CloudAPIError& error) override {
        MicroblogAnswer answer{"message", error};
        answer.message = message;
        heard.put(std::move(answer));
    }
    bool implementsShareFileMsgFileIdResponse() const override { return withFileId_; }
    void getMicroblogShareFileMsgResponse(CloudAPITask&, std::int64_t fileId, const std::optional<std::string>& message,
                                          const CloudAPIError& error) override {
        MicroblogAnswer answer{"messageWithFileId", error};
        answer.message = message;
        answer.fileId = fileId;
        heard.put(std::move(answer));
    }

private:
    bool plain_, withFileId_;
};

class MicroblogE2ETest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        signIn();
    }

    MicroblogAnswer await(const std::function<void(std::shared_ptr<MicroblogDelegate>)>& start) {
        auto delegate = std::make_shared<MicroblogDelegate>();
        start(delegate);
        EXPECT_TRUE(delegate->heard.waitFor(1));
        return delegate->heard.size() > 0 ? delegate->heard.items().front() : MicroblogAnswer{};
    }

    CloudAPIError bind(std::int32_t code) {
        return await([&](auto d) {
                   CloudAPI::instance().xauthBindMicroblog(
                       {.microblogCode = code, .microblogUsername = "ann", .microblogPassword = "secret"}, d);
               })
            .error;
    }

    std::int64_t notesId() {
        emu::Store store(platform::Sandbox::home() + "/emulator");
        return store.child(store.userByLogin(kDemoLogin)->id, emu::kRootFolder, "notes.md")->id;
    }
};

TEST_F(MicroblogE2ETest, BindingsAreListedCheckedAndRemoved) {
    auto& api = CloudAPI::instance();
    EXPECT_EQ(await([&](auto d) { api.checkMicroblogBind(d); }).error.code, CloudAPIError::codeForName("NoMicroblogBind"));

    EXPECT_EQ(bind(3).code, 0);
    const auto request = emulator().lastRequest();
    EXPECT_TRUE(request->secure);   // the password goes over TLS only
    EXPECT_EQ(request->param("microblogCode"), "SINA");
    EXPECT_EQ(request->param("microblogUsername"), "ann");
    EXPECT_EQ(bind(1).code, 0);

    const MicroblogAnswer list = await([&](auto d) { api.listMicroblogBind(d); });
    EXPECT_EQ(list.error.code, 0);
    EXPECT_THAT(list.codes, ElementsAre(3, 1));
    EXPECT_EQ(await([&](auto d) { api.checkMicroblogBind(d); }).error.code, 0);
    EXPECT_EQ(await([&](auto d) { api.getMicroblogOAuthUrl(2, d); }).error.code, 0);
    EXPECT_EQ(emulator().lastRequest()->param("microblogCode"), "QQ");

    EXPECT_EQ(await([&](auto d) { api.unbindMicroblog(3, d); }).error.code, 0);
    EXPECT_EQ(await([&](auto d) { api.unbindMicroblog(3, d); }).error.code, CloudAPIError::codeForName("NoMicroblogBind"));
    EXPECT_THAT(await([&](auto d) { api.listMicroblogBind(d); }).codes, ElementsAre(1));

    // A code outside 1-4 travels as the empty text, which the service refuses.
    EXPECT_EQ(bind(7).code, CloudAPIError::codeForName("InvalidArgument"));
    EXPECT_EQ(emulator().lastRequest()->param("microblogCode"), "");
}

TEST_F(MicroblogE2ETest, FileIsSharedWithThePreparedMessage) {
    ASSERT_EQ(bind(4).code, 0);
    const std::int64_t notes = notesId();

    auto both = std::make_shared<ShareMessageDelegate>(true, true);
    CloudAPI::instance().getMicroblogShareFileMsg(notes, both);
    ASSERT_TRUE(both->heard.waitFor(1));
    ASSERT_TRUE(waitForQueueIdle());
    ASSERT_EQ(both->heard.size(), 1u);   // only the callback without the file id
    const MicroblogAnswer plain = both->heard.items().front();
    EXPECT_EQ(plain.callback, "message");
    // The service sends the text percent-encoded; the client passes it on as it came.
    EXPECT_EQ(plain.message, "I+shared+%22notes.md%22+on+CloudVelto.");

    auto withFileId = std::make_shared<ShareMessageDelegate>(false, true);
    CloudAPI::instance().getMicroblogShareFileMsg(notes, withFileId);
    ASSERT_TRUE(withFileId->heard.waitFor(1));
    EXPECT_EQ(withFileId->heard.items().front().callback, "messageWithFileId");
    EXPECT_EQ(withFileId->heard.items().front().fileId, notes);

    const MicroblogAnswer shared = await([&](auto d) { CloudAPI::instance().microblogShareFile(*plain.message, notes, d); });
    EXPECT_EQ(shared.error.code, 0);
    EXPECT_EQ(emulator().lastRequest()->param("shareFileMsg"), *plain.message);

    // A failed message request gives no message.
    auto failed = std::make_shared<ShareMessageDelegate>(false, true);
    CloudAPI::instance().getMicroblogShareFileMsg(987654321, failed);
    ASSERT_TRUE(failed->heard.waitFor(1));
    EXPECT_EQ(failed->heard.items().front().error.code, CloudAPIError::codeForName("FileNotFound"));
    EXPECT_FALSE(failed->heard.items().front().message);
    EXPECT_EQ(failed->heard.items().front().fileId, 987654321);
}

TEST(MicroblogReadingTest, EveryChildOfTheListIsOneBinding) {
    auto delegate = std::make_shared<MicroblogDelegate>();
    auto task = CloudAPITaskFactory::getCloudAPITask(49, {}, delegate);
    const auto document = platform::XmlDocument::parse(
        "<microblogBindList><a><microblogCode>SINA</microblogCode></a><b><microblogCode>163</microblogCode></b>"
        "<c><microblogCode>sina</microblogCode></c><d/></microblogBindList>");
    ASSERT_TRUE(document);
    const auto root = document->root();
    task->_dealWithResponse(&*root, {});
    ASSERT_EQ(delegate->heard.size(), 1u);
    EXPECT_THAT(delegate->heard.items().front().codes, ElementsAre(3, 1, 0, 0));
}

}  // namespace
}  // namespace cloudtest
