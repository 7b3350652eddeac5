/*
 * Answers the HTTP requests of a cloud storage client. install() gathers the routes and registers
 * each through route(), and handle() takes a request through authentication, the route's operation
 * inside a store transaction, and the XML answer; an ApiError thrown on the way becomes the error
 * answer. A POST with a large form first passes handleLargeForm(), which can stream one field to
 * disk before it calls handle(). mutex_ is held while an operation runs, so operations use the
 * store, the pending codes and the try counts without locking. The recorded requests and the count
 * of large bodies have mutexes of their own. Changes to the kept limits are gathered under mutex_
 * and flushed after it is released.
 */
#include "server/cloud_service.h"
#include "server/cloud_groups.h"

#include "server/crypto.h"
#include "server/form_text.h"
#include "server/limits_table.h"
#include "platform/crypto/crypto.h"
#include "server/listener.h"
#include "server/transfer_data.h"
#include "server/xml_writer.h"

#include <httplib.h>

#include <iostream>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <memory>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <locale.h>
#include <time.h>
#include <string_view>

namespace emu {
namespace {

constexpr std::int64_t kKeepAlive = 600;                   // the period the client keeps its session alive by
constexpr std::int64_t kSessionLifetime = 2 * kKeepAlive;  // idle time after which a session expires
// This span and the next are handed to the client in the sign-in answer (sessionAnswer); no check
// here depends on them.
constexpr std::int64_t kFileDiffSpan = 300;
constexpr std::int64_t kUserInfoSpan = 3600;
constexpr std::int64_t kSafeAccessLifetime = 900;  // the private space closes this long after its last request
constexpr std::int64_t kCodeLifetime = 300;        // verification codes
constexpr int kMaxWrongTries = 5;                   // wrong tries that spend a code
constexpr std::size_t kMaxCodeRequests = 5;         // codes one account asks, or others ask for one number, ...
constexpr std::int64_t kCodeRequestWindow = 600;    // ... within this many seconds
// The space of an operator account the cloud first hears of.
constexpr std::int64_t kNewSubscriberCapacity = 10LL << 30;
// 4 GiB. The LL suffix makes the shift a 64-bit one; a plain int 4 << 30 would overflow.
constexpr std::int64_t kNewSubscriberMaxFilesize = 4LL << 30;

constexpr const char* kXmlType = "text/xml;charset=UTF-8";
constexpr const char* kNotAMobileNumber = "手机号码格式不正确，请输入11位手机号码";
// A signed request's "Date" may differ from the service's clock by this many seconds at most, so
// that a captured request cannot be sent again later.
constexpr std::int64_t kDateWindow = 900;

// The refusal of a body longer than its operation takes, naming the limit.
ApiError tooLarge(std::size_t limit) {
    // A whole number of mebibytes is shown in MB, any other limit in bytes: 2097152 gives "2 MB",
    // 1000 gives "1000字节".
    const std::string size = limit % (1024 * 1024) == 0 ? std::to_string(limit / (1024 * 1024)) + " MB"
                                                         : std::to_string(limit) + "字节";
    return ApiError{"InvalidArgument", "请求内容过大：此操作最多接受" + size, 413};
}

// The bytes a streamed body is taken in and a file answer is read in.
constexpr std::size_t kStreamPiece = 1024 * 1024;
// A request with a streamed body is recorded with this much of its body.
constexpr std::size_t kRecordedBody = 1024 * 1024;

// Returns -1 for a character that is no hexadecimal digit, which hexAt passes on as its own
// failure.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `count` hexadecimal digits at `at`; -1 when they are not all there.
int hexAt(std::string_view text, std::size_t at, std::size_t count) {
    if (text.size() < at + count) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) return -1;
        // Each digit shifts the earlier ones up by four bits: "4E2D" runs through 4, 78, 1250 and
        // ends at 20013, which is 0x4E2D.
        value = value * 16 + digit;
    }
    return value;
}

// Writes one to three bytes, which is enough for the callers' four hexadecimal digits (at most
// U+FFFF). U+4E2D becomes E4 B8 AD: the top 4 bits, the middle 6 and the low 6, each under its
// marker bits.
void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// A form value URL-decoded into a file as its encoded bytes come, a kStreamPiece at a time, as the
// HTTP library decodes form values ("+" a space, "%41", "%u4E2D"; a "%" that starts no escape stays).
// The file is removed with this object unless it was moved away.
class DecodedFile {
public:
    explicit DecodedFile(std::filesystem::path path)
        : path_(std::move(path)), out_(path_, std::ios::binary | std::ios::trunc) {
        keepToOwner(path_);
        // The buffers are sized once for a full kStreamPiece plus the piece that carries pending_
        // past it, so pieces of up to 64 KiB cause no reallocation.
        pending_.reserve(kStreamPiece + 64 * 1024);
        decoded_.reserve(kStreamPiece + 64 * 1024);
    }
    ~DecodedFile() {
        // The stream is closed before the file goes. When the file was moved away there is nothing
        // to remove, and the error_code form keeps the destructor from throwing.
        out_.close();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    DecodedFile(const DecodedFile&) = delete;
    DecodedFile& operator=(const DecodedFile&) = delete;

    bool add(std::string_view encoded) {
        pending_.append(encoded);
        // Decoding waits for a full piece, so a small network read costs just an append. A failed
        // write stays set in the stream's state, so this call or a later one reports it and the
        // caller can stop reading.
        if (pending_.size() >= kStreamPiece) decode(false);
        return static_cast<bool>(out_);
    }

    // The value once its last byte came; none when the file could not be written.
    std::optional<Call::StreamedValue> finish() {
        // The order matters: decode(true) writes the rest, close() flushes the stream's buffer,
        // and only then does fail() cover errors that show up at the flush, such as a full disk.
        decode(true);
        out_.close();
        if (out_.fail()) return std::nullopt;
        const auto digest = md5_.finish();
        // The result names the file but does not own it. This object must stay alive until the
        // value has been used, since its destructor removes the file.
        return Call::StreamedValue{
            path_, crypto::toHex({reinterpret_cast<const char*>(digest.data()), digest.size()}), size_};
    }

private:
    // Decodes what is pending; before the end, an escape that may still be coming waits.
    void decode(bool end) {
        const std::string_view text = pending_;
        decoded_.clear();
        std::size_t i = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '+') {
                decoded_ += ' ';
                continue;
            }
            if (c != '%') {
                decoded_ += c;
                continue;
            }
            // Six characters are the longest escape ("%u4E2D"), so with fewer left the '%' and
            // what follows stay in pending_ for the next call. "ab%4" yields "ab" and keeps "%4";
            // if "1" then ends the value, "%41" is decoded as "A". At the end nothing more can
            // come and the escape is judged as it stands.
            if (!end && text.size() - i < 6) break;
            if (i + 1 < text.size() && text[i + 1] == 'u') {
                if (const int point = hexAt(text, i + 2, 4); point >= 0) {
                    appendUtf8(decoded_, static_cast<char32_t>(point));
                    // Five here and one from the loop's own ++i pass the six characters of
                    // "%u4E2D"; the two-digit form below adds two for its three characters.
                    i += 5;
                    continue;
                }
            } else if (const int byte = hexAt(text, i + 1, 2); byte >= 0) {
                decoded_ += static_cast<char>(byte);
                i += 2;
                continue;
            }
            // Reached by a '%' without valid digits after it, "%u" included. Just the '%' is
            // copied, and the characters behind it are decoded as ordinary text in the next
            // rounds.
            decoded_ += c;
        }
        // i is the first character not decoded, either the waiting '%' or the end. `text` is a
        // view of pending_, so the erase has to follow the last use of it.
        pending_.erase(0, i);
        // The digest and the size cover the decoded bytes, the same ones that go to the file, not
        // the longer encoded form.
        md5_.update(platform::crypto::bytesOf(decoded_));
        size_ += static_cast<std::int64_t>(decoded_.size());
        out_.write(decoded_.data(), static_cast<std::streamsize>(decoded_.size()));
    }

    std::filesystem::path path_;
    std::ofstream out_;
    std::string pending_;
    std::string decoded_;
    platform::crypto::Md5 md5_;
    std::int64_t size_ = 0;
};

