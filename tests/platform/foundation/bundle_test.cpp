/*
 * Covers finding resources, reading Info.plist and locating the main bundle. One test reads the
 * checkout's real resources; the others build a small bundle in the sandbox. The main bundle is
 * shared by the process, so a test that moves it must move it back.
 */
#include "platform/foundation/bundle.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "support/sandbox_fixture.h"

using platform::Bundle;
using platform::Dictionary;
using platform::Value;
namespace fs = platform::fs;

namespace {

// Depends on the real Info.plist of the checkout, so changing its identifier, version or server
// address means changing these values too.
TEST(BundleTest, MainBundleIsTheCheckoutsResources) {
    const Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.bundleIdentifier(), "com.cloudvelto.client");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString"), Value("1.0.0"));
    EXPECT_EQ(bundle.infoDictionary().at("Config_Distribution")["ServerUrl"], Value("http://127.0.0.1:8080"));
    EXPECT_EQ(fs::lastComponent(bundle.bundlePath()), "resources");
}

class BundleFolderTest : public SandboxFixture {
protected:
    // Writes Info.plist in binary form, one resource with an extension and one without, which the
    // name lookups tell apart.
    void SetUp() override {
        folder = fs::join(home(), "App.bundle");
        ASSERT_TRUE(fs::createDirectory(folder));
        ASSERT_TRUE(platform::plist::writeFile(fs::join(folder, "Info.plist"),
                                               Value(Dictionary{{"CFBundleIdentifier", "test.bundle"}, {"Switch", true}}),
                                               platform::plist::Format::Binary));
        ASSERT_TRUE(fs::writeAtomically(fs::join(folder, "mediaType.xml"), std::string_view("<types/>")));
        ASSERT_TRUE(fs::writeAtomically(fs::join(folder, "README"), std::string_view("plain")));
    }
    std::string folder;
};

TEST_F(BundleFolderTest, FindsResourcesByNameAndType) {
    const Bundle bundle(folder);
    const std::string expected = fs::join(folder, "mediaType.xml");
    // Name and type may be given apart or as one file name; both lead to the same path. A bare
    // "mediaType" does not find mediaType.xml, so the extension is never guessed.
    EXPECT_EQ(bundle.pathForResource("mediaType", "xml"), expected);
    EXPECT_EQ(bundle.pathForResource("mediaType.xml", ""), expected);
    EXPECT_EQ(bundle.pathForResource("README", ""), fs::join(folder, "README"));
    EXPECT_FALSE(bundle.pathForResource("mediaType", "plist"));
    EXPECT_FALSE(bundle.pathForResource("mediaType", ""));
    EXPECT_FALSE(bundle.pathForResource("", ""));
}

TEST_F(BundleFolderTest, ReadsInfoAndToleratesItsAbsence) {
    EXPECT_EQ(Bundle(folder).bundleIdentifier(), "test.bundle");
    EXPECT_EQ(Bundle(folder).objectForInfoDictionaryKey("Switch"), Value(true));

    // The sandbox home has no Info.plist. That is no error: the dictionary is empty and a missing
    // key reads as a null value.
    const Bundle empty(home());
    EXPECT_TRUE(empty.infoDictionary().empty());
    EXPECT_EQ(empty.bundleIdentifier(), "");
    EXPECT_TRUE(empty.objectForInfoDictionaryKey("CFBundleIdentifier").isNull());
}

TEST_F(BundleFolderTest, MainPathCanBeMovedAndForgetsWhatItRead) {
    // Copied as a string before the move, since it is needed to restore the path at the end.
    const std::string original = Bundle::main().bundlePath();
    // Makes the main bundle read its Info.plist before the move; otherwise the check after
    // setMainPath could not show that the old contents were dropped.
    ASSERT_EQ(Bundle::main().bundleIdentifier(), "com.cloudvelto.client");
    Bundle::setMainPath(folder);
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "test.bundle");
    EXPECT_EQ(Bundle::main().pathForResource("mediaType", "xml"), fs::join(folder, "mediaType.xml"));
    // Later tests in the same process use the main bundle, so the original path goes back, and the
    // last check shows that it is read afresh.
    Bundle::setMainPath(original);
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.cloudvelto.client");
}

// An installed program finds its bundle under its prefix, a build tree's through its link, and a
// program built inside a source tree never reaches the tree's own "resources" by walking up.
TEST_F(BundleFolderTest, MainBundleIsFoundBesideTheExecutableOnly) {
    // Makes a folder that passes for a bundle, a directory with an Info.plist, and reports whether
    // both steps worked.
    const auto bundleIn = [](const std::string& resources) {
        return fs::createDirectory(resources, true) &&
               platform::plist::writeFile(fs::join(resources, "Info.plist"), Value(Dictionary{{"CFBundleIdentifier", "x"}}),
                                          platform::plist::Format::Binary);
    };
    const std::string prefix = fs::join(home(), "opt/cloudvelto");
    ASSERT_TRUE(fs::createDirectory(fs::join(prefix, "bin"), true));
    ASSERT_TRUE(bundleIn(fs::join(prefix, "share/cloudvelto/resources")));
    // From the prefix's bin folder the search goes to share beside it.
    EXPECT_EQ(Bundle::mainPathBeside(fs::join(prefix, "bin")), fs::join(prefix, "share/cloudvelto/resources"));

    const std::string alone = fs::join(home(), "portable");
    ASSERT_TRUE(bundleIn(fs::join(alone, "resources")));
    // Here the resources folder lies directly inside the executable's own folder.
    EXPECT_EQ(Bundle::mainPathBeside(alone), fs::join(alone, "resources"));

    const std::string checkout = fs::join(home(), "checkout");
    ASSERT_TRUE(bundleIn(fs::join(checkout, "resources")));
    ASSERT_TRUE(fs::createDirectory(fs::join(checkout, "build/release/bin"), true));
    // A resources folder does exist three levels up, at the checkout's root, yet it must not be
    // found from build/release/bin.
    EXPECT_EQ(Bundle::mainPathBeside(fs::join(checkout, "build/release/bin")), "");
    EXPECT_EQ(Bundle::mainPathBeside(""), "");
}

}  // namespace
