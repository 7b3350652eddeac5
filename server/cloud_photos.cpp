// Cloud album and photo timeline operations of the cloud service. The photos are the user's
// pictures and videos below the root folder; albums, their members, shooting times and the photo
// service's opening are kept in tables of their own.
#include "server/cloud_listing.h"
#include "server/cloud_pictures.h"
#include "server/seed.h"
#include "server/store_statement.h"
#include "server/xml_writer.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

namespace emu {
namespace {

constexpr Id kPictureFolder = -12;  // the system picture folder, beside the root

// Run by photoRoutes and by both seed functions, so it must stay repeatable. The members' file_id
// has no foreign key, so rows of deleted files may remain and are filtered out on reading.
// Deleting an album relies on ON DELETE CASCADE for its members, which SQLite applies only on
// connections with foreign keys enabled.
constexpr const char* kPhotoSchema = R"sql(
CREATE TABLE IF NOT EXISTS photo_albums(
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    name TEXT NOT NULL,
    memo TEXT NOT NULL DEFAULT '',
    cover_file_id INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS photo_album_files(
    album_id INTEGER NOT NULL REFERENCES photo_albums(id) ON DELETE CASCADE,
    file_id INTEGER NOT NULL,
    PRIMARY KEY(album_id, file_id));
CREATE TABLE IF NOT EXISTS photo_shoot_times(
    user_id INTEGER NOT NULL REFERENCES users(id),
    file_id INTEGER NOT NULL,
    shoot_time INTEGER NOT NULL,
    PRIMARY KEY(user_id, file_id));
CREATE TABLE IF NOT EXISTS photo_service(
    user_id INTEGER PRIMARY KEY REFERENCES users(id),
    opened INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS photo_open_status(
    user_id INTEGER PRIMARY KEY REFERENCES users(id),
    status INTEGER NOT NULL);
)sql";

constexpr Id kFirstAlbumId = 20000000001;  // beyond 32 bits, as the service's ids are
// The status reported for a user who has no row in photo_open_status.
constexpr std::int64_t kOpen = 2;          // the photo service's open status

// The media types of photos: pictures and videos.
constexpr int kPicture = 1;
constexpr int kVideo = 3;

// The periods a cover stands for.
enum class Period { day = 1, month = 2, year = 3 };

// One row of photo_albums. A cover of 0 means that none is chosen; a stored cover is passed
// through coverOf before it is shown, because its file may be gone.
struct Album {
    Id id = 0;
    std::string name;
    std::string memo;
    Id coverFileId = 0;
    std::int64_t created = 0;
};

// A bound of a date range: "yyyy-MM-dd" covers the whole day, "yyyy-MM-dd HH:mm:ss" its second,
// both in this machine's time zone; the empty text leaves the range open on that side.
struct Range {
    // A half-open range lets a day and a second be treated alike: "2024-05-01" as both bounds runs
    // from that midnight up to, but not including, the next one.
    std::optional<std::int64_t> from;   // inclusive
    std::optional<std::int64_t> until;  // exclusive

    bool contains(std::int64_t time) const { return (!from || time >= *from) && (!until || time < *until); }
};

// Seconds since 1970 of a local date or date-time, and the length of what it names (a day or a second).
std::optional<std::pair<std::int64_t, std::int64_t>> parseLocal(const std::string& text) {
    std::tm tm{};
    const char* end = nullptr;
    bool wholeDay = false;
    // The length picks the format, and any other length leaves end null and is refused below.
    // strptime alone would also accept shorter forms such as a one-digit month.
    if (text.size() == 10) {
        end = strptime(text.c_str(), "%Y-%m-%d", &tm);
        wholeDay = true;
    } else if (text.size() == 19) {
        end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    }
    // strptime returns null on a mismatch and otherwise the place where it stopped, so text left
    // over after a valid date is refused as well.
    if (!end || *end != '\0') return std::nullopt;
    // -1 lets mktime find out whether daylight saving time applies; the zero from the
    // initialisation would claim that it does not.
    tm.tm_isdst = -1;
    // Copied before the first mktime call, which normalises its argument and fills in the daylight
    // saving flag. The next midnight needs its own decision about that flag.
    std::tm next = tm;
    const std::int64_t start = std::mktime(&tm);
    if (!wholeDay) return std::pair{start, std::int64_t{1}};
    ++next.tm_mday;  // the next midnight, whatever the day's length
    // mktime carries an overflowing day into the next month, so January 32 becomes February 1. The
    // difference is normally 86400, but 82800 on a day that loses an hour.
    return std::pair{start, static_cast<std::int64_t>(std::mktime(&next)) - start};
}

Range readRange(const Call& call) {
    Range range;
    // One loop serves both bounds, so they share the parsing and the refusal, and the message
    // names the parameter at fault.
    for (const char* name : {"beginDate", "endDate"}) {
        const std::string text = call.param(name).value_or("");
        // An empty value counts the same as a missing one and leaves this side of the range open.
        if (text.empty()) continue;
        const auto parsed = parseLocal(text);
        if (!parsed) throw ApiError{"InvalidArgument", std::string("参数") + name + "不是日期"};
        // name is a char pointer, so a plain == with a literal would compare addresses; the
        // string_view makes it compare the text. For the end the length is added: a day ends at
        // the next midnight, and 12:00:00 ends at 12:00:01, so the named second itself is
        // included.
        if (name == std::string_view("beginDate"))
            range.from = parsed->first;
        else
            range.until = parsed->first + parsed->second;
    }
    return range;
}

// wireDate starts with the ten characters of yyyy-MM-dd; a change of that format would have to be
// followed here.
std::string dayText(std::int64_t seconds) { return wireDate(seconds).substr(0, 10); }

// The local calendar fields of a time.
std::tm localTime(std::int64_t seconds) {
    // The reentrant call is used for the same reason as in wireDate: handlers may run on several
    // threads.
    const std::time_t time = seconds;
    std::tm tm{};
    localtime_r(&time, &tm);
    return tm;
}

// The number of the period holding the time: yyyymmdd, yyyymm or yyyy.
std::int64_t periodOf(std::int64_t seconds, Period period) {
    const std::tm tm = localTime(seconds);
    // tm counts years from 1900 and months from 0, hence the two corrections.
    const std::int64_t year = tm.tm_year + 1900, month = tm.tm_mon + 1;
    switch (period) {
        // May 3, 2024 gives (2024 * 100 + 5) * 100 + 3 = 20240503, its month 202405 and its year
        // 2024. Within one period type a later time never gives a smaller number, which the
        // newest-first map in getTimeStructure builds on.
        case Period::day: return (year * 100 + month) * 100 + tm.tm_mday;
        case Period::month: return year * 100 + month;
        case Period::year: return year;
    }
    // Not reached with the values readPeriod lets through; it gives the function a result on every
    // path.
    return 0;
}

Period readPeriod(const Call& call) {
    const std::int64_t type = call.requiredNumber("timeType");
    // "timeType" has no default, and the range is checked before the cast so that periodOf only
    // meets its three cases.
    if (type < 1 || type > 3) throw ApiError{"InvalidArgument", "参数timeType不是已知的时间段"};
    return static_cast<Period>(type);
}

// The photos of the timeline's lists: those with a shoot time (0) or those without one (1).
enum class Timed { withShootTime = 0, withoutShootTime = 1 };

Timed readTimelineType(const Call& call) {
    const std::int64_t type = call.number("phType", 0);
    // A missing parameter counts as 0, photos with a shoot time. Other numbers are refused before
    // the cast.
    if (type != 0 && type != 1) throw ApiError{"InvalidArgument", "参数phType不是已知的照片类型"};
    return static_cast<Timed>(type);
}

// Carries out the album and timeline requests. An operation typically resolves its album for the
// session's user, loads that user's photos through photos(), narrows them down while keeping their
// order, and writes the XML. The object keeps nothing between calls except the store, so one
// instance serves all routes.
class PhotoService {
public:
    explicit PhotoService(Store& store) : store_(store) {}

    // --- Albums.

    std::string listAlbum(Call& call) {
        const Id user = call.session.userId;
        // All albums are read first, because the count in the answer covers every page while the
        // loop below writes only one.
        std::vector<Album> albums;
        auto query = store_.prepare(
            "SELECT id, name, memo, cover_file_id, created FROM photo_albums WHERE user_id = ? ORDER BY id");
        query.bind(user);
        while (query.step()) albums.push_back(readAlbum(query));
        // Loaded once and reused for each album, since it walks the user's whole tree.
        const Photos photos = this->photos(user);
        XmlWriter xml;
        xml.open("albumList").number("count", static_cast<std::int64_t>(albums.size()));
        // Members are looked up only for the albums of the requested page.
        for (const Album& album : pageOf(albums, call)) {
            const std::vector<Entry> members = this->members(album.id, photos);
            xml.open("album")
                .number("albumId", album.id)
                .text("name", album.name)
                .number("count", static_cast<std::int64_t>(members.size()))
                .number("coverFileId", coverOf(album, members))
                .text("memo", album.memo)
                .text("createTime", wireDate(album.created))
                .close();
        }
        return xml.finish();
    }

    std::string getAlbumInfo(Call& call) {
        // Refuses an id that is unknown or belongs to another user, so the code below may go by
        // the album's id alone.
        const Album album = this->album(call, "albumId");
        const std::vector<Entry> members = this->members(album.id, photos(call.session.userId));
        // Counts the members that still exist, so the sum and the count describe the same photos.
        std::int64_t size = 0;
        for (const Entry& photo : members) size += photo.size;
        XmlWriter xml;
        xml.open("album")
            .number("albumId", album.id)
            .text("name", album.name)
            .number("count", static_cast<std::int64_t>(members.size()))
            .number("size", size)
            .number("coverFileId", coverOf(album, members))
            .text("memo", album.memo)
            .text("createTime", wireDate(album.created));
        return xml.finish();
    }

    std::string createAlbum(Call& call) {
        const Id user = call.session.userId;
        const std::string name = albumName(call.required("name"));
        // Album ids start at kFirstAlbumId, so the exception 0 matches no album and every one of
        // the user's names is compared.
        refuseTakenName(user, name, 0);
        // The highest id is taken over all users, because the id is the key of the whole table and
        // not of one user's albums.
        auto next = store_.prepare("SELECT MAX(id) FROM photo_albums");
        next.step();
        // The maximum lifts the first album to kFirstAlbumId; after that each new one follows the
        // highest id present.
        const Id id = std::max(next.integer(0) + 1, kFirstAlbumId);
        // The cover is not listed and so takes the column's default 0, no chosen cover.
        store_.prepare("INSERT INTO photo_albums(id, user_id, name, memo, created) VALUES(?, ?, ?, ?, ?)")
            .bind(id, user, name, call.param("memo").value_or(""), call.now)
            .step();
        XmlWriter xml;
        xml.open("album").number("albumId", id).text("name", name).number("count", 0);
        return xml.finish();
    }

    std::string delAlbum(Call& call) {
        const Album album = this->album(call, "albumId");
        // Only the album goes; the photos themselves stay in their folders. Ownership was settled
        // by the lookup above, so the id suffices.
        store_.prepare("DELETE FROM photo_albums WHERE id = ?").bind(album.id).step();
        return "";
    }

    std::string modifyAlbumInfo(Call& call) {
        const Album album = this->album(call, "albumId");
        // A missing or empty name leaves the current one unchanged, so a request may change the
        // memo alone.
        if (const auto name = call.param("name"); name && !name->empty()) {
            const std::string checked = albumName(*name);
            // The album itself is exempt, so sending its present name again is not refused as a
            // duplicate.
            refuseTakenName(call.session.userId, checked, album.id);
            store_.prepare("UPDATE photo_albums SET name = ? WHERE id = ?").bind(checked, album.id).step();
        }
        // Unlike the name, an empty memo is stored, which is how a client clears it. A refused
        // name throws before this point, so the memo is not changed either.
        if (const auto memo = call.param("memo"))
            store_.prepare("UPDATE photo_albums SET memo = ? WHERE id = ?").bind(*memo, album.id).step();
        return "";
    }

    std::string setAlbumCover(Call& call) {
        const Album album = this->album(call, "albumId");
        const Id photo = call.requiredNumber("phFileId");
        // Only a member can be the cover. removeMember keeps this up from the other side by
        // clearing a cover that leaves the album.
        if (!isMember(album.id, photo)) throw ApiError{"FileNotFound", "照片不在该相册中"};
        store_.prepare("UPDATE photo_albums SET cover_file_id = ? WHERE id = ?").bind(photo, album.id).step();
        return "";
    }

    std::string listAlbumCover(Call& call) {
        const Album album = this->album(call, "albumId");
        const Period period = readPeriod(call);
        const Range range = readRange(call);
        Photos all = photos(call.session.userId);
        std::vector<Entry> members = this->members(album.id, all);
        // Goes by timeOf, so a photo without a shoot time takes part with its upload time.
        // listPhotoCover differs here and leaves such photos out.
        std::erase_if(members, [&](const Entry& e) { return !range.contains(all.timeOf(e)); });
        // erase_if keeps the order of what remains, so the members are still newest first, as
        // coversOf requires.
        const std::vector<Entry> covers = coversOf(members, all, period);
        XmlWriter xml;
        xml.open("albumPhotoCoverList").number("count", static_cast<std::int64_t>(covers.size()));
        for (const Entry& cover : covers) {
            xml.open("albumCoverFile").number("albumId", album.id).number("phFileId", cover.id);
            xml.number("timeType", static_cast<std::int64_t>(period));
            writeTimes(xml, all, cover);
            xml.close();
        }
        return xml.finish();
    }

    std::string listAlbumFile(Call& call) {
        const Album album = this->album(call, "albumId");
        const Timed type = readTimelineType(call);
        const Range range = readRange(call);
        const Photos all = photos(call.session.userId);
        std::vector<Entry> members = this->members(album.id, all);
        // As the timeline's lists: those with a shoot time by it, those without by their upload.
        std::erase_if(members, [&](const Entry& e) {
            // The type decides which time the range applies to. A photo shot in 2020 and uploaded
            // in 2024 is found under type 0 by a range in 2020, and never appears under type 1.
            const auto shot = all.shootTimeOf(e);
            if (type == Timed::withShootTime) return !shot || !range.contains(*shot);
            return shot.has_value() || !range.contains(e.created);
        });
        XmlWriter xml;
        // Written before the list is moved into pageOf, so it counts the matches of all pages.
        xml.open("albumFileList").number("count", static_cast<std::int64_t>(members.size()));
        const std::string host = call.request.get_header_value("Host");
        // pageOf takes its rows by value; moving spares a copy of every entry, and members must
        // not be used after this line.
        for (const Entry& photo : pageOf(std::move(members), call)) {
            xml.open("photoFile").number("albumId", album.id);
            writePhoto(xml, all, photo);
            writeAlbumPhotoIcon(xml, host, call.session.userId, photo);
            xml.close();
        }
        return xml.finish();
    }

    std::string addFileToAlbum(Call& call) {
        const Album album = this->album(call, "albumId");
        const Photos all = photos(call.session.userId);
        // The list is parsed in full before the first photo is added, so a malformed id changes
        // nothing. Ids already in the album are accepted and have no further effect.
        for (const Id id : readIdList(call, "phFileIdList")) addMember(album.id, all, id);
        return "";
    }

    std::string moveAlbumFile(Call& call) {
        // Both albums are resolved first, so an unknown target is refused before any photo has
        // left the source.
        const Album source = album(call, "sourceAlbumId");
        const Album target = album(call, "targetAlbumId");
        const Photos all = photos(call.session.userId);
        for (const Id id : readIdList(call, "phFileIdList")) {
            // The removal comes first because it refuses a photo that is not in the source; the
            // other way round, such a photo would already have been added to the target.
            removeMember(source.id, id);
            addMember(target.id, all, id);
        }
        return "";
    }

    std::string removeAlbumFile(Call& call) {
        const Album album = this->album(call, "albumId");
        // Refuses an id that is not in the album, in contrast to adding, where a repeated id is
        // accepted.
        for (const Id id : readIdList(call, "phFileIdList")) removeMember(album.id, id);
        return "";
    }

    std::string relatedToAlbum(Call& call) {
        const Album album = this->album(call, "albumId");
        // The form of addFileToAlbum for a single photo, with the same check that the photo
        // belongs to the user.
        addMember(album.id, photos(call.session.userId), call.requiredNumber("phFileId"));
        return "";
    }

    // --- Timeline.

    std::string getTimeStructure(Call& call) {
        const Range range = readRange(call);
        const Photos all = photos(call.session.userId);
        // Keyed by the yyyymmdd number with std::greater, so iteration starts at the newest day.
        // The value holds the day's text and its number of photos.
        std::map<std::int64_t, std::pair<std::string, std::int64_t>, std::greater<>> days;  // newest first
        for (const Entry& photo : all.entries) {
            const auto shot = all.shootTimeOf(photo);
            // Photos without a shoot time are left out of the structure; the timeline shows them
            // only through listPhotoFile with type 1.
            if (!shot || !range.contains(*shot)) continue;
            const std::int64_t time = *shot;
            // A day met for the first time is created with an empty text and the count 0, so the
            // increment below needs no special case. Each photo of the day sets the same text.
            auto& [text, count] = days[periodOf(time, Period::day)];
            text = dayText(time);
            ++count;
        }
        XmlWriter xml;
        xml.open("photoTimeStructure");
        for (const auto& [period, day] : days)
            xml.open("coverAbstract").text("shootDate", day.first).number("count", day.second).close();
        return xml.finish();
    }

    // Photos with a shoot time by the day they were taken; photos without one by their upload.
    std::string listPhotoFile(Call& call) {
        const Timed type = readTimelineType(call);
        const Range range = readRange(call);
        const Photos all = photos(call.session.userId);
        // A copy is filtered, so that all stays whole while the lambda reads its shoot times.
        std::vector<Entry> wanted = all.entries;
        std::erase_if(wanted, [&](const Entry& e) {
            const auto shot = all.shootTimeOf(e);
            // The same rule as in listAlbumFile, here over all the user's photos; a change to one
            // belongs in the other too.
            if (type == Timed::withShootTime) return !shot || !range.contains(*shot);
            return shot.has_value() || !range.contains(e.created);
        });
        XmlWriter xml;
        // The total of all pages, taken before the list is moved into pageOf.
        xml.open("photoFileList").number("count", static_cast<std::int64_t>(wanted.size()));
        const std::string host = call.request.get_header_value("Host");
        for (const Entry& photo : pageOf(std::move(wanted), call)) {
            xml.open("photoFile");
            writePhoto(xml, all, photo);
            writeAlbumPhotoIcon(xml, host, call.session.userId, photo);
            xml.close();
        }
        return xml.finish();
    }

    std::string listPhotoCover(Call& call) {
        const Period period = readPeriod(call);
        const Range range = readRange(call);
        const Photos all = photos(call.session.userId);
        std::vector<Entry> inRange = all.entries;
        // Only photos with a known shoot time can stand for a period here, so timeOf below always
        // gives that time and not the upload.
        std::erase_if(inRange, [&](const Entry& e) {
            const auto shot = all.shootTimeOf(e);
            return !shot || !range.contains(*shot);
        });
        const std::vector<Entry> covers = coversOf(inRange, all, period);
        XmlWriter xml;
        xml.open("photoCoverList").number("count", static_cast<std::int64_t>(covers.size()));
        const std::string host = call.request.get_header_value("Host");
        for (const Entry& cover : covers) {
            // The cover's id is the number of its period, for example 202405 for May 2024. It is
            // unique within one answer, because coversOf gives one photo per period.
            xml.open("coverFile")
                .number("coverId", periodOf(all.timeOf(cover), period))
                .number("phFileId", cover.id)
                .number("timeType", static_cast<std::int64_t>(period));
            writeTimes(xml, all, cover);
            writeAlbumPhotoIcon(xml, host, call.session.userId, cover);
            xml.close();
        }
        return xml.finish();
    }

    std::string setShootTime(Call& call) {
        const Id user = call.session.userId;
        // The ids and the time are both checked before anything is stored.
        const std::vector<Id> ids = readIdList(call, "phFileIdList");
        const auto time = parseLocal(call.required("shootTime"));
        // A length of 1 marks a full date-time. A date alone has the length of a day and is
        // refused, since it does not say when the photo was taken.
        if (!time || time->second != 1)
            throw ApiError{"InvalidArgument", "参数shootTime不是日期时间"};
        const Photos all = photos(user);
        for (const Id id : ids) {
            // Ids outside the user's own photos are refused, so no times are stored for foreign
            // files or folders.
            all.require(id);
            // The key of user and file makes a second setting replace the first.
            store_.prepare("INSERT OR REPLACE INTO photo_shoot_times(user_id, file_id, shoot_time) VALUES(?, ?, ?)")
                .bind(user, id, time->first)
                .step();
        }
        return "";
    }

    std::string getPhotoOpenLog(Call& call) {
        const Id user = call.session.userId;
        // The service opens on the user's first look at it.
        store_.prepare("INSERT OR IGNORE INTO photo_service(user_id, opened) VALUES(?, ?)").bind(user, call.now).step();
        // Read back instead of using the present time, because the insert is ignored when the row
        // exists, and the first look then lies in the past.
        auto query = store_.prepare("SELECT opened FROM photo_service WHERE user_id = ?");
        query.bind(user);
        query.step();
        const std::int64_t opened = query.integer(0);
        // Open unless a test has set another status for the user.
        auto status = store_.prepare("SELECT status FROM photo_open_status WHERE user_id = ?");
        status.bind(user);
        // A step without a row means that no status was set, and the service counts as open.
        const std::int64_t openStatus = status.step() ? status.integer(0) : kOpen;
        XmlWriter xml;
        xml.open("photoOpenLog").number("openStatus", openStatus).text("openTime", wireDate(opened));
        return xml.finish();
    }

private:
    // The user's photos, newest first, with the shooting times the service knows.
    struct Photos {
        // Sorted by timeOf, newest first, with ties by descending id. Paging and coversOf depend
        // on this order, so filters have to keep it.
        std::vector<Entry> entries;
        // May hold times of files that are not among the entries; they do no harm because lookups
        // start from an entry.
        std::map<Id, std::int64_t> shootTimes;

        // When the photo was taken, when the service knows it.
        std::optional<std::int64_t> shootTimeOf(const Entry& photo) const {
            // An empty result keeps "unknown" apart from a real time of 0, which timeOf cannot do.
            const auto it = shootTimes.find(photo.id);
            return it == shootTimes.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
        }
        // When the photo was taken; its upload when that is unknown.
        std::int64_t timeOf(const Entry& photo) const {
            // This is the time the photos are sorted and grouped by, so sorting and periods stay
            // consistent with each other.
            const auto it = shootTimes.find(photo.id);
            return it == shootTimes.end() ? photo.created : it->second;
        }
        // Refused with "FileNotFound" unless the id is one of the photos.
        void require(Id id) const {
            // The entries hold only the user's pictures and videos, so this refuses folders, other
            // files and other users' ids alike.
            if (std::none_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }))
                throw ApiError{"FileNotFound", "照片不存在"};
        }
    };

