/*
 * Checks that one reset call on the shared state center ends both search and multi-select, using
 * two fakes that write their calls to a common log. The center is a single instance that outlives
 * the test, so what is recorded in it carries over between steps.
 */
#include "shell/base/GeneralStateCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class Selectable : public GeneralStateSelectable {
public:
    explicit Selectable(Log& log) : log_(log) {}
    void removeSelectView() override { log_.push_back("removeSelectView"); }
    void setSelectedState(bool selected) override { log_.push_back(selected ? "select:1" : "select:0"); }

private:
    Log& log_;
};

class SearchBar : public GeneralStateSearchBar {
public:
    explicit SearchBar(Log& log) : log_(log) {}
    void resetState() override { log_.push_back("closeSearch"); }

private:
    Log& log_;
};

TEST(GeneralStateCenter, ResetLeavesBothStatesAndSkipsWhatIsNotRecorded) {
    auto& center = GeneralStateCenter::instance();
    EXPECT_EQ(&center, &GeneralStateCenter::instance());
    center.resetState();   // nothing recorded: nothing to do

    Log log;
    auto selectable = std::make_shared<Selectable>(log);
    auto searchBar = std::make_shared<SearchBar>(log);
    center.setCurSelectable(selectable);
    center.setSearchBar(searchBar);
    center.resetState();
    // The order matters here: the search closes first, then the select view goes, and last the
    // list is told that it is no longer selected.
    EXPECT_EQ(log, (Log{"closeSearch", "removeSelectView", "select:0"}));
    EXPECT_EQ(center.curSelectable(), nullptr);   // the list left multi-select mode
    EXPECT_EQ(center.searchBar(), searchBar);     // the search record stays

    // Records are weak: a screen that went leaves nothing to reset.
    log.clear();
    // Recorded again because the reset above cleared it; the search bar is still recorded. The
    // test then drops the only strong pointers to both.
    center.setCurSelectable(selectable);
    selectable.reset();
    searchBar.reset();
    center.resetState();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(center.curSelectable(), nullptr);
    EXPECT_EQ(center.searchBar(), nullptr);
}

}  // namespace
