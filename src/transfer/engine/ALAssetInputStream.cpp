/*
 * Copies an asset's bytes into the caller's buffer from a movable position, and lets that position
 * be read and set through the stream's offset property.
 */
#include "transfer/engine/ALAssetInputStream.h"

#include <cstdio>

#include "platform/device/photo_library.h"

ALAssetInputStream::ALAssetInputStream(std::shared_ptr<const platform::Asset> asset) : asset_(std::move(asset)) {}

std::int64_t ALAssetInputStream::_read(std::span<std::uint8_t> buffer) {
    // Without an asset or representation the stream reads as ended.
    if (!asset_ || !asset_->defaultRepresentation) return 0;
    platform::Error error;
    const std::size_t count = asset_->defaultRepresentation->getBytes(buffer, current_, &error);
    if (error.code != 0) std::fprintf(stderr, "read data from asset error:%s\n", error.localizedDescription().c_str());
    // The position advances by the bytes delivered, also when an error was logged, so the next
    // read follows on.
    current_ += static_cast<std::int64_t>(count);
    return static_cast<std::int64_t>(count);
}

platform::Value ALAssetInputStream::_propertyForKey(std::string_view key) const {
    return key == platform::kStreamFileCurrentOffsetKey ? platform::Value(current_) : platform::Value();
}

bool ALAssetInputStream::_setProperty(const platform::Value& value, std::string_view key) {
    // Other keys and non-numeric values are refused and leave the position unchanged.
    if (key != platform::kStreamFileCurrentOffsetKey || !value.isNumber()) return false;
    current_ = value.toInt();
    return true;
}
