// Phone numbers as people type them.
#pragma once

#include <string>
#include <string_view>

// The text without the separators people put into phone numbers: "/", ".", "(", ")", "-",
// space and no-break space. Every other character is kept in order.
std::string unformattedPhoneNumber(std::string_view text);
