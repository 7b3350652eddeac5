// Level wrappers on the controller life cycle: the class registry's own operations, the level a
// platform call and a superclass call run at, and the receiver-scoped wrappers untouched by
// superclass calls. Also: no override in the app's sources calls its superclass's life-cycle
// operation directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/object.h"
#include "platform/ui/view_controller.h"
#include "ui_fixture.h"

using platform::ClassRegistry;
using platform::Interceptors;
using platform::ui::ViewController;

namespace {

std::vector<std::string>* levelLog = nullptr;

void note(const std::string& text) {
    if (levelLog) levelLog->push_back(text);
}

class LevelBase : public ViewController {
public:
    void viewDidLoad() override { callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); }); }
    void viewWillAppear(bool animated) override {
        note("base body");
        callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    }
};

class LevelSub : public LevelBase {
public:
    void viewWillAppear(bool animated) override {
        note("sub body");
        callSuper(typeid(LevelBase), "viewWillAppear", [&](bool a) { LevelBase::viewWillAppear(a); }, animated);
    }
};

class LevelPlain : public LevelBase {};

// Not registered: a superclass call through it has no level.
class LevelHelper : public ViewController {
public:
    void viewDidAppear(bool animated) override { note("helper body"); }
};

class LevelHelped : public LevelHelper {
public:
    void viewDidAppear(bool animated) override {
        callSuper(typeid(LevelHelper), "viewDidAppear", [&](bool a) { LevelHelper::viewDidAppear(a); }, animated);
    }
};

CV_REGISTER_CLASS(LevelBase, "LevelBase", "UIViewController");
CV_REGISTER_CLASS(LevelSub, "LevelSub", "LevelBase");
CV_REGISTER_CLASS(LevelPlain, "LevelPlain", "LevelBase");
CV_REGISTER_CLASS(LevelHelped, "LevelHelped", "UIViewController");

using Appear = void(ViewController&, bool);

class LevelWrappersTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        levelLog = &log_;
    }
    void TearDown() override {
        for (const auto id : ids_) Interceptors::remove(id);
        levelLog = nullptr;
        UiTest::TearDown();
    }

    void wrap(const std::string& className, Interceptors::Scope scope, const std::string& label,
              const std::string& operation = "UIViewController::viewWillAppear") {
        ids_.push_back(Interceptors::install<Appear>(className, operation, scope,
                                                     [label](ViewController& self, bool a, const auto& next) {
                                                         note(label + " in");
                                                         next(self, a);
                                                         note(label + " out");
                                                     }));
    }

    static void appear(ViewController& controller) {
        controller.beginAppearanceTransition(true, false);
        controller.endAppearanceTransition();
    }

    std::vector<std::string> log_;
    std::vector<Interceptors::Id> ids_;
};

TEST(ClassRegistryOwnOperationsTest, EachClassOwnsJustTheBodiesItDeclaresAndTheAppImageIsTagged) {
    const auto& classes = ClassRegistry::instance();
    EXPECT_EQ(classes.ownOperations("LevelBase"), (std::vector<std::string>{"viewDidLoad", "viewWillAppear"}));
    EXPECT_EQ(classes.ownOperations("LevelSub"), (std::vector<std::string>{"viewWillAppear"}));
    EXPECT_TRUE(classes.ownOperations("LevelPlain").empty());
    EXPECT_EQ(classes.ownOperations("UIViewController").size(), ViewController::lifeCycleOperations().size());
    EXPECT_TRUE(classes.ownOperations("NoSuchClass").empty());

    const auto app = classes.classesOfApp();
    EXPECT_NE(std::find(app.begin(), app.end(), "LevelSub"), app.end());
    EXPECT_EQ(std::find(app.begin(), app.end(), "UIViewController"), app.end());
    EXPECT_TRUE(classes.isAppClass("LevelBase"));
    EXPECT_FALSE(classes.isAppClass("UINavigationController"));

    EXPECT_EQ(Interceptors::levelOf("LevelPlain", "UIViewController::viewWillAppear"), "LevelBase");
    EXPECT_EQ(Interceptors::levelOf("LevelSub", "UIViewController::viewWillAppear"), "LevelSub");
    EXPECT_EQ(Interceptors::levelOf("LevelSub", "UIViewController::viewDidAppear"), "UIViewController");
}

