#include "CmnLib/Swizzle.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/foundation/object.h"

namespace {

// A hookable operation declared by SwzBase; SwzDerived inherits it.
class SwzBase : public platform::Object {
public:
    std::string greet(const std::string& who) {
        return platform::Interceptors::run<std::string(SwzBase&, const std::string&)>(
            className(), "SwzBase::greet", [](SwzBase&, const std::string& w) { return "hello " + w; }, *this, who);
    }
    static int count() {
        return platform::Interceptors::run<int()>("SwzBase", "SwzBase::count", [] { return 1; });
    }
};
class SwzDerived : public SwzBase {};
class SwzOther : public platform::Object {};

CV_REGISTER_CLASS(SwzBase, "SwzBase", "NSObject");
CV_REGISTER_CLASS(SwzDerived, "SwzDerived", "SwzBase");
CV_REGISTER_CLASS(SwzOther, "SwzOther", "NSObject");

using Greet = std::string(SwzBase&, const std::string&);

class SwizzleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        declareMethod("SwzBase::greet");
        declareClassMethod("SwzBase::count");
    }
    // The hooks a test installs are taken off again, so a later test (or run) sees the plain operations.
    void TearDown() override {
        for (const auto id : installed) platform::Interceptors::remove(id);
    }
    bool keep(std::optional<platform::Interceptors::Id> id) {
        if (id) installed.push_back(*id);
        return id.has_value();
    }
    std::vector<platform::Interceptors::Id> installed;
};

TEST_F(SwizzleTest, HookWrapsTheInheritedOperationOfTheSubclassOnly) {
    ASSERT_TRUE(keep(swizzleMethodId<Greet>("SwzDerived", "SwzBase::greet",
                                            [](SwzBase& self, const std::string& who, const auto& next) {
                                                return "[" + next(self, who) + "]";
                                            })));
    SwzBase base;
    SwzDerived derived;
    EXPECT_EQ(base.greet("a"), "hello a");
    EXPECT_EQ(derived.greet("b"), "[hello b]");
}

TEST_F(SwizzleTest, MissingOperationsInstallNothing) {
    const platform::Interceptors::Wrapper<Greet> hook = [](SwzBase& self, const std::string& who, const auto& next) {
        return next(self, who);
    };
    EXPECT_FALSE(swizzleMethod<Greet>("SwzOther", "SwzBase::greet", hook));       // not its operation
    EXPECT_FALSE(swizzleMethod<Greet>("SwzBase", "SwzBase::undeclared", hook));
    EXPECT_FALSE(swizzleMethod<Greet>("SwzBase", "greet", hook));
    EXPECT_FALSE(swizzleMethod<Greet>("SwzBase", "SwzBase::greet", nullptr));    // no hook
    EXPECT_FALSE(swizzleMethod<int()>("SwzBase", "SwzBase::count", [](const auto& next) { return next(); }));
}

TEST_F(SwizzleTest, ClassOperations) {
    EXPECT_FALSE(swizzleClassMethod<Greet>("SwzBase", "SwzBase::greet", [](SwzBase& s, const std::string& w,
                                                                            const auto& next) { return next(s, w); }));
    EXPECT_EQ(SwzBase::count(), 1);
    ASSERT_TRUE(
        keep(swizzleClassMethodId<int()>("SwzBase", "SwzBase::count", [](const auto& next) { return next() + 1; })));
    EXPECT_EQ(SwzBase::count(), 2);
}

}  // namespace
