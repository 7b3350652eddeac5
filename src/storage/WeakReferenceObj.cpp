/*
 * Builds holders around a weak pointer and compares and prints them by the referent's identity,
 * taking a strong reference only for the time of each call.
 */
#include "storage/WeakReferenceObj.h"

#include <cstdio>

std::shared_ptr<WeakReferenceObj> WeakReferenceObj::weakReferenceWithObject(
    const std::shared_ptr<platform::Object>& object) {
    auto holder = std::make_shared<WeakReferenceObj>();
    holder->weakRef_ = object;
    return holder;
}

bool WeakReferenceObj::isEqual(const platform::Object& other) const {
    // An object of another class gives null here and so counts as unequal.
    const auto* holder = dynamic_cast<const WeakReferenceObj*>(&other);
    return holder && holder->weakRef().get() == weakRef().get();
}

std::string WeakReferenceObj::description() const {
    // This strong reference keeps the referent alive until its class name and address have been
    // written.
    const std::shared_ptr<platform::Object> referent = weakRef();
    if (!referent) return "{WeakReferenceObj:(null)}";
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(referent.get()));
    return "{WeakReferenceObj:<" + std::string(referent->className()) + ": " + address + ">}";
}
