#include "account/InAppSetting.h"

InAppSetting& InAppSetting::instance() {
    static auto* const setting = new InAppSetting;   // never destroyed
    return *setting;
}

void InAppSetting::clearAppData() {
    if (clearAppData_) clearAppData_();
}
