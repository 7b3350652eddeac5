// Pages appended to the file lists cost the page alone: the rows and the names laid out for their
// heights are those of the new records only, and the heights stay what a layout of each name gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CmnLib/UIUtil.h"
#include "files/browser/CloudFileItem.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/browser_test_support.h"
#include "platform/graphics/font.h"

namespace browsertest {
namespace {

CAFileList pageOf(std::int64_t first, std::int64_t count) {
    CAFileList records;
    for (std::int64_t id = first; id < first + count; ++id)
        records.push_back(filelisttest::record(id, "IMG_" + std::to_string(id) + ".jpg", true));
    return records;
}

CAFileList joined(CAFileList head, const CAFileList& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The root list shows the private-space entry first; the whole list the store hands over after each
// page keeps the entry and the rows already built, so a page builds its own rows and no others.
TEST_F(BrowserTest, TheRootListBuildsOnlyTheRowsOfEachNewPage) {
    const auto screen = FileListWorkerViewController::initLoadFolder(nullptr, 0);
    screen->view();
    CAFileList list = pageOf(1, 30);
    screen->processLoadFolderResponse(list, nullptr, false);
    const auto worker = screen->cloudFileListWorker();
    ASSERT_NE(worker, nullptr);
    const auto entry = screen->dataListSource.front();
    for (int pageNo = 2; pageNo <= 4; ++pageNo) {
        SCOPED_TRACE(pageNo);
        const auto old = worker->currentListWokerData()->sectionDataList.at(0)->itemDataList;
        list = joined(list, pageOf(pageNo * 100, 30));
        screen->processLoadFolderResponse(list, nullptr, true);
        ASSERT_EQ(screen->dataListSource.size(), list.size() + 1);
        EXPECT_EQ(screen->dataListSource.front(), entry);
        EXPECT_TRUE(std::equal(list.begin(), list.end(), screen->dataListSource.begin() + 1));
        EXPECT_EQ(screen->allFileList, screen->dataListSource);
        EXPECT_EQ(worker->sourceList(), screen->dataListSource);
        const auto& now = worker->currentListWokerData()->sectionDataList.at(0)->itemDataList;
        ASSERT_EQ(now.size(), list.size() + 1);
        EXPECT_TRUE(std::equal(old.begin(), old.end(), now.begin()));
        EXPECT_EQ(screen->dataTableView()->numberOfRowsInSection(0), static_cast<std::int64_t>(now.size()));
    }
    // A refreshed first page from the server (new record objects) replaces every row after the entry.
    const CAFileList fresh = pageOf(1, 30);
    screen->processLoadFolderResponse(fresh, nullptr, false);
    ASSERT_EQ(screen->dataListSource.size(), 31u);
    EXPECT_EQ(screen->dataListSource.front(), entry);
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), screen->dataListSource.begin() + 1));
    EXPECT_EQ(screen->allFileList, screen->dataListSource);
    const auto& rows = worker->currentListWokerData()->sectionDataList.at(0)->itemDataList;
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(std::static_pointer_cast<CloudFileItemData>(rows[1])->itemWorkerData->fileInf, fresh.front());
}

// The browser's row heights, looked up again and after a further page, equal what a layout of each
// name gives: names on one line, near the width, wrapping, CJK and outside the quick measure.
class BrowserHeightsTest : public BrowserTest {
protected:
    void checkHeights(bool tablet) {
        const std::vector<std::string> names = {
            "a.txt", "IMG_0001.jpg", "Report of the year 2026 final.docx", std::string(18, 'm'), std::string(19, 'm'),
            std::string(120, 'm'), "年度报告最终版本二零二六年十二月.docx", "résumé.pdf", "🙂 smile.png", ""};
        CAFileList list;
        for (std::size_t i = 0; i < names.size(); ++i) list.push_back(filelisttest::record(static_cast<std::int64_t>(i) + 1, names[i], true));
        const auto screen = show(500);
        postList(500, 0, list);
        const auto font = platform::Font::named("Helvetica", tablet ? 16 : 15);
        const double width = tablet ? 134 : 160, limit = tablet ? 20 : 21;
        auto& table = *screen->myTableView;
        const auto expectHeights = [&] {
            for (std::size_t i = 0; i < names.size(); ++i) {
                SCOPED_TRACE(names[i]);
                const double measured = sizeForIOS7WithFont(names[i], font, {width, font.lineHeight() * 3}).height;
                const double expected = 60 + (measured > limit ? std::floor(measured - limit) : 0);
                EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, platform::ui::IndexPath::forRow(static_cast<std::int64_t>(i) + 1, 0)),
                          expected);
                EXPECT_EQ(table.rectForRowAtIndexPath(platform::ui::IndexPath::forRow(static_cast<std::int64_t>(i) + 1, 0)).size.height,
                          expected);
            }
        };
        expectHeights();
        const std::size_t measured = screen->measuredNameCount();
        // The store hands over the whole list with a page of thirty more: only their names are laid out.
        postList(500, 0, joined(list, pageOf(1000, 30)));
        ui.advance(0);
        EXPECT_EQ(screen->measuredNameCount(), measured + 30);
        expectHeights();
    }
};

TEST_F(BrowserHeightsTest, PhoneRowsKeepTheirHeightsAndANewPageLaysOutOnlyItsNames) { checkHeights(false); }

class TabletBrowserHeightsTest : public BrowserHeightsTest {
protected:
    const char* device() const override { return "tablet"; }
};

TEST_F(TabletBrowserHeightsTest, TabletRowsKeepTheirHeightsAndANewPageLaysOutOnlyItsNames) { checkHeights(true); }

}  // namespace
}  // namespace browsertest
