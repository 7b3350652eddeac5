// The reply model, the success test, the track-event texts and the click regions.
#include <gtest/gtest.h>

#include "ADPlatformSDK/ADPlatformModel.h"
#include "ADPlatformSDK/ADPlatformUtil.h"
#include "support/clock_fixture.h"

namespace {

// Builds reply values from literal JSON and compares what the reply model makes of them with fixed
// results. The success test and error builder work on the whole reply, while the creative,
// tracking and media-file checks go down from the position to its creatives. Text built for event
// reports ends in the current time stamp, so those checks run on a clock fixture. Click checks
// need no reply around them, because a creative can be made directly from its own JSON object.
platform::Value json(const std::string& text) { return platform::Value::fromJson(text).value(); }

TEST(ADPlatformReplyTest, ResultOneInAnyFormSucceedsAndEverythingElseFails) {
    // Success is narrower than truthiness: the number 1, the boolean true and the text "1" pass,
    // while the texts "true" and "01" fail, as do null and a missing result.
    const std::pair<const char*, bool> cases[] = {
        {R"({"result":1})", true},     {R"({"result":true})", true}, {R"({"result":"1"})", true},
        {R"({"result":"true"})", false}, {R"({"result":0})", false},  {R"({})", false},
        {R"({"result":null})", false},  {R"({"result":"01"})", false},
    };
    for (const auto& [reply, success] : cases) EXPECT_EQ(ADPlatformUtil::requestSuccess(json(reply)), success) << reply;
    const auto error = ADPlatformUtil::getErrorFromMsg(json(R"({"result":0,"msg":"x"})"));
    EXPECT_EQ(error.domain, "CustomErrorDomain");
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.localizedDescription(), "x");
    // Without a msg the description entry is absent from userInfo, not present and empty.
    EXPECT_FALSE(ADPlatformUtil::getErrorFromMsg(json(R"({"result":0})")).userInfo.contains("NSLocalizedDescription"));
}

TEST(ADPlatformReplyTest, CreativesComeFromTheFirstPublicationWithThePositionsValues) {
    // The values beside the publication list are handed down to its creatives, so both creatives
    // report posId 7. The reply holds three creatives, but the one with id 3 sits in the second
    // publication and is left out.
    const auto reply = json(R"({"result":1,"position":{"posId":7,"cacheExpire":300,"duration":5,"publishes":[
        {"creatives":[{"creativeId":1,"creativeType":101},{"creativeId":2}]},{"creatives":[{"creativeId":3}]}]}})");
    const auto creatives = ADPlatformCreativeModel::getCreativeInfos(reply);
    ASSERT_EQ(creatives.size(), 2u);
    EXPECT_EQ(creatives[1]->creativeId.toInt(), 2);
    EXPECT_EQ(creatives[0]->posId.toInt(), 7);
    EXPECT_EQ(creatives[1]->cacheExpire.toInt(), 300);
    EXPECT_TRUE(ADPlatformUtil::isCreativeTypeIsHtml(creatives[0]->creativeType));
    EXPECT_FALSE(creatives[1]->getMediaFile(0));
    // A reply of the wrong shape gives an empty list, so callers need no separate error path for
    // it.
    for (const char* broken : {R"({"position":{"publishes":[]}})", R"({"position":"x"})", R"({"position":{"publishes":[{"creatives":null}]}})"})
        EXPECT_TRUE(ADPlatformCreativeModel::getCreativeInfos(json(broken)).empty()) << broken;
}