    Photos photos(Id user) const {
        Photos photos;
        // Both top folders are walked, and a file reached by either way is kept once. The
        // insertion into the set is the last condition, so only real photos are recorded.
        std::set<Id> seen;  // the picture folder may also lie below the root
        for (const Id top : {kRootFolder, kPictureFolder})
            for (Entry& entry : subtree(store_, user, top, true))
                if (!entry.isFolder() && (entry.mediaType == kPicture || entry.mediaType == kVideo) &&
                    seen.insert(entry.id).second)
                    photos.entries.push_back(std::move(entry));
        // The times are loaded before sorting, because the comparison below asks timeOf; sorting
        // earlier would order everything by upload.
        auto query = store_.prepare("SELECT file_id, shoot_time FROM photo_shoot_times WHERE user_id = ?");
        query.bind(user);
        while (query.step()) photos.shootTimes[query.integer(0)] = query.integer(1);
        std::sort(photos.entries.begin(), photos.entries.end(), [&photos](const Entry& a, const Entry& b) {
            const std::int64_t ta = photos.timeOf(a), tb = photos.timeOf(b);
            // The id settles equal times, which gives the list one fixed order and keeps pages
            // from overlapping.
            return ta != tb ? ta > tb : a.id > b.id;
        });
        return photos;
    }

