/*
 * Keeps the page's title and file path as given, without checking that the file exists, and
 * returns references to them.
 */
#include "discovery/LocalWebViewController.h"

#include <utility>

void LocalWebViewController::setTitle(std::string title) { title_ = std::move(title); }

const std::string& LocalWebViewController::title() const { return title_; }

void LocalWebViewController::setHtmlPath(std::string path) { htmlPath_ = std::move(path); }

const std::string& LocalWebViewController::htmlPath() const { return htmlPath_; }
