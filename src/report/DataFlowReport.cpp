/*
 * Sums network traffic and file counts and sends them to the cloud, taking amounts off only once a
 * reply confirms them. Interface readings become running totals while the counter runs; a report
 * remembers what it sends, and the reply returns through a delegate that moves it to the main
 * thread. A zero error code subtracts the remembered amounts, any other code keeps them, and both
 * arm the timer for the next report. One report at most is in flight.
 */
#include "report/DataFlowReport.h"

#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application_delegate.h"
#include "storage/Util.h"

namespace {

constexpr double kReportDelaySeconds = 60;

}  // namespace

// --- DataFlowCounter

void DataFlowCounter::start() {
    // A second start keeps the first baseline; a fresh one would lose the bytes moved since the
    // last reading.
    if (!startDataCounters_) startDataCounters_ = Util::getDataCounters();
}

void DataFlowCounter::stop() {
    // The last stretch is added before the baseline goes, so what the interfaces move between this
    // stop and the next start is left out.
    calcCounters();
    startDataCounters_.reset();
}

bool DataFlowCounter::calcCounters() {
    if (!startDataCounters_) return false;
    const std::array<std::uint32_t, 4> current = Util::getDataCounters();
    // The 32-bit subtraction gives the right step across a wrap: from 4294967290 to 10 it yields
    // 16, which is then added to a 64-bit total.
    for (std::size_t i = 0; i < current.size(); ++i)
        accumulated_[i] += static_cast<std::uint32_t>(current[i] - (*startDataCounters_)[i]);   // wraps at 2^32
    startDataCounters_ = current;
    return true;
}

std::optional<DataFlowCounter::Counters> DataFlowCounter::getDataCounters() {
    if (!calcCounters()) return std::nullopt;
    return accumulated_;
}

void DataFlowCounter::updateDataCounters(const std::optional<Counters>& acknowledged) {
    if (!acknowledged) return;
    // Traffic counted while the report was on its way stays: with 700 accumulated and 500
    // acknowledged, 200 remain. The minimum keeps the unsigned total from going below zero.
    for (std::size_t i = 0; i < accumulated_.size(); ++i)
        accumulated_[i] -= std::min(accumulated_[i], (*acknowledged)[i]);
}

// --- DataFlowReport

class DataFlowReport::Delegate : public CADelegateDataflowReport, public std::enable_shared_from_this<Delegate> {
public:
    explicit Delegate(DataFlowReport* owner) : owner(owner) {}
    void dataflowReportResponse(CloudAPITask& /*task*/, const CloudAPIError& error) override {
        // The posted block runs after this call has returned, so it holds its own copy of the
        // error and a share of the delegate.
        const CloudAPIError copy = error;
        platform::RunLoop::main().post([self = shared_from_this(), copy] {
            if (self->owner) self->owner->dataflowReportResponse(copy);
        });
    }
    DataFlowReport* owner;   // main thread; cleared when the report goes
};

DataFlowReport& DataFlowReport::instance() {
    static DataFlowReport* const report = new DataFlowReport();   // never destroyed
    return *report;
}

DataFlowReport::DataFlowReport()
    : dataflowCounter_(std::make_unique<DataFlowCounter>()), delegate_(std::make_shared<Delegate>(this)) {
    dataflowCounter_->start();
}

DataFlowReport::~DataFlowReport() {
    stop();
    delegate_->owner = nullptr;
}

void DataFlowReport::start() {
    auto& center = platform::NotificationCenter::defaultCenter();
    if (!loginToken_)
        loginToken_ = center.observe(UMUserLoginDidFinishedNotification, nullptr, [this](const platform::Notification& n) {
            // Once a reply has armed the timer, later sign-ins start no report and the timer sets
            // the pace.
            if (n.object && !timerEverScheduled_ && !isReportInFlight()) report();
        });
    if (!backgroundToken_)
        backgroundToken_ = center.observe(platform::ui::kApplicationDidEnterBackgroundNotification, nullptr,
                                          [this](const platform::Notification&) { dataflowCounter_->stop(); });
    if (!foregroundToken_)
        foregroundToken_ = center.observe(platform::ui::kApplicationWillEnterForegroundNotification, nullptr,
                                          [this](const platform::Notification&) { dataflowCounter_->start(); });
}

void DataFlowReport::stop() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (auto* token : {&loginToken_, &backgroundToken_, &foregroundToken_}) {
        if (*token) center.remove(*token);
        token->reset();
    }
    if (timer_) timer_->invalidate();
    timer_.reset();
    dataflowCounter_->stop();
}

void DataFlowReport::addUploadFileCount(std::int64_t count) { uploadFileCount_ += count; }

void DataFlowReport::addDownloadFileCount(std::int64_t count) { downloadFileCount_ += count; }

void DataFlowReport::report() {
    if (isReportInFlight()) return;
    sentUploadFileCount_ = uploadFileCount_;
    sentDownloadFileCount_ = downloadFileCount_;
    sentDataCounters_ = dataflowCounter_->getDataCounters();
    // A negative count would turn into a huge unsigned number, so it is sent as 0.
    const auto uploads = static_cast<std::uint64_t>(std::max<std::int64_t>(sentUploadFileCount_, 0));
    const auto downloads = static_cast<std::uint64_t>(std::max<std::int64_t>(sentDownloadFileCount_, 0));
    CATaskPtr task;
    if (sentDataCounters_) {
        const auto& sent = *sentDataCounters_;
        // Wi-Fi and cellular are merged here: the request carries one sent total (0 and 2) and one
        // received total (1 and 3).
        task = CloudAPI::instance().dataflowReport(uploads, downloads, static_cast<std::int64_t>(sent[0] + sent[2]),
                                                   static_cast<std::int64_t>(sent[1] + sent[3]), delegate_);
    } else {
        // The counter is stopped, so only file counts go out and the bytes gathered so far wait
        // for a later report. The flag marks the report as in flight, which the empty counters
        // cannot do.
        sentWithoutCounters_ = true;
        task = CloudAPI::instance().dataflowReport(uploads, downloads, delegate_);
    }
    if (!task) {
        // Nothing was queued: the report is not in flight.
        sentDataCounters_.reset();
        sentWithoutCounters_ = false;
    }
}

void DataFlowReport::dataflowReportResponse(const CloudAPIError& error) {
    if (error.code == 0) {
        reportResponse();
        return;
    }
    // A failed reply ends only this report: nothing is taken off and the next one follows.
    sentDataCounters_.reset();
    sentWithoutCounters_ = false;
    armTimer();
}

void DataFlowReport::reportResponse() {
    // Subtracting instead of zeroing keeps the files counted since the send: with 5 sent and 7
    // now, 2 remain.
    uploadFileCount_ -= sentUploadFileCount_;
    downloadFileCount_ -= sentDownloadFileCount_;
    sentUploadFileCount_ = 0;
    sentDownloadFileCount_ = 0;
    dataflowCounter_->updateDataCounters(sentDataCounters_);
    sentDataCounters_.reset();
    sentWithoutCounters_ = false;
    armTimer();
}

void DataFlowReport::armTimer() {
    if (timer_) timer_->invalidate();
    timerEverScheduled_ = true;
    timer_ = platform::RunLoop::main().postDelayed(kReportDelaySeconds, [this] { report(); });
}

bool DataFlowReport::hasTimer() const { return timer_ && timer_->isValid(); }
