#include "discovery/web/WebPagesSetup.h"

#include "discovery/web/LocalWebViewController.h"
#include "storage/NetWorkManager.h"

void installWebPages() {
    NetWorkManager::setLocalPageMaker([](const std::string& title, const std::string& htmlPath) {
        auto page = std::make_shared<LocalWebViewController>();
        page->setHtmlPath(htmlPath);
        page->setTitle(title);
        return std::static_pointer_cast<platform::ui::ViewController>(page);
    });
}
