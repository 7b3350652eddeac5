#include "app/turn_command.h"

#include <iostream>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/ui/autorotation.h"
#include "platform/ui/screen.h"
#include "storage/Util.h"

namespace host {

namespace {

using platform::ui::InterfaceOrientation;

struct Way {
    const char* word;
    const char* name;
    InterfaceOrientation orientation;
};

constexpr Way kWays[] = {
    {"upright", "portrait", InterfaceOrientation::Portrait},
    {"upside-down", "portrait upside down", InterfaceOrientation::PortraitUpsideDown},
    {"right", "landscape right", InterfaceOrientation::LandscapeRight},
    {"left", "landscape left", InterfaceOrientation::LandscapeLeft},
};

std::string nameOf(InterfaceOrientation orientation) {
    for (const auto& way : kWays)
        if (way.orientation == orientation) return way.name;
    return "unknown";
}

void printHeld() {
    auto& screen = platform::ui::Screen::main();
    const auto bounds = screen.bounds();
    const auto orientation = screen.orientation();
    std::cout << "screen: " << screen.deviceClass() << ", " << bounds.width() << " x " << bounds.height()
              << " points, " << nameOf(orientation) << " (" << static_cast<int>(orientation) << ")\n"
              << "window: " << platform::toString(Util::mainWindowBounds()) << "\n"
              << "status bar: " << platform::toString(screen.statusBarFrame()) << "\n";
}

void turn(const std::string& argument) {
    if (argument.empty()) {
        printHeld();
        return;
    }
    const Way* way = nullptr;
    for (const auto& known : kWays)
        if (argument == known.word) way = &known;
    if (!way) {
        std::cout << "turn: say left, right, upright or upside-down\n";
        return;
    }
    if (platform::ui::deviceDidTurn(way->orientation))
        std::cout << "turned: " << way->name << "\n";
    else
        std::cout << "refused: the app does not turn to " << way->name << "; it stays "
                  << nameOf(platform::ui::Screen::main().orientation()) << "\n";
    printHeld();
}

}  // namespace

Command turnCommand() { return {"turn", turn}; }

}  // namespace host
