/*
 * Adds the kit's looks, tap blocks and touch tints to platform buttons and labels without
 * subclassing them. What the kit knows about a view is kept in two side tables, looked up by the
 * view. Styling a button records its style there, and interceptors on the enabled and selected
 * setters read it back to redraw the border before the platform's own setter runs. Label touches
 * are intercepted in the same way to swap the background and restore it. Tap blocks also live in
 * the table and are looked up at the tap, and the bar item factories wrap buttons set up through
 * these functions.
 */
#include "kesto/KestoViewExtensions.h"

#include "kesto/KestoUEDConfig.h"
#include "kesto/KestoUITools.h"
#include "platform/foundation/interceptors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Font;
using platform::Image;
using platform::Interceptors;
using platform::ui::BarButtonItem;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::Label;

namespace {

// What the kit remembers about one button. The blocks are keyed by an event name, of which
// "TouchInside" is the one used here.
struct ButtonState {
    unsigned style = 0;
    std::map<std::string, KestoButton::Block> actions;
};

// What the kit remembers about one label: the tint chosen for it and, during a tinted touch, the
// colours needed to undo it.
struct LabelState {
    std::optional<Color> singleTouchedColor;
    // Doubles as the mark of a tinted touch in progress: set when the tint goes on, empty again
    // when it comes off.
    std::optional<Color> originBackgroudColor;
    // The tint shown while touched: a different background at the end was set during the touch.
    Color shown;
};

// Created on first use, so the order in which statics are set up doesn't matter, and never freed,
// so buttons that go away during exit still find a live table.
KestoAttached<ButtonState>& buttons() {
    static auto* table = new KestoAttached<ButtonState>;
    return *table;
}

KestoAttached<LabelState>& labels() {
    static auto* table = new KestoAttached<LabelState>;
    return *table;
}

// One point is enough, as a button stretches its background image to its own size.
Image colorImage(Color color) { return KestoUITools::imageWithColor(color, {1, 1}); }

// The font name is read from the configuration at each call; buttons styled earlier keep the font
// they got.
Font kitFont(double size) { return Font::named(KestoUEDConfig::instanceConfig().KestofontName(), size); }

// Runs for each button in the process whose enabled state is set, so buttons without a kit style
// must be left alone. Disabling draws a 1-point border whatever the style: a StyleMain button goes
// from width 0 to 1, and back to 0 when enabled.
void setOrlanEnabled(Button& button, bool enabled) {
    const unsigned style = KestoButton::buttonStyle(button);
    if (style == KestoButton::StyleNone) return;
    auto& layer = *button.layer();
    if (enabled) {
        if (style != KestoButton::StyleSecond) layer.setBorderWidth(0);
    } else {
        layer.setBorderColor(KestoUEDConfig::instanceConfig().KestoBorderLineNormalColor());
        layer.setBorderWidth(1);
    }
}

// Takes the new value as an argument because the button still holds the old one: the interceptor
// calls this before the real setter.
void setOrlanSelected(Button& button, bool selected) {
    if (KestoButton::buttonStyle(button) != KestoButton::StyleSelect) return;
    auto& config = KestoUEDConfig::instanceConfig();
    button.layer()->setBorderColor(selected ? config.KestoSelectButtonSelectedSeparatorColor()
                                            : config.KestoBorderLineNormalColor());
    // The colour alone may not show, since enabling the button can have set the width to 0.
    button.layer()->setBorderWidth(1);
    // The colour is given without a state, so selecting overwrites the ordinary title colour and
    // deselecting has to write the normal one back.
    button.setTitleColor(selected ? config.KestoSelectButtonSelectedTextColor() : config.KestoSelectButtonNormalTextColor());
}

using TouchHook = void(Label&, const platform::ui::Touches&, const platform::ui::Event&);

// Uses find(), so labels that never had a tint get no table entry from being touched.
void labelTouchBegan(Label& label, const platform::ui::Touches& touches) {
    LabelState* state = labels().find(label);
    // A further finger during a touch keeps the colour to return to.
    if (touches.size() != 1 || !state || !state->singleTouchedColor || state->originBackgroudColor) return;
    state->originBackgroudColor = label.backgroundColor();
    // A copy, because the tint may be changed during the touch, and the end must compare with the
    // colour that was really painted.
    state->shown = *state->singleTouchedColor;
    label.setBackgroundColor(state->shown);
}

void labelTouchEnded(Label& label, const platform::ui::Touches& touches) {
    LabelState* state = labels().find(label);
    if (touches.size() != 1 || !state || !state->originBackgroudColor) return;
    // A colour set by anyone during the touch is the one to return to.
    const Color current = label.backgroundColor();
    // For a white label with a grey tint, the end finds grey and puts white back; had the label
    // been made red meanwhile, it stays red.
    label.setBackgroundColor(current == state->shown ? *state->originBackgroudColor : current);
    // Marks the touch as over; without this the next touch would be taken for a further finger and
    // show no tint.
    state->originBackgroudColor.reset();
}

// The kit's setters and touch handling for every button and label of the process.
[[maybe_unused]] const bool installed = [] {
    using Scope = Interceptors::Scope;
    // Installed while this file's statics are set up, with no call from the program. Each hook has
    // to call next with the same arguments, or the platform's own behaviour would be lost for all
    // buttons or labels, not just the kit's.
    Interceptors::install<void(Button&, bool)>("UIButton", "UIButton::setEnabled", Scope::ClassAndSubclasses,
                                               [](Button& self, bool value, const auto& next) {
                                                   setOrlanEnabled(self, value);
                                                   next(self, value);
                                               });
    Interceptors::install<void(Button&, bool)>("UIButton", "UIButton::setSelected", Scope::ClassAndSubclasses,
                                               [](Button& self, bool value, const auto& next) {
                                                   setOrlanSelected(self, value);
                                                   next(self, value);
                                               });
    Interceptors::install<TouchHook>("UILabel", "UILabel::touchesBegan", Scope::ClassAndSubclasses,
                                     [](Label& self, const auto& touches, const auto& event, const auto& next) {
                                         // The tint goes on before the label's own handling, so a
                                         // background that a subclass sets there counts as a
                                         // change made during the touch and is kept.
                                         labelTouchBegan(self, touches);
                                         next(self, touches, event);
                                     });
    // A cancelled touch has to restore the colour too, or a label whose touch the system takes
    // away would stay tinted.
    for (const char* operation : {"UILabel::touchesEnded", "UILabel::touchesCancelled"}) {
        Interceptors::install<TouchHook>("UILabel", operation, Scope::ClassAndSubclasses,
                                         [](Label& self, const auto& touches, const auto& event, const auto& next) {
                                             labelTouchEnded(self, touches);
                                             next(self, touches, event);
                                         });
    }
    return true;
}();

}  // namespace

