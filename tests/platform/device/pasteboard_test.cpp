/*
 * Checks that new pasteboard items replace the earlier ones and that a type is looked up across
 * all items, then that MIME tags without a known type get repeatable dynamic identifiers that
 * ignore case.
 */
#include <gtest/gtest.h>

#include "platform/device/pasteboard.h"

TEST(PasteboardTest, ItemsReplaceEverythingAndAnswerByType) {
    auto& board = platform::Pasteboard::general();
    board.setItems({{{"public.text", {'a'}}}, {{"public.text", {'b'}}, {"dyn.x", {'c'}}}});
    EXPECT_EQ(board.numberOfItems(), 2u);
    EXPECT_EQ(board.stringForType("public.text"), "a");   // the first item that has one
    EXPECT_EQ(board.stringForType("dyn.x"), "c");
    EXPECT_EQ(board.stringForType("public.jpeg"), std::nullopt);
    // An item whose one value is empty still counts as an item, and nothing of the two earlier
    // ones remains.
    board.setItems({{{"dyn.y", {}}}});
    EXPECT_EQ(board.numberOfItems(), 1u);
    EXPECT_EQ(board.stringForType("public.text"), std::nullopt);
    board.clear();
    EXPECT_EQ(board.numberOfItems(), 0u);
}

TEST(PasteboardTest, PreferredTypeIdentifierForAnyMIMETag) {
    EXPECT_EQ(platform::preferredTypeIdentifierForMIMEType("image/jpeg"), "public.jpeg");
    const auto name = platform::preferredTypeIdentifierForMIMEType("MttFileName");
    EXPECT_EQ(name, platform::preferredTypeIdentifierForMIMEType("mttfilename"));
    EXPECT_NE(name, platform::preferredTypeIdentifierForMIMEType("MttFileData"));
    EXPECT_EQ(name.rfind("dyn.", 0), 0u);
}
