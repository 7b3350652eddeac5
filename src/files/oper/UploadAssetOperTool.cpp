/*
 * Keeps one maker for the whole process in a function-local static, built on first use, and asks
 * it for a bar, giving null while none is set.
 */
#include "files/oper/UploadAssetOperTool.h"

#include <utility>

namespace {

UploadToAlbumBarMaker& uploadToAlbumBarMaker() {
    static UploadToAlbumBarMaker maker;
    return maker;
}

}  // namespace

void setUploadToAlbumBarMaker(UploadToAlbumBarMaker maker) { uploadToAlbumBarMaker() = std::move(maker); }

std::shared_ptr<UploadAssetOperToolProtocol> makeUploadToAlbumBar(const std::shared_ptr<Selectable>& selectable) {
    const auto& maker = uploadToAlbumBarMaker();
    return maker ? maker(selectable) : nullptr;
}
