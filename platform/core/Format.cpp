/*
 * Expands indexed placeholders in one left-to-right pass, using arguments that the Format template
 * has already turned into strings. Inserted text is not scanned again, so braces inside an
 * argument stay as they are.
 */
#include "platform/core/Format.h"

namespace platform::detail {

std::string FormatIndexed(std::string_view fmt, const std::string* args, size_t count) {
    std::string out;
    out.reserve(fmt.size() + 16);
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{' && i + 1 < fmt.size() && fmt[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c == '{') {
            size_t close = fmt.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = fmt.substr(i + 1, close - i - 1);
                size_t index = 0;
                auto r = std::from_chars(inner.data(), inner.data() + inner.size(), index);
                // The whole inner text must parse as an index in range: with two arguments "{1}"
                // is replaced, while "{2}", "{}" and "{1:x}" are copied through.
                if (r.ec == std::errc() && r.ptr == inner.data() + inner.size() && index < count) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace platform::detail
