// Start-up of the music and media-list screens: the media dispatcher's music screens (the play list
// on a chosen song, the player panel of the download list) and the document list's worker.
#pragma once

#include <cstdint>
#include <memory>

class CARespFile;
namespace platform::ui {
class ViewController;
}

void installMusicScreens();

// The cloud tab's music (type 2) and video (type 3) lists on the tab's root record.
std::shared_ptr<platform::ui::ViewController> makeCloudMusicList(std::shared_ptr<CARespFile> root);
std::shared_ptr<platform::ui::ViewController> makeCloudVideoList(std::shared_ptr<CARespFile> root);
