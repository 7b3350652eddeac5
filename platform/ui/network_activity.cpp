/*
 * Keeps one process-wide atomic flag, false at start, that threads set and read without a lock.
 */
#include "platform/ui/network_activity.h"

#include <atomic>

namespace platform::ui {

namespace {
std::atomic<bool> networkActivityVisible{false};
}

void NetworkActivityIndicator::setVisible(bool visible) { networkActivityVisible = visible; }

bool NetworkActivityIndicator::isVisible() { return networkActivityVisible; }

}  // namespace platform::ui
