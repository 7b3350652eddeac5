/*
 * Keeps the registered queue in one process-wide atomic shared pointer, so a caller holding the
 * result of registered() keeps that queue alive when another replaces it.
 */
#include "storage/KeptOfflineQueue.h"

#include <atomic>

namespace {

std::atomic<std::shared_ptr<KeptOfflineQueue>>& registeredQueue() {
    static auto* const queue = new std::atomic<std::shared_ptr<KeptOfflineQueue>>;   // never destroyed
    return *queue;
}

}  // namespace

void KeptOfflineQueue::registerQueue(std::shared_ptr<KeptOfflineQueue> queue) { registeredQueue().store(std::move(queue)); }

std::shared_ptr<KeptOfflineQueue> KeptOfflineQueue::registered() { return registeredQueue().load(); }
