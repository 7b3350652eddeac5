// The signed-in user's head image: its address from the extended user record, and two entries of
// the local URL cache per saved account name, the last address seen and the cached image, so that
// a changed address drops the image of the old one.
#pragma once

#include <optional>
#include <string>

class UserIconManager {
public:
    UserIconManager() = delete;

    // The record's head-image address; none without a record. With a record the cache entries are
    // brought up to date on a global queue.
    static std::optional<std::string> getUserIconURL();
    // "about:usericon/<saved name>": the cache address of the head image.
    static std::string getIconCacheURL();
    // "about:usericonurl/<saved name>": the cache address of the last head-image address.
    static std::string getURLCacheURL();
    // When the cached address differs from `url` (or none is cached): stores `url` and removes the
    // cached image. Any thread.
    static void refreshIconCache(const std::string& url);
};
