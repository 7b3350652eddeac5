/*
 * Decodes a whole GB 18030 buffer in one call, with a converter opened per call and closed on
 * every return path, so threads share no state here.
 */
#include "platform/foundation/text_encoding.h"

#include <cstdint>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace platform::text {

std::optional<std::u16string> gb18030ToUtf16(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, void (*)(UConverter*)> conv(ucnv_open("GB18030", &status), ucnv_close);
    if (U_FAILURE(status)) return std::nullopt;
    // Refuse invalid or unmapped bytes instead of substituting them.
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    // No byte yields more than one UTF-16 unit, so this always has room, even for empty input; the
    // resize below cuts it to the length written.
    std::u16string out(bytes.size() * 2 + 2, u'\0');
    const auto length = ucnv_toUChars(conv.get(), out.data(), static_cast<std::int32_t>(out.size()), bytes.data(),
                                      static_cast<std::int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace platform::text
