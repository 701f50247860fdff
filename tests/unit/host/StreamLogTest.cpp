#include "backends/host/StreamLog.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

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

// An unbuffered stream (like std::cerr) that keeps each write it is handed apart.
class WriteRecorder final : public std::streambuf {
public:
    std::vector<std::string> writes;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        writes.emplace_back(s, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            writes.emplace_back(1, traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
};

// One write a line: nothing another writer sends to the same stream lands inside it, and an
// unbuffered stream makes one system call of it.
TEST(StreamLogTest, StreamLog_WritesEachLineAtOnce) {
    WriteRecorder recorder;
    std::ostream out(&recorder);
    StreamLog log(&out);
    log.info("first frame shown");
    log.error("a\nb");
    EXPECT_EQ(recorder.writes, (std::vector<std::string>{"I first frame shown\n", "E a\\nb\n"}));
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
