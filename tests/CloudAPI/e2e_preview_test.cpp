// Preview, playback and online-content addresses, end to end against the emulator and its
// outside play-address and conversion services.
#include "e2e_fixture.h"

#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CAPreviewTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/xml.h"
#include "server/outside_hosts.h"
#include "server/store.h"

namespace cloudtest {
namespace {

struct OnlineAnswer {
    std::string callback{};
    std::optional<std::string> url{};
    CloudAPIError error{};
};

class OnlineContentDelegate : public CADelegateGetMovieOnlineContent, public CADelegateGetDocumentOnlineContent {
public:
    Inbox<OnlineAnswer> heard;

    void getMovieOnlineContentResponse(CloudAPITask&, const std::optional<std::string>& onlineUrl,
                                       const CloudAPIError& error) override {
        heard.put({"movie", onlineUrl, error});
    }
    void getDocumentOnlineContentResponse(CloudAPITask&, const std::optional<std::string>& onlineUrl,
                                          const CloudAPIError& error) override {
        heard.put({"document", onlineUrl, error});
    }
};

class PreviewE2ETest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        ASSERT_TRUE(hosts.start());
        CAClientServices::setUrl(CAOutsideService::PlayUrl, hosts.playUrlServiceUrl());
        CAClientServices::setUrl(CAOutsideService::DocumentConversion, hosts.conversionServiceUrl());
        signIn();
    }
    void TearDown() override {
        EmulatorTest::TearDown();
        CAClientServices::setUrl(CAOutsideService::PlayUrl, {});
        CAClientServices::setUrl(CAOutsideService::DocumentConversion, {});
        hosts.stop();
    }

    emu::Entry demoEntry(const std::string& name) {
        emu::Store store(platform::Sandbox::home() + "/emulator");
        const auto user = store.userByLogin(kDemoLogin);
        return *store.child(user->id, emu::kRootFolder, name);
    }

    OnlineAnswer awaitOnline(const std::function<void(std::shared_ptr<OnlineContentDelegate>)>& start) {
        auto delegate = std::make_shared<OnlineContentDelegate>();
        start(delegate);
        EXPECT_TRUE(delegate->heard.waitFor(1));
        return delegate->heard.size() > 0 ? delegate->heard.items().front() : OnlineAnswer{};
    }

    emu::OutsideHosts hosts;
};

struct PreviewAnswer {
    std::optional<std::string> url;
    CloudAPIError error;
};

PreviewAnswer preview(std::int64_t fileId) {
    auto inbox = std::make_shared<Inbox<PreviewAnswer>>();
    CAFilePreviewBlock().filePreviewApi(fileId, [inbox](const std::optional<std::string>& url, const CloudAPIError& error) {
        inbox->put({url, error});
    });
    EXPECT_TRUE(inbox->waitFor(1));
    return inbox->size() > 0 ? inbox->items().front() : PreviewAnswer{};
}

TEST_F(PreviewE2ETest, PreviewGivesTheFileAddressAndFailuresStillAnswer) {
    const emu::Entry notes = demoEntry("notes.md");
    const PreviewAnswer found = preview(notes.id);
    EXPECT_EQ(found.error.code, 0);
    ASSERT_TRUE(found.url);
    EXPECT_NE(found.url->find("/preview/" + std::to_string(notes.id)), std::string::npos);
    EXPECT_EQ(emulator().lastRequest()->method, "POST");
    EXPECT_EQ(emulator().lastRequest()->param("fileId"), std::to_string(notes.id));

    // A refused preview reaches the block with its error and no address.
    const PreviewAnswer missing = preview(987654321);
    EXPECT_EQ(missing.error.code, CloudAPIError::codeForName("FileNotFound"));
    EXPECT_FALSE(missing.url);

    resetClientSession();
    const PreviewAnswer signedOut = preview(notes.id);
    EXPECT_EQ(signedOut.error.code, CloudAPIError::kNotSignedIn);
    EXPECT_FALSE(signedOut.url);
}

TEST_F(PreviewE2ETest, VideoPlaySendsOnlyPositiveChoices) {
    const emu::Entry notes = demoEntry("notes.md");
    auto inbox = std::make_shared<Inbox<BlockResult<PlayUrlResult>>>();
    CAVideoPlayBlock().videoPlayApi({.fileId = notes.id, .definiton = 0, .procotolType = 3},
                                    [inbox](std::shared_ptr<PlayUrlResult> result, const CloudAPIError& error) {
                                        inbox->put({std::move(result), error});
                                    });
    ASSERT_TRUE(inbox->waitFor(1));
    const auto played = inbox->items().front();
    EXPECT_EQ(played.error.code, 0);
    ASSERT_TRUE(played.record);
    EXPECT_NE(played.record->url.find("/play/" + std::to_string(notes.id)), std::string::npos);
    EXPECT_EQ(played.record->playerUrl, played.record->url.substr(0, played.record->url.find('?')) + "/player");
    const auto request = emulator().lastRequest();
    EXPECT_EQ(request->param("procotolType"), "3");
    EXPECT_FALSE(request->param("definiton"));

    // A folder has no play address: the error, and no record.
    auto refused = std::make_shared<Inbox<BlockResult<PlayUrlResult>>>();
    CAVideoPlayBlock().videoPlayApi({.fileId = demoEntry("Music").id, .procotolType = 3},
                                    [refused](std::shared_ptr<PlayUrlResult> result, const CloudAPIError& error) {
                                        refused->put({std::move(result), error});
                                    });
    ASSERT_TRUE(refused->waitFor(1));
    EXPECT_EQ(refused->items().front().error.code, CloudAPIError::codeForName("InvalidArgument"));
    EXPECT_FALSE(refused->items().front().record);
}

