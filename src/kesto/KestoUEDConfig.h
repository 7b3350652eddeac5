// The kit's configuration: every colour, the font family, image names, the alert border width and
// the empty-state texts and images that the kit's controls read when they are built or restyled.
// An application substitutes its own configuration by deriving from KestoUEDConfig, registering
// the class by name and doing so before the first instanceConfig() call. Interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/object.h"
#include "platform/graphics/color.h"

// What a control may ask of a configuration, whichever class supplies it. Every method but the
// destructor is pure virtual, so a new one must also be implemented in KestoUEDConfig, or that
// class turns abstract and can no longer be made as the fallback. Substitutes that derive from
// KestoUEDConfig then inherit the new default. The methods are not const, so callers need the
// non-const reference that instanceConfig() returns. Results come back by value, so a caller holds
// its own copy and does not see later changes.
class IKestoUEDConfigBehavior {
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~IKestoUEDConfigBehavior() = default;

    virtual std::string KestofontName() = 0;
    virtual platform::Color KestoSeparatorColor() = 0;
    virtual platform::Color KestoBadgeTextColor() = 0;
    virtual platform::Color KestoBadgeBackgroundColor() = 0;
    virtual platform::Color KestoBorderLineNormalColor() = 0;
    virtual platform::Color KestoBorderLineSelectedColor() = 0;
    // Main, second and helper buttons each have the same three methods: text, normal background
    // and highlighted background. The text has no highlight colour of its own, so it has to stay
    // readable on both backgrounds.
    virtual platform::Color KestoMainButtonTextColor() = 0;
    virtual platform::Color KestoMainButtonNormalBackgroundColor() = 0;
    virtual platform::Color KestoMainButtonHighlightBackgroundColor() = 0;
    virtual platform::Color KestoSecondButtonTextColor() = 0;
    virtual platform::Color KestoSecondButtonNormalBackgroundColor() = 0;
    virtual platform::Color KestoSecondButtonHighlightBackgroundColor() = 0;
    virtual platform::Color KestoHelperButtonTextColor() = 0;
    virtual platform::Color KestoHelperButtonNormalBackgroundColor() = 0;
    virtual platform::Color KestoHelperButtonHighlightBackgroundColor() = 0;
    // Select buttons differ from the other kinds: the text has a normal and a selected colour, and
    // the separator has a colour for the selected state only.
    virtual platform::Color KestoSelectButtonNormalTextColor() = 0;
    virtual platform::Color KestoSelectButtonSelectedTextColor() = 0;
    virtual platform::Color KestoSelectButtonSelectedSeparatorColor() = 0;
    virtual platform::Color KestoSelectButtonNormalBackgroundColor() = 0;
    virtual platform::Color KestoSelectButtonHighlightBackgroundColor() = 0;
    // One pair for the disabled state, with no variant per kind of button.
    virtual platform::Color KestoDisabledButtonTextColor() = 0;
    virtual platform::Color KestoDisabledButtonBackgroundColor() = 0;
    virtual platform::Color KestoNavigationBarTitleColor() = 0;
    virtual std::string KestoNavigationBarBackImageName() = 0;
    virtual platform::Color KestoNavigationBarBackTextNormalColor() = 0;
    virtual platform::Color KestoNavigationBarLeftTextNormalColor() = 0;
    virtual platform::Color KestoNavigationBarLeftTextHighlightColor() = 0;
    virtual platform::Color KestoNavigationBarRightTextNormalColor() = 0;
    virtual platform::Color KestoNavigationBarRightTextHighlightColor() = 0;
    virtual std::string KestoAnnouncementCloseImageName() = 0;
    // Twelve methods cover the alert's buttons: bottom or centre position, confirm or cancel, and
    // for each of these the text, normal background and highlighted background. A substitute that
    // restyles one position leaves the other as it was.
    virtual platform::Color KestoAlertViewBottomPositionConfirmButtonTextColor() = 0;
    virtual platform::Color KestoAlertViewBottomPositionConfirmButtonNormalBackgroundColor() = 0;
    virtual platform::Color KestoAlertViewBottomPositionConfirmButtonHighlightBackgroundColor() = 0;
    virtual platform::Color KestoAlertViewBottomPositionCancelButtonTextColor() = 0;
    virtual platform::Color KestoAlertViewBottomPositionCancelButtonNormalBackgroundColor() = 0;
    virtual platform::Color KestoAlertViewBottomPositionCancelButtonHighlightBackgroundColor() = 0;
    virtual platform::Color KestoAlertViewCenterPositionConfirmButtonTextColor() = 0;
    virtual platform::Color KestoAlertViewCenterPositionConfirmButtonNormalBackgroundColor() = 0;
    virtual platform::Color KestoAlertViewCenterPositionConfirmButtonHighlightBackgroundColor() = 0;
    virtual platform::Color KestoAlertViewCenterPositionCancelButtonTextColor() = 0;
    virtual platform::Color KestoAlertViewCenterPositionCancelButtonNormalBackgroundColor() = 0;
    virtual platform::Color KestoAlertViewCenterPositionCancelButtonHighlightBackgroundColor() = 0;
    // Border width and border colours do not depend on the position; the colours differ only
    // between confirm and cancel.
    virtual double KestoAlertViewBorderWidth() = 0;
    virtual platform::Color KestoAlertViewConfirmButtonBorderColor() = 0;
    virtual platform::Color KestoAlertViewCancelButtonBorderColor() = 0;
    virtual platform::Color KestoNoteTextColor() = 0;
    virtual platform::Color KestoNormalTextColor() = 0;
    virtual platform::Color KestoAlertTextColor() = 0;
    virtual std::string KestoNoteAlertViewMiddleImageName() = 0;
    virtual std::string KestoSearchBarSearchIcon() = 0;
    // Empty for a type outside the known empty states.
    virtual std::string KestoEmptyStateImageAtType(std::int64_t type) = 0;
    // Takes the same type numbers as the image method. A substitute that adds or reorders types
    // should override both, or a text will appear with another state's image.
    virtual std::string KestoEmptyStateTextAtType(std::int64_t type) = 0;
};

