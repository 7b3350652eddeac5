// What the album name and description inputs share: the length limits (in UTF-16 units), the
// characters a name may not end with, the toast for such a character and the one sensitive-word
// tip shown when the service refuses a text. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class IconTitleTipViewController;

namespace AlbumTextRules {

inline constexpr std::size_t kNameLimit = 20;
inline constexpr std::size_t kDescriptionLimit = 200;

// The one-character texts a name may not end with: the apostrophe.
const std::vector<std::string>& illegalChar();
// Removes the last character when it is one of illegalChar(); only the last one is looked at.
bool dropIllegalLastChar(std::string& text);
// "含有敏感字符，请重新命名", centred on the main window for 1 s.
void showIllegalTip();
// Cuts the text to `limit` UTF-16 units; true when it was longer.
bool cutToLimit(std::string& text, std::size_t limit);
// Creates the tip on first use ("icon_warning", "输入敏感词啦，请更换", "知道了") and shows it over
// the main window unless it already shows.
void popSensitiveTip(std::shared_ptr<IconTitleTipViewController>& tip);

}  // namespace AlbumTextRules
