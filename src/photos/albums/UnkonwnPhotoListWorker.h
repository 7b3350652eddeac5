// The grid of the photos without a shoot time: the album grid's strips of four in one group with no
// day header, and no rows about uploads. Main thread only.
#pragma once

#include <vector>

#include "photos/albums/AlbumDetailListWorker.h"

class UnkonwnPhotoListWorker : public AlbumDetailListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    // Two entries, so that the strips alternate.
    std::vector<std::vector<platform::Color>> defColorsArray() const override;
};
