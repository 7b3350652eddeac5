#include "viewers/ViewerAlbumScreens.h"

#include <utility>

namespace {

PhotoSetDatePanelMaker& viewerSetDatePanelMaker() {
    static PhotoSetDatePanelMaker maker;
    return maker;
}

}  // namespace

void installPhotoSetDatePanelMaker(PhotoSetDatePanelMaker maker) { viewerSetDatePanelMaker() = std::move(maker); }

std::shared_ptr<MaskLayerInfoViewController> makePhotoSetDatePanel(
    const std::shared_ptr<PhotoSetDateMaskViewDelegate>& delegate) {
    const auto& maker = viewerSetDatePanelMaker();
    return maker ? maker(delegate) : nullptr;
}
