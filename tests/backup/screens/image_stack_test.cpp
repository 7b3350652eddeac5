// The photo card stack driven through the UI driver: card geometry, drags that snap back or swipe
// the card away, pulling a card in from the left, the prompt, and the tap preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../backup_reminder_fixture.h"
#include "backup/screens/ImageStackView.h"
#include "platform/kits/photo_browser_photo.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "viewers/SimplePhotoBrowser.h"

namespace {

class StackPhotos : public ImageStackViewDataSource, public ImageStackViewDelegate {
public:
    explicit StackPhotos(int count, std::int64_t maxCards = 3) : maxCards(maxCards) {
        for (int i = 0; i < count; ++i)
            photos.push_back(StackImage::stackImageWithImage(
                platform::Image::fromColor(platform::Color{0.1 * i, 0.5, 0.5, 1}, {40.0 + i, 30})));
    }
    std::int64_t numberOfStacksInImageStackView(ImageStackView&) override { return maxCards; }
    std::vector<std::shared_ptr<StackImage>> imagesSourceForImageStackView(ImageStackView&) override { return photos; }
    bool implementsImagesWillAdd() const override { return true; }
    std::vector<std::shared_ptr<StackImage>> imagesWillAddToImageStackView(ImageStackView&) override { return pullable; }

    void imageStackViewDidRemovedTopImage(ImageStackView&, const std::shared_ptr<StackImage>& image,
                                          std::int64_t direction) override {
        removed.emplace_back(image, direction);
        photos.erase(std::remove(photos.begin(), photos.end(), image), photos.end());
    }
    void imageStackViewDidAddedImageToTop(ImageStackView&, const std::shared_ptr<StackImage>& image) override {
        added.push_back(image);
        photos.insert(photos.begin(), image);
        pullable.clear();
    }

    std::int64_t maxCards;
    std::vector<std::shared_ptr<StackImage>> photos, pullable, added;
    std::vector<std::pair<std::shared_ptr<StackImage>, std::int64_t>> removed;
};

class ImageStackTest : public backup_reminder_fixture::ReminderTest {
protected:
    void SetUp() override {
        ReminderTest::SetUp();
        photos = std::make_shared<StackPhotos>(10);
        stack = ImageStackView::make(platform::Rect(0, 100, 320, 400));
        stack->setDataSource(photos);
        stack->setDelegate(photos);
        stack->stackMoveBlock = [this](std::int64_t direction, double scale) { moves.emplace_back(direction, scale); };
        stage_->window->addSubview(stack);
        stack->reloadData();
    }
    void TearDown() override {
        stack->removeFromSuperview();
        stack.reset();
        ReminderTest::TearDown();
    }

    std::shared_ptr<StackPhotos> photos;
    std::shared_ptr<ImageStackView> stack;
    std::vector<std::pair<std::int64_t, double>> moves;
};

TEST_F(ImageStackTest, ZeroContainerBecomesASquareAndCardsStepUpBySevenPoints) {
    EXPECT_EQ(stack->stackContainerSize(), (platform::Size{288, 288}));
    const auto& cards = stack->stackViews();
    ASSERT_EQ(cards.size(), 3u);
    const double cy = 200;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i]->bounds().width(), 288 - 7.0 * static_cast<double>(i));
        EXPECT_EQ(cards[i]->bounds().height(), 288 - 7.0 * static_cast<double>(i));
        EXPECT_EQ(cards[i]->center(), (platform::Point{160, cy - 7.0 * static_cast<double>(i)}));
        EXPECT_EQ(cards[i]->stackImage(), photos->photos[i]);
    }
    // The top card lies in front of the others.
    const auto& subviews = stack->subviews();
    const auto at = [&](const std::shared_ptr<StackView>& card) {
        return std::find(subviews.begin(), subviews.end(), card) - subviews.begin();
    };
    EXPECT_GT(at(cards[0]), at(cards[1]));
    EXPECT_GT(at(cards[1]), at(cards[2]));
    EXPECT_TRUE(stage_->ui.screenshot());
    stack->setFrame(platform::Rect(0, 100, 320, 500));
    EXPECT_EQ(stack->stackContainerSize(), (platform::Size{288, 288}));   // kept once computed
}

