// Typed access to the settings several subsystems share, kept in the standard user defaults.
// The first use writes the first-run defaults once per store. Class operations only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class MEUserDefaults {
public:
    MEUserDefaults() = delete;

    // Writes the first-run defaults unless the store already holds the marker, then synchronises.
    // Runs by itself before the first use; callers need it only after the store was reset.
    static void initUserDefaults();

    // "sortType": the sort type of the ordinary folders' lists.
    static std::int64_t FileManagerSortType();
    static void saveFileManagerSortType(std::int64_t sortType);

    // "allow2gOr3g": transfers may use the mobile network.
    static bool allow2gOr3gTransfer();
    static void saveAlloc2gOr3gTransfer(bool allow);

    // "canShowFlowPrompt": the mobile-data prompt may be shown.
    static bool canShowFlowPrompt();
    static void saveShowFlowPrompt(bool show);

    // "openAlert" and "openAlertOriTime": the local-reminder flag and the origin of its period.
    static bool notOpenAlert();
    static void saveNotOpenAlert(bool notOpen);
    static std::optional<platform::Date> openAlertOriTime();
    static void saveOpenAlertOriTime(std::optional<platform::Date> time);   // none removes it

    // "shareAlertActive": the share prompt may be shown.
    static bool isCanShowShareAlertActive();
    static void saveCanShowShareAlertActive(bool show);

    // "IsSaveEmail": the mail-notice entry is shown.
    static bool GetIsShowVeltoEmails();
    static void saveIsShowVeltoEmails(bool show);

    // "loginTime": the sign-in time used for the new-item marks.
    static std::int64_t getLoginTime();
    static void saveLoginTime(std::int64_t time);

    // "VeltoOperTime": an operation time of the mail-notice feature.
    static std::optional<std::string> GetVeltoOperTime();
    static void SaveVeltoOperTime(std::optional<std::string> time);   // none removes it

    // "SHARERECEIVEDTIME" + login name: the share date of the newest received share already
    // announced, per signed-in user. None, and nothing saved, without a signed-in user.
    static std::optional<platform::Date> GetShareReceivedTime();
    static void SaveShareReceivedTime(std::optional<platform::Date> time);   // none removes it

    // "NEWGROUPSAPCECOUNT": the count of new group spaces; -1 when none was counted yet.
    static std::optional<std::int64_t> GetNewGroupSpaceCount();
    static void SaveNewGroupSpaceCount(std::optional<std::int64_t> count);   // none removes it
};
