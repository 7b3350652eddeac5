// The hand-over of a local file to the browser app: the file's name and bytes go on the general
// pasteboard, then the browser's file-support address names this app's back scheme. Without the
// browser, a prompt offers its store page. Process-wide; main thread but for the tests below.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class MttFileSupportSDK {
public:
    // Bytes per data item on the pasteboard.
    static constexpr std::size_t kChunkSize = 5242880;
    static constexpr const char* kNameMIMETag = "MttFileName";
    static constexpr const char* kDataMIMETag = "MttFileData";
    static constexpr const char* kInstallTitle = "提示";
    static constexpr const char* kInstallMessage = "文件查看能力由QQ浏览器提供支持，多种常用格式极速打开，是否立即安装？";

    static MttFileSupportSDK& sharedInstance();

    // Whether the browser answers "mttbrowser://".
    bool isInstalled() const;
    // True without the browser; otherwise whether "mttfilesupport://" is answered.
    bool isFileSupport() const;
    // Puts the file on the pasteboard and invokes the browser; the install prompt without it.
    void openFileWithPath(const std::string& path, const std::string& scheme);
    // Trimmed of white space and line ends; empty becomes "unknown".
    void setScheme(const std::string& scheme);
    std::string scheme() const;
    // The invocation address with the stored back scheme.
    std::string invocationURL() const;
    void invokeMttBrowser();
    // Stores the scheme and shows the prompt on the main thread.
    void doInstallWithScheme(const std::string& scheme);
    // The prompt's answer: index 1 opens the browser's store page.
    void alertViewClickedButtonAtIndex(std::int64_t buttonIndex);
    // The browser's store page, carrying the back scheme.
    std::string storeURL() const;

    MttFileSupportSDK(const MttFileSupportSDK&) = delete;
    MttFileSupportSDK& operator=(const MttFileSupportSDK&) = delete;

private:
    MttFileSupportSDK();
    void showInstallPrompt();
    // Fills the general pasteboard; throws on a failure to read.
    void fillPasteboard(const std::string& path);

    class AlertDelegate;
    std::shared_ptr<AlertDelegate> alertDelegate_;
    mutable std::mutex mutex_;
    std::string scheme_;
};
