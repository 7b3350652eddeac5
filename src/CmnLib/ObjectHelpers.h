// Small object helpers: blocks run when an object is destroyed, a read-only mapping of a whole
// file, a locked snapshot of an array, and arrays kept as keyed archives.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform::fs {
class MappedFile;
}

// Runs its block once when destroyed.
class DeallocHandler {
public:
    explicit DeallocHandler(std::function<void()> block = {}) : block_(std::move(block)) {}
    ~DeallocHandler();
    DeallocHandler(const DeallocHandler&) = delete;
    DeallocHandler& operator=(const DeallocHandler&) = delete;

    std::function<void()> theBlock() const;
    void setTheBlock(std::function<void()> block);

private:
    mutable std::mutex mutex_;
    std::function<void()> block_;
};

// The destruction list of an object: an object that takes destruction blocks holds one (as a
// member or a base), and destroying it runs each block once, in the order they were added.
class DeallocBlocks {
public:
    DeallocBlocks() = default;
    ~DeallocBlocks();
    DeallocBlocks(const DeallocBlocks&) = delete;
    DeallocBlocks& operator=(const DeallocBlocks&) = delete;

    // Thread-safe. The list itself is made on first use.
    void addDeallocBlock(std::function<void()> block);

private:
    std::mutex mutex_;
    std::unique_ptr<std::vector<std::unique_ptr<DeallocHandler>>> handlers_;
};

// A read-only private mapping of the whole file, unmapped when the last holder releases it; nullptr
// when the file cannot be opened, examined or mapped (an empty file cannot be mapped).
std::shared_ptr<const platform::fs::MappedFile> dataWithContentsOfReallyMappedFile(const std::string& path);

// An array whose writers and snapshot readers share one lock: writers hold `mutex` while changing
// `items`.
template <class T>
struct LockedArray {
    mutable std::mutex mutex;
    std::vector<T> items;
};

// A copy of the array taken while holding its lock.
template <class T>
std::vector<T> syncArrayWithArray(const LockedArray<T>& array) {
    std::lock_guard lock(array.mutex);
    return array.items;
}

// The array as a keyed archive in the file, written through a temporary file and a rename whatever
// `atomically` says; true on success.
bool writeToArchiveFile(const platform::Array& array, const std::string& path, bool atomically);
// The elements of the array archived in the file; empty when the file cannot be read or its root
// is no array. `path` must not be empty.
platform::Array arrayWithContentsOfArchiveFile(const std::string& path);
