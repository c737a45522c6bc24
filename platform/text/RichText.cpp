/*
 * Turns tagged markup into a list of styled runs. A single pass looks for '<' and has ParseTag
 * split what lies before the next '>'. A tag is accepted only if its name, its value and the
 * currently open tags allow it. Acceptance first flushes the pending text and then changes the
 * open-tag state, because a run takes its style from that state at the moment of the flush.
 * Rejected tags stay in the pending text, and StripRichText reuses the parser so both agree on
 * what counts as a tag.
 */
#include "platform/text/RichText.h"

#include <cctype>
#include <cmath>
#include <charconv>

#include "platform/text/Utf8.h"

namespace platform {

namespace {
// Gives -1 for anything that is not a hex digit, which ParseHtmlColor uses as its validity test.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string o(s);
    // The unsigned cast matters because tolower is undefined for negative char values, which UTF-8
    // bytes can be.
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

std::string_view Unquote(std::string_view v) {
    // Two characters are the minimum, so that a lone quote is not taken as both the opening and
    // the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// Accepts a value only if the whole text is a finite number: "50%" gives 50 with percent set,
// while "12px" fails because parsing stops before the end. The leading '+' is removed by hand
// since from_chars does not accept one.
bool Number(std::string_view v, float& out, bool& percent) {
    percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(out);
}

// Splits `name=value attr=value` into its pieces; the tag's own value is attr "".
struct Tag {
    std::string name;
    std::string value;
    std::vector<std::pair<std::string, std::string>> attrs;
    bool closing = false;
};

// Consumes the body from the front: optional '/', a name made of letters, an optional "=value",
// then key=value pairs separated by spaces. For "sprite index=3" the name is "sprite", the value
// stays empty and attrs holds ("index", "3"). False means the caller keeps the tag as text.
bool ParseTag(std::string_view body, Tag& tag) {
    if (body.empty()) return false;
    if (body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::size_t i = 0;
    while (i < body.size() && (std::isalpha(static_cast<unsigned char>(body[i])))) ++i;
    // A name needs at least one letter, so "<3" in ordinary text is not a tag.
    if (i == 0) return false;
    tag.name = Lower(body.substr(0, i));
    body.remove_prefix(i);
    if (!body.empty() && body.front() == '=') {
        body.remove_prefix(1);
        std::size_t end = body.find(' ');
        tag.value = std::string(Unquote(body.substr(0, end)));
        // Without a space the value was the whole rest, and substr(npos) would throw, hence the
        // separate case.
        body = end == std::string_view::npos ? std::string_view() : body.substr(end);
    }
    while (!body.empty()) {
        while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
        if (body.empty()) break;
        std::size_t eq = body.find('=');
        // A word without '=' rejects the whole tag, so "<b hello>" stays as written.
        if (eq == std::string_view::npos) return false;
        std::string key = Lower(body.substr(0, eq));
        body.remove_prefix(eq + 1);
        std::size_t end;
        if (!body.empty() && (body.front() == '"' || body.front() == '\'')) {
            // The search starts at 1 to skip the opening quote, which lets a quoted value hold
            // spaces. For "big coin" in quotes the closing quote is at 9, and end becomes 10 so
            // that Unquote sees both quotes.
            end = body.find(body.front(), 1);
            if (end == std::string_view::npos) return false;
            ++end;
        } else {
            end = body.find(' ');
        }
        tag.attrs.emplace_back(key, std::string(Unquote(body.substr(0, end))));
        body = end == std::string_view::npos ? std::string_view() : body.substr(end);
    }
    return true;
}
}  // namespace

// Names are matched without regard to case, and hex forms need the leading '#'. On failure out is
// left untouched.
bool ParseHtmlColor(std::string_view text, Color32& out) {
    struct Named { const char* name; Color32 c; };
    static const Named names[] = {
        {"white", {255, 255, 255}}, {"black", {0, 0, 0}},       {"red", {255, 0, 0}},
        {"green", {0, 255, 0}},     {"blue", {0, 0, 255}},      {"yellow", {255, 235, 4}},
        {"orange", {255, 128, 0}},  {"purple", {160, 32, 240}}, {"grey", {128, 128, 128}},
        {"gray", {128, 128, 128}},  {"cyan", {0, 255, 255}},    {"magenta", {255, 0, 255}},
    };
    if (text.empty()) return false;
    if (text.front() != '#') {
        std::string l = Lower(text);
        for (const auto& n : names)
            if (l == n.name) { out = n.c; return true; }
        return false;
    }
    text.remove_prefix(1);
    // Checking each digit first means the two lambdas below never compute with Hex's -1.
    for (char c : text)
        if (Hex(c) < 0) return false;
    // Two digits make one channel: "80" gives 8 * 16 + 0 = 128.
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(Hex(text[i]) * 16 + Hex(text[i + 1])); };
    // Multiplying by 17 repeats the digit, so 'f' gives 255 and '8' gives 136, the same as "88".
    auto nib = [&](std::size_t i) { return static_cast<std::uint8_t>(Hex(text[i]) * 17); };
    // The digit count picks the form; those without alpha digits get an opaque 255.
    switch (text.size()) {
        case 3: out = {nib(0), nib(1), nib(2), 255}; return true;
        case 4: out = {nib(0), nib(1), nib(2), nib(3)}; return true;
        case 6: out = {byte(0), byte(2), byte(4), 255}; return true;
        case 8: out = {byte(0), byte(2), byte(4), byte(6)}; return true;
        default: return false;
    }
}

std::vector<RichRun> ParseRichText(std::string_view markup) {
    std::vector<RichRun> runs;
    // Bold and italic need only a depth, but the valued tags need stacks so that closing an inner
    // tag brings back the outer value.
    int boldDepth = 0, italicDepth = 0;
    std::vector<Color32> colors;
    std::vector<std::pair<float, bool>> sizes, indents;

    // Snapshot of the open tags, in which the innermost value of each kind wins.
    auto style = [&] {
        RichStyle s;
        s.bold = boldDepth > 0;
        s.italic = italicDepth > 0;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) { s.size = sizes.back().first; s.sizeIsPercent = sizes.back().second; }
        if (!indents.empty()) { s.indent = indents.back().first; s.indentIsPercent = indents.back().second; }
        return s;
    };
    auto sameStyle = [](const RichStyle& a, const RichStyle& b) {
        return a.bold == b.bold && a.italic == b.italic && a.color == b.color && a.size == b.size &&
               a.sizeIsPercent == b.sizeIsPercent && a.indent == b.indent && a.indentIsPercent == b.indentIsPercent;
    };
    auto addText = [&](std::string_view t) {
        if (t.empty()) return;
        RichStyle s = style();
        // Extends the last run when nothing visible changed: "a<b></b>b" becomes the single run
        // "ab". A sprite in between prevents the merge and keeps its place in the order.
        if (!runs.empty() && !runs.back().isSprite && sameStyle(runs.back().style, s)) {
            runs.back().text += DecodeUtf8(t);
            return;
        }
        RichRun r;
        r.text = DecodeUtf8(t);
        r.style = s;
        runs.push_back(std::move(r));
    };