// The bytes of `text` up to an incomplete UTF-8 sequence at its end.
std::size_t wholeUtf8(std::string_view text) {
    // Walks back over continuation bytes to the last lead byte and compares the length it
    // announces with the bytes present. For "a" E4 B8, E4 is found at back = 2 and announces 3, so
    // 1 is returned and the two bytes wait; with AD behind them the length fits and the whole text
    // counts. Empty text gives 0.
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    // Three continuation bytes at the end belong to a complete four-byte character or to malformed
    // text, which waiting would not mend, so nothing is held back.
    return text.size();
}

// A file answer sent as it is read: its head, the file's text escaped a piece at a time, its tail.
class FileAnswerSource {
public:
    explicit FileAnswerSource(Call::FileAnswer answer)
        : answer_(std::move(answer)), in_(answer_.file, std::ios::binary), left_(answer_.cutAfter) {}

    // Each call sends one step of the answer: the head, then one piece of the file per call, and
    // the tail with the call that finds the file's end. sink.done() closes the answer; returning
    // false breaks it off.
    bool next(httplib::DataSink& sink) {
        std::string out;
        if (stage_ == Stage::head) {
            out = std::move(answer_.head);
            stage_ = Stage::text;
        } else if (stage_ == Stage::text) {
            // The head went out with the call before, so it is too late for an error answer; the
            // answer can just be broken off.
            if (!in_.is_open()) return false;
            // An unfinished UTF-8 character from the last read goes in front of the new bytes, so
            // appendXmlText is given whole characters.
            std::string piece = std::move(carry_);
            const std::size_t had = piece.size();
            piece.resize(had + kStreamPiece);
            in_.read(piece.data() + had, static_cast<std::streamsize>(kStreamPiece));
            piece.resize(had + static_cast<std::size_t>(in_.gcount()));
            // The end is a read that brings nothing, not a short one. A file of 10 bytes takes one
            // call for its text and another that finds 0 bytes and adds the tail.
            const bool end = in_.gcount() == 0;
            // At the end nothing can complete a held-back sequence, so the remaining bytes are
            // passed on as they are.
            const std::size_t whole = end ? piece.size() : wholeUtf8(piece);
            appendXmlText(out, std::string_view(piece).substr(0, whole));
            carry_ = piece.substr(whole);
            if (end) {
                // A file that stops being readable midway ends the answer short, as a broken connection would.
                if (in_.bad()) return false;
                out += answer_.tail;
                stage_ = Stage::done;
            }
        }
        bool last = stage_ == Stage::done;
        // A positive left_ limits the whole answer, counted after escaping and with head and tail;
        // zero or less means no limit. With cutAfter 100 and a head of 40 bytes, 60 remain, and a
        // next piece of 1000 bytes is cut to 60 and ends the answer.
        if (left_ > 0) {
            if (static_cast<std::int64_t>(out.size()) >= left_) {
                out.resize(static_cast<std::size_t>(left_));
                last = true;
            }
            left_ -= static_cast<std::int64_t>(out.size());
        }
        // A step may have nothing to send, for example when the tail is empty or the bytes read
        // are all part of an unfinished character. That is no failure and must not end the answer
        // as one.
        if (!out.empty() && !sink.write(out.data(), out.size())) return false;
        if (last) sink.done();
        return true;
    }

private:
    enum class Stage { head, text, done };
    // Declared before in_ and left_ because the constructor initialises both from it, and members
    // are initialised in the order of their declaration.
    Call::FileAnswer answer_;
    std::ifstream in_;
    std::int64_t left_;
    Stage stage_ = Stage::head;
    std::string carry_;
};

// Every request of the client carries these.
constexpr const char* kClientFacts[] = {"clientType", "version", "model", "osFamily", "osVersion", "clientSn"};

// The day and month names come from fixed English tables, as HTTP requires, where strftime would
// follow the process's locale. Time 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
std::string httpDate(std::time_t time) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    gmtime_r(&time, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                  kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

// An HTTP date in any of its three forms (RFC 9110), read in the C locale: a real day and time;
// none for any other text.
std::optional<std::time_t> httpDateTime(const std::string& text) {
    // Made once, at the first call, and kept for the life of the process. strptime_l with it reads
    // English names whatever the global locale is.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    for (const char* format : {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT", "%a %b %e %H:%M:%S %Y"}) {
        std::tm tm{};
        const char* end = strptime_l(text.c_str(), format, &tm, c);
        // The format has to use up the whole text; anything after the date refuses it.
        if (!end || *end != '\0') continue;
        // timegm works on a copy because it normalises what it is given: 30 Feb 2024 turns into 1
        // Mar 2024, and the changed day and month show that the date does not exist.
        std::tm check = tm;
        const std::time_t time = timegm(&check);
        if (time != -1 && check.tm_mday == tm.tm_mday && check.tm_mon == tm.tm_mon) return time;
    }
    return std::nullopt;
}

// The code points of well-formed UTF-8 (no stray continuation bytes, overlong forms, surrogates or
// code points past U+10FFFF), handed to `each`; false for text that is not UTF-8.
template <class Each>
bool eachCodePoint(std::string_view text, Each each) {
    // `each` has already been given the code points before a malformed byte when false is
    // returned, so a caller must look at the return value as well as at what it collected.
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const std::size_t length = utf8At(text, i, point);
        if (length == 0) return false;
        each(point);
        i += length;
    }
    return true;
}

// A code point no name may hold: C0 and C1 controls, DEL, and the noncharacters (U+FDD0 to U+FDEF
// and the last two of every plane), which XML cannot carry or the client cannot show.
bool unfitInName(char32_t point) {
    // The last test covers every plane at once: masking with 0xFFFE drops the plane and the lowest
    // bit, so U+FFFE, U+FFFF and U+1FFFF all give 0xFFFE.
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || (point >= 0xFDD0 && point <= 0xFDEF) ||
           (point & 0xFFFE) == 0xFFFE;
}

std::string errorAnswer(const std::string& code, const std::string& message) {
    return XmlWriter().open("error").text("code", code).text("message", message).finish();
}

std::int64_t parseNumber(const char* name, std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number that fits 64 bits. Empty text, "12a", a leading '+' or
    // blank, and a value out of range are all refused with the same message; a leading '-' is
    // accepted.
    if (ec != std::errc() || end != text.data() + text.size())
        throw ApiError{"InvalidArgument", std::string("参数") + name + "不是数字"};
    return value;
}

}  // namespace

std::optional<std::string> Call::param(const char* name) const {
    // An absent parameter gives none, while "name=" gives an empty text; the callers below treat
    // the two differently.
    const auto it = request.params.find(name);
    if (it == request.params.end()) return std::nullopt;
    return it->second;
}

std::string Call::required(const char* name) const {
    auto value = param(name);
    // Only an absent parameter is refused; an empty one passes, so an operation that needs text
    // has to check for it, as userVerifyApply does.
    if (!value) throw ApiError{"InvalidArgument", std::string("缺少参数") + name};
    return std::move(*value);
}

std::int64_t Call::number(const char* name, std::int64_t fallback) const {
    const auto value = param(name);
    // Absent and empty both give the fallback, but text that is present and not a number is still
    // refused rather than replaced.
    return value && !value->empty() ? parseNumber(name, *value) : fallback;
}

std::int64_t Call::requiredNumber(const char* name) const {
    // Empty text is refused here too, since parseNumber finds no digits in it.
    return parseNumber(name, required(name));
}

bool Call::flag(const char* name) const {
    const auto value = param(name);
    // Exactly "true" and "1" count; absent, "TRUE" or any other text is false without an error.
    return value && (*value == "true" || *value == "1");
}

CloudService::CloudService(Store& store, bool log, LargeBodyPace largeBodyPace)
    : store_(store), log_(log), largeBodyPace_(largeBodyPace) {}

