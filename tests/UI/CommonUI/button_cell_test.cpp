#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/CommonUI/BaseListController/ButtonViewCell.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "window_test_support.h"

using platform::ui::Nib;

namespace {

using ButtonCellTest = commonuitest::WindowTest;

TEST_F(ButtonCellTest, DataNamesItsCellDescriptionWithTheButtonCellAsDefault) {
    struct Case {
        std::string stored;
        std::string expected;
    };
    for (const Case& c : {Case{"", "ButtonViewCell"}, Case{"AlbumDeleteCell", "AlbumDeleteCell"}}) {
        ButtonViewCellData data;
        data.nibIdentify = c.stored;
        const ListBaseData& row = data;
        EXPECT_EQ(row.getNibIdentify(), c.expected);
    }
    EXPECT_TRUE(Nib::exists("ButtonViewCell"));
}

TEST_F(ButtonCellTest, ButtonIsStyledTitledAndRunsTheBlockOfItsCurrentDataOnly) {
    const auto cell = Nib::instantiate<ButtonViewCell>("ButtonViewCell");
    const auto& button = *cell->actBtn;
    EXPECT_EQ(button.autoresizingMask(), platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleTopMargin);
    EXPECT_DOUBLE_EQ(button.layer()->borderWidth(), 0.5);
    EXPECT_EQ(button.layer()->borderColor(), platform::Color::rgb(59, 143, 229));
    EXPECT_DOUBLE_EQ(button.layer()->cornerRadius(), 3);
    EXPECT_TRUE(button.clipsToBounds());

    cell->setFrame({0, 100, 320, 60});
    window->addSubview(cell);
    int clicks = 0;
    const platform::ui::Button* clicked = nullptr;
    ButtonViewCellData data;
    data.btnTitle = "退出群组";
    data.btnBgImageName = "sizeButtonOK";
    data.btnBgColor = platform::Color::rgb(255, 0, 0);
    data.btnClickBlock = [&](platform::ui::Button& sender) {
        ++clicks;
        clicked = &sender;
    };
    cell->setButtonViewCellData(data);
    EXPECT_TRUE(button.backgroundImage().isNull());   // the data's look is not applied
    ui.tap("退出群组");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, cell->actBtn.get());

    // Reused for a row without a block: a tap does nothing.
    cell->prepareForReuse();
    EXPECT_FALSE(static_cast<bool>(cell->actBlock));
    ButtonViewCellData silent;
    silent.btnTitle = "删除相册";
    cell->setButtonViewCellData(silent);
    ui.tap("删除相册");
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonCellTest, ImageTextCellHasItsOutlets) {
    const auto cell = Nib::instantiate<AsyImgTextCell>("AsyImgTextCell");
    ASSERT_NE(cell->asyImgView, nullptr);
    ASSERT_NE(cell->describeText, nullptr);
    EXPECT_EQ(cell->asyImgView->superview(), cell->contentView());
    EXPECT_EQ(cell->reuseIdentifier(), "AsyImgTextCell");
}

}  // namespace
