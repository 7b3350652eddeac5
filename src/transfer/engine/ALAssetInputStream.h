// Synthetic input streams: CustomInputStreamBase answers the stream protocol and leaves reading and
// properties to its subclass; ALAssetInputStream presents the bytes of a photo-library asset's
// default representation, from a read position the file-current-offset property moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/foundation/input_stream.h"

namespace platform {
// A forward declaration is enough, since the header only holds the asset through a shared_ptr.
struct Asset;
}

class CustomInputStreamBase : public platform::InputStream {
public:
    // Opening and closing change the status alone; read does not look at it, so no resource
    // depends on the order of these calls.
    void open() override { status_ = Open; }
    void close() override { status_ = Closed; }
    unsigned streamStatus() const override { return status_; }
    std::int64_t read(std::span<std::uint8_t> buffer) override { return _read(buffer); }
    // The end of the data does not show here: a reader has to go on until read returns 0.
    bool hasBytesAvailable() const override { return true; }
    platform::Value propertyForKey(std::string_view key) const override { return _propertyForKey(key); }
    bool setProperty(const platform::Value& value, std::string_view key) override { return _setProperty(value, key); }

protected:
    // With these three defaults a subclass that overrides nothing is an empty stream without
    // properties.
    virtual std::int64_t _read(std::span<std::uint8_t> buffer) { return 0; }
    virtual platform::Value _propertyForKey(std::string_view key) const { return {}; }
    virtual bool _setProperty(const platform::Value& value, std::string_view key) { return false; }

private:
    // Atomic, so the status may be asked for on one thread while another opens or closes the
    // stream.
    std::atomic<unsigned> status_{NotOpen};
};

class ALAssetInputStream : public CustomInputStreamBase {
public:
    explicit ALAssetInputStream(std::shared_ptr<const platform::Asset> asset);

    const std::shared_ptr<const platform::Asset>& asset() const { return asset_; }
    std::int64_t current() const { return current_; }

protected:
    std::int64_t _read(std::span<std::uint8_t> buffer) override;
    platform::Value _propertyForKey(std::string_view key) const override;
    bool _setProperty(const platform::Value& value, std::string_view key) override;

private:
    std::shared_ptr<const platform::Asset> asset_;
    // Byte offset of the next read, counted from the start of the representation. Reads advance it
    // and the offset property replaces it; being a plain integer, it needs both to happen on one
    // thread at a time.
    std::int64_t current_ = 0;
};
