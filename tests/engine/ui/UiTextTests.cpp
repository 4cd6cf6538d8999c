/*
 * Follows text from bytes to measured lines: UTF-8 decoding, tags parsed into styled runs, layout
 * with wrapping and caret stops, and the glyph atlases underneath. Most size checks compare
 * measurements with each other instead of with fixed pixel values, so they do not depend on the
 * exact metrics of the test fonts. The font library is a single shared instance, so a test that
 * changes its files has to put them back.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"

using namespace engine;

namespace {

TEST(Utf8, DecodesAndReplacesBadSequences) {
    struct Case {
        const char* In;
        std::u32string Out;
    } cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"a\xFF" "b", U"a\uFFFDb"},               // not a lead byte
        {"\xC0\xAF", U"\uFFFD"},                  // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},              // surrogate
        {"\xE2\x82" "x", U"\uFFFDx"},             // truncated, then resync
        {"\xF4\x90\x80\x80", U"\uFFFD"},          // above U+10FFFF
    };
    // A bad sequence gives one U+FFFD as a whole, not one per byte: ED A0 80 is three bytes but
    // one replacement. In E2 82 x the x is not swallowed by the broken character before it.
    for (const auto& c : cases) EXPECT_EQ(utf8::Decode(c.In), c.Out) << c.In;
    std::u32string round = U"x\u00E9\u20AC\U0001F600";
    // The string has one character of each encoded length, from one byte for x to four for
    // U+1F600.
    EXPECT_EQ(utf8::Decode(utf8::Encode(round)), round);
    // Five bytes, but three code points.
    EXPECT_EQ(utf8::Length("\xC3\xA9t\xC3\xA9"), 3u);
}

TEST(RichText, ParsesTagsIntoStyledRuns) {
    const Color white = Color::White();
    // The size tag is nested in the bold one, so c has both styles; closing them brings back 10
    // and regular weight before d. The last two colour digits are alpha: hex 80 is 128 of 255.
    auto runs = RichText::Parse("a<b>b<size=20>c</size></b><color=#ff000080>d</color>e", 10, white, false);
    std::vector<TextRun> expected{
        {U"a", 10, white, false},
        {U"b", 10, white, true},
        {U"c", 20, white, true},
        {U"d", 10, Color(1, 0, 0, 128 / 255.0f), false},
        {U"e", 10, white, false},
    };
    EXPECT_EQ(runs, expected);

    auto green = RichText::Parse("<color=#00ff00>\xC3\xA9</color>", 10, white, false);
    // A tag at the very start or end leaves no empty run beside the text.
    ASSERT_EQ(green.size(), 1u);
    EXPECT_EQ(green[0].Text, U"\u00E9");
    EXPECT_EQ(green[0].Tint, Color(0, 1, 0, 1));
}

TEST(RichText, KeepsWhatIsNotATagAsText) {
    struct Case {
        const char* In;
        std::u32string Text;
    } cases[] = {
        {"<size=abc>x", U"<size=abc>x"}, {"</b>x", U"</b>x"},        {"<color=#12>x", U"<color=#12>x"},
        {"a < b > c", U"a < b > c"},     {"<i>x</i>", U"<i>x</i>"}, {"<size=20>x</b>", U"x</b>"},
        {"tail <b", U"tail <b"},
    };
    for (const auto& c : cases) {
        std::u32string all;
        // Only the surviving text matters here, so the runs are joined, however the parser split
        // them. In "<size=20>x</b>" the valid opening tag is consumed, while the closing tag that
        // matches nothing open stays as text.
        for (auto& r : RichText::Parse(c.In, 10, Color::White(), false)) all += r.Text;
        EXPECT_EQ(all, c.Text) << c.In;
    }
    auto unclosed = RichText::Parse("<b>x", 10, Color::White(), false);
    ASSERT_EQ(unclosed.size(), 1u);
    EXPECT_TRUE(unclosed[0].Bold);  // an open tag runs to the end
    Color c;
    EXPECT_TRUE(RichText::ParseColor("red", c));
    EXPECT_EQ(c, Color(1, 0, 0, 1));
    EXPECT_FALSE(RichText::ParseColor("#ggg", c));
}

TEST(TextMeasure, GrowsWithSizeAndWrapsAtWidth) {
    auto at = [](float size) { return TextLayout::Measure(RichText::Plain("Crash test", size, Color::White(), false)); };
    Vec2 small = at(12), medium = at(24), large = at(48);
    EXPECT_GT(small.x, 0);
    // Twice the size should give about twice the width; the factor 1.8 leaves slack for advances
    // that do not scale exactly.
    EXPECT_GT(medium.x, small.x * 1.8f);
    EXPECT_GT(large.x, medium.x * 1.8f);
    EXPECT_GT(large.y, medium.y);
    // Bold is wider than regular.
    EXPECT_GT(TextLayout::Measure(RichText::Plain("Crash test", 24, Color::White(), true)).x, medium.x);

    auto runs = RichText::Plain("one two three four five six", 20, Color::White(), false);
    Vec2 oneLine = TextLayout::Measure(runs);
    // Two lines of this width hold only 0.8 of the text, so it needs at least three, which is why
    // the height must exceed 2.5 single lines.
    Vec2 wrapped = TextLayout::Measure(runs, oneLine.x / 2.5f);
    EXPECT_LE(wrapped.x, oneLine.x / 2.5f);
    EXPECT_GT(wrapped.y, oneLine.y * 2.5f);
    // A word longer than the width still breaks, between letters.
    Vec2 narrow = TextLayout::Measure(RichText::Plain("Wreckpark", 20, Color::White(), false), 30);
    EXPECT_LE(narrow.x, 30);
    // The word has the same size 20 as oneLine, so that height serves as the unit for one line.
    EXPECT_GT(narrow.y, oneLine.y * 2);
    // Explicit line breaks add lines.
    EXPECT_GT(TextLayout::Measure(RichText::Plain("a\nb\nc", 20, Color::White(), false)).y, oneLine.y * 2.5f);
}

TEST(TextMeasure, CaretStopsAdvanceAlongTheLine) {
    TextLayout::Settings s;
    s.Box = {500, 100};
    auto result = TextLayout::Layout(RichText::Plain("ab\xC3\xA9", 20, Color::White(), false), s);
    // Three characters have four stops, one before each and one after the last. The final letter
    // takes two bytes, so counting bytes would give five.
    ASSERT_EQ(result.Carets.size(), 4u);
    EXPECT_FLOAT_EQ(result.Carets[0].X, 0);
    EXPECT_LT(result.Carets[1].X, result.Carets[2].X);
    EXPECT_LT(result.Carets[2].X, result.Carets[3].X);
    EXPECT_GT(result.Carets[0].Height, 0);
    s.Alignment = TextAnchor::MiddleRight;
    auto right = TextLayout::Layout(RichText::Plain("ab\xC3\xA9", 20, Color::White(), false), s);
    // The stop after the last letter lies on the right edge of the 500 wide box.
    EXPECT_NEAR(right.Carets[3].X, 500, 1e-3f);
}

TEST(FontLibraryTest, AMissingFontLogsAndMeasuresNothing) {
    Log::SetEcho(false);
    // Clears earlier entries so that the count below comes from this test alone.
    Log::Reset();
    FontLibrary::Instance().SetFontFiles("/nonexistent/font.ttf", "/nonexistent/bold.ttf");
    Vec2 size = TextLayout::Measure(RichText::Plain("abc", 20, Color::White(), false));
    EXPECT_EQ(size, Vec2(0, 0));
    EXPECT_GE(Log::CountContaining("Font file not found"), 1);
    // Later tests measure with the same library, so the real fonts must return. The checks above
    // are EXPECT and not ASSERT, so a failure there still reaches this line. The measurement that
    // follows shows that a failed load does not stick.
    FontLibrary::Instance().SetFontFiles(WP_TEST_FONT_REGULAR, WP_TEST_FONT_BOLD);
    EXPECT_GT(TextLayout::Measure(RichText::Plain("abc", 20, Color::White(), false)).x, 0);
}

TEST(FontLibraryTest, AtlasesArePerPixelSizeAndGrowWhenFull) {
    Font& f = FontLibrary::Instance().Face(false);
    ASSERT_TRUE(f.Valid());
    FontAtlas* a = f.AtlasFor(18);
    EXPECT_EQ(f.AtlasFor(18), a);
    EXPECT_NE(f.AtlasFor(19), a);
    FontAtlas* big = f.AtlasFor(90);
    int heightBefore = big->Atlas().Height;
    // Kept as a copy, so the comparison below uses the position from before the atlas grew.
    const GlyphInfo first = big->Glyph(U'A');
    // Bakes 350 code points at 90 pixels, enough to overflow the initial height.
    for (char32_t c = 0x21; c < 0x17F; ++c) big->Glyph(c);
    EXPECT_GT(big->Atlas().Height, heightBefore);
    // Growing keeps glyphs where they were baked.
    EXPECT_EQ(big->Glyph(U'A').AtlasX, first.AtlasX);
    EXPECT_EQ(big->Glyph(U'A').AtlasY, first.AtlasY);
    // The texture handle still leads to the same atlas after it has grown.
    EXPECT_EQ(TextureRegistry::Get(big->Texture()), &big->Atlas());
}

}  // namespace
