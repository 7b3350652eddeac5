// The confirm and tip panels: default titles and icon, the layouts, the buttons, the delegate,
// icon addresses, the title height, and one panel at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CmnLib/UIUtil.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "shell/base/IconTitleTipViewController.h"
#include "shell_fixture.h"

using platform::Color;
using platform::Rect;

namespace {

using Confirm = IconTitleConfirmViewController;
using Tip = IconTitleTipViewController;

// Compares pixel bytes, not object identity. Two null images count as different, so a picture that
// failed to load cannot pass for a match.
bool confirmSameImage(const platform::Image& a, const platform::Image& b) {
    return !a.isNull() && !b.isNull() && a.pixels().rgba == b.pixels().rgba;
}

// Writes to the same log as the blocks made by noting(), so the log shows whether the delegate or
// the block ran first. It holds a reference, so the log must outlive it.
class LoggingConfirmDelegate : public IconTitleConfirmViewDelegate {
public:
    explicit LoggingConfirmDelegate(std::vector<std::string>& log) : log_(log) {}
    void cancelIconTitleConfirmView() override { log_.push_back("delegate"); }

private:
    std::vector<std::string>& log_;
};

class ConfirmPanelTest : public shelltest::ShellTest {
protected:
    void TearDown() override {
        // The image support is set on the class, not on a panel, and a test's loader captures its
        // local vector by reference. Left in place, it would write to a dead vector when a later
        // test loads an icon.
        Confirm::setRemoteImageSupport({});
        ShellTest::TearDown();
    }

    // A block noting its name, and whether the panel was already gone.
    Confirm::Block noting(const std::shared_ptr<platform::ui::ViewController>& panel, std::string name) {
        // The panel stores this block, so a strong pointer to the panel in it would be a cycle and
        // neither would be freed. If the panel still has a superview when the block runs, the name
        // gets " while shown" added; a plain "confirm" in the log therefore proves that the panel
        // was removed first.
        return [this, weak = std::weak_ptr(panel), name] {
            const auto shown = weak.lock();
            log.push_back(name + (shown && shown->view()->superview() ? " while shown" : ""));
        };
    }