void CloudService::install(httplib::Server& server) {
    // Binds a member function to this service so that it fits Route's operation. The handlers keep
    // `this`, so the service must outlive the server.
    const auto op = [this](std::string (CloudService::*member)(Call&)) {
        return [this, member](Call& call) { return (this->*member)(call); };
    };
    std::vector<Route> routes = {
        {"GET", "/userLogin.action", Access::signIn, op(&CloudService::userLogin)},
        {"GET", "/loginByOpenVeltoAccessToken.action", Access::signIn, op(&CloudService::loginByOpenVeltoAccessToken)},
        {"GET", "/keepUserSession.action", Access::session, op(&CloudService::keepUserSession)},
        {"GET", "/userLogout.action", Access::session, op(&CloudService::userLogout)},
        {"GET", "/getSafeAccessKey.action", Access::session, op(&CloudService::getSafeAccessKey)},
        {"GET", "/safeAccessKeyLogin.action", Access::session, op(&CloudService::safeAccessKeyLogin)},
        {"GET", "/getCancelBindCode.action", Access::session, op(&CloudService::getCancelBindCode)},
        {"GET", "/cancelSafeMobile.action", Access::session, op(&CloudService::cancelSafeMobile)},
        {"POST", "/userVerifyApply.action", Access::session, op(&CloudService::userVerifyApply)},
        {"POST", "/reportToken.action", Access::session, op(&CloudService::reportToken)},
        {"GET", "/getUserInfo.action", Access::session, op(&CloudService::getUserInfo)},
        {"GET", "/getUserInfoExt.action", Access::session, op(&CloudService::getUserInfoExt)},
        {"POST", "/updateUserInfoExt.action", Access::session, op(&CloudService::updateUserInfoExt)},
        {"GET", "/getBatchUserInfo.action", Access::session, op(&CloudService::getBatchUserInfo)},
        {"POST", "/getBatchUserInfo.action", Access::session, op(&CloudService::getBatchUserInfo)},
        {"GET", "/listFiles.action", Access::session, op(&CloudService::listFiles)},
        {"GET", "/listMediaFiles.action", Access::session, op(&CloudService::listMediaFiles)},
        {"GET", "/getFolderInfo.action", Access::session, op(&CloudService::getFolderInfo)},
        {"GET", "/getFileInfo.action", Access::session, op(&CloudService::getFileInfo)},
        {"POST", "/searchFile.action", Access::session, op(&CloudService::searchFile)},
    };
    for (auto family : {shareListRoutes, groupRoutes, groupMemberRoutes, photoRoutes, contactsRoutes, fileChangeRoutes,
                        transferRoutes, recycleBinRoutes, shareRoutes, previewRoutes, messageRoutes, rewardRoutes, userActionRoutes, microblogRoutes, clientRoutes, splashRoutes, promotionRoutes}) {
        std::vector<Route> more = family(*this);
        routes.insert(routes.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    // Takes the complete list, so it has to come after every family was added and before the
    // routes are registered.
    routes = withGroupFileAccess(*this, std::move(routes));
    for (Route& r : routes) route(server, std::move(r));
    installWebSignIn(server, [this](const std::string& loginName, const std::string& password, const std::string& address) {
        return openSessionWithPassword(loginName, password, address);
    });
    // These callbacks do not go through authenticate(): the ones that read the store take mutex_
    // and test the session's expiry themselves, and they do not renew it.
    installServicePages(server, {.signedIn = [this](const std::string& key) {
                                     std::lock_guard lock(mutex_);
                                     const auto session = store_.session(key);
                                     return session && session->expires > std::time(nullptr);
                                 },
                                 .record = [this](const httplib::Request& request) { record(request); },
                                 .changeProfile = [this](const std::string& key,
                                                         const std::function<bool(Profile&)>& change)
                                     -> std::optional<std::string> {
                                     std::lock_guard lock(mutex_);
                                     const auto session = store_.session(key);
                                     if (!session || session->expires <= std::time(nullptr)) return std::nullopt;
                                     auto user = store_.user(session->userId);
                                     if (!user) return std::nullopt;
                                     // change() runs with mutex_ held, and its result decides
                                     // whether the profile is written. The login name is returned
                                     // either way; none means a dead session or a missing user.
                                     if (change(user->profile)) store_.setProfile(user->id, user->profile);
                                     return user->loginName;
                                 }});

    // Any other path or method: 404, as the service's web server answers.
    const auto unknown = [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.status = 404;
        response.set_content("Not Found", "text/plain");
    };
    // The library tries patterns in the order they were registered, so these catch-alls must stay
    // behind every route and page above; placed earlier they would answer 404 for all of them.
    server.Get(".*", unknown);
    server.Post(".*", unknown);
    server.Put(".*", unknown);
    server.Patch(".*", unknown);
    server.Delete(".*", unknown);
    server.Options(".*", unknown);

    server.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        response.set_header("Date", httpDate(std::time(nullptr)));
        Listener::compressAnswer(response);
    });
    if (log_) {
        // Never the query or the body: they may carry a password.
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.path.c_str(), response.status);
        });
    }
}

// Judges a request by its headers, before its body is read. False lets it go on; true means the
// refusal is already in `response`. A path that route() did not register is held to kMaxFormBody.
bool CloudService::screenBody(const httplib::Request& request, httplib::Response& response) {
    const std::string length = request.get_header_value("Content-Length");
    const bool chunked = request.has_header("Transfer-Encoding");
    // Without a body there is nothing to screen; the session of such a request is checked in
    // handle().
    if ((length.empty() || length == "0") && !chunked) return false;
    if (request.method == "PUT" && request.path == kUploadDataPath) return false;  // streamed to disk, checked there
    std::optional<ApiError> refusal;
    const auto route = access_.find({request.method, request.path});
    const bool commit = request.method == "POST" && request.path == kCommitUploadPath;
    const std::size_t maxBody = route != access_.end() ? route->second.maxBody : kMaxFormBody;
    if (commit || (route != access_.end() &&
                   (route->second.access == Access::session || route->second.access == Access::sessionUnsignedPath))) {
        try {
            std::lock_guard lock(mutex_);
            // `commit` is tested first because `route` may then be the end iterator and must not
            // be dereferenced. For sessionUnsignedPath the signature is computed over an empty
            // path, as handle() does.
            signedSession(store_, request,
                          commit || route->second.access == Access::session ? request.path : std::string(),
                          std::time(nullptr));
        } catch (const ApiError& error) {
            refusal = error;
        }
    }
    std::uint64_t size = 0;
    const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), size);
    // A failed signature keeps its own refusal and the length is no longer looked at. Otherwise a
    // chunked body and a length that is not a plain number, such as "-5" or "12x", both get 411.
    if (refusal) {
    } else if (chunked || ec != std::errc() || end != length.data() + length.size()) {
        refusal = ApiError{"InvalidArgument", "请求缺少内容长度", 411};
    } else if (size > maxBody) {
        refusal = tooLarge(maxBody);
    }
    if (!refusal) return false;
    record(request);
    response.status = refusal->status;
    // The refused body was not read. If the connection stayed open, its bytes would be taken for
    // the start of the next request.
    response.set_header("Connection", "close");
    response.set_content(errorAnswer(refusal->code, refusal->message), kXmlType);
    Listener::closeAfterAnswer();
    return true;
}

void CloudService::route(httplib::Server& server, Route route) {
    // screenBody and readsBodyFirst look requests up in this table. A largeFormBody of 0 stands
    // for the ordinary limit, kMaxFormBody.
    access_[{route.method, route.path}] = {route.access, route.largeFormBody ? route.largeFormBody : kMaxFormBody};
    std::string pattern;
    // The library matches paths as regular expressions: "/listFiles.action" is registered as
    // "/listFiles\.action". No other character is escaped, so a path must not hold one with a
    // meaning in a pattern.
    for (const char c : route.path) {
        if (c == '.') pattern += '\\';
        pattern += c;
    }
    // Read now, because `route` is moved into the handler below and its fields must not be used
    // after that.
    const bool post = route.method == "POST";
    if (post && route.largeFormBody) {
        // A handler with a content reader is called before the body is read, which lets
        // handleLargeForm refuse or limit it on the way in.
        server.Post(pattern, [this, route = std::move(route)](const httplib::Request& request, httplib::Response& response,
                                                               const httplib::ContentReader& reader) {
            handleLargeForm(request, response, reader, route);
        });
        return;
    }
    auto handler = [this, route = std::move(route)](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, route);
    };
    if (post)
        server.Post(pattern, std::move(handler));
    else
        server.Get(pattern, std::move(handler));
}

