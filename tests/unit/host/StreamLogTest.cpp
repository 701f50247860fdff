#include "backends/host/StreamLog.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace dovrel {
namespace {

TEST(StreamLogTest, StreamLog_WritesOneMarkedLineAMessage) {
    std::ostringstream out;
    StreamLog log(&out);
    Log& base = log;
    base.info("Map request: 200");
    base.error("DovrelLog: missing key");
    base.info("");
    EXPECT_EQ(out.str(), "I Map request: 200\nE DovrelLog: missing key\nI \n");
}

// A message quoting a body with line breaks still takes one marked line of the stream.
TEST(StreamLogTest, StreamLog_LineBreaksInsideAMessageStayOnItsLine) {
    std::ostringstream out;
    StreamLog log(&out);
    log.info("www.text = 2.\r\n3");
    EXPECT_EQ(out.str(), "I www.text = 2.\\r\\n3\n");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "www.text = 2.\r\n3") << "kept as given";
}

TEST(StreamLogTest, StreamLog_KeepsLinesWithTheirLevelsInOrder) {
    StreamLog log(nullptr); // no stream: lines are only kept
    log.error("first");
    log.info("second");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, StreamLog::Level::Error);
    EXPECT_EQ(log.lines()[0].text, "first");
    EXPECT_EQ(log.lines()[1].level, StreamLog::Level::Info);
    EXPECT_EQ(log.lines()[1].text, "second");
}

TEST(StreamLogTest, StreamLog_ContainsFindsFragmentsUntilCleared) {
    std::ostringstream out;
    StreamLog log(&out);
    log.info("No Camera Found!!!!!");
    EXPECT_TRUE(log.contains("Camera Found"));
    EXPECT_TRUE(log.contains(""));
    EXPECT_FALSE(log.contains("camera found")); // case matters
    log.clear();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(log.contains("Camera"));
    EXPECT_EQ(out.str(), "I No Camera Found!!!!!\n") << "clearing forgets, it does not unwrite";
}

} // namespace
} // namespace dovrel
