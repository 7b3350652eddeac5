/*
 * Checks the shared configuration object, its default values, the texts and images for empty
 * states, and the lookup of resources. The object and the registered class name are state of the
 * whole process, so the first test follows both through a fixed order of calls. The value tests
 * build their own KestoUEDConfig and do not touch that state.
 */
#include <gtest/gtest.h>

#include "kesto/KestoUEDConfig.h"
#include "kesto/KestoUEDControls.h"
#include "kesto/KestoUITools.h"

using platform::Color;

namespace {

// Overrides the normal colour alone, to show that the pressed colour is worked out through the
// virtual call and not from a stored default.
class BlueConfirmConfig : public KestoUEDConfig {
public:
    Color KestoAlertViewBottomPositionConfirmButtonNormalBackgroundColor() override { return Color::rgb(10, 20, 30); }
};

}  // namespace

TEST(KestoUEDConfigTest, InstanceConfigIsOneDefaultObjectForTheProcess) {
    IKestoUEDConfigBehavior& first = KestoUEDConfig::instanceConfig();
    EXPECT_NE(dynamic_cast<KestoUEDConfig*>(&first), nullptr);
    EXPECT_EQ(&KestoUEDConfig::instanceConfig(), &first);
    EXPECT_EQ(KestoUEDConfig::registeredConfigClass(), "KestoUEDConfig");

    // Registering afterwards changes the registered class only, never the shared object.
    KestoUEDControls::registerConfigClass("SomeOtherConfig");
    EXPECT_EQ(KestoUEDConfig::registeredConfigClass(), "SomeOtherConfig");
    EXPECT_EQ(&KestoUEDConfig::instanceConfig(), &first);

    // Unregistering takes effect only when the name matches the registered one; another name
    // changes nothing.
    KestoUEDControls::unRegisterConfigClass("NotTheRegisteredOne");
    EXPECT_EQ(KestoUEDConfig::registeredConfigClass(), "SomeOtherConfig");
    KestoUEDControls::unRegisterConfigClass("SomeOtherConfig");
    EXPECT_EQ(KestoUEDConfig::registeredConfigClass(), "");
    // The call matters as well as the comparison: with no class registered, asking for the
    // instance registers the default name again.
    EXPECT_EQ(&KestoUEDConfig::instanceConfig(), &first);
    EXPECT_EQ(KestoUEDConfig::registeredConfigClass(), "KestoUEDConfig");
}

TEST(KestoUEDConfigTest, DefaultsAndDerivedPressedColour) {
    KestoUEDConfig config;
    EXPECT_EQ(config.KestofontName(), "Helvetica");
    EXPECT_EQ(config.KestoSeparatorColor(), Color::rgb(229, 229, 229));
    EXPECT_EQ(config.KestoMainButtonHighlightBackgroundColor(), Color::rgb(102, 102, 102, 0.8));
    EXPECT_EQ(config.KestoNavigationBarBackImageName(), "KestoBack.png");
    EXPECT_EQ(config.KestoAlertViewBorderWidth(), 1.0);
    EXPECT_EQ(config.KestoAlertViewBottomPositionConfirmButtonHighlightBackgroundColor(), Color::rgb(21, 126, 251, 0.8));

    // Overriding only the normal colour moves the pressed one with it.
    BlueConfirmConfig custom;
    EXPECT_EQ(custom.KestoAlertViewBottomPositionConfirmButtonHighlightBackgroundColor(), Color::rgb(10, 20, 30, 0.8));
}

TEST(KestoUEDConfigTest, EmptyStatesByType) {
    KestoUEDConfig config;
    EXPECT_EQ(config.KestoEmptyStateTextAtType(0), "无联系人");
    EXPECT_EQ(config.KestoEmptyStateImageAtType(0), "KestoEmptyState.bundle/KestoNoContactor.png");
    EXPECT_EQ(config.KestoEmptyStateTextAtType(8), "列表无数据");
    EXPECT_EQ(config.KestoEmptyStateImageAtType(8), "KestoEmptyState.bundle/KestoListNoData.png");
    // Valid types run from 0 to 8. The low 32 bits of 1 << 40 are zero, so a type cut to 32 bits
    // would wrongly give the text for 0.
    for (std::int64_t type : {std::int64_t{9}, std::int64_t{-1}, std::int64_t{1} << 40}) {
        EXPECT_EQ(config.KestoEmptyStateTextAtType(type), "") << type;
        EXPECT_EQ(config.KestoEmptyStateImageAtType(type), "") << type;
    }
}

TEST(KestoUEDConfigTest, ColourImagesAndResources) {
    const platform::Image image = KestoUITools::imageWithColor(Color::rgb(255, 0, 0, 0.5), {3, 2});
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelWidth(), 3);
    EXPECT_EQ(image.pixelHeight(), 2);
    // The last pixel of a 3 by 2 image. Half alpha fits 8 bits only roughly, 128 / 255 = 0.502,
    // hence the tolerance, and red reads as 1, not scaled by alpha.
    const Color pixel = image.pixelColor(2, 1);
    EXPECT_NEAR(pixel.alpha, 0.5, 0.01);
    EXPECT_NEAR(pixel.red, 1, 0.01);

    EXPECT_FALSE(KestoUEDControls::imagePath("NoSuchImage"));
    EXPECT_EQ(KestoUEDControls::resourcesBundleWithName("NoSuchBundle"), nullptr);
    EXPECT_NE(KestoUEDControls::resourcesBundleWithName("KestoAlertView"), nullptr);
}
