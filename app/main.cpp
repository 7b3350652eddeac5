// cloudvelto: runs the app the way a device simulator would.
#include "app/album_commands.h"
#include "app/album_detail_command.h"
#include "app/album_manage_command.h"
#include "app/image_list_command.h"
#include "app/set_date_command.h"
#include "app/apps_command.h"
#include "app/audit_command.h"
#include "app/backup_commands.h"
#include "app/push_commands.h"
#include "app/backup_screen_command.h"
#include "app/browse_command.h"
#include "app/addressbook_command.h"
#include "app/contact_picker_command.h"
#include "app/camera_command.h"
#include "app/groups_command.h"
#include "app/manual_backup_command.h"
#include "app/timeline_command.h"
#include "app/transfers_command.h"
#include "app/host.h"
#include "app/photo_list_command.h"
#include "app/photo_tab_command.h"
#include "app/renderer_command.h"
#include "app/row_command.h"
#include "app/security_commands.h"
#include "app/adbanner_command.h"
#include "app/advert_command.h"
#include "app/turn_command.h"
#include "app/video_command.h"

#include <sys/stat.h>


// The umask is set before anything else so that no command maker and nothing in run() creates a
// file under the inherited one: 0666 masked by 077 leaves 0600, and 0777 leaves 0700.
int main(int argc, char** argv) {
    // What the app makes is its own: files 0600 and folders 0700, whatever umask it was started with.
    ::umask(077);
    // The table has to outlive run(), which takes it by reference, so it is a local of main. A new
    // command becomes known to the host by being added here.
    std::vector<host::Command> commands{host::browseCommand(), host::timelineCommand(), host::transfersCommand(),
                                        host::albumsCommand(), host::photoFolderCommand(),
                                        host::manualBackupCommand(), host::appsCommand(),
                                        host::photoBackupScreenCommand(),
                                        host::backupGuideCommand(), host::phoneAssistantCommand()};
    // These two makers give several commands each, so their results are appended one by one; the
    // other makers give a single command.
    for (auto& command : host::backupCommands()) commands.push_back(std::move(command));
    for (auto& command : host::pushCommands()) commands.push_back(std::move(command));
    commands.push_back(host::photoTabCommand());
    commands.push_back(host::albumDetailCommand());
    commands.push_back(host::albumMenuCommand());
    commands.push_back(host::photoListCommand());
    commands.push_back(host::imageListCommand());
    commands.push_back(host::setDateCommand());
    commands.push_back(host::rowCommand());
    commands.push_back(host::cameraCommand());
    commands.push_back(host::videoTimeCommand());
    commands.push_back(host::rendererCommand());
    commands.push_back(host::addressBookCommand());
    commands.push_back(host::contactPickerCommand());
    commands.push_back(host::pickerCommand());
    commands.push_back(host::auditCommand());
    commands.push_back(host::groupsCommand());
    commands.push_back(host::smsCommand());
    commands.push_back(host::fingerCommand());
    commands.push_back(host::accountSecurityCommand());
    commands.push_back(host::adBannerCommand());
    commands.push_back(host::advertCommand());
    commands.push_back(host::turnCommand());
    // The inner call completes first, and its result becomes the process status. exitProgram does
    // not return, so `commands` is not destroyed and main needs no return statement. Clean-up that
    // relies on a destructor or an exit handler would not happen here.
    host::exitProgram(host::run(argc, argv, commands));
}
