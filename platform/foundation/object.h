// The root of the classes the app creates or looks up by name, and the registry of those names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

class Object {
public:
    // The name of the root class, as archives record it.
    static constexpr std::string_view kRootClassName = "NSObject";

    virtual ~Object() = default;

    // The registered name of the object's dynamic type; the root name when that type is not registered.
    virtual std::string_view className() const;
    // Whether the object's class is `name` or inherits from it (by the registered superclasses).
    bool isKindOf(std::string_view name) const;
};

class KeyedArchiver;
class KeyedUnarchiver;

// For each operation a class family can override, the C++ class that declares the body a class of
// the family runs (its own, or the nearest base's). A family gives its list by a function
// `classOperationDeclarers(const T*)` found by argument-dependent lookup; other classes have none.
using OperationDeclarers = std::vector<std::pair<std::string_view, std::type_index>>;
inline OperationDeclarers classOperationDeclarers(const void*) { return {}; }

// The class that declares a member function, from a pointer to it.
template <class C, class R, class... A>
std::type_index declaringClassOf(R (C::*)(A...)) {
    return typeid(C);
}

// An object that archives itself by keys (keyed_archive.h). To be archived and read back its class
// must be registered with a factory (CV_REGISTER_CLASS); archives create no other kind of class.
class ArchivableObject : public Object {
public:
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
    // Fills a new instance from the archive; false rejects the whole archive.
    virtual bool initWithCoder(KeyedUnarchiver& coder) = 0;
};

// Process-wide table of class names: superclass, C++ type and factory. Thread-safe; entries are
// never removed.
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;
    // Where a class's code lives: the platform's libraries or the app's own image.
    enum class Image { Platform, App };

    static ClassRegistry& instance();

    // Registers `name` with its superclass name (empty only for the root) and its C++ type. A class
    // without a factory is known but cannot be created by name. Registering a taken name or type
    // is a programming error: it asserts and keeps the first registration.
    bool add(std::string name, std::string superclass, const std::type_info& type, Factory factory,
             bool archivable = false, Image image = Image::App, OperationDeclarers declarers = {});
    template <class T>
    bool add(std::string name, std::string superclass, Image image = Image::App) {
        static_assert(std::is_base_of_v<Object, T>);
        Factory factory;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            factory = [] { return std::shared_ptr<Object>(std::make_shared<T>()); };
        }
        return add(std::move(name), std::move(superclass), typeid(T), std::move(factory),
                   std::is_base_of_v<ArchivableObject, T>, image, classOperationDeclarers(static_cast<const T*>(nullptr)));
    }

    bool contains(std::string_view name) const;
    bool canCreate(std::string_view name) const;
    // Whether the named class is an ArchivableObject that can be created by name: the only kind
    // an archive may ask for.
    bool canCreateArchivable(std::string_view name) const;
    // A new instance of the named class; nullptr when the name is unknown or has no factory.
    std::shared_ptr<Object> create(std::string_view name) const;
    // The superclass name; empty for the root and for unknown names.
    std::string superclassOf(std::string_view name) const;
    // The name followed by its superclasses up to the root (as far as they are registered).
    std::vector<std::string> lineage(std::string_view name) const;
    bool isSubclass(std::string_view name, std::string_view ancestor) const;
    // The name registered for a C++ type; empty when none.
    std::string_view nameOf(const std::type_info& type) const;
    // The classes of the app's own image, in registration order.
    std::vector<std::string> classesOfApp() const;
    bool isAppClass(std::string_view name) const;
    // The operations (of its family's list) the class itself overrides: those whose body differs
    // from its registered superclass's. A class whose superclass has no list owns all of its own.
    std::vector<std::string> ownOperations(std::string_view name) const;
    bool ownsOperation(std::string_view name, std::string_view operation) const;

    ClassRegistry();
    ~ClassRegistry();
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

#define CV_REGISTRAR_CONCAT2(a, b) a##b
#define CV_REGISTRAR_CONCAT(a, b) CV_REGISTRAR_CONCAT2(a, b)

// Registers a class before main, at namespace scope in the class's source file:
//   CV_REGISTER_CLASS(CARespFile, "CARespFile", "NSObject");
// The source file must be linked in (it is, when anything else in it is used).
// Classes of the platform's libraries (built with CV_PLATFORM_IMAGE) carry the platform's image tag.
#ifdef CV_PLATFORM_IMAGE
#define CV_CLASS_IMAGE ::platform::ClassRegistry::Image::Platform
#else
#define CV_CLASS_IMAGE ::platform::ClassRegistry::Image::App
#endif
#define CV_REGISTER_CLASS(Type, Name, Superclass)                                                  \
    [[maybe_unused]] static const bool CV_REGISTRAR_CONCAT(cvClassRegistered_, __COUNTER__) =     \
        ::platform::ClassRegistry::instance().add<Type>(Name, Superclass, CV_CLASS_IMAGE)
