/*
 * Converts page JSON into typed records, and two kinds of record back into JSON. Each fromJson
 * hands its value and a fill function to mapped, which makes a record only for a JSON object.
 * Integer fields and the text fields other than cmd are read through longField and textField, so a
 * missing key gives an empty field, not a failure. A WapBaseCmd keeps its params raw, and the
 * record matching its cmd is mapped from them in a second step.
 */
#include "discovery/WapModels.h"

#include "CloudAPI/Classes/JsonUtil.h"

namespace {

// The text of a field: a text as it is, another value in its text form, nothing for null.
std::string textField(const platform::Dictionary& json, const char* key) {
    const platform::Value value = JsonUtil::jsonToString().fromJson(json.at(key));
    // Tested before toText, so a missing or null key gives an empty text and not the text form of
    // null.
    if (value.isNull()) return {};
    if (const auto text = value.asText()) return *text;
    return value.toText();
}

std::int64_t longField(const platform::Dictionary& json, const char* key) {
    // The converter accepts numbers and decimal texts: 12 and "12" both give 12, and a missing key
    // gives 0.
    return JsonUtil::jsonTOLong().fromJson(json.at(key)).toInt();
}

// T is named at each call because it cannot be deduced from a lambda; a lambda without captures
// then converts to the function pointer. The input [] gives null, while {} gives a record with its
// default fields, so callers can tell the two apart.
template <class T>
std::shared_ptr<T> mapped(const platform::Value& json, void (*fill)(T&, const platform::Dictionary&)) {
    const platform::Dictionary* object = json.asDictionary();
    if (!object) return nullptr;
    auto record = std::make_shared<T>();
    fill(*record, *object);
    return record;
}

void fillSafeQuestion(WapOnSetSafeQuestion& record, const platform::Dictionary& json) {
    record.user = textField(json, "user");
    record.result = longField(json, "result");
}

}  // namespace

std::shared_ptr<WapBaseCmd> WapBaseCmd::fromJson(const platform::Value& json) {
    return mapped<WapBaseCmd>(json, [](WapBaseCmd& record, const platform::Dictionary& object) {
        // Read without conversion, unlike the other text fields: {"cmd":5} leaves cmd unset, and
        // parsingCurrentDictionary then ignores the command.
        record.cmd = object.at("cmd").asText();
        record.params = object.at("params");
    });
}

std::shared_ptr<WapCloseWindow> WapCloseWindow::fromJson(const platform::Value& json) {
    return mapped<WapCloseWindow>(json, [](WapCloseWindow& record, const platform::Dictionary& object) {
        record.WindowType = textField(object, "WindowType");
    });
}

std::shared_ptr<WapOpenUrl> WapOpenUrl::fromJson(const platform::Value& json) {
    return mapped<WapOpenUrl>(json, [](WapOpenUrl& record, const platform::Dictionary& object) {
        record.url = textField(object, "url");
        record.openType = longField(object, "openType");
        record.ssoMode = longField(object, "ssoMode");
    });
}

std::shared_ptr<WapOnSetSafeQuestion> WapOnSetSafeQuestion::fromJson(const platform::Value& json) {
    return mapped<WapOnSetSafeQuestion>(json, fillSafeQuestion);
}

std::shared_ptr<WapOnVerifySafeQuestion> WapOnVerifySafeQuestion::fromJson(const platform::Value& json) {
    // A function pointer for the base type does not convert to one for the derived type, so a
    // lambda passes the record on to fillSafeQuestion.
    return mapped<WapOnVerifySafeQuestion>(
        json, [](WapOnVerifySafeQuestion& record, const platform::Dictionary& object) { fillSafeQuestion(record, object); });
}

std::shared_ptr<WapSetShareOptions> WapSetShareOptions::fromJson(const platform::Value& json) {
    return mapped<WapSetShareOptions>(json, [](WapSetShareOptions& record, const platform::Dictionary& object) {
        record.title = textField(object, "title");
        record.descriptionType = textField(object, "description");
        record.thumbUrl = textField(object, "thumbUrl");
        record.shareUrl = textField(object, "shareUrl");
        record.taskId = textField(object, "taskId");
    });
}

platform::Dictionary WapRetResult::toJson() const {
    return platform::Dictionary{{"ret", platform::Dictionary{{"resultCode", resultCode}}}};
}

std::shared_ptr<WapShare> WapShare::fromJson(const platform::Value& json) {
    return mapped<WapShare>(json, [](WapShare& record, const platform::Dictionary& object) {
        record.title = textField(object, "title");
        record.shareDesp = textField(object, "description");
        record.thumbUrl = textField(object, "thumbUrl");
        record.shareUrl = textField(object, "shareUrl");
        record.shareId = textField(object, "shareId");
    });
}

std::shared_ptr<WapShareResult> WapShareResult::fromJson(const platform::Value& json) {
    return mapped<WapShareResult>(json, [](WapShareResult& record, const platform::Dictionary& object) {
        record.shareId = textField(object, "shareId");
        record.shareType = textField(object, "shareType");
        record.result = longField(object, "result");
    });
}

std::shared_ptr<WapQuerySupportShareType> WapQuerySupportShareType::fromJson(const platform::Value& json) {
    return mapped<WapQuerySupportShareType>(json, [](WapQuerySupportShareType& record, const platform::Dictionary& object) {
        record.type = textField(object, "type");
    });
}

std::shared_ptr<WapSupportShareType> WapSupportShareType::initWapSupportShare(const std::vector<std::string>& types) {
    auto record = std::make_shared<WapSupportShareType>();
    // With no types this adds nothing, so the list stays unset and toJson gives an empty object.
    for (const std::string& type : types) record->AddShareTypeObject(type);
    return record;
}

void WapSupportShareType::AddShareTypeObject(const std::string& type) {
    auto element = std::make_shared<WapQuerySupportShareType>();
    element->type = type;
    // Only for the first element: emplace on a filled list would discard it. Duplicates are kept.
    if (!supportShareType) supportShareType.emplace();
    supportShareType->push_back(std::move(element));
}

std::shared_ptr<WapSupportShareType> WapSupportShareType::fromJson(const platform::Value& json) {
    return mapped<WapSupportShareType>(json, [](WapSupportShareType& record, const platform::Dictionary& object) {
        const platform::Array* list = object.at("supportShareType").asArray();
        if (!list || list->empty()) return;
        // Set before the elements are checked, so [5] gives a present but empty list, written back
        // as an empty array, whereas [] leaves it unset and the key out.
        record.supportShareType.emplace();
        for (const platform::Value& element : *list)
            if (auto type = WapQuerySupportShareType::fromJson(element)) record.supportShareType->push_back(std::move(type));
    });
}

platform::Dictionary WapSupportShareType::toJson() const {
    platform::Dictionary json;
    if (!supportShareType) return json;
    platform::Array list;
    // The element is read unchecked: AddShareTypeObject and fromJson add no null record, and other
    // code filling the public list must not either.
    for (const auto& element : *supportShareType) list.emplace_back(platform::Dictionary{{"type", element->type}});
    json.set("supportShareType", std::move(list));
    return json;
}
