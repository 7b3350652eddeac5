// The responder chain: touches travel from the touched view up through the next responders until
// one handles them; one responder of the process is the first responder, which receives typing.
// Responders are held by shared_ptr and belong to the main thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/object.h"

namespace platform::ui {

class Event;
class Touch;
struct TextInputTraits;
using Touches = std::vector<std::shared_ptr<Touch>>;

class Responder : public Object, public std::enable_shared_from_this<Responder> {
public:
    Responder();
    ~Responder() override;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // The next link of the chain; none here.
    virtual std::shared_ptr<Responder> nextResponder() const;

    // Each passes the touches on to the next responder unless overridden.
    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Whether the responder takes typed text: while such a responder is first, the keyboard shows
    // (with its will/did show and hide notifications).
    virtual bool acceptsTextInput() const { return false; }
    // What a responder taking text asks of the keyboard; the defaults unless overridden.
    virtual TextInputTraits textInputTraits() const;

    // Asks the current first responder to resign, then takes its place. False when this one cannot
    // become first or the current one refuses to resign.
    virtual bool becomeFirstResponder();
    // True when no longer first (also when it was not first); false when it refuses.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    static std::shared_ptr<Responder> firstResponder();

private:
    friend class View;
    // Clears the first responder without asking it (View::endEditing with force).
    static void dropFirstResponder();
};

}  // namespace platform::ui
