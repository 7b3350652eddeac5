// Wires the backup engine into the upload engine at start: the keep-alive centre keeps uploads
// awake, the automatic backup queue records finished photo-folder uploads, and finished backup
// uploads read back from a queue file are recorded in the upload-state record.
#pragma once

// Idempotent: the read-back hook is installed once per process.
void installBackupUploadServices();
