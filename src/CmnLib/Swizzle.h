// Method exchange as interception (NSObject(Swizzle)). An operation that can be hooked runs its body
// through platform::Interceptors under the name "DeclaringClass::operation", and its class declares
// it once with declareMethod (or declareClassMethod). swizzleMethod then installs the hook for a
// class and its subclasses: a call of the operation on such a receiver runs the hook, and the
// hook's `next` runs the operation's own body. Base classes are never affected.
//
//     swizzleMethod<void(ViewController&, bool)>("FileListViewController", "UIViewController::viewDidAppear",
//         [](ViewController& self, bool animated, const auto& next) { record(self); next(self, animated); });
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/object.h"

// Declares an instance (or class) operation, "DeclaringClass::operation", as run through Interceptors.
void declareMethod(std::string_view operation);
void declareClassMethod(std::string_view operation);
// Both for several operations; true, for use in the registrars below.
bool declareMethods(std::initializer_list<std::string_view> operations);
bool declareClassMethods(std::initializer_list<std::string_view> operations);

// Declares operations before main, at namespace scope in the declaring class's source file:
//   CV_DECLARE_METHODS("UploadObject::createUpFile", "UploadObject::uploadError");
#define CV_DECLARE_METHODS(...)                                                                     \
    [[maybe_unused]] static const bool CV_REGISTRAR_CONCAT(cvMethodsDeclared_, __COUNTER__) =      \
        declareMethods({__VA_ARGS__})
#define CV_DECLARE_CLASS_METHODS(...)                                                               \
    [[maybe_unused]] static const bool CV_REGISTRAR_CONCAT(cvClassMethodsDeclared_, __COUNTER__) = \
        declareClassMethods({__VA_ARGS__})
// Whether `className` has the operation, declared on itself or inherited from a registered superclass.
bool respondsToMethod(std::string_view className, std::string_view operation);
bool respondsToClassMethod(std::string_view className, std::string_view operation);

namespace swizzle_detail {
template <class Signature>
std::optional<platform::Interceptors::Id> install(bool responds, const std::string& className,
                                                  const std::string& operation,
                                                  platform::Interceptors::Wrapper<Signature> hook) {
    if (!hook || !responds) return std::nullopt;
    return platform::Interceptors::install<Signature>(className, operation,
                                                      platform::Interceptors::Scope::ClassAndSubclasses, std::move(hook));
}
}  // namespace swizzle_detail

// The installed hook's id (Interceptors::remove takes it off); none, installing nothing, when the
// class lacks the operation or the hook is empty.
template <class Signature>
std::optional<platform::Interceptors::Id> swizzleMethodId(const std::string& className, const std::string& operation,
                                                          platform::Interceptors::Wrapper<Signature> hook) {
    return swizzle_detail::install<Signature>(respondsToMethod(className, operation), className, operation,
                                              std::move(hook));
}

// False, installing nothing, when the class lacks the operation or the hook is empty.
template <class Signature>
bool swizzleMethod(const std::string& className, const std::string& operation,
                   platform::Interceptors::Wrapper<Signature> hook) {
    return swizzleMethodId<Signature>(className, operation, std::move(hook)).has_value();
}

template <class Signature>
std::optional<platform::Interceptors::Id> swizzleClassMethodId(const std::string& className, const std::string& operation,
                                                               platform::Interceptors::Wrapper<Signature> hook) {
    return swizzle_detail::install<Signature>(respondsToClassMethod(className, operation), className, operation,
                                              std::move(hook));
}

template <class Signature>
bool swizzleClassMethod(const std::string& className, const std::string& operation,
                        platform::Interceptors::Wrapper<Signature> hook) {
    return swizzleClassMethodId<Signature>(className, operation, std::move(hook)).has_value();
}
