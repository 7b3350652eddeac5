// The image pre-loader's clearing as sign-out asks for it: the active pre-load list and every list
// it holds. The cloud photo services own the lists and install the work at launch; until then there
// is no list to clear. Main thread.
#pragma once

#include <functional>

class ImageUrlPreLoadCenter {
public:
    static ImageUrlPreLoadCenter& instance();

    void clearAll();
    void setClearAll(std::function<void()> work) { clearAll_ = std::move(work); }

private:
    ImageUrlPreLoadCenter() = default;
    std::function<void()> clearAll_;
};