    std::vector<std::string> log;
};

TEST_F(ConfirmPanelTest, NilTitlesGiveTheDefaultTitlesAndTheSureIcon) {
    const auto panel = Confirm::initWithConfirmType(Confirm::IconTitleConfirmTypeIconTitle, std::nullopt, std::nullopt);
    panel->setMainTitle("确定清除缓存?");
    panel->popFillInView(mainWindow());
    EXPECT_TRUE(ui.findByText("取消"));
    EXPECT_TRUE(ui.findByText("确定"));
    EXPECT_TRUE(ui.findByText("确定清除缓存?"));
    const auto icon = platform::Image::named("icon_sure");
    EXPECT_TRUE(confirmSameImage(panel->iconTitle_imageView->image(), icon));

    // Drawn once faded in: the panel with the sure icon's blue in its image view.
    advanceAndRun(0.25);
    const auto shot = ui.screenshot();
    // A null target view converts to window coordinates, which is what the screenshot is laid out
    // in.
    const auto area = panel->iconTitle_imageView->convertRectToView(panel->iconTitle_imageView->bounds(), nullptr);
    // Samples 6 points in from the left edge at mid height, turned from points into pixels by the
    // scale.
    const auto blue = shot.pixelColor(static_cast<int>((area.minX() + 6) * shot.scale()),
                                      static_cast<int>(area.midY() * shot.scale()));
    // Channels run from 0 to 1, so 59 of 255 is about 0.231; the tolerance of 0.04 is about 10
    // steps of 255.
    EXPECT_NEAR(blue.red, 59 / 255.0, 0.04);
    EXPECT_NEAR(blue.green, 143 / 255.0, 0.04);
    EXPECT_NEAR(blue.blue, 229 / 255.0, 0.04);

    // The other layouts: the sure icon where there is an image view, none in the two-title layout.
    for (const int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        // This initialiser takes no titles, so the cancel title checked at the end of the loop has
        // to come from the defaults.
        const auto other = Confirm::initWithConfirmTypeCancelBlockConfirmBlock(type, {}, {});
        other->setMainTitle("标题");
        other->setSubTitle("副标题");
        other->popFillInView(mainWindow());
        EXPECT_EQ(other->currentContentSubView(), other->layoutViewForType(type));
        EXPECT_EQ(other->currentContentSubView()->superview(), other->contentView);
        EXPECT_EQ(other->subTitleLabelForType(type)->text(), "副标题");
        // Only type 3 may lack an image view: a null one for type 1 or 2 fails in the else branch.
        if (const auto image = other->imageViewForType(type))
            EXPECT_TRUE(confirmSameImage(image->image(), icon));
        else
            EXPECT_EQ(type, 3);
        EXPECT_EQ(other->cancelButton->title(), "取消");
    }
}

TEST_F(ConfirmPanelTest, EachWayOfClosingTellsTheDelegateAndButtonsRunTheirBlocksAfter) {
    const auto delegate = std::make_shared<LoggingConfirmDelegate>(log);
    const auto panel = Confirm::initWithConfirmTypeCancelTitleConfirmTitleCancelBlockConfirmBlock(
        Confirm::IconTitleConfirmTypeTwoTitle, "不了", "注销", {}, {});
    // The blocks are set after construction because noting() needs the finished panel to watch.
    panel->setCancelBlock(noting(panel, "cancel"), noting(panel, "confirm"));
    panel->setDelagate(delegate);
    panel->setMainTitle("确认注销");

    panel->popFillInView(mainWindow());
    ui.tap("注销");
    // The delegate hears of the closing first, then the block runs with the panel already out of
    // its superview.
    EXPECT_EQ(log, (std::vector<std::string>{"delegate", "confirm"}));
    EXPECT_FALSE(ui.findByText("确认注销"));

    log.clear();
    // The same panel can be shown again after it closed, and its blocks and delegate are still
    // set.
    panel->popFillInView(mainWindow());
    ui.tap("不了");
    EXPECT_EQ(log, (std::vector<std::string>{"delegate", "cancel"}));

    // A tap on the mask closes it and runs no block.
    log.clear();
    panel->popFillInView(mainWindow());
    // The point is near the mask's corner, so the tap lands on the mask and not on the panel's
    // content.
    ui.tapAt(*panel->maskView(), {5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"delegate"}));
    EXPECT_FALSE(panel->view()->superview());
}

TEST_F(ConfirmPanelTest, ANewerTipOrConfirmPanelClosesTheShownOneAtOnce) {
    const auto delegate = std::make_shared<LoggingConfirmDelegate>(log);
    const auto first = Confirm::initWithConfirmType(0, std::nullopt, std::nullopt);
    first->setDelagate(delegate);
    first->popFillInView(mainWindow());
    const auto tip = Tip::initWithIconName("icon_sure", "群空间已创建");
    tip->popFillInView(mainWindow());
    EXPECT_FALSE(first->view()->superview());   // no fade-out
    // A panel pushed out by another one tells its delegate just as one closed by the user does.
    EXPECT_EQ(log, (std::vector<std::string>{"delegate"}));
    EXPECT_EQ(tip->view()->superview(), mainWindow());

    const auto second = Confirm::initWithConfirmType(3, "否", "是");
    second->popFillInView(mainWindow());
    // The rule holds in the other direction too: a confirm panel closes a shown tip, as both kinds
    // share one current place.
    EXPECT_FALSE(tip->view()->superview());
    EXPECT_TRUE(ui.findByText("是"));
    EXPECT_EQ(PopViewManager::instance().getCurrentPopConfirm(), second);
}

