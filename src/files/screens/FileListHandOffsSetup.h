// Installs the folder chooser and the new-folder screen as the file list screens' hand-offs, and the
// downloaded-files list the starred list opens.
#pragma once

void installFileListHandOffs();
