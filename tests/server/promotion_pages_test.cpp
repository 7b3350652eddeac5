// The web host's head pictures, promotion pages and advertisement icon, served without a session.
#include "server/emulator.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "support/sandbox_fixture.h"

namespace {

// Starts an emulator on a data folder in the sandbox and fetches fixed web addresses with plain
// GET requests that carry no login data. One test decodes the pictures to measure them, the other
// looks for each page's title in its HTML.
class EmulatorPromotionPagesTest : public SandboxFixture {
protected:
    void SetUp() override {
        emu::Emulator::Options options;
        options.dataDir = platform::fs::join(home(), "emulator");
        server = std::make_unique<emu::Emulator>(options);
        ASSERT_TRUE(server->start());
    }
    // A new client for each request, so no cookie or open connection carries over from an earlier
    // one.
    httplib::Result get(const std::string& target) {
        httplib::Client client("127.0.0.1", server->port());
        client.set_keep_alive(false);
        return client.Get(target);
    }
    std::unique_ptr<emu::Emulator> server;
};

TEST_F(EmulatorPromotionPagesTest, PicturesArePngsOfTheirSize) {
    // One number per picture is enough because it is checked against both width and height: the
    // portrait is 96 square, the icon 100.
    for (const auto& [path, side] : std::vector<std::pair<std::string, double>>{
             {"/include/portrait/demo.png", 96}, {"/include/ad/advertisement2.png", 100}}) {
        SCOPED_TRACE(path);
        const auto result = get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(result->body.data()), result->body.size());
        const auto image = platform::Image::decode(bytes);
        // Fatal, because the size checks below mean nothing on an image that did not decode.
        ASSERT_TRUE(image);
        EXPECT_DOUBLE_EQ(image.size().width, side);
        EXPECT_DOUBLE_EQ(image.size().height, side);
    }
    // An unknown portrait name must be refused, not answered with a default picture.
    EXPECT_EQ(get("/include/portrait/nobody.png")->status, 404);
}

TEST_F(EmulatorPromotionPagesTest, PromotionPagesAnswerWithTheirQueries) {
    // The queries are bare text such as "/tc" with no name or value, and must not keep the path
    // from being found.
    for (const auto& [target, title] : std::vector<std::pair<std::string, std::string>>{
             {"/zhuanti/liuliang2014/wap/index.html?/tc", "赠送流量"}, {"/zhuanti/10T/index.jsp?/fenxiang", "10T免费空间"}}) {
        SCOPED_TRACE(target);
        const auto result = get(target);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
        // Searching for the complete title element keeps the same words elsewhere in the body from
        // passing.
        EXPECT_NE(result->body.find("<title>" + title + "</title>"), std::string::npos);
    }
}

}  // namespace
