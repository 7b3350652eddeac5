/*
 * Checks how wrappers installed around a named operation are chosen, ordered and removed. An
 * operation such as echo() hands its class name, operation name, body and arguments to
 * Interceptors::run, which calls the matching wrappers from the outside in, each getting a next
 * that leads on towards the body. Wrappers and bodies write to the receiver's trace, so one vector
 * shows the order of a whole call. Installs are made through static calls and outlast the object
 * they act on, so the fixture keeps their ids and removes them after each test.
 */
#include "platform/foundation/interceptors.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/object.h"

using platform::Interceptors;

namespace {

struct IcBase : platform::Object {
    std::vector<std::string> trace;
    // A hookable operation: returns the text it was given, marked by the body.
    std::string echo(const std::string& text) {
        // The class name is the receiver's own while the operation name stays fixed, which is how
        // a wrapper for IcDerived can hook an operation written in IcBase. The signature given
        // here must match the one a wrapper was installed with, or that wrapper is skipped.
        return Interceptors::run<std::string(IcBase&, const std::string&)>(
            className(), "IcBase::echo",
            [](IcBase& self, const std::string& t) {
                self.trace.push_back("body");
                return "<" + t + ">";
            },
            *this, text);
    }
    void touch() {
        Interceptors::run<void(IcBase&)>(className(), "IcBase::touch",
                                         [](IcBase& self) { self.trace.push_back("touched"); }, *this);
    }
};
struct IcDerived : IcBase {};
struct IcOther : IcBase {};   // registered beside IcBase, not under it

CV_REGISTER_CLASS(IcBase, "IcBase", "NSObject");
CV_REGISTER_CLASS(IcDerived, "IcDerived", "IcBase");
CV_REGISTER_CLASS(IcOther, "IcOther", "NSObject");

using EchoSignature = std::string(IcBase&, const std::string&);
using EchoNext = Interceptors::Next<EchoSignature>;

class InterceptorsTest : public ::testing::Test {
protected:
    // Runs after a failed assertion as well, so no kept wrapper reaches the next test. An id that
    // a test has already removed is removed again here.
    void TearDown() override {
        for (auto id : installed_) Interceptors::remove(id);
    }
    // A wrapper that notes itself before and after the rest of the chain.
    Interceptors::Id tag(const std::string& className, const std::string& label,
                         Interceptors::Scope scope = Interceptors::Scope::ClassAndSubclasses) {
        return keep(Interceptors::install<EchoSignature>(
            className, "IcBase::echo", scope, [label](IcBase& self, const std::string& text, const EchoNext& next) {
                self.trace.push_back(label + "+");
                auto result = next(self, text);
                self.trace.push_back(label + "-");
                return result;
            }));
    }
    // A wrapper installed without tag() has to pass through here, or it stays installed for later
    // tests.
    Interceptors::Id keep(Interceptors::Id id) {
        installed_.push_back(id);
        return id;
    }

private:
    std::vector<Interceptors::Id> installed_;
};

}  // namespace

TEST_F(InterceptorsTest, WithoutWrappersTheBodyRuns) {
    IcDerived object;
    EXPECT_EQ(object.echo("a"), "<a>");
    EXPECT_EQ(object.trace, std::vector<std::string>{"body"});
}

TEST_F(InterceptorsTest, ScopeChoosesTheReceivers) {
    tag("IcBase", "family");
    tag("IcBase", "exact", Interceptors::Scope::ExactClass);
    tag("IcDerived", "derived");
    struct Case {
        IcBase* object;
        std::vector<std::string> trace;
    };
    IcBase base;
    IcDerived derived;
    IcOther other;
    // The latest matching install is outermost, whatever its scope: for base, "exact" came after
    // "family" and wraps it. The derived object skips "exact", as its class is not IcBase itself,
    // and the other object matches nothing.
    const std::vector<Case> cases = {
        {&base, {"exact+", "family+", "body", "family-", "exact-"}},
        {&derived, {"derived+", "family+", "body", "family-", "derived-"}},
        {&other, {"body"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.object->echo("x"), "<x>") << c.object->className();
        EXPECT_EQ(c.object->trace, c.trace) << c.object->className();
    }
}

TEST_F(InterceptorsTest, LaterInstallsWrapEarlierOnesAndRemovalUnwraps) {
    tag("IcBase", "first");
    const auto second = tag("IcBase", "second");
    IcBase object;
    object.echo("x");
    EXPECT_EQ(object.trace, (std::vector<std::string>{"second+", "first+", "body", "first-", "second-"}));

    Interceptors::remove(second);
    object.trace.clear();
    object.echo("x");
    EXPECT_EQ(object.trace, (std::vector<std::string>{"first+", "body", "first-"}));
}

TEST_F(InterceptorsTest, WrapperMayChangeArgumentsAndResultOrSkipTheBody) {
    keep(Interceptors::install<EchoSignature>(
        "IcBase", "IcBase::echo", Interceptors::Scope::ClassAndSubclasses,
        [](IcBase& self, const std::string& text, const EchoNext& next) -> std::string {
            // Returning without next leaves the body out, so the trace gets "body" from the first
            // call only. There "a" goes on as "a!", the body makes "<a!>", and the wrapper appends
            // "?".
            if (text == "blocked") return "refused";
            return next(self, text + "!") + "?";
        }));
    IcBase object;
    EXPECT_EQ(object.echo("a"), "<a!>?");
    EXPECT_EQ(object.echo("blocked"), "refused");
    EXPECT_EQ(object.trace, std::vector<std::string>{"body"});
}

TEST_F(InterceptorsTest, WrapperOfAnotherSignatureIsPassedOver) {
    // Class and operation match, but this signature lacks the text argument, so the wrapper is
    // left out and the chain goes on with the others.
    keep(Interceptors::install<std::string(IcBase&)>("IcBase", "IcBase::echo", Interceptors::Scope::ClassAndSubclasses,
                                                     [](IcBase&, const Interceptors::Next<std::string(IcBase&)>&) {
                                                         return std::string("wrong");
                                                     }));
    tag("IcBase", "right");
    IcBase object;
    EXPECT_EQ(object.echo("a"), "<a>");
    EXPECT_EQ(object.trace, (std::vector<std::string>{"right+", "body", "right-"}));
}

TEST_F(InterceptorsTest, OperationsAreHookedApart) {
    tag("IcBase", "echo");
    IcBase object;
    object.touch();
    EXPECT_EQ(object.trace, std::vector<std::string>{"touched"});
}

TEST_F(InterceptorsTest, NextMayBeCalledLaterFromAnotherThread) {
    Interceptors::Next<void(IcBase&)> later;
    keep(Interceptors::install<void(IcBase&)>("IcBase", "IcBase::touch", Interceptors::Scope::ClassAndSubclasses,
                                              [&](IcBase& self, const Interceptors::Next<void(IcBase&)>& next) {
                                                  self.trace.push_back("deferred");
                                                  // The copy of next outlives the wrapper's call:
                                                  // touch() returns with the body not yet run, and
                                                  // calling the copy runs the rest of the chain.
                                                  later = next;
                                              }));
    IcBase object;
    object.touch();
    EXPECT_EQ(object.trace, std::vector<std::string>{"deferred"});
    // Joining before the trace is read keeps the two threads from using the vector at the same
    // time.
    std::thread([&] { later(object); }).join();
    EXPECT_EQ(object.trace, (std::vector<std::string>{"deferred", "touched"}));
}