// Records the style, then applies it in two parts: the corners and disabled look that are common
// to all, and the look of the style itself. A style without a look of its own gets just the first
// part.
void KestoButton::setKestoButtonStyle(Button& button, unsigned style) {
    setButtonStyle(button, style);
    auto& config = KestoUEDConfig::instanceConfig();
    button.layer()->setCornerRadius(6);
    // The backgrounds are square images, so without clipping they would cover the rounded corners.
    button.setClipsToBounds(true);
    button.setTitleColor(config.KestoDisabledButtonTextColor(), ControlState::Disabled);
    button.setBackgroundImage(colorImage(config.KestoDisabledButtonBackgroundColor()), ControlState::Disabled);

    // The values in which the styles differ, gathered by the switch so that they are applied in
    // one place below.
    struct Look {
        double fontSize;
        Color text, normal, highlighted;
        bool border;
    };
    std::optional<Look> look;
    switch (style) {
        case StyleMain:
            look = Look{17, config.KestoMainButtonTextColor(), config.KestoMainButtonNormalBackgroundColor(),
                        config.KestoMainButtonHighlightBackgroundColor(), false};
            // Images drawn as templates then take the title's colour; the other styles leave the
            // tint as it is.
            button.setTintColor(look->text);
            break;
        case StyleSecond:
            look = Look{17, config.KestoSecondButtonTextColor(), config.KestoSecondButtonNormalBackgroundColor(),
                        config.KestoSecondButtonHighlightBackgroundColor(), true};
            break;
        case StyleHelper:
            look = Look{14, config.KestoHelperButtonTextColor(), config.KestoHelperButtonNormalBackgroundColor(),
                        config.KestoHelperButtonHighlightBackgroundColor(), false};
            break;
        case StyleSelect:
            look = Look{15, config.KestoSelectButtonNormalTextColor(), config.KestoSelectButtonNormalBackgroundColor(),
                        config.KestoSelectButtonHighlightBackgroundColor(), true};
            break;
        default:
            // The style stays recorded, so the enabled hook still draws its border for such a
            // button.
            return;
    }
    button.titleLabel()->setFont(kitFont(look->fontSize));
    button.setTitleColor(look->text);
    button.setBackgroundImage(colorImage(look->normal));
    button.setBackgroundImage(colorImage(look->highlighted), ControlState::Highlighted);
    if (look->border) {
        button.layer()->setBorderColor(config.KestoBorderLineNormalColor());
        button.layer()->setBorderWidth(1);
    }
}

