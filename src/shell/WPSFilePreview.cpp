/*
 * Sets a flag on registration and counts background notices except on tablets, all in one
 * process-wide instance.
 */
#include "shell/WPSFilePreview.h"

#include "platform/device/device.h"

WPSFilePreview& WPSFilePreview::instance() {
    static auto* const preview = new WPSFilePreview;   // never destroyed
    return *preview;
}

void WPSFilePreview::initWPSFunction() { registered_ = true; }

void WPSFilePreview::didEnterBackground() {
    if (!platform::Device::isTablet()) ++backgroundNotices_;
}