TEST_F(ConfirmPanelTest, AnIconAddressLoadsIntoTheImageViewOfItsLayout) {
    // One call of the loader with its arguments. The view pointer is only compared with the
    // panel's image view and owns nothing.
    struct Load {
        platform::ui::ImageView* view;
        std::string url, cacheUrl;
        bool showLoading;
    };
    std::vector<Load> loads;
    // This loader records the request and never delivers a picture, so any change in the image
    // view is the panel's own work.
    Confirm::setRemoteImageSupport(
        {.makeImageView = nullptr,
         .loadImage = [&](platform::ui::ImageView& view, const std::string& url, const std::string& cacheUrl,
                          bool showLoading) { loads.push_back({&view, url, cacheUrl, showLoading}); }});

    // Before the view loads the address waits; the load of the view starts it.
    const auto panel = Confirm::initWithConfirmType(Confirm::IconTitleConfirmTypeIconTwoTitle, {}, {});
    panel->setIconURL("http://127.0.0.1/head.png");
    EXPECT_TRUE(loads.empty());
    panel->popFillInView(mainWindow());
    // Stops the test here if nothing was loaded, since the next lines index the vector.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].view, panel->iconTwoTitle_imageView.get());
    EXPECT_EQ(loads[0].url, "http://127.0.0.1/head.png");
    EXPECT_EQ(loads[0].cacheUrl, loads[0].url);
    EXPECT_TRUE(loads[0].showLoading);
    EXPECT_TRUE(panel->currentIcon().isNull());

    // A picture replaces the address; a new address clears the shown picture and loads.
    const auto picture = platform::Image::fromColor(Color::rgb(255, 0, 0), {60, 60});
    // Picture and address exclude each other: while the address was set the current icon was null,
    // and setting the picture empties the address.
    panel->setIcon(picture);
    EXPECT_TRUE(panel->currentIconUrl().empty());
    EXPECT_TRUE(confirmSameImage(panel->iconTwoTitle_imageView->image(), picture));
    panel->setIconURL("http://127.0.0.1/other.png");
    EXPECT_TRUE(panel->iconTwoTitle_imageView->image().isNull());
    // The view is loaded by now, so the setter itself starts the second load without another
    // showing.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].url, "http://127.0.0.1/other.png");
}

TEST_F(ConfirmPanelTest, ALongMainTitleGrowsToTwoLinesAtMost) {
    const auto panel = Confirm::initWithConfirmType(0, std::nullopt, std::nullopt);
    panel->loadViewIfNeeded();
    const auto label = panel->iconTitle_titleLabel;
    // The title's height as the loaded layout gives it, hence the load before this read. It is the
    // unit for the limit: a height of 20 would allow up to 2 * 20 + 1 = 41.
    const double reference = panel->oriTileFrame_iconTitle.size.height;
    panel->setMainTitle("清除缓存");
    panel->popFillInView(mainWindow());
    const double oneLine = label->frame().size.height;
    // The label gets the measured text height plus one point, measured at the label's own width
    // and within twice the reference height.
    EXPECT_EQ(oneLine, sizeForIOS7WithFont("清除缓存", label->font(), {label->frame().size.width, 2 * reference}).height + 1);

    // Three runs of 40 wide letters need more than one line, and the spaces give places to break;
    // the limit then has to hold the height down.
    panel->setMainTitle(std::string(40, 'w') + " " + std::string(40, 'w') + " " + std::string(40, 'w'));
    panel->popFillInView(mainWindow());
    EXPECT_GT(label->frame().size.height, oneLine);
    EXPECT_LE(label->frame().size.height, 2 * reference + 1);
}

TEST_F(ConfirmPanelTest, TheTipPanelShowsItsTextsAndTheButtonClosesItBeforeTheCallback) {
    const auto tip = Tip::initWithIconName("icon_sure", "名称不可用");
    tip->setSureBtnCallback(noting(tip, "sure"));
    tip->popFillInView(mainWindow());
    EXPECT_TRUE(ui.findByText("名称不可用"));
    EXPECT_EQ(tip->sureBtn->title(), "知道了");
    EXPECT_EQ(tip->tipLabel->textColor(), Color::rgb(59, 143, 229));
    EXPECT_TRUE(confirmSameImage(tip->iconView->image(), platform::Image::named("icon_sure")));

    tip->setSureBtnTitle("好的");   // after the first showing: no effect
    // The tap looks the button up by its old title, so it also shows that the late title change
    // was ignored.
    ui.tap("知道了");
    // The plain name, without " while shown", means that the panel had left its superview before
    // the callback ran.
    EXPECT_EQ(log, (std::vector<std::string>{"sure"}));
    EXPECT_FALSE(tip->view()->superview());

    const auto titled = Tip::initWithIconName("icon_sure", "已保存");
    // Set before the first showing, the title does reach the button.
    titled->setSureBtnTitle("好的");
    titled->popFillInView(mainWindow());
    EXPECT_TRUE(ui.findByText("好的"));
}

}  // namespace
