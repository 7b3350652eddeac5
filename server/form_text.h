// Form and query texts ("a=1&b=x%20y", "+" a space): the emulator's one reading of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emu {

// A name or value of a form decoded ("+" a space, "%XX" a byte); none when an escape is malformed
// or the result is not UTF-8.
std::optional<std::string> formDecoded(std::string_view text);
// The fields in their order, names and values decoded; a field without "=" has an empty value. A
// field with an empty name, or whose name or value does not decode, is left out.
std::vector<std::pair<std::string, std::string>> formFields(std::string_view form);
// The value of the first field `name`; none when there is no such field.
std::optional<std::string> formField(std::string_view form, std::string_view name);

}  // namespace emu
