// Phone numbers as people type them.
#pragma once

#include <string>
#include <string_view>

// The text without the separators people put into phone numbers: "/", ".", "(", ")", "-",
// space and no-break space. Every other character is kept in order.
std::string unformattedPhoneNumber(std::string_view text);

// Whether the text without those separators is a mobile number: "1" and ten decimal digits of
// any script (general category Nd) of one UTF-16 unit each, nothing else. Ill-formed UTF-8 is none.
bool isMobileNumber(std::string_view text);