    std::size_t i = 0, textStart = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') { ++i; continue; }
        std::size_t close = markup.find('>', i);
        // With no '>' left there can be no further tag, so the rest is flushed as text after the
        // loop.
        if (close == std::string_view::npos) break;
        Tag tag;
        bool known = ParseTag(markup.substr(i + 1, close - i - 1), tag);
        if (known) {
            float num = 0.0f;
            bool pct = false;
            Color32 col;
            const std::string& n = tag.name;
            // Validity is settled before any state changes. A closing tag with nothing open is
            // refused and stays as text, which also keeps the depths from going negative and
            // pop_back off an empty stack. A size must not be negative, while an indent may be.
            if (n == "b") known = tag.closing ? boldDepth > 0 : true;
            else if (n == "i") known = tag.closing ? italicDepth > 0 : true;
            else if (n == "color") known = tag.closing ? !colors.empty() : ParseHtmlColor(tag.value, col);
            else if (n == "size") known = tag.closing ? !sizes.empty() : Number(tag.value, num, pct) && num >= 0;
            else if (n == "indent") known = tag.closing ? !indents.empty() : Number(tag.value, num, pct);
            else if (n == "sprite") known = !tag.closing;
            else known = false;
            if (known) {
                // Must come before the state change below, since this text still belongs to the
                // old style.
                addText(markup.substr(textStart, i - textStart));
                if (n == "b") boldDepth += tag.closing ? -1 : 1;
                else if (n == "i") italicDepth += tag.closing ? -1 : 1;
                else if (n == "color") { if (tag.closing) colors.pop_back(); else colors.push_back(col); }
                else if (n == "size") { if (tag.closing) sizes.pop_back(); else sizes.emplace_back(num, pct); }
                else if (n == "indent") { if (tag.closing) indents.pop_back(); else indents.emplace_back(num, pct); }
                else if (n == "sprite") {
                    RichRun r;
                    r.isSprite = true;
                    r.style = style();
                    // A non-numeric index names the sprite ("<sprite index=coin>").
                    auto setIndex = [&r](const std::string& v) {
                        int idx = 0;
                        auto res = std::from_chars(v.data(), v.data() + v.size(), idx);
                        // Only a complete, non-negative integer is an index; "3x" or "-1" goes to
                        // spriteName instead.
                        if (res.ec == std::errc() && res.ptr == v.data() + v.size() && idx >= 0) r.spriteIndex = idx;
                        else r.spriteName = v;
                    };
                    if (!tag.value.empty()) setIndex(tag.value);
                    // Attributes are applied in written order after the tag's own value, so a
                    // later one overrides an earlier one for the same field. Other keys are
                    // ignored.
                    for (auto& [k, v] : tag.attrs) {
                        if (k == "index") setIndex(v);
                        else if (k == "name") r.spriteName = v;
                    }
                    runs.push_back(std::move(r));
                }
                i = close + 1;
                // Pending text restarts behind the tag, which is what drops the tag from the
                // output.
                textStart = i;
                continue;
            }
        }
        // Advances by one character even after a rejected tag, so a real tag further inside is
        // still found: "<<b>" gives the text "<" and then opens bold.
        ++i;
    }
    addText(markup.substr(textStart));
    return runs;
}

std::string StripRichText(std::string_view markup) {
    std::string out;
    // Sprite runs carry no text and so add nothing. The text passes through a decode and an
    // encode, so malformed bytes come out as U+FFFD.
    for (const auto& r : ParseRichText(markup)) out += EncodeUtf8(r.text);
    return out;
}

}  // namespace platform
