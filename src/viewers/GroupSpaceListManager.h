// The least form of the cached list of the user's group spaces, until the group spaces land: the
// list is kept in memory; the answer is read on a background queue and given on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CARespListGroupSpace_GroupSpace;

class GroupSpaceListManager {
public:
    using GroupSpaceList = std::vector<std::shared_ptr<CARespListGroupSpace_GroupSpace>>;

    static GroupSpaceListManager& instance();

    // Calls `completion` on the main queue with the cached list (none when nothing is cached).
    void getGroupSpaceList(std::function<void(std::shared_ptr<const GroupSpaceList>)> completion);
    void setCachedGroupSpaceList(std::shared_ptr<const GroupSpaceList> list);

private:
    std::mutex lock_;
    std::shared_ptr<const GroupSpaceList> cached_;
};
