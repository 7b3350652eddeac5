// Within the device: what the owner answered to the system's questions for this app (access to the
// address book, the photo library, the camera; the notifications it may show) is the device's, not the app's: it is kept in one
// owner-only file of the device in the home (".device/answers"), read when first asked under that
// home and written at each answer, so that it holds across launches. Thread-safe; never calls out.
#pragma once

#include <optional>
#include <string_view>

namespace platform::device_answers {

inline constexpr std::string_view kAddressBook = "address_book";
inline constexpr std::string_view kPhotoLibrary = "photo_library";
inline constexpr std::string_view kCamera = "camera";
inline constexpr std::string_view kNotifications = "notifications";   // the types allowed, 0 when denied

// The answer kept for the question; none when the owner was never asked under this home.
std::optional<int> answer(std::string_view question);
// Keeps the answer (in memory at once, on disk when it can be written); none forgets it.
void keep(std::string_view question, std::optional<int> value);

}  // namespace platform::device_answers
