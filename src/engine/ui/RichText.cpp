/*
 * Turns label markup into styled text runs with one left-to-right scan. Parse keeps a stack of
 * styles: an opening tag pushes a changed copy of the top style, and a matching closing tag pops
 * it. Text is cut from the input when the style changes or the input ends, and Emit decodes it
 * from UTF-8 and joins it to the previous run if the styles agree.
 */
#include "engine/ui/RichText.h"

#include <charconv>

#include "engine/ui/Utf8.h"

namespace engine {
namespace {

// The -1 for a non-hex character lets ParseColor reject bad input before it does any arithmetic on
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Style {
    float Size;
    Color Tint;
    bool Bold;
    enum class Tag { None, Size, Color, Bold } OpenedBy = Tag::None;
};

void Emit(std::vector<TextRun>& runs, const Style& s, std::string_view utf8Text) {
    // Adjacent tags such as "<b><size=20>" flush nothing between them, and that must not create an
    // empty run.
    if (utf8Text.empty()) return;
    std::u32string cps = utf8::Decode(utf8Text);
    if (!runs.empty()) {
        auto& last = runs.back();
        if (last.Size == s.Size && last.Tint == s.Tint && last.Bold == s.Bold) {
            last.Text += cps;
            return;
        }
    }
    runs.push_back({std::move(cps), s.Size, s.Tint, s.Bold});
}

}  // namespace

bool RichText::ParseColor(std::string_view t, Color& out) {
    struct Named {
        std::string_view Name;
        Color Value;
    };
    static const Named names[] = {{"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},  {"red", {1, 0, 0, 1}},
                                  {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},   {"yellow", {1, 0.92f, 0.016f, 1}},
                                  {"orange", {1, 0.647f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                  {"gray", {0.5f, 0.5f, 0.5f, 1}}};
    if (t.empty()) return false;
    if (t[0] != '#') {
        for (auto& n : names)
            if (n.Name == t) {
                out = n.Value;
                return true;
            }
        return false;
    }
    t.remove_prefix(1);
    for (char c : t)
        if (HexDigit(c) < 0) return false;
    // Reads two digits, so it relies on the hex check above and on the even lengths tested below.
    auto byteAt = [&](size_t i) { return (HexDigit(t[i]) * 16 + HexDigit(t[i + 1])) / 255.0f; };
    if (t.size() == 3) {
        // Multiplying by 17 doubles the digit, as in CSS: 8 becomes 136, which is 0x88.
        out = {HexDigit(t[0]) * 17 / 255.0f, HexDigit(t[1]) * 17 / 255.0f, HexDigit(t[2]) * 17 / 255.0f, 1};
        return true;
    }
    if (t.size() == 6 || t.size() == 8) {
        out = {byteAt(0), byteAt(2), byteAt(4), t.size() == 8 ? byteAt(6) : 1.0f};
        return true;
    }
    return false;
}

std::vector<TextRun> RichText::Plain(std::string_view text, float size, const Color& color, bool bold) {
    std::vector<TextRun> runs;
    Emit(runs, {size, color, bold}, text);
    return runs;
}

std::vector<TextRun> RichText::Parse(std::string_view text, float size, const Color& color, bool bold) {
    std::vector<TextRun> runs;
    // The bottom entry is the caller's style. It is never popped, so stack.back() stays valid.
    std::vector<Style> stack{{size, color, bold}};
    size_t literalStart = 0, i = 0;
    auto flush = [&](size_t end) {
        Emit(runs, stack.back(), text.substr(literalStart, end - literalStart));
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i + 1);
        // With no '>' left there can be no further tag, so the final flush emits the rest as text.
        if (close == std::string_view::npos) break;
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool handled = false;
        Style next = stack.back();
        if (tag == "b") {
            next.Bold = true;
            next.OpenedBy = Style::Tag::Bold;
            handled = true;
        } else if (tag.starts_with("size=")) {
            std::string_view num = tag.substr(5);
            float v = 0;
            auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
            // The number must fill the whole value, so "size=12px" and "size=0" stay literal.
            if (ec == std::errc() && p == num.data() + num.size() && v > 0) {
                next.Size = v;
                next.OpenedBy = Style::Tag::Size;
                handled = true;
            }
        } else if (tag.starts_with("color=")) {
            std::string_view value = tag.substr(6);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            Color c;
            if (ParseColor(value, c)) {
                next.Tint = c;
                next.OpenedBy = Style::Tag::Color;
                handled = true;
            }
        } else if (tag == "/b" || tag == "/size" || tag == "/color") {
            Style::Tag kind = tag == "/b" ? Style::Tag::Bold : tag == "/size" ? Style::Tag::Size : Style::Tag::Color;
            // Just the innermost tag can be closed. In "<b><size=20>x</b>" the "</b>" stays as
            // text because the size tag is on top.
            if (stack.size() > 1 && stack.back().OpenedBy == kind) {
                flush(i);
                stack.pop_back();
                i = literalStart = close + 1;
                continue;
            }
        }
        if (handled) {
            // Flush before the push, so that the text ahead of the tag keeps the old style.
            flush(i);
            stack.push_back(next);
            i = literalStart = close + 1;
            continue;
        }
        // Stepping one character rather than past the '>' lets "<<b>" still find the real tag at
        // its second '<'.
        ++i;  // not a tag we know: it stays as text
    }
    flush(text.size());
    return runs;
}

}  // namespace engine
