/*
 * Turns five keyboard notifications into three flags and a frame, all behind one mutex. A "will"
 * notification marks the movement as begun and the matching "did" ends it and settles whether the
 * keyboard is shown, so isKeyBoardShown() stays true while the keyboard is still hiding.
 * Observation runs from addNotify() until removeNotify() hands each kept token back to the centre.
 */
#include "UI/CommonUI/widgets/KeyboardInfomation.h"

#include "platform/ui/keyboard.h"

namespace ui = platform::ui;

KeyboardInfomation& KeyboardInfomation::instance() {
    // Never deleted, so the bare this captured by the observers stays valid until the process
    // ends.
    static auto* shared = new KeyboardInfomation;
    return *shared;
}

void KeyboardInfomation::addNotify() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto add = [&](const char* name, void (KeyboardInfomation::*handler)(const platform::Notification&)) {
        // Adding twice makes each handler run twice per notification; the handlers only assign
        // fixed states, so the result is the same.
        tokens_.push_back(center.observe(name, nullptr, [this, handler](const platform::Notification& n) { (this->*handler)(n); }));
    };
    add(ui::kKeyboardDidShowNotification, &KeyboardInfomation::keyboardDidShow);
    add(ui::kKeyboardDidHideNotification, &KeyboardInfomation::keyboardDidHide);
    add(ui::kKeyboardWillShowNotification, &KeyboardInfomation::keyboardWillShow);
    add(ui::kKeyboardWillHideNotification, &KeyboardInfomation::keyboardWillHide);
    add(ui::kKeyboardDidChangeFrameNotification, &KeyboardInfomation::keyboardDidChangeFrame);
}

void KeyboardInfomation::removeNotify() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const auto& token : tokens_) center.remove(token);
    tokens_.clear();
}

bool KeyboardInfomation::isKeyBoardShown() const {
    std::lock_guard lock(mutex_);
    return keyboardShown;
}

bool KeyboardInfomation::isKeyBoardShowing() const {
    std::lock_guard lock(mutex_);
    return keyBoardShowing;
}

bool KeyboardInfomation::isKeyBoardHiding() const {
    std::lock_guard lock(mutex_);
    return keyBoardHiding;
}

platform::Rect KeyboardInfomation::getKeyBoardFrame() const {
    std::lock_guard lock(mutex_);
    return keyBoardFrame;
}

void KeyboardInfomation::keyboardWillShow(const platform::Notification&) {
    std::lock_guard lock(mutex_);
    keyBoardShowing = true;
    // Clearing the opposite flag covers a hide cut short by a new show, where no "did hide" may
    // have come.
    keyBoardHiding = false;
}

void KeyboardInfomation::keyboardDidShow(const platform::Notification&) {
    std::lock_guard lock(mutex_);
    keyBoardShowing = false;
    keyboardShown = true;
}

void KeyboardInfomation::keyboardWillHide(const platform::Notification&) {
    std::lock_guard lock(mutex_);
    keyBoardShowing = false;
    keyBoardHiding = true;
}

void KeyboardInfomation::keyboardDidHide(const platform::Notification&) {
    std::lock_guard lock(mutex_);
    keyBoardHiding = false;
    keyboardShown = false;
}

void KeyboardInfomation::keyboardDidChangeFrame(const platform::Notification& notification) {
    const platform::Value& value = notification.userInfo.at(ui::kKeyboardFrameEndUserInfoKey);
    // The frame arrives as text and is parsed before the lock is taken; text that does not parse
    // leaves the last known frame in place.
    const auto frame = value.isText() ? platform::rectFromString(value.text()) : std::nullopt;
    std::lock_guard lock(mutex_);
    if (frame) keyBoardFrame = *frame;
}
