/*
 * Checks the file operation objects and the table that gives each operation type its label and
 * toolbar image names. The first test builds operations through the FileOper factories and
 * compares them. The other two look types up in the shared CloudFileOperResourceManager instance,
 * which they only read, so the tests can run in any order. A lookup gives an empty result for an
 * unknown type and has to be tested before it is used.
 */
#include <gtest/gtest.h>

#include "files/FileOper.h"

namespace {

// Two operations of type 3 with different states hash alike yet compare unequal, so an equal hash
// does not mean the same operation.
TEST(FileOperTest, HashIsTheTypeButEqualityIsIdentity) {
    const auto first = FileOper::FileOperWithType(3);
    const auto second = FileOper::FileOperWithTypeAndState(3, FileOper::kDisabled);
    EXPECT_EQ(first->hash(), second->hash());
    EXPECT_NE(first, second);
    EXPECT_EQ(first->operState(), FileOper::kEnabled);
    EXPECT_EQ(second->operState(), FileOper::kDisabled);
}

TEST(FileOperTest, ResourceTable) {
    const auto& manager = CloudFileOperResourceManager::instance();
    struct Case {
        std::uint64_t type;
        const char* name;
        // An empty optional means that the type has no image for that state, as with the disabled
        // image of type 6.
        std::optional<std::string> normal, disabled, highlighted;
    };
    const Case cases[] = {
        {1, "分享", "op_tool_share_nor", "op_tool_share_dis", "op_tool_share_hi"},
        {6, "心标", "op_tool_star_nor", std::nullopt, "op_tool_star_hi"},
        {7, "取消心标", "scanPhotoHearted", "scanPhotoHearted_click", std::nullopt},
        {14, "新建群", std::nullopt, std::nullopt, std::nullopt},
        {25, "还原", "reduction", "reduction_Sel", "reduction_Sel"},
        {101, "删除", "op_tool_removeTrans_nor", "op_tool_removeTrans_dis", std::nullopt},
        {999, "更多", "op_tool_more_nor", "op_tool_more_dis", "op_tool_more_hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto resource = manager.fileOperRersourceForType(c.type);
        ASSERT_TRUE(resource);
        EXPECT_EQ(resource->opName, c.name);
        EXPECT_EQ(resource->opToolNormalImage, c.normal);
        EXPECT_EQ(resource->opToolDisableImage, c.disabled);
        EXPECT_EQ(resource->opToolHighlightImage, c.highlighted);
    }
    // Type numbers have gaps: 25 is in the table while 24 is not.
    for (const std::uint64_t missing : {0u, 24u, 31u, 100u, 104u})
        EXPECT_FALSE(manager.fileOperRersourceForType(missing)) << missing;
}

TEST(FileOperTest, SaveToDeviceTypesLookAlikeAndDeleteTypesShareTheName) {
    const auto& manager = CloudFileOperResourceManager::instance();
    const auto twelve = manager.fileOperRersourceForType(12);
    const auto twentySix = manager.fileOperRersourceForType(26);
    EXPECT_EQ(twelve->opName, twentySix->opName);
    EXPECT_EQ(twelve->opToolNormalImage, twentySix->opToolNormalImage);
    EXPECT_EQ(twelve->opToolHighlightImage, twentySix->opToolHighlightImage);
    const auto three = manager.fileOperRersourceForType(3);
    const auto removeTransfer = manager.fileOperRersourceForType(101);
    EXPECT_EQ(three->opName, removeTransfer->opName);
    // Types 3 and 101 share a label but not an image, so a label cannot identify a type.
    EXPECT_NE(three->opToolNormalImage, removeTransfer->opToolNormalImage);
    EXPECT_EQ(manager.operResourceMap().size(), 33u);
}

}  // namespace
