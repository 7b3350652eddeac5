/*
 * Plays the part of the device's camera and opens the photo picker from typed commands. The camera
 * command first handles its settings, on, off and access, which need no screen. Otherwise the
 * argument goes to the camera screen now presented or, when there is none, to a running QR scanner
 * as its next frame. Each path prints its outcome and returns.
 */
#include "app/camera_command.h"

#include <cctype>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "backup/screens/PickImageUpload.h"
#include "platform/device/camera.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_picker_controller.h"

namespace host {

namespace {

// Judges by the text after the last dot, in any letter case: "clip.MOV" gives "mov" and is a
// movie. A path without a dot, or with another ending, is taken as a picture.
bool cameraIsMovie(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII names can have where char is signed.
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "mov" || extension == "mp4";
}

void camera(const std::string& argument) {
    if (argument == "on" || argument == "off") {
        platform::Camera::setAvailable(argument == "on");
        std::cout << "camera " << (argument == "on" ? "available" : "not available") << "\n";
        return;
    }
    if (argument.rfind("access", 0) == 0) {
        // Skips "access" and the space after it, seven characters: "access denied" leaves
        // "denied". A bare "access" leaves an empty word, which keeps substr within range.
        const std::string word = argument.size() > 7 ? argument.substr(7) : std::string();
        const auto status = platform::Camera::authorizationFromName(word);
        if (!status) {
            std::cout << "usage: camera access granted|undetermined|denied|restricted\n";
            return;
        }
        platform::Camera::setAuthorizationStatus(*status);
        std::cout << "camera access " << word << "\n";
        return;
    }
    // The camera screen comes before the scanner: a QR session is looked at only when no picker is
    // presented.
    const auto picker = platform::ui::ImagePickerController::presentedCamera();
    if (!picker) {
        // The QR scanner's capture takes a picture as its next frame.
        if (platform::QRCaptureSession::current()) {
            if (argument.empty() || !platform::fs::exists(argument)) {
                std::cout << "no such file: " << argument << "\n";
                return;
            }
            const bool handed = platform::QRCaptureSession::deliverFrame(platform::Image::fromFile(argument));
            std::cout << (handed ? "frame handed to the scanner: " + argument : std::string("the scanner has no camera input"))
                      << "\n";
            return;
        }
        std::cout << "no camera screen is shown\n";
        return;
    }
    if (argument == "cancel") {
        picker->cancel();
        std::cout << "camera closed without a capture\n";
        return;
    }
    if (argument.empty() || !platform::fs::exists(argument)) {
        std::cout << "no such file: " << argument << "\n";
        return;
    }
    // The kind is settled once and used for both the capture call and the messages. Either call
    // can refuse the file, which is reported as the camera not taking that kind now.
    const bool movie = cameraIsMovie(argument);
    const bool taken = movie ? picker->captureMovieFile(argument) : picker->captureImageFile(argument);
    if (!taken) {
        std::cout << "the camera does not take " << (movie ? "movies" : "pictures") << " now\n";
        return;
    }
    std::cout << "captured " << (movie ? "movie " : "picture ") << argument << "\n";
}

// Presents the multi-photo picker as the file browser's library upload does, into the folder.
void picker(const std::string& argument) {
    auto& starter = PickImageUpload::instance();
    std::int64_t folder = -11;   // the personal space's root
    if (!argument.empty()) {
        try {
            // stoll throws for text without a leading number and for a number out of range; both
            // exceptions derive from std::exception and end in the usage line.
            folder = std::stoll(argument);
        } catch (const std::exception&) {
            std::cout << "usage: picker [FOLDER_ID]\n";
            return;
        }
    }
    // The folder is set on the shared starter before the picker is shown, because the call that
    // shows it is not given the folder.
    starter.setParentFolderId(folder);
    std::cout << (starter.takeMediaFromPhotoLibrary(nullptr) ? "showing the photo picker for folder " + std::to_string(folder)
                                                              : std::string("the photo picker cannot be shown"))
              << "\n";
}

}  // namespace

Command pickerCommand() {
    return {"picker", picker};
}

Command cameraCommand() {
    return {"camera", camera};
}

}  // namespace host
