// One screenshot of each page, the first time it is left, in the test channel "UXTestMode" on Wi-Fi
// with a session; the page marks sent are kept in "screenshot.archiver".
#pragma once

#include <string>

class UXScreenshotUtil {
public:
    static std::string archivePath();
    // True when a screenshot request was sent.
    static bool screenshot();
    static int screenshotsAnswered();
};
