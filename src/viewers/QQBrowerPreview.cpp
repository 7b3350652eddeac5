/*
 * Passes calls on to one shared browser-app SDK instance and keeps no state here. Opening a file
 * and installing the browser app both send kBackScheme along, and only the install goes through
 * Interceptors.
 */
#include "viewers/QQBrowerPreview.h"

#include <typeinfo>

#include "CmnLib/Swizzle.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/object.h"
#include "viewers/MttFileSupportSDK.h"

// Only class operations: named for them, never made.
[[maybe_unused]] static const bool qqBrowerPreviewRegistered =
    platform::ClassRegistry::instance().add(QQBrowerPreview::kClassName, "NSObject", typeid(QQBrowerPreview), nullptr);
// doInstallQQBrower() hands this same name to Interceptors::run, so the two strings must change
// together.
CV_DECLARE_CLASS_METHODS("QQBrowerPreview::doInstallQQBrower");

bool QQBrowerPreview::isQQBrowerInstalled() { return MttFileSupportSDK::sharedInstance().isInstalled(); }

bool QQBrowerPreview::isSupportFilePreview() { return MttFileSupportSDK::sharedInstance().isFileSupport(); }

void QQBrowerPreview::openFile(const std::string& path) {
    MttFileSupportSDK::sharedInstance().openFileWithPath(path, kBackScheme);
}

void QQBrowerPreview::doInstallQQBrower() {
    platform::Interceptors::run<void()>(kClassName, "QQBrowerPreview::doInstallQQBrower",
                                        [] { MttFileSupportSDK::sharedInstance().doInstallWithScheme(kBackScheme); });
}
