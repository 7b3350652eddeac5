/*
 * Supplies the kit's default look and decides which configuration object the controls share. One
 * process-wide string holds the registered class name, and registering or unregistering only edits
 * that string. The first instanceConfig() turns the name into an object and keeps it in a static,
 * so a name registered later no longer changes what the controls read. The look itself is
 * constants, apart from one derived highlight colour and the two empty-state lookups, which share
 * one table.
 */
#include "kesto/KestoUEDConfig.h"

#include <array>
#include <memory>

#include "platform/foundation/object.h"

using platform::Color;

// Enters the class in the registry under kClassName, the name instanceConfig() falls back on when
// none is registered.
CV_REGISTER_CLASS(KestoUEDConfig, std::string(KestoUEDConfig::kClassName), "NSObject");

namespace {

// The one slot for the registered name, returned by reference so that all callers edit the same
// string. It is created on first use, so a registration from another file's static initialiser
// finds it ready, and it is never deleted.
std::string& registeredClass() {
    static auto* name = new std::string;
    return *name;
}

struct EmptyState {
    const char* text;
    const char* image;
};

// A row's index is its empty-state type: type 0 gives 无联系人 with KestoNoContactor.png, type 3 gives
// 点击重试 with KestoTapToRetry.png. Moving a row or inserting one in the middle renumbers the types
// for callers.
constexpr std::array<EmptyState, 9> kEmptyStates{{
    {"无联系人", "KestoEmptyState.bundle/KestoNoContactor.png"},
    {"无网络", "KestoEmptyState.bundle/KestoNoNetwork.png"},
    {"无消息", "KestoEmptyState.bundle/KestoNoMessage.png"},
    {"点击重试", "KestoEmptyState.bundle/KestoTapToRetry.png"},
    {"无应用", "KestoEmptyState.bundle/KestoNoApp.png"},
    {"不能获取位置", "KestoEmptyState.bundle/KestoCannotGetLocation.png"},
    {"无任务", "KestoEmptyState.bundle/KestoNoTask.png"},
    {"通用状态", "KestoEmptyState.bundle/KestoGeneralState.png"},
    {"列表无数据", "KestoEmptyState.bundle/KestoListNoData.png"},
}};

// Both ends are checked before the cast to an unsigned index: 8 gives the last row, while -1 and 9
// give nullptr.
const EmptyState* emptyState(std::int64_t type) {
    return type >= 0 && type < std::int64_t(kEmptyStates.size()) ? &kEmptyStates[std::size_t(type)] : nullptr;
}

std::shared_ptr<IKestoUEDConfigBehavior> makeConfig(std::string_view className) {
    // The cast gives null both when nothing was created and when the object does not implement the
    // interface, so one test covers both and the result is never null.
    auto made = std::dynamic_pointer_cast<IKestoUEDConfigBehavior>(platform::ClassRegistry::instance().create(className));
    if (!made) made = std::make_shared<KestoUEDConfig>();
    return made;
}

}  // namespace

// The name is filled in on every call, not only the first. After registering "MyConfig", calling
// this, unregistering and calling this again, registeredConfigClass() reports "KestoUEDConfig"
// while the returned object is still the one made for "MyConfig". A substitute's constructor must
// not call this method: re-entering the static's initialisation is undefined behaviour.
IKestoUEDConfigBehavior& KestoUEDConfig::instanceConfig() {
    std::string& name = registeredClass();
    if (name.empty()) name = kClassName;
    // Never released: controls keep reading it until the process ends.
    static auto* shared = new std::shared_ptr<IKestoUEDConfigBehavior>(makeConfig(name));
    return **shared;
}

// Copies the name, so the caller's characters need not outlive the call. The name is not checked
// here; a wrong one shows only as the fallback in makeConfig().
void KestoUEDConfig::registerConfigClass(std::string_view className) { registeredClass() = className; }

void KestoUEDConfig::unRegisterConfigClass(std::string_view className) {
    // Once "Second" has replaced "First", unregistering "First" leaves "Second" in place.
    if (registeredClass() == className) registeredClass().clear();
}

std::string KestoUEDConfig::registeredConfigClass() { return registeredClass(); }

