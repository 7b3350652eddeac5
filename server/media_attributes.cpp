#include "server/media_attributes.h"

#include "server/seed.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"
#include "platform/media/libav_log.h"

#include <libexif/exif-data.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <ctime>
#include <string_view>

namespace emu {
namespace {

constexpr int kPictureType = 1;
constexpr int kMusicType = 2;
constexpr int kVideoType = 3;

void prepareMediaTables(const Store& store) {
    store.prepare(
             "CREATE TABLE IF NOT EXISTS media_attributes(md5 TEXT NOT NULL, stream_kind TEXT NOT NULL, "
             "name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(md5, stream_kind, name))")
        .step();
    store.prepare("CREATE TABLE IF NOT EXISTS media_attributes_read(md5 TEXT PRIMARY KEY)").step();
}

// The text the service gives an EXIF orientation (1 to 8); none for other values.
std::optional<std::string> orientationText(int orientation) {
    static constexpr std::string_view kTexts[] = {
        "Horizontal (normal)", "Mirror horizontal", "Rotate 180", "Mirror vertical",
        "Mirror horizontal and rotate 270 CW", "Rotate 90 CW", "Mirror horizontal and rotate 90 CW", "Rotate 270 CW"};
    if (orientation < 1 || orientation > 8) return std::nullopt;
    return std::string(kTexts[orientation - 1]);
}

// "yyyy:MM:dd HH:mm:ss" in local time; none for a blank or malformed date.
std::optional<std::int64_t> exifTime(const ExifEntry* entry) {
    if (!entry || entry->format != EXIF_FORMAT_ASCII || entry->size < 19) return std::nullopt;
    const std::string text(reinterpret_cast<const char*>(entry->data), 19);
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y:%m:%d %H:%M:%S", &tm);
    if (!end || *end != '\0' || tm.tm_year + 1900 < 1970) return std::nullopt;
    tm.tm_isdst = -1;
    const std::time_t time = std::mktime(&tm);
    if (time == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(time);
}

std::optional<int> orientationOf(ExifData* exif) {
    const ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1) return std::nullopt;
    return exif_get_short(entry->data, exif_data_get_byte_order(exif));
}

void readPicture(const std::filesystem::path& file, MediaFacts& facts) {
    ExifData* exif = exif_data_new_from_file(file.c_str());
    if (!exif) return;
    if (const auto orientation = orientationOf(exif))
        if (const auto text = orientationText(*orientation)) facts.attributes.push_back({"exif", "Orientation", *text});
    facts.shootTime = exifTime(exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL));
    if (!facts.shootTime) facts.shootTime = exifTime(exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_DATE_TIME));
    exif_data_unref(exif);
}

// The tag of the container, else of its first stream that has it (an Ogg file keeps its tags there).
std::string tagOf(const AVFormatContext* format, const char* key) {
    if (const AVDictionaryEntry* entry = av_dict_get(format->metadata, key, nullptr, 0)) return entry->value;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (const AVDictionaryEntry* entry = av_dict_get(format->streams[i]->metadata, key, nullptr, 0))
            return entry->value;
    return {};
}

void readTimed(const std::filesystem::path& file, MediaFacts& facts) {
    platform::media_log::silence();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) != 0) return;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        std::string performer = tagOf(format, "artist");
        if (performer.empty()) performer = tagOf(format, "album_artist");
        for (const auto& [name, value] : {std::pair{"Performer", performer}, std::pair{"Album", tagOf(format, "album")},
                                          std::pair{"Title", tagOf(format, "title")}})
            if (!value.empty()) facts.attributes.push_back({"general", name, value});
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            facts.attributes.push_back({"general", "Duration", std::to_string(format->duration / 1000)});
    }
    avformat_close_input(&format);
}

// The kept attributes of a content, read from its bytes (and kept) the first time.
std::vector<MediaAttribute> attributesOf(const Store& store, const Entry& file, const MediaFacts* known = nullptr) {
    prepareMediaTables(store);
    if (!store.prepare("SELECT 1 FROM media_attributes_read WHERE md5 = ?").bind(file.md5).step()) {
        const MediaFacts facts = known ? *known : readMediaFacts(store.contentPath(file.md5), file.mediaType);
        for (const MediaAttribute& attribute : facts.attributes)
            store.prepare("INSERT OR REPLACE INTO media_attributes(md5, stream_kind, name, value) VALUES(?, ?, ?, ?)")
                .bind(file.md5, attribute.streamKind, attribute.name, attribute.value)
                .step();
        store.prepare("INSERT OR IGNORE INTO media_attributes_read(md5) VALUES(?)").bind(file.md5).step();
    }
    std::vector<MediaAttribute> attributes;
    auto query = store.prepare("SELECT stream_kind, name, value FROM media_attributes WHERE md5 = ? ORDER BY rowid");
    query.bind(file.md5);
    while (query.step()) attributes.push_back({query.text(0), query.text(1), query.text(2)});
    return attributes;
}

}  // namespace

int exifOrientation(std::string_view bytes) {
    ExifData* exif = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()));
    if (!exif) return 1;
    const int orientation = orientationOf(exif).value_or(1);
    exif_data_unref(exif);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

MediaFacts readMediaFacts(const std::filesystem::path& file, int mediaType) {
    MediaFacts facts;
    if (mediaType == kPictureType)
        readPicture(file, facts);
    else if (mediaType == kMusicType || mediaType == kVideoType)
        readTimed(file, facts);
    return facts;
}

void noteStoredMedia(Store& store, Id owner, const Entry& file) {
    if (file.isFolder() || file.md5.empty()) return;
    const MediaFacts facts = readMediaFacts(store.contentPath(file.md5), file.mediaType);
    attributesOf(store, file, &facts);
    if (facts.shootTime) seedShootTime(store, owner, file.id, *facts.shootTime);
}

void writeMediaAttributes(XmlWriter& xml, const Store& store, const Entry& file) {
    if (file.isFolder() || file.md5.empty()) return;
    for (const MediaAttribute& attribute : attributesOf(store, file))
        xml.open("mediaAttr")
            .text("streamKind", attribute.streamKind)
            .text("name", attribute.name)
            .text("value", attribute.value)
            .close();
}

}  // namespace emu
