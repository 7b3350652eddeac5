// The kit's extensions of platform controls: button styles drawn from the configuration, button tap
// callbacks, bar items made from buttons, and a label's background tint while it is touched.
// Per-object state lives in side tables keyed by the object's identity. Interface thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"

namespace platform::ui {
class BarButtonItem;
class Button;
class Label;
}  // namespace platform::ui

// Values the kit keeps for objects it does not own, keyed by identity; an entry ends with its
// object, and a later object at the same address inherits nothing.
// Owners are objects held by shared_ptr that derive from enable_shared_from_this.
template <class T>
class KestoAttached {
public:
    template <class Owner>
    T* find(const Owner& owner) {
        auto it = entries_.find(std::weak_ptr<const void>(owner.weak_from_this()));
        return it == entries_.end() ? nullptr : &it->second;
    }
    template <class Owner>
    T& get(const Owner& owner) {
        std::erase_if(entries_, [](const auto& entry) { return entry.first.expired(); });
        return entries_[std::weak_ptr<const void>(owner.weak_from_this())];
    }
    template <class Owner>
    void erase(const Owner& owner) {
        entries_.erase(std::weak_ptr<const void>(owner.weak_from_this()));
    }

private:
    std::map<std::weak_ptr<const void>, T, std::owner_less<>> entries_;
};

// Button styles and tap callbacks.
class KestoButton {
public:
    KestoButton() = delete;

    enum Style : unsigned { StyleNone = 0, StyleMain = 1, StyleSecond = 2, StyleHelper = 3, StyleSelect = 4 };
    using Block = std::function<void(platform::ui::Button&)>;

    // Stores the style and applies it: corner radius 6, the disabled look, then the style's font,
    // title colour, background images and border.
    static void setKestoButtonStyle(platform::ui::Button& button, unsigned style);
    static unsigned buttonStyle(const platform::ui::Button& button);
    static void setButtonStyle(platform::ui::Button& button, unsigned style);
    static std::shared_ptr<platform::ui::Button> buttonWithBlock(Block block);
    static std::shared_ptr<platform::ui::Button> buttonWithButtonStyle(unsigned style, Block block);
    // Helper and select buttons first take the text's width plus 30.
    static void setKestoButtonText(platform::ui::Button& button, const std::string& text);
    static double buttonWidthWithText(const platform::ui::Button& button, const std::string& text);

    // The callback runs once per touch-up inside; a later call replaces it, an empty one removes it.
    static void clickedBlock(platform::ui::Button& button, Block block);
    static void buttonClicked(platform::ui::Button& sender);
};

// Bar items that show a button.
class KestoBarItem {
public:
    KestoBarItem() = delete;

    using Block = KestoButton::Block;

    static std::shared_ptr<platform::ui::BarButtonItem> barItemWithImage(platform::Image image,
                                                                         platform::Image selectedImage, Block block);
    static std::shared_ptr<platform::ui::BarButtonItem> barItemWithTitle(const std::string& title,
                                                                         platform::Color themeColor,
                                                                         platform::Color highlightColor, Block block);
    // Absent colours: black, and dark grey while pressed; empty names and title are left out.
    static std::shared_ptr<platform::ui::BarButtonItem> barItemWithImageName(
        const std::string& imageName, const std::string& hightlightedImageName, const std::string& title,
        std::optional<platform::Color> titleNormalColor, std::optional<platform::Color> titleHightLightedColor,
        Block block);
    // With a space other than 0, a fixed space of -space between each two neighbours.
    static std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createBarButtonItemArray(
        std::vector<std::shared_ptr<platform::ui::BarButtonItem>> items, double negativeSpace);
    // The button an item made here shows.
    static std::shared_ptr<platform::ui::Button> customButton(const platform::ui::BarButtonItem& item);
};

// A label's background tint while one finger rests on it.
class KestoLabel {
public:
    KestoLabel() = delete;

    static std::optional<platform::Color> singleTouchedColor(const platform::ui::Label& label);
    static void setSingleTouchedColor(platform::ui::Label& label, std::optional<platform::Color> color);
    // The background to restore; set only while a touch is in progress.
    static std::optional<platform::Color> originBackgroudColor(const platform::ui::Label& label);
};
