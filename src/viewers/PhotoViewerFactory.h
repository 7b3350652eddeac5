// Makes the photo viewers and document previews the media open dispatcher asks for and sends a file tapped in a file list
// to the dispatcher; installed at start-up.
#pragma once

namespace PhotoViewerFactory {

// Installs the viewers' interceptions, the factories in the dispatcher and the file lists' opener
// (the factories again after `uninstall`).
void install();
void uninstall();

}  // namespace PhotoViewerFactory
