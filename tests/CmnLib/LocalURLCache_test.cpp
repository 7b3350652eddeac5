#include "CmnLib/LocalURLCache.h"

#include <gtest/gtest.h>

#include "CmnLib/CmnFunc.h"
#include "CmnLib/DataAdditions.h"
#include "platform/foundation/file_manager.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = platform::fs;

platform::Data payload(std::string_view text) { return platform::Data(text.begin(), text.end()); }

class LocalURLCacheTest : public SandboxFixture {
protected:
    // The shared cache keeps the directory of its first use; point it at this test's sandbox.
    void SetUp() override { cache.initCache(); }

    LocalURLCache& cache = LocalURLCache::sharedLocalURLCache();
    const std::string url = "http://host/icon.png?size=small";
};

TEST_F(LocalURLCacheTest, OneInstanceWithItsDirectoryInTheCaches) {
    EXPECT_EQ(&LocalURLCache::sharedLocalURLCache(), &cache);
    EXPECT_EQ(cache.dataPath(), fs::join(CmnFunc::getCachesDirectory(), "URLCache"));
    EXPECT_TRUE(fs::isDirectory(cache.dataPath()));
}

TEST_F(LocalURLCacheTest, FilesAreNamedByTheMD5OfTheAddress) {
    EXPECT_EQ(cache.cachedFileWithURL(url), fs::join(cache.dataPath(), *stringFromMD5(url)));
    EXPECT_NE(cache.cachedFileWithURL(url), cache.cachedFileWithURL("http://host/icon.png?size=large"));
    EXPECT_EQ(cache.cachedFileWithURL(""), "");
}

TEST_F(LocalURLCacheTest, TheFirstStoredBytesStay) {
    EXPECT_EQ(cache.cachedDataWithURL(url), std::nullopt);
    cache.cacheDataWithURL(payload("first"), url);
    cache.cacheDataWithURL(payload("second"), url);
    EXPECT_EQ(cache.cachedDataWithURL(url), payload("first"));
    EXPECT_EQ(fs::contentsOfDirectory(cache.dataPath()).size(), 1u);   // no temporary file left

    cache.removeCache(url);
    EXPECT_EQ(cache.cachedDataWithURL(url), std::nullopt);
    cache.cacheDataWithURL(payload("second"), url);
    EXPECT_EQ(cache.cachedDataWithURL(url), payload("second"));
}

TEST_F(LocalURLCacheTest, AddressesDifferingInAQueryAreTwoEntries) {
    cache.cacheDataWithURL(payload("small"), url);
    cache.cacheDataWithURL(payload("large"), "http://host/icon.png?size=large");
    EXPECT_EQ(cache.cachedDataWithURL(url), payload("small"));
    EXPECT_EQ(cache.cachedDataWithURL("http://host/icon.png?size=large"), payload("large"));
}

TEST_F(LocalURLCacheTest, NamedEntriesStayInsideTheDirectory) {
    cache.cacheDataWithURLWithMD5(payload("named"), url, "0123abcd");
    EXPECT_EQ(fs::readFile(cache.cachedFileWithURLWithMD5(url, "0123abcd")), payload("named"));
    for (const char* name : {"../escaped", "..", "a/b", ""}) {
        EXPECT_EQ(cache.cachedFileWithURLWithMD5(url, name), "") << name;
        cache.cacheDataWithURLWithMD5(payload("x"), url, name);
    }
    EXPECT_FALSE(fs::exists(fs::join(CmnFunc::getCachesDirectory(), "escaped")));
    EXPECT_EQ(fs::contentsOfDirectory(cache.dataPath()), std::vector<std::string>{"0123abcd"});
}

TEST_F(LocalURLCacheTest, AnUnreadableEntryIsDropped) {
    ASSERT_TRUE(fs::createDirectory(cache.cachedFileWithURL(url)));   // in place of a file
    EXPECT_EQ(cache.cachedDataWithURL(url), std::nullopt);
    EXPECT_FALSE(fs::exists(cache.cachedFileWithURL(url)));
    cache.cacheDataWithURL(payload("fresh"), url);
    EXPECT_EQ(cache.cachedDataWithURL(url), payload("fresh"));
}

TEST_F(LocalURLCacheTest, ClearCacheEmptiesTheDirectory) {
    cache.cacheDataWithURL(payload("x"), url);
    cache.clearCache();
    EXPECT_TRUE(fs::isDirectory(cache.dataPath()));
    EXPECT_TRUE(fs::contentsOfDirectory(cache.dataPath()).empty());
}

TEST_F(LocalURLCacheTest, ClearCacheOfAMissingDirectoryDoesNotCreateIt) {
    ASSERT_TRUE(fs::removeItem(cache.dataPath()));
    cache.clearCache();
    EXPECT_FALSE(fs::exists(cache.dataPath()));
    cache.cacheDataWithURL(payload("x"), url);   // fails silently
    EXPECT_EQ(cache.cachedDataWithURL(url), std::nullopt);
    cache.initCache();
    cache.cacheDataWithURL(payload("x"), url);
    EXPECT_EQ(cache.cachedDataWithURL(url), payload("x"));
}

}  // namespace
