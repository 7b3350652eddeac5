// The traffic report: the bytes the client moved over Wi-Fi and cellular while in the foreground,
// and the files transferred, sent after the first sign-in and then 60 s after each reply.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/notification_center.h"

namespace platform {
class Timer;
}
class CloudAPIError;

class DataFlowCounter {
public:
    // Wi-Fi sent, Wi-Fi received, cellular sent, cellular received.
    using Counters = std::array<std::uint64_t, 4>;

    void start();
    void stop();
    // Adds what the interfaces moved since the last reading (each 32-bit counter may have wrapped
    // once); false while stopped.
    bool calcCounters();
    std::optional<Counters> getDataCounters();
    // Takes the acknowledged amounts off.
    void updateDataCounters(const std::optional<Counters>& acknowledged);
    bool isRunning() const { return startDataCounters_.has_value(); }

private:
    std::optional<std::array<std::uint32_t, 4>> startDataCounters_;
    Counters accumulated_{};   // WiFiSent, WiFiReceived, WWANSent, WWANReceived
};

class DataFlowReport {
public:
    // The app's, started by the launch sequence.
    static DataFlowReport& instance();
    // Counting from the interfaces' readings of now; reports nothing until started (main thread).
    DataFlowReport();
    // Stopped; a reply still to come is dropped.
    ~DataFlowReport();
    DataFlowReport(const DataFlowReport&) = delete;
    DataFlowReport& operator=(const DataFlowReport&) = delete;

    void start();
    void stop();
    void addUploadFileCount(std::int64_t count);
    void addDownloadFileCount(std::int64_t count);
    void report();
    // The reply (main thread): success takes the sent amounts off; either way the next report
    // follows in 60 s.
    void dataflowReportResponse(const CloudAPIError& error);

    // Readers for the host and tests (main thread).
    bool isReportInFlight() const { return sentDataCounters_.has_value() || sentWithoutCounters_; }
    std::optional<DataFlowCounter::Counters> sentDataCounters() const { return sentDataCounters_; }
    bool hasTimer() const;
    std::int64_t uploadFileCount() const { return uploadFileCount_; }
    std::int64_t downloadFileCount() const { return downloadFileCount_; }
    DataFlowCounter& counter() { return *dataflowCounter_; }

private:
    class Delegate;
    void reportResponse();
    void armTimer();

    std::unique_ptr<DataFlowCounter> dataflowCounter_;
    std::shared_ptr<Delegate> delegate_;
    std::int64_t uploadFileCount_ = 0, downloadFileCount_ = 0;
    std::int64_t sentUploadFileCount_ = 0, sentDownloadFileCount_ = 0;
    std::optional<DataFlowCounter::Counters> sentDataCounters_;
    bool sentWithoutCounters_ = false;
    bool timerEverScheduled_ = false;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::NotificationCenter::Token> loginToken_, backgroundToken_, foregroundToken_;
};
