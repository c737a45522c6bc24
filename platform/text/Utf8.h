#pragma once
#include <string>
#include <string_view>

namespace platform {

// Malformed bytes decode to U+FFFD, one per byte, so text never stops short.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
