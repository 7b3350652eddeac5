// The music engine lives as long as the process: a test leaves it as a caller would, stopped, with
// no list in memory, no folder record, in circle mode and without a time receiver.
#pragma once

#include <functional>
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

// At a test's end: the engine stops, and what is still due runs now rather than in the next test (a
// failed song's step, in a mode that steps nowhere, and the caching of songs played, whose
// downloads the caller then removes); `advance` moves the test's clock and runs what came due.
inline void endMusicEngineWork(const std::function<void(double)>& advance) {
    auto& engine = AudioPlayManager::instance();
    engine.setCurMode(-1);
    engine.stop();
    advance(6);
    resetMusicEngine();
}

}  // namespace testsupport
