#include "responder.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(Responder, "UIResponder", "NSObject");

namespace {

std::weak_ptr<Responder>& current() {
    static auto* first = new std::weak_ptr<Responder>();
    return *first;
}

// While a responder takes over, the one resigning leaves the keyboard to the newcomer.
bool switching = false;

void updateKeyboard() {
    const auto first = current().lock();
    const bool wanted = first && first->acceptsTextInput();
    detail::setKeyboardWanted(wanted, wanted ? first->textInputTraits() : TextInputTraits{});
}

}  // namespace

Responder::Responder() = default;
Responder::~Responder() = default;

std::shared_ptr<Responder> Responder::nextResponder() const { return nullptr; }

TextInputTraits Responder::textInputTraits() const { return {}; }

void Responder::touchesBegan(const Touches& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const Touches& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const Touches& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const Touches& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

std::shared_ptr<Responder> Responder::firstResponder() { return current().lock(); }

bool Responder::isFirstResponder() const { return current().lock().get() == this; }

bool Responder::becomeFirstResponder() {
    CV_ASSERT_MAIN_THREAD();
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (const auto previous = current().lock()) {
        switching = true;
        const bool resigned = previous->resignFirstResponder();
        switching = false;
        if (!resigned) return false;
    }
    current() = weak_from_this();
    updateKeyboard();
    return true;
}

bool Responder::resignFirstResponder() {
    CV_ASSERT_MAIN_THREAD();
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    current().reset();
    if (!switching) updateKeyboard();
    return true;
}

void Responder::dropFirstResponder() {
    current().reset();
    updateKeyboard();
}

}  // namespace platform::ui
