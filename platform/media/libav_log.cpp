/*
 * Sets libav's process-wide log level to quiet once, however many threads call it.
 */
#include "platform/media/libav_log.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace platform::media_log {

void silence() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace platform::media_log