TEST(ADPlatformReplyTest, TrackersAreChosenByEventInOrder) {
    ADPlatformCreativeModel creative(json(R"({"trackings":[{"et":101,"tkus":["a","b"]},{"et":6,"tkus":["c"]},
        {"et":101,"tkus":["d"]},{"et":101,"tkus":[]}]})"));
    // Addresses of entries with the same event are joined in reply order: a and b from the first
    // entry, d from the third. The last 101 entry has no addresses and adds nothing.
    EXPECT_EQ(ADPlatformTracking::getValidUrls(creative.getTrackings(), 101), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(ADPlatformTracking::getValidUrls(creative.getTrackings(), 6), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(ADPlatformTracking::getValidUrls(creative.getTrackings(), 7).empty());
}

class ADPlatformTrackTextTest : public testsupport::ClockFixture {};

TEST_F(ADPlatformTrackTextTest, TextsCarryIdsBackdataAndTheTimeStamp) {
    auto creatives = ADPlatformCreativeModel::getCreativeInfos(json(R"({"position":{"posId":7,"publishes":[{"creatives":[
        {"creativeId":9,"pubId":8,"mediaFiles":[{"mediaFileId":10,"event":3}]},
        {"creativeId":5,"pubId":4,"mediaFiles":[{"mediaFileId":6,"backdata":"bd"}]},
        {"creativeId":1}]}]}})"));
    ASSERT_EQ(creatives.size(), 3u);
    // The stamp is read once and expected in texts built afterwards, so the clock must not move on
    // in between.
    const auto stamp = ADPlatformUtil::getTimeStamp();
    // The fields are event, posId, pubId, creativeId, mediaFileId, backdata and stamp; missing
    // backdata leaves two commas side by side.
    EXPECT_EQ(creatives[0]->getTrackEvent(101), "101,7,8,9,10,," + stamp);
    EXPECT_EQ(creatives[1]->getTrackEvent(6), "6,7,4,5,6,bd," + stamp);
    // Here the event is not passed in but comes from the first media file, whose event is 3.
    EXPECT_EQ(creatives[0]->getTrackEventOnly(), "3,7,8,9,10,," + stamp);
    // A missing pubId and a missing media file are both written as 0, which keeps the number of
    // fields the same.
    EXPECT_EQ(creatives[2]->getTrackEvent(101), "101,7,0,1,0,," + stamp);
    EXPECT_EQ(ADPlatformCreativeModel::getTrackEventAllCreative(101, creatives),
              "101,7,8,9,10,," + stamp + ";101,7,4,5,6,bd," + stamp + ";101,7,0,1,0,," + stamp);
    EXPECT_EQ(ADPlatformCreativeModel::getTrackEventAllCreative(101, {}), "");
}

TEST(ADPlatformReplyTest, ClickRegionsAcceptOnlyTheirMarkedBands) {
    // With a height of 100, a fraction of 0.2 ends at y 20, so the y values below read as
    // percentages.
    const platform::Rect rect(0, 0, 320, 100);
    // The fractions cut the height into bands from the top, and the digit at the same place marks
    // a band as clickable. 0.2:0.6:0.2 gives 0 to 20, 20 to 80 and 80 to 100. A band includes its
    // upper edge but not its lower one: with 010, y 20 is accepted and 80 is not. When the digits
    // and fractions differ in number, as in the last two cases, the click is refused.
    struct Case {
        const char* creative;
        double y;
        bool accepted;
    } cases[] = {
        {R"({})", 99, true},
        {R"({"clickRegion":"010"})", 50, true},   // without fractions: everywhere
        {R"({"clickRegion":"000","region":"0.2:0.6:0.2"})", 50, false},
        {R"({"clickRegion":"010","region":"0.2:0.6:0.2"})", 19.9, false},
        {R"({"clickRegion":"010","region":"0.2:0.6:0.2"})", 20, true},
        {R"({"clickRegion":"010","region":"0.2:0.6:0.2"})", 79.9, true},
        {R"({"clickRegion":"010","region":"0.2:0.6:0.2"})", 80, false},
        {R"({"clickRegion":"101","region":"0.2:0.6:0.2"})", 90, true},
        {R"({"clickRegion":"11","region":"0.5:0.5:0"})", 10, false},
        {R"({"clickRegion":"111","region":"0.5:0.5"})", 10, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ADPlatformCreativeModel(json(c.creative)).clickInRegion(rect, {160, c.y}), c.accepted) << c.creative << " y " << c.y;
}

TEST(ADPlatformReplyTest, MediaFilesDecodeTheirClickValue) {
    // Percent escapes are decoded and a plus becomes a space, hence the "1 2" at the end of the
    // expected address. The second file gives its type as text, which counts the same as the
    // number.
    ADPlatformCreativeModel creative(json(R"({"mediaFiles":[{"type":2,"value":"http%3A%2F%2Fa.example%2F%3Fq%3D1+2"},{"type":"2"}]})"));
    const auto media = creative.getMediaFile(0);
    ASSERT_TRUE(media);
    EXPECT_TRUE(media->isTypeImage());
    EXPECT_EQ(media->decodeValue(), "http://a.example/?q=1 2");
    EXPECT_TRUE(creative.getMediaFile(1)->isTypeImage());
    // A file without a value yields no text at all, and an index past the end yields no file.
    EXPECT_FALSE(creative.getMediaFile(1)->decodeValue());
    EXPECT_FALSE(creative.getMediaFile(2));
}

}  // namespace
