// What views that show or take text offer the text outline and the UI driver: the text a person
// reads off the view, and typing.
#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// A view that shows text (a label, a button's title, a field's text): the outline lists the text
// and the UI driver finds the view by it.
class TextProvider {
public:
    virtual ~TextProvider() = default;
    // The text shown now; empty when none.
    virtual std::string displayedText() const = 0;
    // A few words for the state shown ("selected", "disabled", "on"); empty when there is none to tell.
    virtual std::string displayedState() const { return {}; }
};

// A responder that takes typing (the platform's key input): the UI driver types through it.
class KeyInput {
public:
    virtual ~KeyInput() = default;
    // Text typed at the insertion point: the responder asks its delegate whether to take it
    // (should-change), then changes its text and tells of it (change); refused text is dropped.
    virtual void insertText(std::string_view text) = 0;
};

}  // namespace platform::ui
