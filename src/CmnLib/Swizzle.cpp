#include "CmnLib/Swizzle.h"

#include <mutex>
#include <set>

#include "platform/foundation/object.h"

namespace {

struct Declared {
    std::mutex mutex;
    std::set<std::string, std::less<>> methods;
    std::set<std::string, std::less<>> classMethods;
};

Declared& declared() {
    static Declared* const table = new Declared();   // never destroyed: hooks install at any time
    return *table;
}

void declare(std::set<std::string, std::less<>> Declared::*set, std::string_view operation) {
    auto& table = declared();
    std::lock_guard lock(table.mutex);
    (table.*set).emplace(operation);
}

bool responds(std::set<std::string, std::less<>> Declared::*set, std::string_view className,
              std::string_view operation) {
    const auto separator = operation.find("::");
    if (separator == std::string_view::npos || separator == 0) return false;
    {
        auto& table = declared();
        std::lock_guard lock(table.mutex);
        if (!(table.*set).contains(operation)) return false;
    }
    return platform::ClassRegistry::instance().isSubclass(className, operation.substr(0, separator));
}

}  // namespace

void declareMethod(std::string_view operation) { declare(&Declared::methods, operation); }

void declareClassMethod(std::string_view operation) { declare(&Declared::classMethods, operation); }

bool declareMethods(std::initializer_list<std::string_view> operations) {
    for (const auto operation : operations) declareMethod(operation);
    return true;
}

bool declareClassMethods(std::initializer_list<std::string_view> operations) {
    for (const auto operation : operations) declareClassMethod(operation);
    return true;
}

bool respondsToMethod(std::string_view className, std::string_view operation) {
    return responds(&Declared::methods, className, operation);
}

bool respondsToClassMethod(std::string_view className, std::string_view operation) {
    return responds(&Declared::classMethods, className, operation);
}
