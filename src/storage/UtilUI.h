// The types of the window, controller, image and photo-library helpers of Util, and the screen
// classes of the device (UIDevice(Resolutions)).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "storage/Util.h"

// What the window and controller helpers reach in the application shell and the common views,
// which sit above this library: the shell installs it at launch (Util::setUIHooks). A part left
// empty is skipped (a window or controller is then none).
struct UtilUIHooks {
    std::function<std::shared_ptr<platform::ui::Window>()> mainWindow;       // the application delegate's window
    std::function<std::shared_ptr<platform::ui::Window>()> mainMaskWindow;   // and its mask window
    std::function<void()> dismissAllAlerts;      // every alert view on screen
    std::function<void()> clearAllMaskLayer;     // of the pop-up manager
    std::function<void()> resetGeneralState;     // the multi-select and search state
    std::function<void()> clearTopLeftControl;   // the shared top-left control
    std::function<bool()> splashShown;           // the start-up splash is active or on screen
    // A new phone main controller, "CloudMainController" from its interface description.
    std::function<std::shared_ptr<platform::ui::ViewController>()> makeMainController;
};

// What Util::getSegmentedImage reads of a segmented control: its segments' titles, the selected
// segment (-1 for none) and the font of its title labels.
struct SegmentedImageSource {
    std::vector<std::string> titles;
    long selectedSegmentIndex = -1;
    platform::Font titleFont;
};

// UIDevice(Resolutions): screen classes 1 (phones up to 480 pixels high), 2 (up to 960), 3
// (taller phones), 5 (tablets; every screen here has a scale, so class 4 does not occur).
unsigned currentResolution();
bool isRunningOniPhone5();   // screen class 3
bool isRunningOniPhone();    // the device is not a tablet
bool isRunningOniPhone6();   // a phone whose longer side is 667 points
bool isRunningOniPhone6Plus();   // ... 736 points
// The shorter side / 320 and the longer side / 480, worked out once and kept for the process.
double screenMinWidthScale();
double screenMaxWidthScale();
