#include "viewers/QQBrowerPreview.h"

#include "viewers/MttFileSupportSDK.h"

bool QQBrowerPreview::isQQBrowerInstalled() { return MttFileSupportSDK::sharedInstance().isInstalled(); }

bool QQBrowerPreview::isSupportFilePreview() { return MttFileSupportSDK::sharedInstance().isFileSupport(); }

void QQBrowerPreview::openFile(const std::string& path) {
    MttFileSupportSDK::sharedInstance().openFileWithPath(path, kBackScheme);
}

void QQBrowerPreview::doInstallQQBrower() { MttFileSupportSDK::sharedInstance().doInstallWithScheme(kBackScheme); }
