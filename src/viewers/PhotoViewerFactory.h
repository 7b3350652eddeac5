// Makes the photo viewers the media open dispatcher asks for and sends a file tapped in a file list
// to the dispatcher; installed at start-up.
#pragma once

namespace PhotoViewerFactory {

// Installs the factory in the dispatcher and the file lists' opener (again after `uninstall`).
void install();
void uninstall();

}  // namespace PhotoViewerFactory
