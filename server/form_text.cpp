#include "server/form_text.h"

#include "platform/foundation/text.h"

namespace emu {

std::optional<std::string> formDecoded(std::string_view text) {
    return platform::text::percentDecode(platform::text::replaceAll(text, "+", " "));
}

std::vector<std::pair<std::string, std::string>> formFields(std::string_view form) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const std::string& field : platform::text::split(form, "&")) {
        const auto equals = field.find('=');
        auto name = formDecoded(std::string_view(field).substr(0, equals));
        auto value = formDecoded(equals == std::string::npos ? std::string_view() : std::string_view(field).substr(equals + 1));
        if (name && !name->empty() && value) fields.emplace_back(std::move(*name), std::move(*value));
    }
    return fields;
}

std::optional<std::string> formField(std::string_view form, std::string_view name) {
    for (auto& [key, value] : formFields(form))
        if (key == name) return std::move(value);
    return std::nullopt;
}

}  // namespace emu