// The body comes in as it arrives, never more than the operation takes (the length was screened
// before, so only a connection that breaks off or lies about its length is cut here).
void CloudService::handleLargeForm(const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader, const Route& route) {
    // At most kLargeBodiesPerAccount of one account's large bodies are read at a time, and a second
    // one only while fewer than kLargeBodies are read in all; an account's first is taken while
    // fewer than kLargeBodiesAtMost are, so that others' bodies cannot hold it off. The others are
    // refused before their bodies are read.
    std::optional<Id> account;
    try {
        std::lock_guard lock(mutex_);
        account = signedSession(store_, request, route.access == Access::session ? request.path : std::string(),
                                std::time(nullptr)).userId;
    } catch (const ApiError&) {
        // Unsigned: an open operation, or one whose own check refuses it below.
    }
    bool admitted = false;
    {
        // The counts are tested and raised under one lock, so two requests arriving together
        // cannot both take the last place.
        std::lock_guard lock(largeBodiesMutex_);
        const std::size_t mine = account ? largeBodies_[*account] : 0;
        const std::size_t room = account && mine == 0 ? kLargeBodiesAtMost : kLargeBodies;
        if (largeBodiesInAll_ < room && mine < kLargeBodiesPerAccount) {
            admitted = true;
            ++largeBodiesInAll_;
            if (account) ++largeBodies_[*account];
        }
    }
    if (!admitted) {
        record(request);
        response.status = 429;
        response.set_header("Connection", "close");
        response.set_header("Retry-After", "10");
        response.set_content(errorAnswer("TooManyRequests", "同时上传的请求过多，请稍后再试"),
                             kXmlType);
        Listener::closeAfterAnswer();
        return;
    }
    // Gives the place back however the function ends, by an early return or an exception. It is
    // made after admission, so a refused request lowers no count, and an account's entry goes with
    // its last body. `value` is declared later and so destroyed earlier: the temporary file is
    // gone before the place is free.
    struct Release {
        CloudService& service;
        std::optional<Id> account;
        ~Release() {
            std::lock_guard lock(service.largeBodiesMutex_);
            --service.largeBodiesInAll_;
            if (account && --service.largeBodies_[*account] == 0) service.largeBodies_.erase(*account);
        }
    } release{*this, account};
    // The request is const, so the body and the form's parameters are put into a copy, which is
    // what handle() gets.
    httplib::Request withBody = request;
    const bool form = request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded");
    // The field is recognised by "&name=", so it cannot be the first of the form. Everything after
    // the marker is its value, even a later '&', so it has to be the last.
    const std::string marker = route.streamedField.empty() ? std::string() : "&" + route.streamedField + "=";
    std::string fields;                 // the form's fields before the streamed one
    std::optional<DecodedFile> value;   // the streamed field's value, from its first byte on
    std::size_t taken = 0;
    bool over = false;
    bool failed = false;
    bool slow = false;
    const auto started = std::chrono::steady_clock::now();
    const bool read = reader([&](const char* data, std::size_t length) {
        // Returning false from here stops the reading; the flags tell afterwards why. The size is
        // tested before anything is stored, so no byte past the limit is kept.
        taken += length;
        over = taken > route.largeFormBody;
        if (over) return false;
        // A place among the large bodies is held only while the body keeps a pace and a deadline.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        // The pace is in bytes per second over the whole time so far: with a pace of 1000, 2500 ms
        // after the start at least 2500 bytes must have come. It is not asked for during the grace
        // time; the deadline holds in any case.
        slow = elapsed > largeBodyPace_.deadline ||
               (elapsed > largeBodyPace_.grace &&
                taken < largeBodyPace_.pace * static_cast<std::size_t>(elapsed.count()) / 1000);
        if (slow) return false;
        // Without a streamed field the whole body is kept in memory, up to largeFormBody.
        if (marker.empty()) {
            withBody.body.append(data, length);
            return true;
        }
        // The request as recorded keeps the body's first bytes only.
        if (withBody.body.empty()) withBody.body.reserve(kRecordedBody);
        if (withBody.body.size() < kRecordedBody)
            withBody.body.append(data, std::min(length, kRecordedBody - withBody.body.size()));
        // Once the value has begun, every later piece belongs to it. A failed write sets `failed`
        // and stops the reading.
        if (value) return !(failed = !value->add({data, length}));
        // The marker may be split between two pieces, so the search starts again marker.size() - 1
        // characters before the old end. With 100 characters held and a marker of 6, it starts at
        // 95.
        const std::size_t from = fields.size() >= marker.size() ? fields.size() - marker.size() + 1 : 0;
        fields.append(data, length);
        const auto at = fields.find(marker, from);
        if (at == std::string::npos) {
            // Until the marker appears the fields are held in memory, so they get the small limit
            // of an ordinary form.
            over = fields.size() > kMaxFormBody;
            return !over;
        }
        value.emplace(store_.incomingPath());
        // The piece that completes the marker may already hold the start of the value. It is a
        // view into `fields`, so it must be added before `fields` is cut back to the part before
        // the marker.
        const bool added = value->add(std::string_view(fields).substr(at + marker.size()));
        fields.resize(at);
        return !(failed = !added);
    });
    std::optional<Call::StreamedValue> streamed;
    // If the marker did not come, `value` is empty and `streamed` stays none: the request goes on,
    // and the operation gets a null pointer for it.
    if (read && !over && value) {
        streamed = value->finish();
        failed = !streamed;
    }
    if (!read || over || failed) {
        record(withBody);
        // All these causes make the reading stop, so the specific ones are asked about first and
        // an incomplete body is what remains. The limit named is the one passed: largeFormBody for
        // the body as a whole, kMaxFormBody when the fields before the marker grew too long.
        const ApiError refusal = over     ? tooLarge(marker.empty() || taken > route.largeFormBody ? route.largeFormBody
                                                                                                     : kMaxFormBody)
                                 : failed ? ApiError{"InternalError", "无法保存请求内容", 500}
                                 : slow   ? ApiError{"InvalidArgument", "请求内容传输过慢", 408}
                                          : ApiError{"InvalidArgument", "请求内容不完整", 400};
        response.status = refusal.status;
        response.set_header("Connection", "close");
        response.set_content(errorAnswer(refusal.code, refusal.message), kXmlType);
        Listener::closeAfterAnswer();
        return;
    }
    // With a content reader the library does not parse the form, so it is done here. A streamed
    // form offers just the fields before its marker, and a body of another content type stays in
    // `body` unparsed.
    if (form)
        for (auto& [name, value] : formFields(marker.empty() ? withBody.body : fields))
            withBody.params.emplace(std::move(name), std::move(value));
    // `value` is still alive during this call, so the file that `streamed` names exists while the
    // operation runs; the operation may move it away to keep it.
    handle(withBody, response, route, streamed ? &*streamed : nullptr);
}

bool CloudService::readsBodyFirst(const httplib::Request& request) const {
    return access_.contains({request.method, request.path});
}

