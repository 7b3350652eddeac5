// The initial letter of the Hanyu Pinyin reading of the CJK unified ideographs U+4E00 to U+9FA5.
#pragma once

#include <cstddef>

inline constexpr char32_t kPinyinInitialsFirst = 0x4E00;
inline constexpr std::size_t kPinyinInitialsCount = 20902;   // through U+9FA5

// One lower-case letter per code point, indexed by code point minus U+4E00.
extern const char kPinyinInitials[kPinyinInitialsCount + 1];
