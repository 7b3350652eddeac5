// The bottom bar of the device photo grid while it uploads: the grid tells it the selection and the
// destination text; the bar reports its button as an operation (FileOperUIInterface). The bar for
// uploads into a cloud album belongs to the album screens, above the grid, which install its maker.
#pragma once

#include <functional>
#include <memory>
#include <string>

class Selectable;

class UploadAssetOperToolProtocol {
public:
    virtual ~UploadAssetOperToolProtocol() = default;
    virtual void enableSelectPath(bool enable) = 0;
    // Re-reads the count of the selectable.
    virtual void updateSelectCount() = 0;
    // Held weakly; then updateSelectCount.
    virtual void setMutilSelectable(const std::shared_ptr<Selectable>& selectable) = 0;
    virtual void setPathLabelText(const std::string& text) = 0;
};

// The made bar is also a FileOperUIInterface (getToolView, setOperDelegate).
using UploadToAlbumBarMaker =
    std::function<std::shared_ptr<UploadAssetOperToolProtocol>(const std::shared_ptr<Selectable>& selectable)>;
void setUploadToAlbumBarMaker(UploadToAlbumBarMaker maker);
// None until the album screens are installed.
std::shared_ptr<UploadAssetOperToolProtocol> makeUploadToAlbumBar(const std::shared_ptr<Selectable>& selectable);
