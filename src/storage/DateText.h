// A date shown in two places of a row: a day text and a time text, either may be absent.
#pragma once

#include <optional>
#include <string>

struct DateText {
    std::optional<std::string> dayText;
    std::optional<std::string> timeText;

    friend bool operator==(const DateText&, const DateText&) = default;
};