// Reading adds no table entry, which matters because the hooks ask this for buttons the kit has
// never seen.
unsigned KestoButton::buttonStyle(const Button& button) {
    const ButtonState* state = buttons().find(button);
    return state ? state->style : StyleNone;
}

// Records the number without repainting; later enabled and selected changes follow it.
// setKestoButtonStyle() is the call that also applies the look.
void KestoButton::setButtonStyle(Button& button, unsigned style) { buttons().get(button).style = style; }

std::shared_ptr<Button> KestoButton::buttonWithBlock(Block block) {
    auto button = std::make_shared<Button>();
    clickedBlock(*button, std::move(block));
    return button;
}

std::shared_ptr<Button> KestoButton::buttonWithButtonStyle(unsigned style, Block block) {
    auto button = buttonWithBlock(std::move(block));
    setKestoButtonStyle(*button, style);
    return button;
}

// Set the style first: it decides whether the width follows the text, and it brings the font used
// for measuring. StyleHelper and StyleSelect keep their origin and height and change width; the
// others keep their whole frame.
void KestoButton::setKestoButtonText(Button& button, const std::string& text) {
    const unsigned style = buttonStyle(button);
    if (style == StyleHelper || style == StyleSelect) {
        platform::Rect frame = button.frame();
        frame.size.width = buttonWidthWithText(button, text);
        button.setFrame(frame);
    }
    button.setTitle(text);
}

double KestoButton::buttonWidthWithText(const Button& button, const std::string& text) {
    platform::TextStyle style;
    style.font = button.titleLabel()->font();
    // Measured on one line with no width limit, in the font the title has now. A text 40 points
    // wide gives a button of 70.
    return platform::measureText(text, style, {platform::kUnbounded, 20}).width + 30;
}

// Sets the one tap block of the button: a new block replaces the earlier one, an empty one removes
// it. The button must be owned by a shared_ptr, since it is registered as its own target.
void KestoButton::clickedBlock(Button& button, Block block) {
    auto& actions = buttons().get(button).actions;
    if (block) {
        actions["TouchInside"] = std::move(block);
    } else {
        actions.erase("TouchInside");
    }
    button.addTarget(button.shared_from_this(), "buttonClicked:", ControlEvents::TouchUpInside,
                     [](platform::ui::Control& sender, const platform::ui::Event*) {
                         // Captures no block; the current one is looked up at each tap, so
                         // replacing or removing it takes effect at once.
                         buttonClicked(static_cast<Button&>(sender));
                     });
}

void KestoButton::buttonClicked(Button& sender) {
    ButtonState* state = buttons().find(sender);
    if (!state) return;
    auto it = state->actions.find("TouchInside");
    // A button whose block was removed still gets here on a tap, and nothing happens.
    if (it == state->actions.end()) return;
    const Block block = it->second;   // the callback may replace itself
    block(sender);
}

std::shared_ptr<BarButtonItem> KestoBarItem::barItemWithImage(Image image, Image selectedImage, Block block) {
    auto button = KestoButton::buttonWithBlock(std::move(block));
    button->setBackgroundColor(Color::clear());
    button->setImage(image);
    button->setImage(selectedImage, ControlState::Highlighted);
    // The button takes the normal image's size, so a 22 by 22 picture gives a 22 by 22 tap area;
    // the highlighted image has no say in it.
    button->setFrame({{0, 0}, image.size()});
    return std::make_shared<BarButtonItem>(button);
}

