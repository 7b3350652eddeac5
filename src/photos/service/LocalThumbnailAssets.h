// Lets local thumbnails find the library asset of a file uploaded from this device, through the
// upload record (installed at start).
#pragma once

void installLocalThumbnailAssetLookup();