TEST_F(LevelWrappersTest, EachLevelRunsItsOwnWrappersAroundItsOwnBody) {
    using Scope = Interceptors::Scope;
    for (const std::string level : {"UIViewController", "LevelBase", "LevelSub"}) wrap(level, Scope::Level, level);

    const auto sub = std::make_shared<LevelSub>();
    appear(*sub);
    EXPECT_EQ(log_, (std::vector<std::string>{"LevelSub in", "sub body", "LevelBase in", "base body",
                                              "UIViewController in", "UIViewController out", "LevelBase out",
                                              "LevelSub out"}));

    // A class without an override is called at its superclass's level.
    log_.clear();
    const auto plain = std::make_shared<LevelPlain>();
    appear(*plain);
    EXPECT_EQ(log_, (std::vector<std::string>{"LevelBase in", "base body", "UIViewController in",
                                              "UIViewController out", "LevelBase out"}));
}

TEST_F(LevelWrappersTest, ReceiverWrappersRunOncePerPlatformCallAndNeverForASuperclassCall) {
    using Scope = Interceptors::Scope;
    wrap("LevelBase", Scope::ClassAndSubclasses, "family");
    wrap("LevelSub", Scope::ExactClass, "exact");
    wrap("LevelBase", Scope::ExactClass, "base exact");
    wrap("LevelBase", Scope::Level, "base level");

    const auto sub = std::make_shared<LevelSub>();
    appear(*sub);
    // Receiver wrappers outside, the level's own around its body; "base exact" matches no receiver.
    EXPECT_EQ(log_, (std::vector<std::string>{"exact in", "family in", "sub body", "base level in", "base body",
                                              "base level out", "family out", "exact out"}));
}

TEST_F(LevelWrappersTest, ASuperclassUnknownToTheRegistryRunsItsBodyWithoutWrappers) {
    wrap("LevelHelped", Interceptors::Scope::Level, "helped", "UIViewController::viewDidAppear");
    wrap("UIViewController", Interceptors::Scope::Level, "root", "UIViewController::viewDidAppear");
    const auto helped = std::make_shared<LevelHelped>();
    appear(*helped);
    EXPECT_EQ(log_, (std::vector<std::string>{"helped in", "helper body", "helped out"}));
}

// The repository root, found upwards from the working directory (the build folder).
std::filesystem::path repositoryRoot() {
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "scripts" / "check_layers.py") && std::filesystem::exists(dir / "src"))
            return dir;
        if (dir == dir.parent_path()) break;
    }
    return {};
}

TEST(SuperclassCallsTest, NoOverrideCallsItsSuperclassLifeCycleOperationDirectly) {
    const auto root = repositoryRoot();
    ASSERT_FALSE(root.empty()) << "repository not found above " << std::filesystem::current_path();
    const std::regex call(
        R"((^|[^\w&:])([A-Za-z_]\w*(<[^;()]*>)?)::(viewDidLoad|viewWillAppear|viewDidAppear|viewWillDisappear|viewDidDisappear|viewWillLayoutSubviews|viewDidLayoutSubviews)\s*\()");
    const std::regex definition(R"(^\s*(template\s*<[^>]*>\s*)?(inline\s+)?void\s+[\w:<>, ]+::\w+\s*\()");
    std::vector<std::string> direct;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.find("::view") == std::string::npos || line.find("callSuper(") != std::string::npos) continue;
            if (std::regex_search(line, definition)) continue;
            if (std::regex_search(line, call))
                direct.push_back(std::filesystem::relative(entry.path(), root).string() + ":" + std::to_string(number) +
                                 ": " + line);
        }
    }
    EXPECT_GT(files, 100u);
    std::string listing;
    for (const auto& d : direct) listing += d + "\n";
    EXPECT_TRUE(direct.empty()) << direct.size() << " direct superclass calls:\n" << listing;
}

}  // namespace
