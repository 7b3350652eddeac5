// Private to the media sources: libav's own log, which would write to standard error.
#pragma once

namespace platform::media_log {

// Silences libav's log for the process; every media source calls it before it first uses libav.
void silence();

}  // namespace platform::media_log
