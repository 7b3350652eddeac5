// A holder of one weak reference, for lists of objects that must not be kept alive by the list.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/object.h"

class WeakReferenceObj : public platform::Object {
public:
    static std::shared_ptr<WeakReferenceObj> weakReferenceWithObject(const std::shared_ptr<platform::Object>& object);

    // The referent, or null once it is gone.
    std::shared_ptr<platform::Object> weakRef() const { return weakRef_.lock(); }

    // True when `other` is a holder of the same referent (by identity), also when both hold none.
    bool isEqual(const platform::Object& other) const;
    // "{WeakReferenceObj:<class: address>}", or "{WeakReferenceObj:(null)}" once the referent is gone.
    std::string description() const;

private:
    std::weak_ptr<platform::Object> weakRef_;
};
