#include "app/timeline_command.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/CloudPhotosManager.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"

namespace host {

namespace {

constexpr double kTimelineSeconds = 15;   // one answer of the service

CloudPhotosManager& photos() {
    static const auto manager = CloudPhotosManager::create();
    return *manager;
}

// Runs the main loop until `done` was called from any thread, or the time is up.
template <class Result>
class Answer {
public:
    void set(Result result) {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
    }
    std::optional<Result> wait() {
        platform::RunLoop::main().runUntil([&] { return has(); }, kTimelineSeconds);
        std::lock_guard lock(mutex_);
        return result_;
    }

private:
    bool has() {
        std::lock_guard lock(mutex_);
        return result_.has_value();
    }
    std::mutex mutex_;
    std::optional<Result> result_;
};

std::string errorText(const std::optional<CloudAPIError>& error) {
    return error ? "failed (" + std::to_string(error->code) + ")" : std::string();
}

void printStructure() {
    static const char* const kNames[] = {"days", "months", "years"};
    for (int type = 0; type < 3; ++type) {
        Answer<std::pair<CloudPhotosManager::TimeStructureLists, std::optional<CloudAPIError>>> answer;
        photos().queryTimeStrutureListType(type, [&](CloudPhotosManager::TimeStructureLists lists,
                                                     std::optional<CloudAPIError> error) {
            answer.set({std::move(lists), std::move(error)});
        });
        const auto result = answer.wait();
        if (!result) {
            std::cout << kNames[type] << ": no answer\n";
            return;
        }
        std::cout << kNames[type] << ":";
        if (result->second && result->second->code != 0) std::cout << " " << errorText(result->second);
        if (const auto* days = std::get_if<CloudPhotoDayList>(&result->first))
            for (const auto& day : *days)
                std::cout << " " << day->year() << "-" << day->month() << "-" << day->day() << " (" << day->count
                          << ")";
        if (const auto* months = std::get_if<CloudPhotoMonthList>(&result->first))
            for (const auto& month : *months) std::cout << " " << month->year << "-" << month->month;
        if (const auto* years = std::get_if<CloudPhotoYearList>(&result->first))
            for (const auto& year : *years) std::cout << " " << year->year;
        std::cout << "\n";
    }
}

void printDay(const std::string& text) {
    const auto date = platform::DateFormatter("yyyy-MM-dd").date(text);
    if (!date) {
        std::cout << "usage: timeline [YYYY-MM-DD]\n";
        return;
    }
    Answer<std::pair<std::optional<CloudPhotoList>, std::optional<CloudAPIError>>> answer;
    photos().queryPhotoFileListForDate(*date, CloudPhotosManager::kPageSize, true, 0,
                                       [&](std::optional<CloudPhotoList> day, std::optional<CloudPhotoList>,
                                           std::optional<CloudPhotoList>, std::optional<CloudAPIError> error) {
                                           answer.set({std::move(day), std::move(error)});
                                       });
    const auto result = answer.wait();
    if (!result) {
        std::cout << text << ": no answer\n";
        return;
    }
    if (result->second && result->second->code != 0) {
        std::cout << text << ": " << errorText(result->second) << "\n";
        return;
    }
    const CloudPhotoList list = result->first.value_or(CloudPhotoList{});
    std::cout << text << ": " << list.size() << " photo(s)\n";
    for (const auto& photo : list)
        if (photo) std::cout << "  " << photo->fileName << "\n";
}

void timeline(const std::string& argument) {
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in: log in first\n";
        return;
    }
    if (argument.empty())
        printStructure();
    else
        printDay(argument);
}

}  // namespace

Command timelineCommand() {
    return {"timeline", timeline};
}

}  // namespace host
