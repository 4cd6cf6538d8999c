/*
 * Checks which URLs UrlOpener lets through to the installed opener and which it refuses and logs.
 * The fixture installs a recording opener for each test; the tests set its answer through _result,
 * read what reached it from _opened and count log lines written since the reset in SetUp.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "platform/UrlOpener.h"

using namespace platform;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::Reset();
        UrlOpener::SetOpener([this](const std::string& url) {
            _opened.push_back(url);
            return _result;
        });
    }
    // The opener captures this fixture, so it is replaced before the fixture is destroyed.
    void TearDown() override { UrlOpener::SetOpener({}); }
    std::vector<std::string> _opened;
    bool _result = true;
};

TEST_F(UrlOpenerTest, HttpAndHttpsPassToTheOpenerUnchanged) {
    for (const char* url : {"https://example.org/game?id=1&x=%20", "http://example.org", "HTTPS://Example.org/Path",
                            "https://user@example.org:8443/#top"}) {
        EXPECT_TRUE(UrlOpener::IsAllowed(url)) << url;
        EXPECT_TRUE(UrlOpener::OpenUrl(url)) << url;
    }
    EXPECT_EQ(_opened.size(), 4u);
    EXPECT_EQ(_opened[0], "https://example.org/game?id=1&x=%20");
}

TEST_F(UrlOpenerTest, OtherSchemesAndMalformedUrlsAreRefused) {
    // The \x7f literal is split in two because the hex escape would otherwise take in the "a"
    // after it.
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "mailto:a@b.c",
                            "example.org", "https:example.org", "https://", "https:///path", "https://:80/",
                            "https://example.org/a b", "https://example.org/\n--flag", "https://ex\x7f" "ample.org",
                            " https://example.org", "httpsx://example.org", "market://details?id=x"}) {
        EXPECT_FALSE(UrlOpener::IsAllowed(url)) << url;
        EXPECT_FALSE(UrlOpener::OpenUrl(url)) << url;
    }
    EXPECT_TRUE(_opened.empty());
    // 16 URLs and 16 lines: OpenUrl logs each refusal once, and IsAllowed must add none.
    EXPECT_EQ(engine::Log::CountContaining("refused"), 16);
}

TEST_F(UrlOpenerTest, OpenerFailureIsReported) {
    _result = false;
    EXPECT_FALSE(UrlOpener::OpenUrl("https://example.org"));
    EXPECT_EQ(_opened.size(), 1u);
    EXPECT_EQ(engine::Log::CountContaining("could not open"), 1);
}

TEST_F(UrlOpenerTest, DefaultOpenerOnlyLogs) {
    // An empty function removes the recorder, so the default opener answers.
    UrlOpener::SetOpener({});
    EXPECT_TRUE(UrlOpener::OpenUrl("https://example.org/x"));
    EXPECT_EQ(engine::Log::CountContaining("https://example.org/x"), 1);
}

}  // namespace