void CloudService::handle(const httplib::Request& request, httplib::Response& response, const Route& route,
                          const Call::StreamedValue* streamed) {
    // Called, when set, before the request is recorded and before mutex_ is taken.
    if (bodyRead_) bodyRead_(request);
    record(request);
    std::string answer;
    std::optional<Call::FileAnswer> fileAnswer;
    // Held from authentication to the end of the operation, so operations run one at a time and
    // none of them may lock for itself.
    std::unique_lock lock(mutex_);
    try {
        // The time is read once per request; the expiries and waits computed in the operation all
        // start from the same `now`.
        Call call{request, std::time(nullptr), {}, {}};
        call.streamed = streamed;
        if (route.access == Access::signIn) {
            if (!request.ssl) throw ApiError{"PermissionDenied", "只能通过https登录", 403};
        } else if (route.access != Access::open) {
            // Runs before the transaction begins, so renewing the session is not part of it.
            // Access::open skips it, and a session route whose path is not signed passes an empty
            // path.
            authenticate(call, route.access == Access::session ? request.path : std::string());
        }
        if (route.clientFacts)
            for (const char* name : kClientFacts) call.required(name);
        try {
            store_.transaction([&] { answer = route.operation(call); });
        } catch (const DiskFull& error) {
            // A sign-in writes nothing a person keeps: with its session held in memory it goes on.
            // Any other write the disk cannot take is refused, saying why.
            if (route.access != Access::signIn) {
                std::cerr << "cloud service: " << request.path << ": " << error.what() << '\n';
                throw ApiError{"InsufficientStorageSpace", "存储空间不足"};
            }
            // The operation runs a second time from its beginning, outside a transaction. The
            // holder lives to the end of this block and so covers the whole run.
            const Store::HoldingSessions holding(store_);
            answer = route.operation(call);
        }
        // Taken out of `call`, which ends with this block. An operation that throws does not get
        // here, so an error is not answered with a file.
        fileAnswer = std::move(call.fileAnswer);
        response.status = 200;
    } catch (const ApiError& error) {
        response.status = error.status;
        // Replaces anything the operation had written into `answer`, so no half of a normal answer
        // goes out with an error.
        answer = errorAnswer(error.code, error.message);
    } catch (const std::exception& error) {
        response.status = 500;
        answer = errorAnswer("InternalError", error.what());
    }
    // Done after refusals as well, since a wrong password changes the counts precisely when the
    // operation throws. It needs mutex_, so it comes before the unlock.
    keepLimits(std::time(nullptr));
    lock.unlock();
    // flush() runs without mutex_, so other requests do not wait for it.
    if (limits_) limits_->flush();
    if (fileAnswer) {
        // The provider is stored in a std::function, which must be copyable, while the source
        // holds a file stream and is not; the shared pointer bridges that and keeps the source
        // alive after this function returns.
        auto source = std::make_shared<FileAnswerSource>(std::move(*fileAnswer));
        response.set_chunked_content_provider(
            kXmlType, [source](std::size_t, httplib::DataSink& sink) { return source->next(sink); });
        return;
    }
    // An empty answer leaves a 200 without a body, as keepUserSession and the other operations
    // without a result want it. A route's own content type applies to success; errors are sent as
    // XML.
    if (!answer.empty())
        response.set_content(answer, response.status == 200 && !route.contentType.empty() ? route.contentType : kXmlType);
}

void CloudService::record(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    // The query is kept as it was sent, still encoded; the decoded parameters are recorded apart,
    // below.
    if (const auto mark = request.target.find('?'); mark != std::string::npos)
        recorded.query = request.target.substr(mark + 1);
    recorded.body = request.body;
    recorded.secure = request.ssl != nullptr;
    const httplib::Headers headers = Listener::headersAsSent(request);
    recorded.headers.assign(headers.begin(), headers.end());
    recorded.params.assign(request.params.begin(), request.params.end());
    // The record is built before the lock is taken, so the copying of a large body does not hold
    // up other threads. It is copied into the map first and moved into lastRequest_ last.
    std::lock_guard lock(requestsMutex_);
    ++requestCounts_[request.path];
    lastByPath_.insert_or_assign(request.path, recorded);
    lastRequest_ = std::move(recorded);
}

Session signedSession(const Store& store, const httplib::Request& request, const std::string& signedPath,
                      std::int64_t now) {
    const std::string key = request.get_header_value("sessionKey");
    // A missing header is not looked up. Missing, unknown and expired keys get the same answer,
    // and a session whose expiry equals `now` counts as expired.
    const auto session = key.empty() ? std::nullopt : store.session(key);
    if (!session || session->expires <= now)
        throw ApiError{"InvalidSessionKey", "登录已失效，请重新登录"};
    const std::string date = request.get_header_value("Date");
    const auto sent = httpDateTime(date);
    if (!sent) throw ApiError{"InvalidSignature", "请求缺少可读的Date时间"};
    // The window reaches both ways: with a clock at 10000, dates from 9100 to 10900 are accepted.
    if (*sent < now - kDateWindow || *sent > now + kDateWindow)
        throw ApiError{"InvalidSignature", "请求时间与服务器时间相差超过15分钟，请校准手机时间后重试"};
    // The order and spelling of these parts must match what the client signs, for example
    // "SessionKey=…&Operate=GET&RequestURI=/getUserInfo.action&Date=…". The date goes in exactly
    // as it was sent, not as it was parsed.
    const std::string signed_ =
        "SessionKey=" + key + "&Operate=" + request.method + "&RequestURI=" + signedPath + "&Date=" + date;
    // The key of the HMAC is the session's secret, which the client got at sign-in and which is
    // not part of the signed text.
    if (!crypto::sameText(request.get_header_value("Signature"), crypto::hmacSha1Hex(session->secret, signed_)))
        throw ApiError{"InvalidSignature", "请求签名错误"};
    return *session;
}

void checkNameText(std::string_view name) {
    // The flag gathers unfit characters and the return value tells of malformed UTF-8; either
    // refuses the name. "a", a tab and "b" fails by the flag. An empty name passes this check.
    bool unfit = false;
    if (!eachCodePoint(name, [&unfit](char32_t point) { unfit = unfit || unfitInName(point); }) || unfit)
        throw ApiError{"InvalidArgument", "名称含有不能使用的字符"};
    if (name == "." || name == "..") throw ApiError{"InvalidArgument", "名称不能为“.”或“..”"};
}

void CloudService::authenticate(Call& call, const std::string& signedPath) {
    call.session = signedSession(store_, call.request, signedPath, call.now);
    call.sessionKey = call.request.get_header_value("sessionKey");
    // Each authenticated request moves the expiry to 1200 seconds from now. A client that calls
    // every 600 seconds can therefore miss one call and keep its session.
    store_.setSessionExpiry(call.sessionKey, call.now + kSessionLifetime);
    // Any request inside an open private space keeps it open for another while.
    if (call.session.safeAccessUntil > call.now) {
        // Both the call's copy and the store are updated, so the operation sees the value that is
        // kept. A space that has already closed is not opened again by this.
        call.session.safeAccessUntil = call.now + kSafeAccessLifetime;
        store_.setSafeAccessUntil(call.sessionKey, call.session.safeAccessUntil);
    }
}

// The caller must hold mutex_, as handle(), openSession and openSessionWithPassword do.
SessionGrant CloudService::startSession(Id user, std::int64_t now) {
    SessionGrant grant{crypto::randomHex(16), crypto::randomHex(20)};
    store_.addSession(grant.sessionKey, user, grant.sessionSecret, now + kSessionLifetime);
    return grant;
}

User CloudService::currentUser(const Call& call) const {
    auto user = store_.user(call.session.userId);
    // A session can outlast its user; it is then answered like an invalid session, so that the
    // client signs in again.
    if (!user) throw ApiError{"InvalidSessionKey", "用户已不存在"};
    return std::move(*user);
}

namespace {

// Drops the times that left the window; the seconds until the oldest leaves it when the list is full, else 0.
std::int64_t waitForRoom(std::vector<std::int64_t>& times, std::int64_t now) {
    // Needs `times` in ascending order, because front() is taken for the oldest. issueCode appends
    // the current time and loadLimits sorts what it reads.
    std::erase_if(times, [now](std::int64_t t) { return t <= now - kCodeRequestWindow; });
    if (times.size() < kMaxCodeRequests) return 0;
    // With five codes, the oldest at 1000, and now at 1200, the wait is 1000 + 600 - 1200 = 400
    // seconds. At least 1 is returned, since 0 means there is room.
    return std::max<std::int64_t>(1, times.front() + kCodeRequestWindow - now);
}

}  // namespace

