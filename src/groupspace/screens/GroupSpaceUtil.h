// Display texts for codes of the group interface, and the handling of a frozen group.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

class GroupSpaceUtil {
public:
    GroupSpaceUtil() = delete;

    static std::string getOpationTypes(std::int32_t type);   // activity operation name
    static std::string getFileTypes(std::int32_t type);      // 1 "图片", else "文件"
    static std::string getRights(std::int64_t rights);       // 0 read, 1 write, 2 upload, else empty
    static std::string getRightsChinese(std::int64_t rights);
    static std::int64_t getCapacity(std::int64_t capacity);   // 10240, 5120 or 1024, else 0
    // The folder button's title of an activity: the folder name without "/", or for the group's
    // root the second component of the folder path.
    static std::string getBtnTitleWithItem(const std::string& folderName, const std::string& folderPath);
    // The text without the operator's account suffix ("@" and its mail domain).
    static std::string RemoveStrSuffix(const std::string& text);
    // Inside a group container: pops it and shows "因本群被举报，已被冻结" on the main window.
    static void groupSpaceFrozen(const std::shared_ptr<platform::ui::ViewController>& screen);
};

// Installs the group engines' screen hooks (the sensitive-word tip, main-window toasts and the
// screens the message centre's group messages push). Once, at start-up.
class GroupSpaceScreens {
public:
    static void install();
    // The screens pushed so far by the hooks, by class name (for the host and tests).
    static std::vector<std::string> pushed();
};
