#include "files/FileOper.h"

#include <utility>

std::shared_ptr<FileOper> FileOper::FileOperWithType(std::uint64_t type) {
    return FileOperWithTypeAndState(type, kEnabled);
}

std::shared_ptr<FileOper> FileOper::FileOperWithTypeAndState(std::uint64_t type, std::int64_t state) {
    auto oper = std::make_shared<FileOper>();
    oper->setFileOperType(type);
    oper->setFileOperState(state);
    return oper;
}

std::shared_ptr<const CloudFileOperResource> CloudFileOperResource::CloudFileOperResourceWithName(
    std::string name, std::optional<std::string> toolNormalImage, std::optional<std::string> toolDisableImage,
    std::optional<std::string> toolHighlightImage) {
    return std::make_shared<const CloudFileOperResource>(CloudFileOperResource{
        std::move(name), std::move(toolNormalImage), std::move(toolDisableImage), std::move(toolHighlightImage)});
}

namespace {

struct Row {
    std::uint64_t type;
    const char* name;
    const char* normal;      // null: none
    const char* disabled;
    const char* highlighted;
};

std::optional<std::string> imageName(const char* name) {
    return name ? std::optional<std::string>(name) : std::nullopt;
}

CloudFileOperResourceManager::ResourceMap buildMap() {
    static constexpr Row rows[] = {
        {1, "分享", "op_tool_share_nor", "op_tool_share_dis", "op_tool_share_hi"},
        {2, "下载", "op_tool_down_nor", "op_tool_down_dis", "op_tool_down_hi"},
        {3, "删除", "op_tool_delete_nor", "op_tool_delete_dis", "op_tool_delete_hi"},
        {4, "加密", "op_tool_encrypt_nor", "op_tool_encrypt_dis", "op_tool_encrypt_hi"},
        {5, "解密", "op_tool_decrypt_nor", "op_tool_decrypt_dis", "op_tool_decrypt_hi"},
        {6, "心标", "op_tool_star_nor", nullptr, "op_tool_star_hi"},
        {7, "取消心标", "scanPhotoHearted", "scanPhotoHearted_click", nullptr},
        {8, "移动", "op_tool_move_nor", "op_tool_move_dis", "op_tool_move_hi"},
        {9, "转存", "unloading", "unloading_sel", nullptr},
        {10, "重命名", "op_tool_rename_nor", nullptr, "op_tool_rename_sel"},
        {11, "打开方式", "op_tool_openway_nor", nullptr, "op_tool_openway_sel"},
        {12, "存本地", "op_tool_saveLocal_nor", nullptr, "op_tool_saveLocal_sel"},
        {13, "原图", "op_tool_original_nor", nullptr, "op_tool_original_sel"},
        {14, "新建群", nullptr, nullptr, nullptr},
        {15, "取消群", nullptr, nullptr, nullptr},
        {16, "举报", "op_tool_report_nor", nullptr, nullptr},
        {17, "置顶", nullptr, nullptr, nullptr},
        {18, "取消置顶", nullptr, nullptr, nullptr},
        {19, "浏览记录", nullptr, nullptr, nullptr},
        {20, "分享详情", "shareInfo", "shareInfo_sel", nullptr},
        {21, "激活", "active", "active_sel", nullptr},
        {22, "取消分享", "cancelShare", "cancelShare_sel", nullptr},
        {23, "上传", nullptr, nullptr, nullptr},
        {25, "还原", "reduction", "reduction_Sel", "reduction_Sel"},
        {26, "存本地", "op_tool_saveLocal_nor", nullptr, "op_tool_saveLocal_sel"},
        {27, "设为封面", "op_tool_setCover_nor", nullptr, "op_tool_setCover_sel"},
        {28, "设置照片时间", "op_tool_setPhotoTime_nor", nullptr, "op_tool_setPhotoTime_sel"},
        {29, "移至其他相册", "op_tool_moveToAlbum_nor", nullptr, "op_tool_moveToAlbum_sel"},
        {30, "添加至相册", "op_tool_addToPhotoAlbum_nor", nullptr, "op_tool_addToPhotoAlbum_sel"},
        {101, "删除", "op_tool_removeTrans_nor", "op_tool_removeTrans_dis", nullptr},
        {102, "暂停", "op_tool_pauseTrans_nor", "op_tool_pauseTrans_dis", nullptr},
        {103, "开始", "op_tool_startTrans_nor", "op_tool_startTrans_dis", nullptr},
        {999, "更多", "op_tool_more_nor", "op_tool_more_dis", "op_tool_more_hi"},
    };
    CloudFileOperResourceManager::ResourceMap map;
    for (const Row& row : rows)
        map.emplace(row.type, CloudFileOperResource::CloudFileOperResourceWithName(
                                  row.name, imageName(row.normal), imageName(row.disabled), imageName(row.highlighted)));
    return map;
}

}  // namespace

CloudFileOperResourceManager& CloudFileOperResourceManager::instance() {
    static auto* const manager = new CloudFileOperResourceManager();   // never destroyed
    return *manager;
}

const CloudFileOperResourceManager::ResourceMap& CloudFileOperResourceManager::operResourceMap() const {
    static const ResourceMap map = buildMap();   // built once, thread-safely
    return map;
}

std::shared_ptr<const CloudFileOperResource> CloudFileOperResourceManager::fileOperRersourceForType(
    std::uint64_t type) const {
    const auto& map = operResourceMap();
    const auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}
