// The app bundle: a folder of resources with "Info.plist" (identifier, version, configuration
// dictionaries). Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "value.h"

namespace platform {

class Bundle {
public:
    // The app's bundle. Its folder is, in this order: the one given to setMainPath();
    // $CLOUDVELTO_RESOURCES; else the one beside the executable (mainPathBeside); else "resources"
    // in the working folder. Never a folder found by where the program was built.
    static Bundle& main();
    // For an executable in `folder`: "../share/cloudvelto/resources" of it (an install prefix, or a
    // build tree, which links it to the sources' bundle), else its own "resources", whichever holds
    // "Info.plist" first; empty when neither does.
    static std::string mainPathBeside(const std::string& folder);
    // Points main() at another folder; what it read before is forgotten.
    static void setMainPath(std::string path);

    explicit Bundle(std::string path);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    std::string bundlePath() const;
    // "Info.plist" of the folder, read once; empty when missing or unreadable.
    Dictionary infoDictionary() const;
    Value objectForInfoDictionaryKey(std::string_view key) const;
    // "CFBundleIdentifier"; empty when absent.
    std::string bundleIdentifier() const;
    // The path of the file `name` + "." + `type` (just `name` when the type is empty) in the folder;
    // nullopt when there is no such file.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;

private:
    Bundle();
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