TEST_F(PreviewE2ETest, MovieAddressComesFromThePlayAddressService) {
    const std::string source = "http://media.example/clip 1.mp4?q=a&b";
    const OnlineAnswer movie =
        awaitOnline([&](auto delegate) { CloudAPI::instance().getMovieOnlineContent(12, source, delegate); });
    EXPECT_EQ(movie.callback, "movie");
    EXPECT_EQ(movie.error.code, 0);
    EXPECT_EQ(movie.url, source + "?video_id=12");

    const auto request = hosts.lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->path, "/vtapi/getPlayUrl.do");
    EXPECT_EQ(request->query,
              "cp_key=velto&video_id=12&video_res_type=2&video_res_source=2&play_url_type=2"
              "&video_res=http%3A%2F%2Fmedia.example%2Fclip%201.mp4%3Fq%3Da%26b");
    EXPECT_FALSE(request->param("clientType"));   // the fixed client parameters are not sent
    EXPECT_TRUE(request->header("Signature"));

    // The service gives no address without a source: 9999.
    const OnlineAnswer empty = awaitOnline([&](auto delegate) { CloudAPI::instance().getMovieOnlineContent(12, "", delegate); });
    EXPECT_EQ(empty.error.code, CloudAPIError::kUnknown);
    EXPECT_FALSE(empty.url);
}

TEST_F(PreviewE2ETest, DocumentAddressComesFromTheConversionService) {
    const OnlineAnswer document = awaitOnline(
        [&](auto delegate) { CloudAPI::instance().getDocumentOnlineContent(7, "http://docs.example/a b.doc", delegate); });
    EXPECT_EQ(document.callback, "document");
    EXPECT_EQ(document.error.code, 0);
    ASSERT_TRUE(document.url);
    EXPECT_NE(document.url->find("/converted?uri="), std::string::npos);
    const auto request = hosts.lastRequest();
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->path, "/admin/approxy/convSvc.action");
    EXPECT_EQ(request->query, "uri=http%3A%2F%2Fdocs.example%2Fa%20b.doc");
    EXPECT_EQ(request->body, "");

    // An empty converted address is 9999.
    const OnlineAnswer empty =
        awaitOnline([&](auto delegate) { CloudAPI::instance().getDocumentOnlineContent(7, "", delegate); });
    EXPECT_EQ(empty.error.code, CloudAPIError::kUnknown);
    EXPECT_FALSE(empty.url);
}

// Hands the task an answer document with the framework's error.
void feedPreview(CloudAPITask& task, std::string_view xml, const CloudAPIError& error = {}) {
    const auto document = platform::XmlDocument::parse(xml);
    ASSERT_TRUE(document);
    const auto root = document->root();
    task._dealWithResponse(&*root, error);
}

TEST(PreviewReadingTest, AnswersWithoutTheirValues) {
    std::vector<std::optional<std::string>> urls;
    auto preview = CloudAPITaskFactory::getCloudAPITask(10029, {}, [&](const platform::Value& url, const CloudAPIError&) {
        urls.push_back(url.asText());
    });
    feedPreview(*preview, "<previewResult><size>1</size></previewResult>");
    feedPreview(*preview, "<other/>");
    feedPreview(*preview,
                "<r><previewResult><url>a</url></previewResult><previewResult><url>b</url></previewResult></r>");
    EXPECT_EQ(urls, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, "a"}));

    std::vector<platform::Value> plays;
    auto play = CloudAPITaskFactory::getCloudAPITask(10055, {}, [&](const platform::Value& result, const CloudAPIError& error) {
        EXPECT_EQ(error.code, 0);
        plays.push_back(result);
    });
    feedPreview(*play, "<other/>");   // an empty record, no error
    ASSERT_EQ(plays.size(), 1u);
    ASSERT_TRUE(plays[0].asObject<PlayUrlResult>());
    EXPECT_EQ(plays[0].asObject<PlayUrlResult>()->url, "");
}

}  // namespace
}  // namespace cloudtest