    static Album readAlbum(const Store::Statement& row) {
        // Positions follow the column list id, name, memo, cover_file_id, created, which both
        // queries using this must select in that order.
        return Album{row.integer(0), row.text(1), row.text(2), row.integer(3), row.integer(4)};
    }

    // The session user's album named by the parameter.
    Album album(const Call& call, const char* parameter) const {
        // The user is part of the condition, so another user's album is answered just like one
        // that does not exist.
        auto query = store_.prepare(
            "SELECT id, name, memo, cover_file_id, created FROM photo_albums WHERE id = ? AND user_id = ?");
        query.bind(call.requiredNumber(parameter), call.session.userId);
        if (!query.step()) throw ApiError{"FileNotFound", "相册不存在"};
        return readAlbum(query);
    }

    static std::string albumName(const std::string& name) {
        if (name.empty()) throw ApiError{"InvalidArgument", "相册名称不能为空"};
        checkNameText(name);
        return name;
    }

    // Names are compared as stored, with regard to case, and only among the same user's albums.
    // The except parameter takes one album out of the comparison when it is being renamed.
    void refuseTakenName(Id user, const std::string& name, Id except) const {
        auto query = store_.prepare("SELECT 1 FROM photo_albums WHERE user_id = ? AND name = ? AND id != ?");
        query.bind(user, name, except);
        if (query.step()) throw ApiError{"PhotoUserAlbumExist", "已有同名相册"};
    }

