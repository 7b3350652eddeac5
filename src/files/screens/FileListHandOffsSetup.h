// Installs the folder chooser and the new-folder screen as the file list screens' hand-offs.
#pragma once

void installFileListHandOffs();
