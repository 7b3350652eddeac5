// cloudvelto: runs the app the way a device simulator would.
#include "app/album_commands.h"
#include "app/album_detail_command.h"
#include "app/apps_command.h"
#include "app/backup_commands.h"
#include "app/backup_screen_command.h"
#include "app/browse_command.h"
#include "app/manual_backup_command.h"
#include "app/timeline_command.h"
#include "app/transfers_command.h"
#include "app/host.h"
#include "app/photo_list_command.h"
#include "app/photo_tab_command.h"

int main(int argc, char** argv) {
    std::vector<host::Command> commands{host::browseCommand(), host::timelineCommand(), host::transfersCommand(),
                                        host::albumsCommand(), host::photoFolderCommand(),
                                        host::manualBackupCommand(), host::appsCommand(),
                                        host::photoBackupScreenCommand()};
    for (auto& command : host::backupCommands()) commands.push_back(std::move(command));
    commands.push_back(host::photoTabCommand());
    commands.push_back(host::albumDetailCommand());
    commands.push_back(host::photoListCommand());
    return host::run(argc, argv, commands);
}