    // The album's photos that still exist, in the timeline's order.
    std::vector<Entry> members(Id album, const Photos& photos) const {
        // The ids are gathered first and the photos then walked, instead of the other way round:
        // this keeps the newest-first order and drops ids whose file is gone.
        std::set<Id> ids;
        auto query = store_.prepare("SELECT file_id FROM photo_album_files WHERE album_id = ?");
        query.bind(album);
        while (query.step()) ids.insert(query.integer(0));
        std::vector<Entry> members;
        for (const Entry& photo : photos.entries)
            if (ids.contains(photo.id)) members.push_back(photo);
        return members;
    }

    // Asks the table alone, so a member whose file has since been deleted still counts and can be
    // removed from its album.
    bool isMember(Id album, Id photo) const {
        auto query = store_.prepare("SELECT 1 FROM photo_album_files WHERE album_id = ? AND file_id = ?");
        query.bind(album, photo);
        return query.step();
    }

    void addMember(Id album, const Photos& photos, Id photo) {
        // This is where a photo's ownership is checked; the table would accept any number.
        photos.require(photo);
        // OR IGNORE with the key of album and file makes a repeated addition a no-op.
        store_.prepare("INSERT OR IGNORE INTO photo_album_files(album_id, file_id) VALUES(?, ?)")
            .bind(album, photo)
            .step();
    }

