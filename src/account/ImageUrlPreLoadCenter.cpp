/*
 * Forwards the clearing request to the installed callback, or does nothing without one.
 */
#include "account/ImageUrlPreLoadCenter.h"

ImageUrlPreLoadCenter& ImageUrlPreLoadCenter::instance() {
    static auto* const center = new ImageUrlPreLoadCenter;   // never destroyed
    return *center;
}

void ImageUrlPreLoadCenter::clearAll() {
    if (clearAll_) clearAll_();
}
