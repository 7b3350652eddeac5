// The host's screen commands, over the UI driver: each acts on the screen as a person would and
// prints the outline line of what it acted on, or why nothing was done. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"

namespace platform::ui {
class View;
}

namespace host {

// The screen commands: "show", "render", "tap", "longpress", "type", "clear", "swipe", "drag",
// "back", "scroll", "statusbar".
std::vector<Command> screenCommands();

// Sorts views as a person reads the screen: from the top down, then from the left (by the top-left
// corner of each on the screen). `#N` counts in this order.
void inReadingOrder(std::vector<std::shared_ptr<platform::ui::View>>& views);

// Notes where a person acted (the view's middle): `back` goes back in that column.
void notePersonActedOn(const platform::ui::View& view);

// Runs the command when it is a screen command; false for any other.
bool runScreenCommand(const std::string& command, const std::string& argument);

// A page of the first-run chain on screen: what it is and the button a person taps to leave it.
struct FirstRunPage {
    std::string name;
    std::string leave;
};

// The guide page or the service terms while either is up (or is being put up); none otherwise.
std::optional<FirstRunPage> firstRunPageShown();

// Says that the page is in the way and that `outcome` ("nothing done") until a person leaves it.
void sayInTheWay(const FirstRunPage& page, const char* outcome);

// The photo backup guide of the first sign-in on a phone while it is on screen; none otherwise.
std::optional<FirstRunPage> photoBackupGuideShown();

// For a command that opens a screen: takes a "--dismiss" word out of the argument; then, when an
// alert or an action sheet (of the platform or the app's own kit) is up, prints what is in the way
// (with its buttons) and answers true, or with --dismiss closes it through its cancel button, as a
// person would, and answers false. A first-run page is in the way too, and only the person leaves
// it: --dismiss does not.
bool inTheWay(std::string& argument);

// A menu over a dim mask that covers the lists (the user menu, the sort menu, a right-hand tool
// menu): says it is in the way and answers true, or with `dismiss` closes it through its mask, as a
// person taps it away, and answers false.
bool menuInTheWay(bool dismiss);

// Whether something on screen still moves: a transition, a message shown for a few seconds, a
// scroll view decelerating.
bool screenInMotion();

// An activity indicator that animates on screen (its outline line), or the status bar's network
// indicator; none when nothing spins.
std::optional<std::string> spinnerShown();

// A toast on screen (its outline line), which stays for a fixed time after it faded in; none when
// no toast shows.
std::optional<std::string> toastShown();

// Runs the app until the running animations have ended (at most 2 s): what is then looked at is the
// screen a person sees once it stands still.
void settleScreen();

}  // namespace host