    void removeMember(Id album, Id photo) {
        if (!isMember(album, photo)) throw ApiError{"FileNotFound", "照片不在该相册中"};
        store_.prepare("DELETE FROM photo_album_files WHERE album_id = ? AND file_id = ?").bind(album, photo).step();
        // The second condition leaves a cover alone that is another photo. Without this update a
        // photo that is removed and later added again would come back as cover.
        store_.prepare("UPDATE photo_albums SET cover_file_id = 0 WHERE id = ? AND cover_file_id = ?")
            .bind(album, photo)
            .step();
    }

    // The chosen cover while it is still in the album, else none (0).
    static Id coverOf(const Album& album, const std::vector<Entry>& members) {
        // Goes by the members that still exist, so a cover whose file was deleted is reported as 0
        // although the album's row still names it.
        const bool present =
            std::any_of(members.begin(), members.end(), [&album](const Entry& e) { return e.id == album.coverFileId; });
        return present ? album.coverFileId : 0;
    }

    // The newest photo of every period, newest period first (the photos are newest first).
    static std::vector<Entry> coversOf(const std::vector<Entry>& photos, const Photos& all, Period period) {
        std::vector<Entry> covers;
        // Starts empty, so the first photo differs from it whatever its period number is.
        std::optional<std::int64_t> last;
        for (const Entry& photo : photos) {
            const std::int64_t current = periodOf(all.timeOf(photo), period);
            // Comparing with the previous photo only is enough because equal periods are adjacent
            // in a sorted list. By month, May 20, May 3 and April 30 give 202405, 202405 and
            // 202404: the first and the last become covers. An unsorted list could give a period
            // twice.
            if (current == last) continue;
            last = current;
            covers.push_back(photo);
        }
        return covers;
    }


