// A screen that shows a local HTML file.
#pragma once

#include <string>

class LocalWebViewController {
public:
    void setTitle(std::string title);
    const std::string& title() const;
    // The file path of the page.
    void setHtmlPath(std::string path);
    const std::string& htmlPath() const;

private:
    std::string title_;
    std::string htmlPath_;
};
