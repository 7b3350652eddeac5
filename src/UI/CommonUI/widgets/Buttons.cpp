/*
 * Extends the platform's buttons and toolbars: a button with an underlined title, blocks stored
 * per button under string keys, and toolbars with a clear or an image background. The blocks live
 * in one shared table outside the buttons, and each access goes through tableOf, which first
 * discards the entries of buttons that are gone. The image toolbar ties its height to the image
 * and its alpha to its translucency.
 */
#include "UI/CommonUI/widgets/Buttons.h"

#include <mutex>

#include "platform/graphics/context.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Rect;
using namespace platform::ui;

// --- UnderlinedButton ---

std::shared_ptr<UnderlinedButton> UnderlinedButton::make(const Rect& frame) {
    auto button = std::make_shared<UnderlinedButton>(ButtonType::Custom, frame);
    // Observing starts here, so a button constructed directly does not redraw on highlight until
    // addStateObs is called.
    button->addStateObs();
    return button;
}

UnderlinedButton::~UnderlinedButton() { removeStateObs(); }

void UnderlinedButton::addStateObs() {
    // A second call keeps the existing observation instead of adding another.
    if (stateToken_) return;
    stateToken_ = highlightedProperty().observe([this](const bool&, const bool&) { setNeedsDisplay(); });
}

void UnderlinedButton::removeStateObs() { stateToken_.reset(); }

void UnderlinedButton::draw(platform::GraphicsContext& context, const Rect& rect) {
    Button::draw(context, rect);
    const Rect f = titleLabel()->frame();
    // A negative descender lifts the line from the label's bottom edge to the text's baseline: a
    // label from y 10 to 30 with a descender of -4 gives 26.
    const double y = f.y() + f.height() + titleLabel()->font().descender();
    context.setStrokeColor(currentTitleColor());
    context.beginPath();
    context.moveTo({f.x(), y});
    context.lineTo({f.x() + f.width(), y});
    context.strokePath();
}

// --- Block actions ---

namespace {

struct BlockTable {
    std::weak_ptr<const platform::Object> owner;
    std::map<std::string, ButtonBlockActions::Block> blocks;
};

std::map<const Button*, BlockTable>& blockTables() {
    static auto* tables = new std::map<const Button*, BlockTable>;
    return *tables;
}

// Entries are keyed by address, which a new button may reuse, so expired owners are erased before
// the lookup. The button must be owned by a shared_ptr: without one its owner always counts as
// expired, and its blocks are lost on the next call.
BlockTable& tableOf(const Button& button) {
    auto& tables = blockTables();
    std::erase_if(tables, [](const auto& entry) { return entry.second.owner.expired(); });
    auto& table = tables[&button];
    if (table.owner.expired()) table = BlockTable{button.weak_from_this(), {}};
    return table;
}

}  // namespace

void ButtonBlockActions::setAction(Button& button, const std::string& key, Block block) {
    tableOf(button).blocks[key] = std::move(block);
    // Blocks under other keys are only stored; they can be read back through actions().
    if (key != kTouchInside) return;
    button.addAction("doTouchUpInside:", ControlEvents::TouchUpInside,
                     [](Control& sender, const Event*) { doTouchUpInside(static_cast<Button&>(sender)); });
}

void ButtonBlockActions::doTouchUpInside(Button& button) {
    // Works on a copy, since the block may replace the table's entries or release the button while
    // it runs.
    const auto blocks = tableOf(button).blocks;
    if (const auto found = blocks.find(kTouchInside); found != blocks.end() && found->second) found->second();
}

std::map<std::string, ButtonBlockActions::Block> ButtonBlockActions::actions(const Button& button) {
    return tableOf(button).blocks;
}

void ButtonBlockActions::setActions(Button& button, std::map<std::string, Block> actions) {
    tableOf(button).blocks = std::move(actions);
}

// --- Toolbars ---

TransparentToolbar::TransparentToolbar(const Rect& frame) : Toolbar(frame) { applyTranslucentBackground(); }

void TransparentToolbar::applyTranslucentBackground() {
    setBackgroundColor(Color::clear());
    setTranslucent(true);
}

// Deliberately empty: the base class's drawing is skipped, so no bar background is painted.
void TransparentToolbar::draw(platform::GraphicsContext&, const Rect&) {}

void BackgroundToolbar::setBackgroundImage(platform::Image image) {
    if (!image) {
        backgroundImage_ = {};
        return;
    }
    backgroundImage_ = image;
    Toolbar::setBackgroundImage(std::move(image), BarPosition::Any, BarMetrics::Default);
}

void BackgroundToolbar::setFrame(const Rect& frame) {
    Rect f = frame;
    // The image's height wins over the requested one: asking for 320 by 60 with an image 44 high
    // gives 320 by 44.
    if (backgroundImage_) f = {f.x(), f.y(), f.width(), backgroundImage_.size().height};
    Toolbar::setFrame(f);
}

// While translucent, alpha is capped at 0.9: 1.0 becomes 0.9, and 0.5 stays 0.5.
void BackgroundToolbar::setAlpha(double alpha) { Toolbar::setAlpha(isTranslucent() && alpha > 0.9 ? 0.9 : alpha); }

void BackgroundToolbar::setTranslucent(bool translucent) {
    Toolbar::setTranslucent(translucent);
    // Must follow the base call, because setAlpha reads isTranslucent(). Any alpha set earlier is
    // overwritten.
    setAlpha(translucent ? 0.9 : 1.0);
}

void BackgroundToolbar::draw(platform::GraphicsContext& context, const Rect& rect) {
    if (!backgroundImage_) {
        Toolbar::draw(context, rect);
        return;
    }
    const double height = backgroundImage_.size().height;
    context.save();
    context.setBlendMode(platform::BlendMode::Clear);
    // Aligned to the bottom edge: a frame 60 high and an image 44 high give y = 16.
    context.drawImage(backgroundImage_, {0, frame().height() - height, frame().width(), height});
    context.restore();
}
