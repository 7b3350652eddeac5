// The JSON user-action report: its models as JSON, and the upload with the settings it returns,
// against a stand-in service that records the request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "CloudAPI/Classes/CAContactsTasks.h"
#include "CloudAPI/Classes/CAUserActionTasks.h"
#include "e2e_fixture.h"
#include "bytes_stream.h"
#include "framework_fixtures.h"
#include "platform/foundation/keyed_archive.h"

namespace cloudtest {
namespace {


platform::Date localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return platform::Date{static_cast<double>(std::mktime(&tm))};
}

// A report of one quality-of-service upload flow.
UAUserActionReportInfo flowReport() {
    UAUserActionReportInfo report;
    report.client = std::make_shared<UAClientInfo>();
    report.client->clientType = "CORVAIPHONE";
    report.client->userAccount = "demo";
    UAUploadFlowInfo flow;
    flow.totalSize = 5000000000;
    flow.totalTime = 12;
    flow.isQos = true;
    flow.networkAccessMode = "WIFI";
    auto action = std::make_shared<UAActionObject>();
    action->actionKey = "uploadFlow";
    action->actionTime = localTime(2016, 3, 5, 9, 4, 3);
    action->actionInfo = flow.toJSONDictionary();
    report.actionInformations.push_back(action);
    return report;
}

TEST(UserActionModelsTest, ModelsMapEveryFieldUnderItsOwnName) {
    EXPECT_EQ(flowReport().toJSONString(),
              R"({"client":{"clientId":"","osVersion":"","clientModel":"","imsi":"","clientChannelId":"",)"
              R"("clientType":"CORVAIPHONE","clientVersion":"","userAccount":"demo"},)"
              R"("actionInformations":[{"actionKey":"uploadFlow","actionTime":"2016-03-05 09:04:03",)"
              R"("actionInfo":{"totalSize":5000000000,"totalTime":12,"isQos":true,"networkAccessMode":"WIFI",)"
              R"("telecomsOperator":""}}]})");

    UAShareFile share;
    share.fileId = 1;
    share.isCloudPhoto = false;
    share.shareType = "link";
    EXPECT_EQ(share.toJSONString(), R"({"fileId":1,"mediaType":0,"isCloudPhoto":false,"shareType":"link","result":0})");
    UADownloadFlowInfo download;
    EXPECT_EQ(download.toJSONDictionary().at("isQos"), platform::Value(false));
    UADeleteAlbumPhoto deleted;
    deleted.fileCount = 3;
    deleted.result = 1;
    EXPECT_EQ(deleted.toJSONString(), R"({"fileCount":3,"result":1})");
    EXPECT_EQ(UARenameAlbum().toJSONString(), R"({"result":0})");
    EXPECT_EQ(UAUploadToGroup().toJSONString(), R"({"fileCount":0})");

    // A report without client or actions still has both keys.
    EXPECT_EQ(UAUserActionReportInfo().toJSONString(), R"({"client":null,"actionInformations":[]})");
}

TEST(UserActionModelsTest, SettingsArchiveUnderTheirNames) {
    CARespUserAction settings;
    settings.reportSwitch = 1;
    settings.speedSampleInterval = 60;
    platform::KeyedArchiver archiver;
    settings.encodeWithCoder(archiver);
    const auto bytes = archiver.finish();
    ASSERT_TRUE(bytes);
    platform::KeyedUnarchiver reader(*bytes);
    for (const char* key : {"reportSwitch", "speedSampleDataLimit", "transferErrorDataLimit", "dataReportingInterval",
                            "speedSampleInterval"})
        EXPECT_TRUE(reader.containsKey(key)) << key;
    CARespUserAction read;
    ASSERT_TRUE(read.initWithCoder(reader));
    EXPECT_EQ(read.reportSwitch, 1);
    EXPECT_EQ(read.speedSampleInterval, 60);
}

class UserActionReportTest : public cloudfw::FrameworkTest {
protected:
    BlockResult<CARespUserAction> report(const UserActionReportRequest& request) {
        auto inbox = std::make_shared<Inbox<BlockResult<CARespUserAction>>>();
        CAUserActionReportBlock().userActionReportApi(
            request, [inbox](std::shared_ptr<CARespUserAction> settings, const CloudAPIError& error) {
                inbox->put({std::move(settings), error});
            });
        EXPECT_TRUE(inbox->waitFor(1));
        return inbox->size() > 0 ? inbox->items().front() : BlockResult<CARespUserAction>{};
    }

    static UserActionReportRequest streamOf(const std::string& body) {
        return {std::make_shared<BytesStream>(body), static_cast<std::int64_t>(body.size())};
    }
};

TEST_F(UserActionReportTest, ReportIsStreamedAsCompactJsonAndSettingsComeBack) {
    server.answer(200,
                  "<reportResponse><reportSwitch>1</reportSwitch><speedSampleDataLimit>100</speedSampleDataLimit>"
                  "<transferErrorDataLimit>50</transferErrorDataLimit><dataReportingInterval>3600</dataReportingInterval>"
                  "</reportResponse>");
    const std::string body = flowReport().toJSONString();
    const auto answer = report(streamOf(body));
    EXPECT_EQ(answer.error.code, 0);
    ASSERT_TRUE(answer.record);
    EXPECT_EQ(answer.record->reportSwitch, 1);
    EXPECT_EQ(answer.record->speedSampleDataLimit, 100);
    EXPECT_EQ(answer.record->transferErrorDataLimit, 50);
    EXPECT_EQ(answer.record->dataReportingInterval, 3600);
    EXPECT_EQ(answer.record->speedSampleInterval, 0);   // missing: 0

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v2Report/userActionReport.action");
    EXPECT_EQ(request.header("Content-Type"), "text/xml");
    EXPECT_EQ(request.header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(request.body, body);   // no form, not even the fixed client parameters
    EXPECT_NE(request.body.find(R"("isQos":true)"), std::string::npos);
    EXPECT_NE(request.body.find(R"("actionTime":"2016-03-05 09:04:03")"), std::string::npos);
    EXPECT_EQ(request.body.find('\n'), std::string::npos);
    EXPECT_FALSE(request.header("Signature").empty());
    EXPECT_EQ(request.header("sessionKey"), "k");
}

TEST_F(UserActionReportTest, AnswerWithoutSettingsFails) {
    server.answer(200, "<other/>");
    const auto missing = report(streamOf("{}"));
    EXPECT_EQ(missing.error.code, CloudAPIError::kBadResponse);
    EXPECT_FALSE(missing.record);

    server.answer(400, "<error><code>InvalidArgument</code><message>bad report</message></error>");
    const auto refused = report(streamOf("{}"));
    EXPECT_EQ(refused.error.code, CloudAPIError::codeForName("InvalidArgument"));
    EXPECT_FALSE(refused.record);
}

TEST_F(UserActionReportTest, RequestWithoutSizeSendsTheFixedFormOnly) {
    server.answer(200, "<reportResponse/>");
    const auto answer = report({std::make_shared<BytesStream>("{}"), std::nullopt});
    EXPECT_EQ(answer.error.code, 0);
    const auto request = server.requests().front();
    EXPECT_EQ(request.header("Content-Type"), "text/xml");
    EXPECT_NE(request.body.find("clientType="), std::string::npos);
    EXPECT_EQ(request.body.find("{}"), std::string::npos);
}

}  // namespace
}  // namespace cloudtest