    static void writeTimes(XmlWriter& xml, const Photos& all, const Entry& photo) {
        // Without a known time the element is left out, so a client can tell "unknown" from a
        // date; the upload time is always written.
        if (const auto it = all.shootTimes.find(photo.id); it != all.shootTimes.end())
            xml.text("shootTime", wireDate(it->second));
        xml.text("createTime", wireDate(photo.created));
    }

    // A timeline or album picture carries its small thumbnail, turned as it was taken: these answers
    // carry no orientation.
    void writeAlbumPhotoIcon(XmlWriter& xml, const std::string& host, Id owner, const Entry& photo) const {
        // Pictures only: a video gets no icon here, unlike in writeIcons, and neither does a
        // request without a host.
        if (host.empty() || photo.mediaType != 1) return;
        xml.open("icon")
            .text("smallUrl", "http://" + host +
                                  storedThumbnailPath(store_.pictureToken(owner, photo.id), photo.id,
                                                      std::string(kUprightSizePrefix) + "small", "photo.png"))
            .close();
    }

    static void writePhoto(XmlWriter& xml, const Photos& all, const Entry& photo) {
        // Writes only the fields; the caller opens and closes the element around them, so it can
        // add its own, such as the album's id or the icon.
        xml.number("phFileId", photo.id).text("md5", photo.md5).text("name", photo.name).number("size", photo.size);
        writeTimes(xml, all, photo);
    }

