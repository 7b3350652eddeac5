// Explicit interception of named operations, in place of load-time method exchange.
//
// A hookable operation runs its body through run() under the name "Class::operation"; a hooking
// subsystem installs wrappers for it. A wrapper gets the arguments (the receiver first, for an
// instance operation) and `next`, which continues with the wrappers installed before it and, at the
// end, the operation's own body. Later installs wrap earlier ones.
//
//     void ViewController::viewDidAppear(bool animated) {
//         Interceptors::run<void(ViewController&, bool)>(className(), "UIViewController::viewDidAppear",
//             [](ViewController& self, bool a) { self.appeared(a); }, *this, animated);
//     }
//     Interceptors::install<void(ViewController&, bool)>("FileListViewController",
//         "UIViewController::viewDidAppear", Interceptors::Scope::ClassAndSubclasses,
//         [](ViewController& self, bool a, const auto& next) { record(self); next(self, a); });
//
// Level wrappers see a class hierarchy level by level. On the platform's call, a level wrapper for
// class A runs when A is the nearest class of the receiver's lineage that owns the operation
// (ClassRegistry::ownOperations); an override's call of its superclass's body made through
// runSuper() runs only the level wrappers of the superclass's level. The two other scopes match the
// receiver on the platform's call alone and never run for a superclass call.
//
// While nothing is installed, run() costs one atomic load; otherwise one lookup per call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

class Interceptors {
public:
    // Which receivers a wrapper applies to: instances of the class and of its subclasses (by the
    // class registry's superclass chain), of exactly that class, or the calls that run the body of
    // that class's own level (see above).
    enum class Scope { ClassAndSubclasses, ExactClass, Level };
    using Id = std::uint64_t;

    template <class Signature>
    struct Types;
    template <class R, class... A>
    struct Types<R(A...)> {
        using Next = std::function<R(A...)>;
        using Wrapper = std::function<R(A..., const Next& next)>;
    };
    template <class Signature>
    using Next = typename Types<Signature>::Next;
    template <class Signature>
    using Wrapper = typename Types<Signature>::Wrapper;

    // Thread-safe, also while hooked operations run (a call under way keeps the chain it started with).
    template <class Signature>
    static Id install(std::string className, std::string operation, Scope scope, Wrapper<Signature> wrapper) {
        return add(std::move(className), std::move(operation), scope, typeid(Wrapper<Signature>),
                   std::make_shared<const Wrapper<Signature>>(std::move(wrapper)));
    }
    static void remove(Id id);

    // Runs `body(args...)` through the wrappers that apply to a receiver of class `className`. A
    // wrapper installed with another signature cannot be called here: it is logged and passed over.
    template <class Signature, class Body, class... Passed>
    static auto run(std::string_view className, std::string_view operation, Body&& body, Passed&&... args) {
        return Call<Signature>::run(className, operation, std::forward<Body>(body), std::forward<Passed>(args)...);
    }
    // Runs `body(args...)`, a superclass's body called by an override, through the level wrappers of
    // the nearest class at or above `superclass` that owns the operation, and no others.
    template <class Signature, class Body, class... Passed>
    static auto runSuper(std::string_view superclass, std::string_view operation, Body&& body, Passed&&... args) {
        return Call<Signature>::runSuper(superclass, operation, std::forward<Body>(body),
                                         std::forward<Passed>(args)...);
    }
    // The class whose level runs the operation for a receiver of `className`: the nearest class of
    // its lineage that owns the operation ("Class::operation" is owned as "operation"); empty when none.
    static std::string levelOf(std::string_view className, std::string_view operation);

private:
    using Chain = std::vector<std::shared_ptr<const void>>;   // outermost wrapper first

    static Id add(std::string className, std::string operation, Scope scope, std::type_index type,
                  std::shared_ptr<const void> wrapper);
    // The wrappers for a receiver of `className`, or null when there are none.
    static std::shared_ptr<const Chain> chain(std::string_view className, std::string_view operation,
                                              std::type_index type, bool superCall = false);
    static std::atomic<bool> anyInstalled_;

    template <class Signature>
    struct Call;
    template <class R, class... A>
    struct Call<R(A...)> {
        using W = Wrapper<R(A...)>;

        template <class Body, class... Passed>
        static R run(std::string_view className, std::string_view operation, Body&& body, Passed&&... args) {
            if (!anyInstalled_.load(std::memory_order_acquire)) return body(std::forward<Passed>(args)...);
            auto wrappers = chain(className, operation, typeid(W));
            if (!wrappers) return body(std::forward<Passed>(args)...);
            return step(std::move(wrappers), 0, std::make_shared<const Next<R(A...)>>(std::forward<Body>(body)),
                        std::forward<Passed>(args)...);
        }

        template <class Body, class... Passed>
        static R runSuper(std::string_view superclass, std::string_view operation, Body&& body, Passed&&... args) {
            if (!anyInstalled_.load(std::memory_order_acquire)) return body(std::forward<Passed>(args)...);
            auto wrappers = chain(superclass, operation, typeid(W), true);
            if (!wrappers) return body(std::forward<Passed>(args)...);
            return step(std::move(wrappers), 0, std::make_shared<const Next<R(A...)>>(std::forward<Body>(body)),
                        std::forward<Passed>(args)...);
        }

        // `next` owns what it needs, so a wrapper may also call it later (from another thread).
        static R step(std::shared_ptr<const Chain> wrappers, std::size_t index,
                      std::shared_ptr<const Next<R(A...)>> body, A... args) {
            if (index == wrappers->size()) return (*body)(std::forward<A>(args)...);
            const W& wrapper = *static_cast<const W*>((*wrappers)[index].get());
            const Next<R(A...)> next = [wrappers, index, body](A... a) -> R {
                return step(wrappers, index + 1, body, std::forward<A>(a)...);
            };
            return wrapper(std::forward<A>(args)..., next);
        }
    };
};

}  // namespace platform
