// The search bar's icon and text offset: the text starts after the icon plus the offset, and the
// icon is drawn at the start of the field.
#include <gtest/gtest.h>

#include "platform/graphics/image.h"
#include "platform/ui/driver.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/text_field.h"
#include "test_views.h"
#include "ui_fixture.h"

namespace {

using platform::Color;
using platform::Image;
using platform::ui::SearchBar;

class SearchBarIconTest : public uitest::UiTest {
protected:
    platform::ui::UIDriver ui;
};

TEST_F(SearchBarIconTest, TheTextStartsAfterTheIconAndTheOffset) {
    const auto window = showWindow();
    auto bar = uitest::addSubview<SearchBar>(*window, {0, 100, 320, SearchBar::kHeight});
    bar->layoutIfNeeded();
    const auto field = bar->textField();
    const double plainStart = field->textRectForBounds(field->bounds()).minX();
    EXPECT_EQ(field->leftView(), nullptr);

    bar->setSearchTextPositionAdjustment({5, 0});
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->searchTextPositionAdjustment().x, 5);
    EXPECT_DOUBLE_EQ(field->textRectForBounds(field->bounds()).minX(), plainStart + 5);

    const auto icon = Image::fromColor(Color::rgb(255, 0, 0), {14, 14});
    bar->setSearchIconImage(icon);
    bar->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(field->textRectForBounds(field->bounds()).minX(), plainStart + 19);

    // The icon is drawn at the start of the field, centred on its height.
    const auto shot = ui.screenshot();
    const auto start = field->convertPointToView({plainStart + 3, field->bounds().height() / 2}, nullptr);
    EXPECT_TRUE(uitest::near(uitest::colorAt(shot, start), Color::rgb(255, 0, 0)));
}

}  // namespace