std::int64_t CloudService::waitBeforeTry(const std::string& key, std::int64_t limit, std::int64_t window,
                                        std::int64_t now) {
    const auto it = wrongTries_.find(key);
    if (it == wrongTries_.end()) return 0;
    // The window is counted from `since` and does not slide with later tries. When it is over, the
    // entry goes from memory and from the kept table together, so a restart does not bring it
    // back.
    if (it->second.since <= now - window) {
        wrongTries_.erase(it);
        if (limits_) limits_->erase("try", key);
        return 0;
    }
    // With a limit of 5, a window of 600 and since = 1000, a fifth wrong try leaves a wait of 200
    // seconds at 1400.
    return it->second.count >= limit ? std::max<std::int64_t>(1, it->second.since + window - now) : 0;
}

std::int64_t CloudService::wrongTryCount(const std::string& key, std::int64_t window, std::int64_t now) const {
    const auto it = wrongTries_.find(key);
    // Applies the same window as waitBeforeTry but leaves an outdated entry in place, as the
    // method is const.
    return it == wrongTries_.end() || it->second.since <= now - window ? 0 : it->second.count;
}

void CloudService::countWrongTry(const std::string& key, std::int64_t window, std::int64_t now) {
    WrongTries& tries = wrongTries_[key];
    // A new or outdated entry starts a window at `now`. Within a window `since` stays at the first
    // wrong try, so further tries raise the count without making the wait longer.
    if (tries.count == 0 || tries.since <= now - window) tries = {0, now};
    ++tries.count;
    if (limits_) limits_->put({"try", key, tries.count, tries.since});
}

void CloudService::forgetTries(const std::string& key) {
    if (wrongTries_.erase(key) > 0 && limits_) limits_->erase("try", key);
}

namespace {

constexpr std::int64_t kLongestTryWindow = 3600;   // no limit counts wrong tries over a longer window

}  // namespace

void CloudService::keepLimits(std::int64_t now) {
    // The changes are taken even when there is no table to keep them in. The caller holds mutex_.
    const auto changes = passwordTries_.limits().takeChanges();
    if (limits_) limits_->keep("password", changes);
    // What left its window goes once a minute.
    if (now - lastPruned_ < 60) return;
    lastPruned_ = now;
    for (auto it = codeRequests_.begin(); it != codeRequests_.end();) {
        std::erase_if(it->second, [now](std::int64_t t) { return t <= now - kCodeRequestWindow; });
        it = it->second.empty() ? codeRequests_.erase(it) : std::next(it);
    }
    // The map does not know which window an entry is counted over, so an entry stays for the
    // longest one; waitBeforeTry applies the real window.
    std::erase_if(wrongTries_, [now](const auto& item) { return item.second.since <= now - kLongestTryWindow; });
    if (limits_) {
        // The letter names the column that holds the time: 'a' for codes, but 'b' for tries, whose
        // 'a' is the count. This has to match the rows that issueCode and countWrongTry write.
        limits_->eraseUpTo("code", 'a', now - kCodeRequestWindow);
        limits_->eraseUpTo("try", 'b', now - kLongestTryWindow);
    }
}

void CloudService::loadLimits(const std::filesystem::path& dataDir) {
    std::vector<LimitsTable::Row> rows;
    try {
        auto table = std::make_unique<LimitsTable>(dataDir / "cloud.db", "cv_limits");
        rows = table->rows();
        // Set after the rows were read, so a table that cannot be opened or read leaves limits_
        // null. The limits then work from memory alone, which is why every use of limits_ tests
        // it.
        limits_ = std::move(table);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cloud service: the limits kept cannot be read, they start empty: %s\n", error.what());
    }
    {
        std::lock_guard lock(mutex_);
        const std::int64_t now = std::time(nullptr);
        for (const LimitsTable::Row& row : rows) {
            // A time in the future, left by a clock that was since set back, is pulled to `now`;
            // otherwise its limit would last longer than its window.
            if (row.kind == "code") codeRequests_[row.key].push_back(std::min(row.a, now));
            else if (row.kind == "try") wrongTries_[row.key] = {row.a, std::min(row.b, now)};
            else if (row.kind == "password") passwordTries_.limits().restore(row.key, {row.a, row.b, row.c, row.d}, now);
        }
        // The rows need not come in the order of time, and waitForRoom relies on the oldest being
        // first.
        for (auto& [key, times] : codeRequests_) std::sort(times.begin(), times.end());
        keepLimits(now);
    }
    if (limits_) limits_->flush();
}

// Brings the ways to write a mainland Chinese mobile number to one form, 11 digits beginning with
// '1', or an empty text when it is none. "+86 100-0000-0000" gives "10000000000". Codes are stored
// and compared under this form, so both sides must go through here.
std::string normalisedMobile(std::string_view text) {
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= '0' && c <= '9') {
            digits += static_cast<char>(c);
        } else if (c == '+') {
            digits += '+';
        } else if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBC) {
            // Full-width digits (U+FF10 to U+FF19) and plus sign (U+FF0B); other full-width marks go.
            const auto last = static_cast<unsigned char>(text[i + 2]);
            // The digits sit in a row in the last byte: U+FF11 is EF BC 91, and 0x91 - 0x90 gives
            // '1'.
            if (last >= 0x90 && last <= 0x99) digits += static_cast<char>('0' + (last - 0x90));
            else if (last == 0x8B) digits += '+';
            i += 2;
        } else if (c >= 0x80) {
            // Any other character beyond ASCII (a wide space or dash) is a separator: skip its bytes.
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    // The country code ("+86", "0086", or "86" before more than eleven digits), then the trunk
    // prefix ("0" or "00"), and what is left is a mobile number: "1" and ten more digits.
    std::string_view number = digits;
    if (number.starts_with('+')) {
        // A '+' with another country's code is refused at once instead of having its digits read
        // as a local number.
        if (!number.starts_with("+86")) return {};
        number.remove_prefix(3);
    } else if (number.starts_with("0086")) {
        number.remove_prefix(4);
    } else if (number.starts_with("86") && number.size() > 11) {
        number.remove_prefix(2);
    }
    // At most two zeros go, so "010000000000" gives "10000000000", while a third zero stays and
    // fails the next test.
    for (int zeros = 0; zeros < 2 && number.starts_with('0'); ++zeros) number.remove_prefix(1);
    // The search for '+' catches one in the middle, which the loop above keeps wherever it stands.
    if (number.size() != 11 || number.front() != '1' || number.find('+') != std::string_view::npos) return {};
    return std::string(number);
}

void CloudService::issueCode(Id user, Purpose purpose, const std::string& mobile, std::int64_t now) {
    // Each account has its own budget of codes; codes for a number that is not the asking
    // account's bound one count against the number as well, so that others cannot make the
    // number's owner wait for codes to the number it bound.
    const auto asker = store_.user(user);
    const bool own = asker && normalisedMobile(asker->profile.safeMobile) == mobile;
    auto& byUser = codeRequests_["user " + std::to_string(user)];
    auto& byOthers = codeRequests_["others to " + mobile];
    // Both budgets are tested before either is charged, so a refused request costs nothing. For
    // the account's own bound number the second budget is left out.
    if (const std::int64_t wait = std::max(waitForRoom(byUser, now), own ? 0 : waitForRoom(byOthers, now)); wait > 0) {
        // Rounded up, so that waiting the minutes named is enough: 60 seconds give 1 minute, 61
        // give 2.
        const std::int64_t minutes = (wait + 59) / 60;
        throw ApiError{"TooManyRequests", "获取验证码过于频繁，请" + std::to_string(minutes) + "分钟后再试"};
    }
    byUser.push_back(now);
    if (limits_) limits_->add({"code", "user " + std::to_string(user), now});
    if (!own) {
        byOthers.push_back(now);
        if (limits_) limits_->add({"code", "others to " + mobile, now});
    }
    // Binding codes have 6 digits; the private space's and the unbinding's 4.
    const std::string code = crypto::randomDigits(purpose == Purpose::verifyMobile ? 6 : 4);
    // Replaces the code pending for the same user and purpose, so just the newest one is valid,
    // and its wrong tries are counted afresh.
    codes_[{user, purpose}] = PendingCode{code, mobile, now + kCodeLifetime};
    // Keeps the last code per number, where lastTextMessage finds it.
    outbox_[mobile] = code;
}

