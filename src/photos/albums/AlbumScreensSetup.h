// Installs the album screens into the photo tab: the albums page of the tab root and the photos
// page's "未知时间" segment (installUnknownTimePage), an album screen without its album.
#pragma once

void installAlbumScreens();
void installUnknownTimePage();
