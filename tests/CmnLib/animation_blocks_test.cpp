#include "CmnLib/AnimationBlocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/animation.h"
#include "platform/ui/layer.h"
#include "support/clock_fixture.h"

using platform::ui::Animation;
using platform::ui::AnimationDelegate;
using platform::ui::BasicAnimation;
using platform::ui::Layer;

namespace {

using Log = std::vector<std::string>;

class Recorder : public AnimationDelegate {
public:
    explicit Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void animationDidStart(const std::shared_ptr<Animation>&) override { log_.push_back(name_ + " start"); }
    void animationDidStop(const std::shared_ptr<Animation>&, bool finished) override {
        log_.push_back(name_ + (finished ? " stop:1" : " stop:0"));
    }

private:
    std::string name_;
    Log& log_;
};

std::shared_ptr<BasicAnimation> fade(double duration) {
    auto animation = std::make_shared<BasicAnimation>("opacity");
    animation->fromValue = 1.0;
    animation->toValue = 0.0;
    animation->duration = duration;
    return animation;
}

// Before initBlocks() the blocks are neither kept nor run, and a delegate is set as it is. The
// routing is once per process: the checks run in a new process of this test binary.
TEST(AnimationBlocksBeforeInit, BlocksAreIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Log log;
            auto animation = fade(1);
            CAAnimationBlocks::setCompletion(*animation, [](bool) {});
            const bool noBlock = !CAAnimationBlocks::completion(*animation) && animation->delegate() == nullptr;
            const auto own = std::make_shared<Recorder>("own", log);
            animation->setDelegate(own);
            const bool ownDelegate = animation->delegate() == own;
            std::fprintf(stderr, "block kept: %d, own delegate: %d\n", !noBlock, ownDelegate);
            std::_Exit(noBlock && ownDelegate ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "block kept: 0, own delegate: 1");
}

class AnimationBlocksTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        CAAnimationBlocks::initBlocks();
        CAAnimationBlocks::initBlocks();   // once per process; again does nothing
    }

    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
    Log log;
};

TEST_F(AnimationBlocksTest, BlocksRunAsTheClockPassesStartAndEnd) {
    auto animation = fade(0.3);
    addAnimation(
        *layer, animation, "fade", [&] { log.push_back("start"); },
        [&](bool finished) { log.push_back(finished ? "done:1" : "done:0"); });
    ASSERT_TRUE(CAAnimationBlocks::start(*animation));
    ASSERT_TRUE(CAAnimationBlocks::completion(*animation));
    advanceAndRun(0);
    EXPECT_EQ(log, Log{"start"});
    advanceAndRun(0.29);
    EXPECT_EQ(log, Log{"start"});
    advanceAndRun(0.02);
    EXPECT_EQ(log, (Log{"start", "done:1"}));

    // Taken off early: finished is false.
    log.clear();
    addAnimation(*layer, fade(1), "fade", nullptr, [&](bool finished) { log.push_back(finished ? "done:1" : "done:0"); });
    advanceAndRun(0.5);
    layer->removeAnimationForKey("fade");
    advanceAndRun(0);
    EXPECT_EQ(log, Log{"done:0"});
}

TEST_F(AnimationBlocksTest, DelegatesAreWrappedAndToldOfEventsWithoutBlocks) {
    const auto first = std::make_shared<Recorder>("first", log);
    const auto second = std::make_shared<Recorder>("second", log);
    auto animation = fade(0.2);
    animation->setDelegate(first);
    const auto wrapper = std::dynamic_pointer_cast<CAAnimationDelegate>(animation->delegate());
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->oriDelegate, first);

    // A completion set, then another delegate: the block stays, the start goes to the new delegate.
    CAAnimationBlocks::setCompletion(*animation, [&](bool finished) { log.push_back("block"); });
    animation->setDelegate(second);
    EXPECT_EQ(animation->delegate(), wrapper);
    EXPECT_EQ(wrapper->oriDelegate, second);
    animation->setDelegate(nullptr);   // an empty delegate changes nothing
    EXPECT_EQ(wrapper->oriDelegate, second);
    EXPECT_FALSE(CAAnimationBlocks::start(*animation));

    layer->addAnimation(animation, "fade");
    advanceAndRun(0.3);
    EXPECT_EQ(log, (Log{"second start", "block"}));
}

}  // namespace

TEST_F(AnimationBlocksTest, ADelegateHeldOnlyByItsAnimationIsStillTold) {
    auto animation = fade(0.2);
    animation->setDelegate(std::make_shared<Recorder>("only", log));
    layer->addAnimation(animation, "fade");
    animation.reset();
    advanceAndRun(0.3);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("only", 0), 0u);
}