CloudService::CodeCheck CloudService::checkCode(Id user, Purpose purpose, const std::string& code,
                                                const std::string& mobile, std::int64_t now) {
    const auto it = codes_.find({user, purpose});
    // No code pending and a code for another number both count as wrong without using up a try;
    // updateUserInfoExt relies on this when it checks two numbers in turn.
    if (it == codes_.end() || it->second.mobile != mobile) return CodeCheck::wrong;
    // Tested before the code itself, so after five wrong tries even the right code is refused
    // until a new one is issued.
    if (it->second.wrongTries >= kMaxWrongTries) return CodeCheck::spent;
    if (it->second.expires <= now) return CodeCheck::expired;
    // The increment comes before the comparison: wrong tries one to four answer `wrong`, the fifth
    // already answers `spent`.
    if (!crypto::sameText(it->second.code, code))
        return ++it->second.wrongTries >= kMaxWrongTries ? CodeCheck::spent : CodeCheck::wrong;
    // An accepted code is removed and cannot be used a second time.
    codes_.erase(it);
    return CodeCheck::accepted;
}

// Throws for every result but `accepted`, so the lines after a call to it run with a confirmed
// code.
void CloudService::refuseCode(CodeCheck check) {
    if (check == CodeCheck::expired) throw ApiError{"InvalidVerifyCode", "验证码已失效，请重新获取"};
    if (check == CodeCheck::spent) throw ApiError{"InvalidVerifyCode", "验证码错误次数过多，已失效，请重新获取验证码"};
    if (check == CodeCheck::wrong) throw ApiError{"VerificationCodeError", "验证码错误，请重新输入"};
}

// Sign-in and session.

std::string CloudService::userLogin(Call& call) {
    const std::string loginName = call.required("loginName");
    const std::string password = call.required("password");
    const auto user = store_.userByLogin(loginName);
    // Wrong passwords, and names that are no one's, make the account and the address wait.
    const std::string account = user ? user->loginName : loginName;
    const std::string& address = call.request.remote_addr;
    // Asked before the password is looked at, so during a wait even the right password is refused
    // and tells nothing.
    if (const std::int64_t wait = passwordTries_.wait(account, address, call.now); wait > 0)
        throw ApiError{"TooManyRequests", PasswordTries::waitText(wait)};
    const bool right = user && store_.passwordMatches(user->id, password);
    // Must come before the two throws below, or failed tries would go uncounted. The count takes
    // right passwords and unknown names too, with a flag for each.
    passwordTries_.count(account, address, right, user.has_value(), call.now);
    if (!user) throw ApiError{"NoSuchUser", "用户不存在"};
    if (!right) throw ApiError{"InvalidPassword", "密码错误"};
    const std::string accessToken = crypto::randomHex(32);
    store_.addAccessToken(accessToken, user->id);
    return sessionAnswer(*user, call.now, accessToken);
}

std::string CloudService::loginByOpenVeltoAccessToken(Call& call) {
    const auto userId = store_.accessTokenUser(call.required("accessToken"));
    const auto user = userId ? store_.user(*userId) : std::nullopt;
    if (!user) throw ApiError{"UserInvalidOpenToken", "访问令牌无效"};
    // No token is passed on, so the answer leaves out eAccessToken; the client already holds the
    // one it signed in with.
    return sessionAnswer(*user, call.now, {});
}

std::string CloudService::sessionAnswer(const User& user, std::int64_t now, const std::string& accessToken) {
    const SessionGrant grant = startSession(user.id, now);
    XmlWriter xml;
    xml.open("userSession")
        .text("loginName", user.loginName)
        .text("sessionKey", grant.sessionKey)
        .text("sessionSecret", grant.sessionSecret)
        .number("keepAlive", kKeepAlive)
        .number("getFileDiffSpan", kFileDiffSpan)
        .number("getUserInfoSpan", kUserInfoSpan);
    if (!accessToken.empty()) xml.text("eAccessToken", accessToken);
    return xml.finish();
}

std::string CloudService::keepUserSession(Call&) {
    return {};
}  // authentication renewed the session

std::string CloudService::userLogout(Call& call) {
    store_.removeSession(call.sessionKey);
    return {};
}

std::string CloudService::getSafeAccessKey(Call& call) {
    const User user = currentUser(call);
    if (user.profile.safeMobile.empty()) throw ApiError{"PermissionDenied", "尚未绑定安全手机"};
    // The number is normalised as in safeAccessKeyLogin. checkCode compares the two texts, so a
    // difference in spelling would make every code wrong.
    issueCode(user.id, Purpose::safeAccess, normalisedMobile(user.profile.safeMobile), call.now);
    return {};
}

std::string CloudService::safeAccessKeyLogin(Call& call) {
    const User user = currentUser(call);
    refuseCode(checkCode(user.id, Purpose::safeAccess, call.required("accessKey"), normalisedMobile(user.profile.safeMobile),
                         call.now));
    store_.setSafeAccessUntil(call.sessionKey, call.now + kSafeAccessLifetime);
    return {};
}

std::string CloudService::getCancelBindCode(Call& call) {
    const User user = currentUser(call);
    if (user.profile.safeMobile.empty()) throw ApiError{"PermissionDenied", "尚未绑定安全手机"};
    issueCode(user.id, Purpose::cancelBind, normalisedMobile(user.profile.safeMobile), call.now);
    return {};
}

std::string CloudService::cancelSafeMobile(Call& call) {
    User user = currentUser(call);
    refuseCode(checkCode(user.id, Purpose::cancelBind, call.required("cancelKey"), normalisedMobile(user.profile.safeMobile),
                         call.now));
    // Reached when refuseCode let the code pass. With the number cleared, getSafeAccessKey and
    // getCancelBindCode refuse until a new one is bound.
    user.profile.safeMobile.clear();
    store_.setProfile(user.id, user.profile);
    return {};
}

std::string CloudService::userVerifyApply(Call& call) {
    const std::string written = call.required("mobile");
    if (written.empty()) throw ApiError{"InvalidArgument", "手机号码为空"};
    const std::string mobile = normalisedMobile(written);
    if (mobile.empty()) throw ApiError{"InvalidArgument", kNotAMobileNumber};
    // The number need not be the one bound so far; updateUserInfoExt later accepts the code for
    // the new number or for the bound one.
    issueCode(call.session.userId, Purpose::verifyMobile, mobile, call.now);
    return {};
}

std::string CloudService::reportToken(Call& call) {
    store_.setDeviceToken(call.session.userId, call.required("deviceToken"));
    return {};
}

// User information.

std::string CloudService::getUserInfo(Call& call) {
    const User user = currentUser(call);
    // Used space may exceed the capacity; the client is then told 0 rather than a negative number.
    const std::int64_t available = std::max<std::int64_t>(0, user.capacity - store_.usedSpace(user.id));
    return XmlWriter()
        .open("user")
        .text("loginName", user.loginName)
        .number("capacity", user.capacity)
        .number("available", available)
        .number("maxFilesize", user.maxFilesize)
        .number("mailVeltoUsedSize", user.mailUsedSize)
        .number("orderAmount", user.orderAmount)
        .finish();
}

std::string CloudService::profileAnswer(const User& user, const Call& call) {
    const Profile& p = user.profile;
    return XmlWriter()
        .open("userExt")
        .text("loginName", user.loginName)
        .text("headPortraitUrl", hostAddress(call, p.headPortraitUrl))
        .text("nickname", p.nickname)
        .text("gender", p.gender)
        .text("birthday", p.birthday)
        .text("realname", p.realname)
        .text("mobile", p.mobile)
        .text("email", p.email)
        .text("idNumber", p.idNumber)
        .text("safeMobile", p.safeMobile)
        .number("safeQustion", p.safeQuestion)
        .finish();
}

std::string CloudService::getUserInfoExt(Call& call) {
    return profileAnswer(currentUser(call), call);
}

