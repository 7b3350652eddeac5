// A display link: calls its action once per screen refresh (60 a second on the platform clock) on
// the run loops and in the modes it was added to. A frame that comes late (the loop was busy or
// ran in another mode) comes once, with the whole time since the previous frame as its duration.
// Made un-paused; pausing stops the frames until it is un-paused, and the first frame after that
// counts from the un-pausing. After invalidate() the action is released and never runs again.
// Used on the thread of the loops it is added to.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace platform::ui {

class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    static constexpr double kRefreshInterval = 1.0 / 60;

    static std::shared_ptr<DisplayLink> create(std::function<void(DisplayLink&)> action);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Adding to a loop and mode it is on already, or to anything once invalidated, does nothing.
    void addToRunLoop(RunLoop& loop, RunLoop::Mode mode);
    void removeFromRunLoop(RunLoop& loop, RunLoop::Mode mode);

    bool isPaused() const { return paused_; }
    void setPaused(bool paused);
    void invalidate();
    bool isValid() const { return valid_; }

    // Clock seconds (monotonic) of the last frame, and the time from the frame before it (or from
    // the adding or un-pausing) to that frame; both 0 before the first frame.
    double timestamp() const { return timestamp_; }
    double duration() const { return duration_; }

private:
    struct Schedule {
        RunLoop* loop;
        RunLoop::Mode mode;
        std::shared_ptr<Timer> timer;
    };

    explicit DisplayLink(std::function<void(DisplayLink&)> action);
    void startTimer(Schedule& schedule);
    void fire();

    std::function<void(DisplayLink&)> action_;
    std::vector<Schedule> schedules_;
    bool paused_ = false;
    bool valid_ = true;
    double timestamp_ = 0;
    double duration_ = 0;
    double since_ = 0;   // the previous frame, or when frames started (again)
};

}   // namespace platform::ui
