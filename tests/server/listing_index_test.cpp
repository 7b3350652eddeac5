// A folder's pages read through the store's indexes come out as the whole sorted listing cut into
// pages, whatever the order, direction, kind, media type and page size.
#include "server/cloud_listing.h"
#include "server/store.h"
#include "support/sandbox_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills one folder with eight files and three subfolders, then pages through it in two ways for
// each combination of options. emu::childPage asks the store for one page, while emu::select
// orders the full child list once and emu::page cuts the same page from it. idsOf reduces both
// results to their ids, so membership and order are what the comparisons see.
std::vector<emu::Id> idsOf(const std::vector<emu::Entry>& entries) {
    std::vector<emu::Id> ids;
    for (const auto& entry : entries) ids.push_back(entry.id);
    return ids;
}

TEST(ListingIndexTest, PagesMatchTheSortedListingInEveryOrder) {
    TemporarySandbox sandbox;
    emu::Store store(sandbox.home() + "/data");
    emu::User user;
    user.loginName = "pager";
    const emu::Id id = store.addUser(user, "secret-1", 1000);
    const emu::Id folder = store.addFolder(id, -11, "Big", 1000);
    // Names that differ only in case, equal sizes and equal times, so that the id decides ties.
    const char* names[] = {"b.jpg", "A.txt", "a.mp3", "Zed.png", "c.jpg", "B.txt", "m.jpg", "x.doc"};
    // Sizes repeat while no two bodies are equal: i = 0 and i = 6 both give 6 bytes, and i = 2, 3
    // and 5 give 8. Times run from 2000 to 2003 and each falls on two files, such as i = 1 and i =
    // 5.
    for (int i = 0; i < 8; ++i)
        store.addFile(id, folder, names[i], std::string(static_cast<std::size_t>(1 + i % 3), 'x') + names[i], false,
                      2000 + i % 4);
    // "sub" and "beta" share the time 1500, so folders have a tie to settle too.
    store.addFolder(id, folder, "sub", 1500);
    store.addFolder(id, folder, "Alpha", 1700);
    store.addFolder(id, folder, "beta", 1500);

    for (const char* orderBy : {"", "filename", "filesize", "lastOpTime"})
        for (const bool descending : {false, true})
            for (const emu::Kind kind : {emu::Kind::all, emu::Kind::files, emu::Kind::folders})
                for (const int mediaType : {0, 1})
                    for (const std::int64_t pageSize : {0, 1, 2, 3, 4, 20}) {
                        emu::Listing listing;
                        listing.kind = kind;
                        listing.mediaType = mediaType;
                        listing.orderBy = orderBy;
                        listing.descending = descending;
                        const auto expected = emu::select(store.children(id, folder), listing);
                        std::vector<emu::Entry> paged;
                        listing.pageSize = pageSize;
                        // Eleven entries at page size 1 fill eleven pages, and the empty twelfth
                        // ends the loop, so 13 is enough for each size.
                        for (listing.pageNum = 1; listing.pageNum <= 13; ++listing.pageNum) {
                            // Starts at a value no listing size can equal, so a count left unset
                            // fails the check below.
                            std::int64_t count = -1;
                            const auto page = emu::childPage(store, id, folder, listing, count);
                            EXPECT_EQ(idsOf(page), idsOf(emu::page(expected, listing)))
                                << orderBy << " " << descending << " " << pageSize << " page " << listing.pageNum;
                            EXPECT_EQ(count, static_cast<std::int64_t>(expected.size()));
                            paged.insert(paged.end(), page.begin(), page.end());
                            // Page size 0 has to give the whole listing at once, since the loop
                            // stops after that page and the joined ids must still match.
                            if (pageSize == 0 || page.empty()) break;
                        }
                        EXPECT_EQ(idsOf(paged), idsOf(expected)) << orderBy << " " << descending << " " << pageSize;
                    }
}

}  // namespace