TEST_F(ImageStackTest, AShortDragSnapsBackAndALongerOneSwipesTheCardAway) {
    const auto top = stack->getTopStackView();
    ui.drag(*top, {0, -60});
    EXPECT_TRUE(photos->removed.empty());
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), (std::pair<std::int64_t, double>{ImageStackView::Up, 1.0}));
    ui.advance(0.25);
    EXPECT_EQ(top->center(), (platform::Point{160, 200}));
    EXPECT_EQ(stack->movingType, ImageStackView::Idle);
    EXPECT_EQ(stack->moveDirection, ImageStackView::None);

    ui.drag(*top, {0, -70});
    ASSERT_EQ(photos->removed.size(), 1u);
    EXPECT_EQ(photos->removed[0].second, ImageStackView::Up);
    ui.advance(0.25);
    // The swiped card went to the back with the next photo; the others moved up a place.
    const auto& cards = stack->stackViews();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards.back(), top);
    EXPECT_EQ(top->stackImage(), photos->photos[2]);
    EXPECT_EQ(cards[0]->center(), (platform::Point{160, 200}));
    EXPECT_EQ(cards[0]->bounds().width(), 288);
    EXPECT_EQ(top->alpha(), 1.0);
}

TEST_F(ImageStackTest, DraggingFarShrinksTheCardAndShowsThePromptOfTheDirection) {
    struct Case {
        platform::Point drag;
        std::int64_t direction;
        const char* title;
    };
    for (const Case& c : {Case{{-200, 10}, ImageStackView::Left, "稍后处理"}, Case{{0, 200}, ImageStackView::Down, "删除"}}) {
        SCOPED_TRACE(c.title);
        moves.clear();
        photos->removed.clear();
        ui.drag(*stack->getTopStackView(), c.drag);
        ASSERT_EQ(photos->removed.size(), 1u);
        EXPECT_EQ(photos->removed[0].second, c.direction);
        ASSERT_FALSE(moves.empty());
        // 0.3 × 288 / 200 = 0.432 is below 0.55: the last scale reported stays above it.
        EXPECT_GT(moves.back().second, 0.55);
        EXPECT_LT(moves.back().second, 1.0);
        ui.advance(0.3);
    }
    const auto card = std::make_shared<StackView>(platform::Rect(0, 0, 100, 100));
    card->setShowImage("backupBackground", 0.4, "备份");
    EXPECT_EQ(card->operatLab()->text(), "备份");
    EXPECT_FALSE(card->operatLab()->isHidden());
    card->setShowImage("backupBackground", 0, "备份");
    EXPECT_TRUE(card->operatLab()->isHidden());
    EXPECT_TRUE(card->operatLab()->text().empty());
}

TEST_F(ImageStackTest, WithRightMovesDisabledARightwardDragPullsACardInFromTheLeft) {
    stack->disableMoveDirection = ImageStackView::Right;
    photos->pullable = {StackImage::stackImageWithImage(platform::Image::fromColor(platform::Color::white(), {20, 20}))};
    const auto top = stack->getTopStackView();
    ui.drag(*top, {300, 0}, 1.0);
    ui.advance(0.6);
    ASSERT_EQ(photos->added.size(), 1u);
    EXPECT_EQ(stack->getTopStackView()->stackImage(), photos->added[0]);
    EXPECT_EQ(stack->stackViews().size(), 3u);   // the bottom card was reused
    EXPECT_FALSE(stack->rightMoveAddingStack);
    EXPECT_TRUE(photos->removed.empty());

    // Released before it reaches the slot: it fades and nothing is added.
    photos->pullable = {StackImage::stackImageWithImage(platform::Image::fromColor(platform::Color::black(), {20, 20}))};
    ui.drag(*stack->getTopStackView(), {14, 0});
    ui.advance(0.6);
    EXPECT_EQ(photos->added.size(), 1u);
    EXPECT_FALSE(stack->rightMoveAddingStack);
}

TEST_F(ImageStackTest, ATapPreviewsTheTopPhotoInTheBrowser) {
    // On the strip of the last card that shows above the others.
    ui.tapAt(*stack->stackViews()[2], {137, 1.5});
    ASSERT_TRUE(stack->photoBrowser);
    EXPECT_FALSE(stack->isUserInteractionEnabled());
    ui.advance(0.4);
    EXPECT_TRUE(stack->isUserInteractionEnabled());
    EXPECT_TRUE(stack->photoBrowser->view()->window());
    EXPECT_EQ(stack->numberOfPhotosInPhotoBrowser(*stack->photoBrowser), 10u);
    EXPECT_TRUE(stack->photoBrowserPhotoAtIndex(*stack->photoBrowser, 0)->image().isSame(photos->photos[0]->displayImage()));
}

}  // namespace
