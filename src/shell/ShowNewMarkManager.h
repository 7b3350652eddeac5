// New-feature marks per view tag: defaults from the bundle's mark file ("newMarkValue.xml", items
// with "viewname" and "value"), overridden by a user default under the tag once one is stored; and
// the count of sign-ins (up to 4), from which on no new-feature mark shows. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class ShowNewMarkManager {
public:
    static constexpr std::int64_t kMaxLoginTime = 4;

    // The process's manager, made on first use.
    static ShowNewMarkManager& instance();
    // Loads the mark file.
    ShowNewMarkManager();

    // Reads the mark file once; a missing or unreadable file leaves no defaults.
    void loadMarkData();
    // Counts a sign-in, up to 4.
    void checkLoginTime();
    // The stored mark, else the file's default, else false.
    bool isMarkedWithTag(const std::string& tag) const;
    // Stores the mark as its decimal text.
    void setShowMarkWithTag(const std::string& tag, std::int64_t value);
    // Whether to show the tag's new-feature mark: from the fourth sign-in on, never (the stored mark
    // becomes "0"); after an update of the application, or until the tag is stored, the file's
    // default; otherwise the stored mark.
    bool showNewMarkWithTag(const std::string& tag);

private:
    bool defaultMark(const std::string& tag) const;

    std::optional<std::map<std::string, std::string, std::less<>>> showMarkDic_;
};
