// The security screens' end-to-end fixture: the browser fixture (emulator, signed-in demo user,
// manual clock, main window with a navigation controller, UI driver) with the overlay window, the
// security screens' makers installed, the extended user record as the service has it, and the gate,
// the lock and the sensor reset after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/browser_test_support.h"
#include "platform/device/local_auth.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "security/TouchIDManager.h"
#include "security/TouchIDObject.h"
#include "security/screens/SecurityScreens.h"
#include "security/screens/SecurityVerify.h"
#include "server/store.h"
#include "viewers/PhotoViewerFactory.h"

namespace securitytest {

inline constexpr const char* kSafeMobile = "13812345678";

template <class Base = browsertest::BrowserTest>
class SecurityFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        Base::useMaskWindow();
        savedHandOffs_ = FileListHandOffs::installed();
        installSecurityScreens();
        platform::LocalAuthDevice::shared().reset();
        setProfile(kSafeMobile, 1);
    }

    void TearDown() override {
        auto& gate = SecurityVerify::instance();
        gate.hideWaitProgress();
        gate.unInit();
        gate.setDelegate(nullptr);
        if (const auto& lock = TouchIDManager::instance().tcouchIDMaskView()) lock->dismiss(false);
        TouchIDManager::instance().resetLockScreen();
        TouchIDObject::instance().setPasswordVerifyBtnShow(false);
        platform::LocalAuthDevice::shared().reset();
        FileListHandOffs::install(savedHandOffs_);
        PhotoViewerFactory::installViewerMaker(MediaOpenManager::PhotoViewerKind::Security, nullptr);
        PhotoViewerFactory::installPreviewMaker(MediaOpenManager::PreviewKind::Security, nullptr);
        TouchIDManager::setLockScreenMaker(nullptr);
        Base::TearDown();
    }

    // The demo user's safe mobile and security question, on the service and in the cached record.
    void setProfile(const std::string& safeMobile, std::int64_t question) {
        emu::Store store(Base::dataDir());
        auto user = store.userByLogin(browsertest::kLogin);
        ASSERT_TRUE(user);
        user->profile.safeMobile = safeMobile;
        user->profile.safeQuestion = question;
        store.setProfile(user->id, user->profile);
        auto ext = std::make_shared<CARespUserInfoExt>();
        ext->safeMobile = safeMobile;
        ext->safeQustion = question;
        APIUtil::setUserInfoExt(ext);
    }

    // The last code the emulator texted to the safe mobile.
    std::string lastCode() const { return Base::server().lastTextMessage(kSafeMobile).value_or(""); }

    // Runs the loop until the condition holds (requests answer on their own threads).
    bool until(const std::function<bool()>& done) {
        return testsupport::runMainUntil([&] {
            platform::RunLoop::main().post([] {});
            return done();
        });
    }

    static std::string labelText(const std::shared_ptr<platform::ui::Label>& label) { return label ? label->text() : ""; }

    FileListHandOffs savedHandOffs_;
};

}  // namespace securitytest