// The default configuration and the base for substitutes, which override just the values they
// change. Both bases are needed: platform::Object is what makes it a class of the registry, and
// the interface is what the created object is cast to before use. It has no data members, so each
// instance gives the same answers and it does not matter whether the registry or the fallback made
// it.
class KestoUEDConfig : public platform::Object, public IKestoUEDConfigBehavior {
public:
    // Serves both as the name in the class registration and as the default in instanceConfig(), so
    // the two cannot drift apart.
    static constexpr std::string_view kClassName = "KestoUEDConfig";

    // The shared configuration: made from the registered class on the first call, then the very
    // same object for the life of the process. A registered class that is not registered with
    // platform::ClassRegistry as creatable or that is no configuration gives a KestoUEDConfig.
    static IKestoUEDConfigBehavior& instanceConfig();
    // `className` is a name of platform::ClassRegistry; it replaces any earlier registration.
    static void registerConfigClass(std::string_view className);
    // Clears the registration when `className` is the registered class.
    static void unRegisterConfigClass(std::string_view className);
    // The registered class name; empty before the first instanceConfig() and after unregistering.
    static std::string registeredConfigClass();

    std::string KestofontName() override;
    platform::Color KestoSeparatorColor() override;
    platform::Color KestoBadgeTextColor() override;
    platform::Color KestoBadgeBackgroundColor() override;
    platform::Color KestoBorderLineNormalColor() override;
    platform::Color KestoBorderLineSelectedColor() override;
    // Main and helper buttons return equal defaults, white text on (102, 102, 102), but through
    // separate methods: overriding the main button's colours leaves the helper button grey.
    platform::Color KestoMainButtonTextColor() override;
    platform::Color KestoMainButtonNormalBackgroundColor() override;
    platform::Color KestoMainButtonHighlightBackgroundColor() override;
    platform::Color KestoSecondButtonTextColor() override;
    platform::Color KestoSecondButtonNormalBackgroundColor() override;
    platform::Color KestoSecondButtonHighlightBackgroundColor() override;
    platform::Color KestoHelperButtonTextColor() override;
    platform::Color KestoHelperButtonNormalBackgroundColor() override;
    platform::Color KestoHelperButtonHighlightBackgroundColor() override;
    platform::Color KestoSelectButtonNormalTextColor() override;
    platform::Color KestoSelectButtonSelectedTextColor() override;
    platform::Color KestoSelectButtonSelectedSeparatorColor() override;
    // Normal and highlighted backgrounds are both white by default, so pressing shows no change of
    // background; selection shows in the text and separator colours.
    platform::Color KestoSelectButtonNormalBackgroundColor() override;
    platform::Color KestoSelectButtonHighlightBackgroundColor() override;
    platform::Color KestoDisabledButtonTextColor() override;
    platform::Color KestoDisabledButtonBackgroundColor() override;
    platform::Color KestoNavigationBarTitleColor() override;
    std::string KestoNavigationBarBackImageName() override;
    platform::Color KestoNavigationBarBackTextNormalColor() override;
    platform::Color KestoNavigationBarLeftTextNormalColor() override;
    platform::Color KestoNavigationBarLeftTextHighlightColor() override;
    platform::Color KestoNavigationBarRightTextNormalColor() override;
    platform::Color KestoNavigationBarRightTextHighlightColor() override;
    std::string KestoAnnouncementCloseImageName() override;
    // By default only this button is filled: white text on (21, 126, 251). The bottom cancel
    // button and both centre buttons share (0, 133, 211) text on white, with black at alpha 0.2 as
    // the highlight.
    platform::Color KestoAlertViewBottomPositionConfirmButtonTextColor() override;
    platform::Color KestoAlertViewBottomPositionConfirmButtonNormalBackgroundColor() override;
    // The normal colour of this same object at alpha 0.8.
    platform::Color KestoAlertViewBottomPositionConfirmButtonHighlightBackgroundColor() override;
    platform::Color KestoAlertViewBottomPositionCancelButtonTextColor() override;
    platform::Color KestoAlertViewBottomPositionCancelButtonNormalBackgroundColor() override;
    platform::Color KestoAlertViewBottomPositionCancelButtonHighlightBackgroundColor() override;
    platform::Color KestoAlertViewCenterPositionConfirmButtonTextColor() override;
    platform::Color KestoAlertViewCenterPositionConfirmButtonNormalBackgroundColor() override;
    platform::Color KestoAlertViewCenterPositionConfirmButtonHighlightBackgroundColor() override;
    platform::Color KestoAlertViewCenterPositionCancelButtonTextColor() override;
    platform::Color KestoAlertViewCenterPositionCancelButtonNormalBackgroundColor() override;
    platform::Color KestoAlertViewCenterPositionCancelButtonHighlightBackgroundColor() override;
    double KestoAlertViewBorderWidth() override;
    platform::Color KestoAlertViewConfirmButtonBorderColor() override;
    platform::Color KestoAlertViewCancelButtonBorderColor() override;
    platform::Color KestoNoteTextColor() override;
    // Returns the same blue as the bottom confirm button's background, but as a separate constant,
    // so overriding one leaves the other.
    platform::Color KestoNormalTextColor() override;
    platform::Color KestoAlertTextColor() override;
    std::string KestoNoteAlertViewMiddleImageName() override;
    std::string KestoSearchBarSearchIcon() override;
    // The default table knows types 0 to 8. An override can handle its own types and pass the rest
    // on to this version.
    std::string KestoEmptyStateImageAtType(std::int64_t type) override;
    std::string KestoEmptyStateTextAtType(std::int64_t type) override;
};
