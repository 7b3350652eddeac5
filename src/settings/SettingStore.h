// The value stores of a settings table: a typed interface over one value per key. The abstract
// store builds the typed operations on objectForKey/setObject, which a subclass supplies; the
// user-defaults store speaks to the standard user defaults; the file store keeps a property-list
// dictionary and writes it out on synchronize. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/value.h"

class SettingStore {
public:
    virtual ~SettingStore() = default;
    virtual void setBool(bool value, const std::string& key) = 0;
    virtual void setFloat(float value, const std::string& key) = 0;
    virtual void setDouble(double value, const std::string& key) = 0;
    virtual void setInteger(std::int64_t value, const std::string& key) = 0;
    // A null value removes the key.
    virtual void setObject(const platform::Value& value, const std::string& key) = 0;
    // False, 0 or null for an absent key.
    virtual bool boolForKey(const std::string& key) = 0;
    virtual float floatForKey(const std::string& key) = 0;
    virtual double doubleForKey(const std::string& key) = 0;
    virtual std::int64_t integerForKey(const std::string& key) = 0;
    virtual platform::Value objectForKey(const std::string& key) = 0;
    // True when the values were written out.
    virtual bool synchronize() = 0;
};

// Typed operations over objectForKey/setObject. Integers go through 32 bits and floats through
// single precision. Without a subclass's objectForKey/setObject, both throw std::logic_error
// ("Unimplemented").
class SettingAbstractStore : public SettingStore {
public:
    void setBool(bool value, const std::string& key) override;
    void setFloat(float value, const std::string& key) override;
    void setDouble(double value, const std::string& key) override;
    void setInteger(std::int64_t value, const std::string& key) override;
    void setObject(const platform::Value& value, const std::string& key) override;
    bool boolForKey(const std::string& key) override;
    float floatForKey(const std::string& key) override;
    double doubleForKey(const std::string& key) override;
    std::int64_t integerForKey(const std::string& key) override;
    platform::Value objectForKey(const std::string& key) override;
    bool synchronize() override { return false; }
};

// Every operation on the standard user defaults (integers keep their full width there).
class SettingUserDefaultsStore : public SettingAbstractStore {
public:
    void setBool(bool value, const std::string& key) override;
    void setFloat(float value, const std::string& key) override;
    void setDouble(double value, const std::string& key) override;
    void setInteger(std::int64_t value, const std::string& key) override;
    void setObject(const platform::Value& value, const std::string& key) override;
    bool boolForKey(const std::string& key) override;
    float floatForKey(const std::string& key) override;
    double doubleForKey(const std::string& key) override;
    std::int64_t integerForKey(const std::string& key) override;
    platform::Value objectForKey(const std::string& key) override;
    bool synchronize() override;
};

// A dictionary read from a property-list file (empty when the file cannot be read), written back
// whole and atomically by synchronize().
class SettingFileStore : public SettingAbstractStore {
public:
    explicit SettingFileStore(std::string path);
    void setObject(const platform::Value& value, const std::string& key) override;
    platform::Value objectForKey(const std::string& key) override;
    bool synchronize() override;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    platform::Dictionary dict_;
};
