// This app's front to the browser-app hand-over, returning through the "cloudvelto" scheme.
#pragma once

#include <string>

class QQBrowerPreview {
public:
    static constexpr const char* kBackScheme = "cloudvelto";

    static bool isQQBrowerInstalled();
    static bool isSupportFilePreview();
    static void openFile(const std::string& path);
    // A class operation run through Interceptors as "QQBrowerPreview::doInstallQQBrower".
    static void doInstallQQBrower();

    static constexpr const char* kClassName = "QQBrowerPreview";
};
