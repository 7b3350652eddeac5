/*
 * Answers which sources and media types exist, draws a plain placeholder screen, and turns a
 * picture or movie file into the info dictionary the delegate receives. Camera pickers register
 * themselves in one shared weak slot on appearing and leave it on disappearing, which is how
 * presentedCamera finds the current one. Both capture methods check the offered media types first,
 * then build the dictionary and pass it to deliver; cancel takes the same route to the delegate
 * without a dictionary.
 */
#include "platform/ui/image_picker_controller.h"

#include <algorithm>

#include "platform/device/camera.h"
#include "platform/foundation/file_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace platform::ui {

ImagePickerController::ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(SourceType source) {
    return source != SourceType::Camera || Camera::isAvailable();
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(SourceType source) {
    if (source == SourceType::Camera) return Camera::availableMediaTypes();
    return {kMediaTypeImage, kMediaTypeMovie};
}

void ImagePickerController::loadView() {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setBackgroundColor(Color::black());
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto label = std::make_shared<Label>(Rect(0, 260, 320, 40));
    label->setText(sourceType == SourceType::Camera ? "相机" : "照片");
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setAutoresizingMask(View::FlexibleWidth);
    root->addSubview(label);
    setView(root);
}

namespace {
// The slot is weak, so it never keeps a picker alive; once the picker is destroyed, lock() gives
// null.
std::weak_ptr<ImagePickerController>& shownCameraPicker() {
    static std::weak_ptr<ImagePickerController> picker;
    return picker;
}
}  // namespace

void ImagePickerController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (sourceType == SourceType::Camera)
        shownCameraPicker() = std::static_pointer_cast<ImagePickerController>(shared_from_this());
}

void ImagePickerController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Only the picker in the slot may clear it. If camera picker B appeared after A, a late
    // disappearance of A leaves B registered.
    if (shownCameraPicker().lock().get() == this) shownCameraPicker().reset();
}

std::shared_ptr<ImagePickerController> ImagePickerController::presentedCamera() { return shownCameraPicker().lock(); }

bool ImagePickerController::offers(const char* mediaType) const {
    // Each std::string is compared with the pointer's text, not its address.
    return std::find(mediaTypes.begin(), mediaTypes.end(), mediaType) != mediaTypes.end();
}

bool ImagePickerController::captureImageFile(const std::string& path) {
    // Checked before the file is read, so a refused media type costs no file access.
    if (!offers(kMediaTypeImage)) return false;
    auto bytes = fs::readFile(path);
    if (!bytes) return false;
    Dictionary info;
    info.set(kImagePickerMediaType, Value(std::string(kMediaTypeImage)));
    info.set(kImagePickerOriginalImage, Value(std::make_shared<PickedImage>(std::move(*bytes))));
    info.set(kImagePickerMediaMetadata, Value(Dictionary{}));
    deliver(info);
    return true;
}

bool ImagePickerController::captureMovieFile(const std::string& path) {
    // The movie is only tested for existence; its path goes into the info unread, so the file must
    // still be there when the delegate opens it.
    if (!offers(kMediaTypeMovie) || !fs::exists(path)) return false;
    Dictionary info;
    info.set(kImagePickerMediaType, Value(std::string(kMediaTypeMovie)));
    info.set(kImagePickerMediaURL, Value(path));
    deliver(info);
    return true;
}

void ImagePickerController::deliver(const Dictionary& info) {
    // The local shared pointer keeps the picker alive through the callback, even if the delegate
    // drops its last other reference. The picker must therefore be owned by a shared pointer. With
    // no live delegate nothing is sent, yet the capture methods still return true.
    const auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    if (const auto d = delegate.lock()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*self, info);
}

void ImagePickerController::cancel() {
    const auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    if (const auto d = delegate.lock()) d->imagePickerControllerDidCancel(*self);
}

}  // namespace platform::ui