std::string CloudService::updateUserInfoExt(Call& call) {
    User user = currentUser(call);
    Profile& profile = user.profile;
    // The client sends every field, the empty text for those it leaves as they are.
    static constexpr std::pair<const char*, std::string Profile::*> kFields[] = {
        {"nickname", &Profile::nickname}, {"gender", &Profile::gender}, {"birthday", &Profile::birthday},
        {"realname", &Profile::realname}, {"mobile", &Profile::mobile}, {"email", &Profile::email},
        {"idNumber", &Profile::idNumber},
    };
    // Empty values are skipped, so a field cannot be cleared through this request. safeMobile is
    // not in the table because changing it needs a code.
    for (const auto& [name, field] : kFields)
        if (auto value = call.param(name); value && !value->empty()) profile.*field = std::move(*value);
    auto mobile = call.param("safeMobile");
    if (mobile && !mobile->empty()) {
        *mobile = normalisedMobile(*mobile);
        if (mobile->empty()) throw ApiError{"InvalidArgument", kNotAMobileNumber};
    }
    // Sending the number that is already bound changes nothing and needs no code. The comparison
    // is made after normalising, so spaces or "+86" do not look like a change.
    if (mobile && !mobile->empty() && *mobile != profile.safeMobile) {
        // A first binding is confirmed with a code texted to the new number; a change, with one
        // texted to the number bound so far (or, as the binding dialog does, to the new number).
        const std::string code = call.param("safeMobileVerifyCode").value_or("");
        CodeCheck check = checkCode(user.id, Purpose::verifyMobile, code, *mobile, call.now);
        // One code per user is pending for this purpose, tied to one number. If it was sent to the
        // bound number, the first check answers `wrong` for the number alone and costs no try, and
        // this second one compares the code.
        if (check == CodeCheck::wrong && !profile.safeMobile.empty())
            check = checkCode(user.id, Purpose::verifyMobile, code, normalisedMobile(profile.safeMobile), call.now);
        // These answers use other error codes than refuseCode, so that helper cannot serve here.
        // Each throws before setProfile, so a wrong code leaves the other fields unsaved too.
        if (check == CodeCheck::expired) throw ApiError{"VerificationCodeInvalid", "验证码已失效，请重新获取"};
        if (check == CodeCheck::spent)
            throw ApiError{"VerificationCodeInvalid", "验证码错误次数过多，已失效，请重新获取验证码"};
        if (check == CodeCheck::wrong) throw ApiError{"VerificationCodeError", "验证码错误，请重新输入"};
        profile.safeMobile = std::move(*mobile);
    }
    store_.setProfile(user.id, profile);
    return profileAnswer(user, call);
}

std::string CloudService::getBatchUserInfo(Call& call) {
    const std::string accounts = call.required("account");
    XmlWriter xml;
    xml.open("userList");
    // For "a;b" the pieces are 0 to 1 and 2 to 3, and start = 4 ends the loop. The min() turns "no
    // further separator" into the end of the text.
    for (std::size_t start = 0; start <= accounts.size();) {
        const std::size_t end = std::min(accounts.find(';', start), accounts.size());
        // Names that are no one's are left out, so the answer may hold fewer entries than were
        // asked for; userAccount tells which is which.
        if (const auto user = store_.userByLogin(accounts.substr(start, end - start))) {
            xml.open("user")
                .text("userAccount", user->loginName)
                .text("nickname", user->profile.nickname)
                .text("headPortraitUrl", hostAddress(call, user->profile.headPortraitUrl))
                .close();
        }
        start = end + 1;
    }
    return xml.finish();
}

// Test controls.

std::optional<SessionGrant> CloudService::openSession(const std::string& loginName) {
    std::lock_guard lock(mutex_);
    const auto user = store_.userByLogin(loginName);
    if (!user) return std::nullopt;
    // Opens the session without a password, under the same lifetime as a sign-in.
    return startSession(user->id, std::time(nullptr));
}

WebSignInResult CloudService::openSessionWithPassword(const std::string& loginName, const std::string& password,
                                                     const std::string& clientAddress) {
    WebSignInResult result;
    {
        std::lock_guard lock(mutex_);
        const std::int64_t now = std::time(nullptr);
        const auto user = store_.userByLogin(loginName);
        const std::string account = user ? user->loginName : loginName;
        // Nothing was counted on this path, so leaving before the flush loses no change.
        if (const std::int64_t wait = passwordTries_.wait(account, clientAddress, now); wait > 0)
            return {std::nullopt, PasswordTries::waitText(wait)};
        const bool right = user && store_.passwordMatches(user->id, password);
        passwordTries_.count(account, clientAddress, right, user.has_value(), now);
        keepLimits(now);
        // With a wrong password or an unknown name the result stays empty: no grant and no text,
        // the same for both.
        if (right) result.grant = startSession(user->id, now);
    }
    if (limits_) limits_->flush();
    return result;
}

bool CloudService::addAccessToken(const std::string& accessToken, const std::string& loginName) {
    std::lock_guard lock(mutex_);
    // Without this test an empty name would go on to create a user below.
    if (loginName.empty()) return false;
    auto user = store_.userByLogin(loginName);
    if (!user) {
        // An operator account the cloud has not seen (one just registered) gets an empty space of
        // the standard size; it signs in with operator tokens only, so its password is random.
        User fresh;
        fresh.loginName = loginName;
        fresh.capacity = kNewSubscriberCapacity;
        fresh.maxFilesize = kNewSubscriberMaxFilesize;
        fresh.profile.mobile = loginName;
        store_.addUser(fresh, crypto::randomHex(32), std::time(nullptr));
        // Read back because the id comes from the store and `fresh` does not have it.
        user = store_.userByLogin(loginName);
        if (!user) return false;
    }
    store_.addAccessToken(accessToken, user->id);
    return true;
}

bool CloudService::setHeadPortraitUrl(const std::string& loginName, const std::string& url) {
    std::lock_guard lock(mutex_);
    auto user = store_.userByLogin(loginName);
    if (!user) return false;
    user->profile.headPortraitUrl = url;
    store_.setProfile(user->id, user->profile);
    return true;
}

bool CloudService::expireSession(const std::string& sessionKey) {
    std::lock_guard lock(mutex_);
    // An expiry of 0 lies before any current time, so signedSession refuses the key at its next
    // use, while the entry itself is not removed here.
    return store_.setSessionExpiry(sessionKey, 0);
}

bool CloudService::expireSafeAccess(const std::string& sessionKey) {
    std::lock_guard lock(mutex_);
    return store_.setSafeAccessUntil(sessionKey, 0);
}

void CloudService::forgetLimits() {
    {
        std::lock_guard lock(mutex_);
        codeRequests_.clear();
        wrongTries_.clear();
        passwordTries_.clear();
        // The changes are dropped, not kept: the whole table is cleared in the next step.
        passwordTries_.limits().takeChanges();
        if (limits_) limits_->clear();
    }
    if (limits_) limits_->flush();
}

void CloudService::expireTextMessages() {
    std::lock_guard lock(mutex_);
    // The codes stay in the map, so checkCode answers `expired` and not `wrong`.
    for (auto& [key, pending] : codes_) pending.expires = 0;
}

std::optional<std::string> CloudService::lastTextMessage(const std::string& mobile) const {
    std::lock_guard lock(mutex_);
    const auto it = outbox_.find(mobile);
    if (it == outbox_.end()) return std::nullopt;
    return it->second;
}

int CloudService::requestCount(const std::string& path) const {
    std::lock_guard lock(requestsMutex_);
    // Counts are kept by path alone, so GET and POST to one path share a count.
    const auto it = requestCounts_.find(path);
    return it == requestCounts_.end() ? 0 : it->second;
}

std::optional<RecordedRequest> CloudService::lastRequest(const std::string& path) const {
    std::lock_guard lock(requestsMutex_);
    const auto it = lastByPath_.find(path);
    return it == lastByPath_.end() ? std::nullopt : std::optional(it->second);
}

std::optional<RecordedRequest> CloudService::lastRequest() const {
    std::lock_guard lock(requestsMutex_);
    return lastRequest_;
}

void CloudService::clearRequests() {
    std::lock_guard lock(requestsMutex_);
    requestCounts_.clear();
    lastRequest_.reset();
    lastByPath_.clear();
}

}  // namespace emu
