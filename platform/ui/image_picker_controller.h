// The platform's image picker with the camera source. Presenting it shows the camera's screen; the
// capture comes from the host or a test (a picture file, with the metadata it carries, or a movie
// file), or the user cancels. The delegate hears the result with the info keys below. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

inline constexpr const char* kImagePickerMediaType = "UIImagePickerControllerMediaType";
inline constexpr const char* kImagePickerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* kImagePickerMediaURL = "UIImagePickerControllerMediaURL";
inline constexpr const char* kImagePickerMediaMetadata = "UIImagePickerControllerMediaMetadata";
inline constexpr const char* kImagePickerReferenceURL = "UIImagePickerControllerReferenceURL";

// A captured picture: its encoded bytes, which keep their own metadata.
class PickedImage : public Object {
public:
    explicit PickedImage(Data bytes) : bytes(std::move(bytes)) {}
    Data bytes;
};

class ImagePickerController;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                   const Dictionary& info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    enum class SourceType { PhotoLibrary = 0, Camera = 1 };

    ImagePickerController();

    static bool isSourceTypeAvailable(SourceType source);
    static std::vector<std::string> availableMediaTypesForSourceType(SourceType source);

    SourceType sourceType = SourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes{"public.image"};
    bool showsCameraControls = true;
    bool allowsEditing = false;
    // Held weakly.
    std::weak_ptr<ImagePickerControllerDelegate> delegate;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The camera picker now presented, if any (the latest one).
    static std::shared_ptr<ImagePickerController> presentedCamera();
    // The capture, as the user takes it: false when the picker does not offer that media type or
    // the file cannot be read (nothing is delivered then).
    bool captureImageFile(const std::string& path);
    bool captureMovieFile(const std::string& path);
    void cancel();

private:
    bool offers(const char* mediaType) const;
    void deliver(const Dictionary& info);
};

}  // namespace platform::ui