    // Not owned: the store must outlive the service and every route made from it.
    Store& store_;
};

}  // namespace

void seedShootTime(Store& store, std::int64_t user, std::int64_t file, std::int64_t shot) {
    // Makes seeding independent of photoRoutes, which may not have run yet.
    store.execute(kPhotoSchema);
    // The user must already exist, as the table refers to users; a time set earlier for the file
    // is replaced.
    store.prepare("INSERT OR REPLACE INTO photo_shoot_times(user_id, file_id, shoot_time) VALUES(?, ?, ?)")
        .bind(user, file, shot)
        .step();
}

int seedDemoAlbum(Store& store, std::int64_t now) {
    const auto user = store.userByLogin("demo");
    // Without the demo user or a "Photos" entry directly below the root there is nothing to seed,
    // and the result is 0.
    const auto photos = user ? store.child(user->id, kRootFolder, "Photos") : std::nullopt;
    if (!photos) return 0;
    store.execute(kPhotoSchema);
    auto existing = store.prepare("SELECT 1 FROM photo_albums WHERE user_id = ?");
    existing.bind(user->id);
    // One album of any name is enough to stop, so seeding again neither duplicates the album nor
    // brings back what the user removed from it.
    if (existing.step()) return 0;
    int added = 0;
    // The album and its members are written in one transaction, so a failure halfway leaves no
    // half-filled album that would block the next attempt.
    store.transaction([&] {
        auto next = store.prepare("SELECT MAX(id) FROM photo_albums");
        next.step();
        // The same numbering as in createAlbum; the two must agree, or ids could collide.
        const Id album = std::max(next.integer(0) + 1, kFirstAlbumId);
        store.prepare("INSERT INTO photo_albums(id, user_id, name, memo, cover_file_id, created) VALUES(?, ?, ?, ?, 0, ?)")
            .bind(album, user->id, std::string("旅行"), std::string(""), now)
            .step();
        for (const auto& name : demoAlbumPhotoNames()) {
            const auto photo = store.child(user->id, photos->id, name);
            // Names that are missing from the folder are skipped and not counted, so the result
            // tells how many photos were really found.
            if (!photo) continue;
            store.prepare("INSERT OR IGNORE INTO photo_album_files(album_id, file_id) VALUES(?, ?)").bind(album, photo->id).step();
            ++added;
        }
    });
    return added;
}

