// The music engine lives as long as the process: a test leaves it as a caller would, stopped, with
// no list in memory, no folder record, in circle mode and without a time receiver.
#pragma once

#include <optional>

#include "media/AudioPlayManager.h"

namespace testsupport {

inline void resetMusicEngine() {
    auto& engine = AudioPlayManager::instance();
    engine.setCurMode(AudioPlayManager::ModeCircle);
    engine.stop();
    engine.setFileList(std::nullopt);
    engine.setUserInfo(std::nullopt);
    engine.setDelegate(nullptr);
    engine.networkMonitorDidClickCancel();
    engine.waitForSaves();
}

}  // namespace testsupport
