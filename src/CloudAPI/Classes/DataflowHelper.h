// The process-wide count of the bytes the cloud exchanges send and receive. Thread-safe: each
// change is one atomic step.
#pragma once

#include <atomic>
#include <cstdint>

class DataflowHelper {
public:
    static DataflowHelper& instance();

    std::int64_t uploadDataflow() const { return upload_.load(); }
    void setUploadDataflow(std::int64_t bytes) { upload_.store(bytes); }
    // Adds (or, with a negative count, takes away) in one step, so concurrent counts are kept.
    void addUploadDataflow(std::int64_t bytes) { upload_.fetch_add(bytes); }

    std::int64_t downloadDataflow() const { return download_.load(); }
    void setDownloadDataflow(std::int64_t bytes) { download_.store(bytes); }
    void addDownloadDataflow(std::int64_t bytes) { download_.fetch_add(bytes); }

private:
    DataflowHelper() = default;
    std::atomic<std::int64_t> upload_{0};
    std::atomic<std::int64_t> download_{0};
};
