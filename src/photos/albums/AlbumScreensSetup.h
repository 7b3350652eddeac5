// Installs the album screens into the photo tab: the albums page of the tab root.
#pragma once

void installAlbumScreens();
