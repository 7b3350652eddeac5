// Phone numbers as people type them.
#pragma once

#include <string>
#include <string_view>

// The text without the separators people put into phone numbers: "/", ".", "(", ")", "-",
// space and no-break space. Every other character is kept in order.
std::string unformattedPhoneNumber(std::string_view text);

// The number a person typed for a mobile: the text without those separators and without a leading
// country code "+86" ("+86 139-0013-9000" -> "13900139000").
std::string typedMobileNumber(std::string_view text);

// Whether the text without those separators is a mobile number: "1" and ten decimal digits of
// any script (general category Nd) of one UTF-16 unit each, nothing else. Ill-formed UTF-8 is none.
bool isMobileNumber(std::string_view text);
