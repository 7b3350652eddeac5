// Variations on the platform's button and toolbar (the colour button has a file of its own): an
// underlined button, blocks run on button events, a toolbar that draws no
// background and one with a background picture. Interface thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/observable.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/toolbar.h"
#include "UI/CommonUI/widgets/UIColorButton.h"

class UnderlinedButton : public platform::ui::Button {
public:
    static std::shared_ptr<UnderlinedButton> make(const platform::Rect& frame);
    using Button::Button;
    ~UnderlinedButton() override;

    void addStateObs();
    void removeStateObs();
    bool bAddStateObs() const { return stateToken_ != nullptr; }
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

private:
    std::shared_ptr<platform::Observable<bool>::Token> stateToken_;
};

// Blocks run on a button's events, by event key; only "TouchInside" is acted on.
class ButtonBlockActions {
public:
    static constexpr const char* kTouchInside = "TouchInside";
    using Block = std::function<void()>;

    static void setAction(platform::ui::Button& button, const std::string& key, Block block);
    static void doTouchUpInside(platform::ui::Button& button);
    // The blocks of a button (empty when none was set).
    static std::map<std::string, Block> actions(const platform::ui::Button& button);
    static void setActions(platform::ui::Button& button, std::map<std::string, Block> actions);
};

class TransparentToolbar : public platform::ui::Toolbar {
public:
    explicit TransparentToolbar(const platform::Rect& frame = {});
    void applyTranslucentBackground();
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;
};

class BackgroundToolbar : public platform::ui::Toolbar {
public:
    using Toolbar::Toolbar;

    // A null picture releases the kept one (one handed to the toolbar stays there).
    void setBackgroundImage(platform::Image image);
    const platform::Image& backgroundImage() const { return backgroundImage_; }

    void setFrame(const platform::Rect& frame) override;
    void setAlpha(double alpha) override;
    void setTranslucent(bool translucent);
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

private:
    platform::Image backgroundImage_;
};
