// Byte-to-text codecs and digests over byte buffers and text: two Base64 families (RFC 4648,
// standard alphabet, "=" padding) that differ in how they treat line breaks, padding and
// characters outside the alphabet, lower-case hexadecimal, and the MD5 of a text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

// First family (NSData(MBBase64)).
// One line, padded; empty input gives the empty text.
std::string base64Encoding(const platform::Data& bytes);
// Skips white space and "=" wherever they stand; nullopt for text that is not ASCII, holds any
// other character outside the alphabet, or leaves one character over.
std::optional<platform::Data> dataWithBase64EncodedString(std::string_view text);

// Second family.
// Skips every byte outside the alphabet; never fails.
platform::Data dataFromBase64UTF8String(std::string_view text);
// Lines of 64 characters separated by CR LF (none after the last line).
std::string base64EncodedUTF8String(const platform::Data& bytes);
std::string base64EncodedUTF8StringWithSeparateLines(const platform::Data& bytes, bool separateLines);
// The same text as base64Encoding.
std::string base64EncodedASCIIString(const platform::Data& bytes);
// Strict: only the alphabet followed by trailing "="; nullopt for anything else.
std::optional<platform::Data> dataWithBase64ASCIIString(std::string_view text);

// Two lower-case hexadecimal digits per byte.
std::string toHexString(const platform::Data& bytes);

// 32 lower-case hexadecimal digits of the MD5 of the UTF-8 bytes up to the first zero byte;
// nullopt for the empty text.
std::optional<std::string> stringFromMD5(std::string_view text);
