// Method exchange as interception (NSObject(Swizzle)). An operation that can be hooked runs its body
// through platform::Interceptors under the name "DeclaringClass::operation", and its class declares
// it once with declareMethod (or declareClassMethod). swizzleMethod then installs the hook for a
// class and its subclasses: a call of the operation on such a receiver runs the hook, and the
// hook's `next` runs the operation's own body. Base classes are never affected.
//
//     swizzleMethod<void(ViewController&, bool)>("FileListViewController", "UIViewController::viewDidAppear",
//         [](ViewController& self, bool animated, const auto& next) { record(self); next(self, animated); });
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/interceptors.h"

// Declares an instance (or class) operation, "DeclaringClass::operation", as run through Interceptors.
void declareMethod(std::string_view operation);
void declareClassMethod(std::string_view operation);
// Whether `className` has the operation, declared on itself or inherited from a registered superclass.
bool respondsToMethod(std::string_view className, std::string_view operation);
bool respondsToClassMethod(std::string_view className, std::string_view operation);

// False, installing nothing, when the class lacks the operation or the hook is empty.
template <class Signature>
bool swizzleMethod(const std::string& className, const std::string& operation,
                   platform::Interceptors::Wrapper<Signature> hook) {
    if (!hook || !respondsToMethod(className, operation)) return false;
    platform::Interceptors::install<Signature>(className, operation,
                                               platform::Interceptors::Scope::ClassAndSubclasses, std::move(hook));
    return true;
}

template <class Signature>
bool swizzleClassMethod(const std::string& className, const std::string& operation,
                        platform::Interceptors::Wrapper<Signature> hook) {
    if (!hook || !respondsToClassMethod(className, operation)) return false;
    platform::Interceptors::install<Signature>(className, operation,
                                               platform::Interceptors::Scope::ClassAndSubclasses, std::move(hook));
    return true;
}