std::shared_ptr<BarButtonItem> KestoBarItem::barItemWithTitle(const std::string& title, Color themeColor,
                                                              Color highlightColor, Block block) {
    platform::TextStyle style;
    style.font = kitFont(15);
    const double width = platform::measureText(title, style, {platform::kUnbounded, 30}).width;
    auto button = KestoButton::buttonWithBlock(std::move(block));
    // Four points wider than the measured title: 32 becomes 36.
    button->setFrame({0, 0, width + 4, 30});
    button->setTitle(title);
    button->setTitleColor(themeColor);
    button->setTitleColor(highlightColor, ControlState::Highlighted);
    button->titleLabel()->setFont(Font::system(15));
    return std::make_shared<BarButtonItem>(button);
}

// Each part is optional: an empty title or image name is skipped, and a missing colour falls back
// to a fixed one.
std::shared_ptr<BarButtonItem> KestoBarItem::barItemWithImageName(const std::string& imageName,
                                                                  const std::string& hightlightedImageName,
                                                                  const std::string& title,
                                                                  std::optional<Color> titleNormalColor,
                                                                  std::optional<Color> titleHightLightedColor,
                                                                  Block block) {
    auto button = std::make_shared<Button>();
    button->titleLabel()->setFont(Font::system(17));
    KestoButton::clickedBlock(*button, std::move(block));
    if (!title.empty()) button->setTitle(title);
    button->setTitleColor(titleNormalColor.value_or(Color::black()));
    button->setTitleColor(titleHightLightedColor.value_or(Color::white(1.0 / 3)), ControlState::Highlighted);
    if (!imageName.empty()) button->setImage(Image::named(imageName));
    if (!hightlightedImageName.empty()) button->setImage(Image::named(hightlightedImageName), ControlState::Highlighted);
    auto item = std::make_shared<BarButtonItem>(button);
    // Has to follow the title and images, which determine the size. The item holds this same
    // button, so sizing it after wrapping still counts.
    button->sizeToFit();
    // Set after sizing, so the size is measured without it; the negative left inset draws the
    // image further to the left.
    button->setImageEdgeInsets({0, -5, 0, 0});
    return item;
}

// Puts a fixed space between neighbours, none before the first or after the last. The sign is
// turned round: with 8, the items a, b, c become a, -8, b, -8, c and move closer together, while a
// negative argument moves them apart. Zero returns the list as it came.
std::vector<std::shared_ptr<BarButtonItem>> KestoBarItem::createBarButtonItemArray(
    std::vector<std::shared_ptr<BarButtonItem>> items, double negativeSpace) {
    if (negativeSpace == 0) return items;
    std::vector<std::shared_ptr<BarButtonItem>> spaced;
    for (auto& item : items) {
        if (!spaced.empty()) spaced.push_back(BarButtonItem::fixedSpace(-negativeSpace));
        spaced.push_back(std::move(item));
    }
    return spaced;
}

std::shared_ptr<Button> KestoBarItem::customButton(const BarButtonItem& item) {
    // Null when the item has no custom view or one that isn't a button; items from the three
    // factories above give their button.
    return std::dynamic_pointer_cast<Button>(item.customView());
}

// Empty both for a label the kit doesn't know and for one whose tint was taken away.
std::optional<Color> KestoLabel::singleTouchedColor(const Label& label) {
    const LabelState* state = labels().find(label);
    return state ? state->singleTouchedColor : std::nullopt;
}

void KestoLabel::setSingleTouchedColor(Label& label, std::optional<Color> color) {
    // An empty colour turns the tint off for later touches. A touch already under way still ends
    // properly, as its end relies on the saved colours and not on this one. Nothing here makes the
    // label accept touches.
    labels().get(label).singleTouchedColor = color;
}

// Has a value just while a tinted touch lasts, so it also tells whether the label is showing its
// tint.
std::optional<Color> KestoLabel::originBackgroudColor(const Label& label) {
    const LabelState* state = labels().find(label);
    return state ? state->originBackgroudColor : std::nullopt;
}