std::vector<Route> photoRoutes(CloudService& service) {
    // The tables must exist before the first request, since the operations prepare their
    // statements without checking for them.
    service.store().execute(kPhotoSchema);
    // Each handler holds a share of the one service, so it lives as long as any of the routes does
    // and needs no other owner.
    auto photos = std::make_shared<PhotoService>(service.store());
    // Turns a pointer to a member function into a handler, so every operation must have the same
    // form: it takes the Call and returns the answer's text.
    const auto op = [photos](std::string (PhotoService::*operation)(Call&)) {
        return [photos, operation](Call& call) { return ((*photos).*operation)(call); };
    };
    return {
        {"GET", "/photo/listAlbum.action", Access::session, op(&PhotoService::listAlbum)},
        {"GET", "/photo/getAlbumInfo.action", Access::session, op(&PhotoService::getAlbumInfo)},
        {"GET", "/photo/createAlbum.action", Access::session, op(&PhotoService::createAlbum)},
        {"GET", "/photo/delAlbum.action", Access::session, op(&PhotoService::delAlbum)},
        {"GET", "/photo/modifyAlbumInfo.action", Access::session, op(&PhotoService::modifyAlbumInfo)},
        {"GET", "/photo/setAlbumCover.action", Access::session, op(&PhotoService::setAlbumCover)},
        {"GET", "/photo/listAlbumCover.action", Access::session, op(&PhotoService::listAlbumCover)},
        {"GET", "/photo/listAlbumFile.action", Access::session, op(&PhotoService::listAlbumFile)},
        {"GET", "/photo/addFileToAlbum.action", Access::session, op(&PhotoService::addFileToAlbum)},
        {"GET", "/photo/moveAlbumFile.action", Access::session, op(&PhotoService::moveAlbumFile)},
        {"GET", "/photo/removeAlbumFile.action", Access::session, op(&PhotoService::removeAlbumFile)},
        {"GET", "/photo/relatedToAlbum.action", Access::session, op(&PhotoService::relatedToAlbum)},
        {"GET", "/photo/getTimeStructure.action", Access::session, op(&PhotoService::getTimeStructure)},
        {"GET", "/photo/listPhotoFile.action", Access::session, op(&PhotoService::listPhotoFile)},
        {"GET", "/photo/listPhotoCover.action", Access::session, op(&PhotoService::listPhotoCover)},
        {"GET", "/photo/setShootTime.action", Access::session, op(&PhotoService::setShootTime)},
        {"GET", "/photo/getPhotoOpenLog.action", Access::session, op(&PhotoService::getPhotoOpenLog)},
    };
}

}  // namespace emu
