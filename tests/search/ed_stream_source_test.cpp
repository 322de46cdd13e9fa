// The searches over the control's own text store, read row by row as memory chunks.
#include "search/ed_stream_source.h"

#include <gtest/gtest.h>

#include <string>

#include "search/plain_search.h"
#include "search/re_parser.h"
#include "text/text_store.h"

namespace tintora {
namespace {

TEST(EdStreamSource, SearchesAcrossRows) {
    TTextStore store;
    // Rows are cut at 2047 characters, so the long line spans several rows and the needle
    // straddles the first cut (at 11 + 2047).
    std::string text = "first line\r" + std::string(2045, 'x') + "needle" + std::string(3000, 'y') + "\rab\rend";
    store.Insert(0, text);
    TEdStream stream(store);
    TEdStreamSource source(stream);
    ASSERT_EQ(source.Length(), static_cast<int32_t>(text.size()));

    TPlainSearch plain;
    const int32_t needle = static_cast<int32_t>(text.find("needle"));
    EXPECT_EQ(plain.Find(source, "NEEDLE", 0, true, false, false), needle);
    EXPECT_EQ(plain.Find(source, "needle", source.Length(), false, true, false), needle);
    EXPECT_EQ(plain.Find(source, "xxneedleyy", 0, true, true, false), needle - 2);

    TREParser re;
    ASSERT_TRUE(re.CompilePattern("x+ne+dl"));
    source.SetPosition(0);
    ASSERT_TRUE(re.Search(&source, true));
    EXPECT_EQ(re.LogPosition(0), 11);
    EXPECT_EQ(source.Position(), needle + 5);
    ASSERT_TRUE(re.CompilePattern("y\\nab$"));
    source.SetPosition(source.Length());
    ASSERT_TRUE(re.Search(&source, false));
    EXPECT_EQ(re.LogPosition(0), static_cast<int32_t>(text.find("y\rab")));
}

}  // namespace
}  // namespace tintora
