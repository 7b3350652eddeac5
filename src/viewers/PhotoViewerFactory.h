// Makes the photo viewers and document previews the media open dispatcher asks for and sends a file tapped in a file list
// to the dispatcher; installed at start-up. The viewers of libraries above this one (the group
// viewers) come from makers those libraries install.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "transfer/screens/MediaOpenManager.h"

class BrowserPhoto;
class CloudPhotoBrowser;
class PreviewDocumentController;

namespace PhotoViewerFactory {

// Installs the viewers' interceptions, the factories in the dispatcher and the file lists' opener
// (the factories again after `uninstall`).
void install();
void uninstall();

// The maker of the viewers of one kind, from a library above this one; an empty maker removes it.
using ViewerMaker = std::function<std::shared_ptr<CloudPhotoBrowser>(
    const MediaOpenManager::PhotoViewerOpening& opening, const std::vector<std::shared_ptr<BrowserPhoto>>& photos)>;
void installViewerMaker(MediaOpenManager::PhotoViewerKind kind, ViewerMaker maker);
// The viewer of the opening's kind on the photos, with its folder and start page; none for a kind
// whose maker is not installed.
std::shared_ptr<CloudPhotoBrowser> makeViewer(const MediaOpenManager::PhotoViewerOpening& opening,
                                              const std::vector<std::shared_ptr<BrowserPhoto>>& photos);

// The maker of the document previews of one kind, from a library above this one; an empty maker
// removes it.
using PreviewMaker = std::function<std::shared_ptr<PreviewDocumentController>()>;
void installPreviewMaker(MediaOpenManager::PreviewKind kind, PreviewMaker maker);
// A new preview screen of that kind: the installed maker's, else the plain preview.
std::shared_ptr<PreviewDocumentController> makePreview(MediaOpenManager::PreviewKind kind);

}  // namespace PhotoViewerFactory
