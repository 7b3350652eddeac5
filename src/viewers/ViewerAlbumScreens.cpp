/*
 * Keeps the installed makers for the album chooser screens and the shooting-time panel, and makes
 * a screen by calling the matching one. Each make function returns null while its maker is empty,
 * so callers must test the result before presenting it.
 */
#include "viewers/ViewerAlbumScreens.h"

#include <utility>

namespace {

// A function-local static is built on first use, so an install that runs during static
// initialisation still finds it ready.
PhotoSetDatePanelMaker& viewerSetDatePanelMaker() {
    static PhotoSetDatePanelMaker maker;
    return maker;
}

struct ViewerAlbumChooserMakers {
    AddToAlbumScreenMaker add;
    MoveToAlbumScreenMaker move;
};

ViewerAlbumChooserMakers& viewerAlbumChooserMakers() {
    static ViewerAlbumChooserMakers makers;
    return makers;
}

}  // namespace

void installAlbumChooserMakers(AddToAlbumScreenMaker add, MoveToAlbumScreenMaker move) {
    // Both makers are replaced together; passing an empty one turns that screen off again.
    viewerAlbumChooserMakers() = {std::move(add), std::move(move)};
}

std::shared_ptr<platform::ui::ViewController> makeAddPhotoToAlbumScreen(AlbumChooserFiles files) {
    const auto& maker = viewerAlbumChooserMakers().add;
    return maker ? maker(std::move(files)) : nullptr;
}

std::shared_ptr<platform::ui::ViewController> makeMoveToAlbumScreen(std::int64_t fromAlbumId, AlbumChooserFiles files,
                                                                    MoveToAlbumCallback callback) {
    const auto& maker = viewerAlbumChooserMakers().move;
    return maker ? maker(fromAlbumId, std::move(files), std::move(callback)) : nullptr;
}

void installPhotoSetDatePanelMaker(PhotoSetDatePanelMaker maker) { viewerSetDatePanelMaker() = std::move(maker); }

std::shared_ptr<MaskLayerInfoViewController> makePhotoSetDatePanel(
    const std::shared_ptr<PhotoSetDateMaskViewDelegate>& delegate) {
    const auto& maker = viewerSetDatePanelMaker();
    return maker ? maker(delegate) : nullptr;
}
