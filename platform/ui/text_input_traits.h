// What a text input asks of the keyboard: how typed letters are capitalised, whether corrections
// are offered and how the keyboard looks. The stand-in keyboard applies the capitalisation to what
// is typed through it (Latin letters), carries the appearance for whoever reads Keyboard::traits(),
// and has no dictionary, so it never replaces a word whatever the correction setting.
#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// In the platform's numbering.
enum class TextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class TextAutocorrectionType { Default = 0, No = 1, Yes = 2 };
// Alert is the platform's other name for Dark.
enum class KeyboardAppearance { Default = 0, Dark = 1, Light = 2, Alert = Dark };

struct TextInputTraits {
    // The stand-in's default is None, so text typed by tests and scripts arrives as written unless
    // a field asks for capitals.
    TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::None;
    TextAutocorrectionType autocorrectionType = TextAutocorrectionType::Default;
    KeyboardAppearance keyboardAppearance = KeyboardAppearance::Default;
    friend bool operator==(const TextInputTraits&, const TextInputTraits&) = default;
};

// `typed` as the keyboard enters it after `before`: Words capitalises a letter that starts a word,
// Sentences one that starts the text or follows ". ", "! " or "? " (and a line break), AllCharacters
// every letter.
std::string applyAutocapitalization(std::string_view before, std::string_view typed, TextAutocapitalizationType type);

}  // namespace platform::ui