std::string KestoUEDConfig::KestofontName() { return "Helvetica"; }
Color KestoUEDConfig::KestoSeparatorColor() { return Color::rgb(229, 229, 229); }
Color KestoUEDConfig::KestoBadgeTextColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoBadgeBackgroundColor() { return Color::rgb(237, 28, 36); }
Color KestoUEDConfig::KestoBorderLineNormalColor() { return Color::rgb(200, 200, 202); }
Color KestoUEDConfig::KestoBorderLineSelectedColor() { return Color::rgb(237, 28, 36); }
Color KestoUEDConfig::KestoMainButtonTextColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoMainButtonNormalBackgroundColor() { return Color::rgb(102, 102, 102); }
// Repeats the normal grey's numbers instead of calling its method, so changing one does not change
// the other. At alpha 0.8 over white the grey comes out at about 133 (102 × 0.8 + 255 × 0.2).
Color KestoUEDConfig::KestoMainButtonHighlightBackgroundColor() { return Color::rgb(102, 102, 102, 0.8); }
Color KestoUEDConfig::KestoSecondButtonTextColor() { return Color::rgb(0, 0, 0); }
Color KestoUEDConfig::KestoSecondButtonNormalBackgroundColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoSecondButtonHighlightBackgroundColor() { return Color::rgb(0, 0, 0, 0.2); }
Color KestoUEDConfig::KestoHelperButtonTextColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoHelperButtonNormalBackgroundColor() { return Color::rgb(102, 102, 102); }
Color KestoUEDConfig::KestoHelperButtonHighlightBackgroundColor() { return Color::rgb(102, 102, 102, 0.8); }
Color KestoUEDConfig::KestoSelectButtonNormalTextColor() { return Color::rgb(204, 204, 204); }
Color KestoUEDConfig::KestoSelectButtonSelectedTextColor() { return Color::rgb(255, 0, 0); }
Color KestoUEDConfig::KestoSelectButtonSelectedSeparatorColor() { return Color::rgb(255, 0, 0); }
Color KestoUEDConfig::KestoSelectButtonNormalBackgroundColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoSelectButtonHighlightBackgroundColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoDisabledButtonTextColor() { return Color::rgb(188, 188, 188); }
Color KestoUEDConfig::KestoDisabledButtonBackgroundColor() { return Color::rgb(238, 238, 238); }
Color KestoUEDConfig::KestoNavigationBarTitleColor() { return Color::rgb(0, 0, 0); }
std::string KestoUEDConfig::KestoNavigationBarBackImageName() { return "KestoBack.png"; }
Color KestoUEDConfig::KestoNavigationBarBackTextNormalColor() { return Color::rgb(255, 0, 0); }
Color KestoUEDConfig::KestoNavigationBarLeftTextNormalColor() { return Color::rgb(51, 51, 51); }
Color KestoUEDConfig::KestoNavigationBarLeftTextHighlightColor() { return Color::rgb(204, 204, 204); }
Color KestoUEDConfig::KestoNavigationBarRightTextNormalColor() { return Color::rgb(255, 0, 0); }
Color KestoUEDConfig::KestoNavigationBarRightTextHighlightColor() { return Color::rgb(170, 0, 0); }
std::string KestoUEDConfig::KestoAnnouncementCloseImageName() { return "KestoAnnouncement.bundle/KestoAnnounceClose.png"; }
Color KestoUEDConfig::KestoAlertViewBottomPositionConfirmButtonTextColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoAlertViewBottomPositionConfirmButtonNormalBackgroundColor() { return Color::rgb(21, 126, 251); }
// Goes through the virtual method, so a subclass that overrides only the normal colour gets a
// matching highlight: (200, 0, 0) there gives (200, 0, 0) at alpha 0.8 here.
Color KestoUEDConfig::KestoAlertViewBottomPositionConfirmButtonHighlightBackgroundColor() {
    return KestoAlertViewBottomPositionConfirmButtonNormalBackgroundColor().withAlpha(0.8);
}
Color KestoUEDConfig::KestoAlertViewBottomPositionCancelButtonTextColor() { return Color::rgb(0, 133, 211); }
Color KestoUEDConfig::KestoAlertViewBottomPositionCancelButtonNormalBackgroundColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoAlertViewBottomPositionCancelButtonHighlightBackgroundColor() { return Color::rgb(0, 0, 0, 0.2); }
Color KestoUEDConfig::KestoAlertViewCenterPositionConfirmButtonTextColor() { return Color::rgb(0, 133, 211); }
Color KestoUEDConfig::KestoAlertViewCenterPositionConfirmButtonNormalBackgroundColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoAlertViewCenterPositionConfirmButtonHighlightBackgroundColor() { return Color::rgb(0, 0, 0, 0.2); }
Color KestoUEDConfig::KestoAlertViewCenterPositionCancelButtonTextColor() { return Color::rgb(0, 133, 211); }
Color KestoUEDConfig::KestoAlertViewCenterPositionCancelButtonNormalBackgroundColor() { return Color::rgb(255, 255, 255); }
Color KestoUEDConfig::KestoAlertViewCenterPositionCancelButtonHighlightBackgroundColor() { return Color::rgb(0, 0, 0, 0.2); }
double KestoUEDConfig::KestoAlertViewBorderWidth() { return 1.0; }
Color KestoUEDConfig::KestoAlertViewConfirmButtonBorderColor() { return Color::rgb(235, 235, 235); }
Color KestoUEDConfig::KestoAlertViewCancelButtonBorderColor() { return Color::rgb(235, 235, 235); }
Color KestoUEDConfig::KestoNoteTextColor() { return Color::rgb(136, 136, 136); }
Color KestoUEDConfig::KestoNormalTextColor() { return Color::rgb(21, 126, 251); }
Color KestoUEDConfig::KestoAlertTextColor() { return Color::rgb(240, 22, 20); }
std::string KestoUEDConfig::KestoNoteAlertViewMiddleImageName() { return "KestoAlertView.bundle/KestoAlert.png"; }
std::string KestoUEDConfig::KestoSearchBarSearchIcon() { return "KestoSearchBar.bundle/KestoSearch.png"; }

std::string KestoUEDConfig::KestoEmptyStateImageAtType(std::int64_t type) {
    const EmptyState* state = emptyState(type);
    // The null test must stay: emptyState() gives nullptr for a type outside the table, and a
    // string cannot be built from that.
    return state ? state->image : std::string();
}

std::string KestoUEDConfig::KestoEmptyStateTextAtType(std::int64_t type) {
    const EmptyState* state = emptyState(type);
    return state ? state->text : std::string();
}
