/*
 * Feeds literal texts to the parsers for signal readings, receiver addresses and the relay's text,
 * and checks the query built for tuning. The tables pair an input with its expected result, where
 * an empty optional or a null marks input that must be refused. A reading holds a level of 0 to
 * 255, a lock flag and a quality of 0 to 15; a value such as 256 or 16 is refused, not clamped.
 * The calls need no server and no set order.
 */
#include "backends/host/ReceiverAddress.hpp"
#include "backends/host/RelayProtocol.hpp"
#include "backends/receiver/JsonSignal.hpp"
#include "backends/receiver/SignalReader.hpp"
#include "backends/receiver/TunerField.hpp"

#include <gtest/gtest.h>

namespace dovrel {
namespace {

// Builds a complete description with one stream. Joining two results gives two fmtp lines, which
// is how the table makes its two-stream inputs.
std::string describeWith(const std::string& fmtp) {
    return "v=0\r\ns=SatIPServer:1 1\r\nm=video 0 RTP/AVP 33\r\na=fmtp:33 ver=1.0;" + fmtp + "\r\n";
}

TEST(TunerField, ReadsLevelLockAndQualityStrictly) {
    // The values after "tuner=" are the tuner's number, level, lock and quality: "1,240,1,15"
    // reads as level 240, locked, quality 15. These four are enough, as "tuner=1,255,1,15" shows;
    // three are refused.
    const struct {
        // Numbers must be plain digits: a minus sign, an exponent as in 2e2 or a space after the
        // comma refuses the text.
        std::string sdp;
        std::optional<SignalReading> reading; // none: refused
    } cases[] = {
        {describeWith("src=1;tuner=1,240,1,15,11494.00,h,dvbs2,8psk,on,0.35,22000,34;pids=0"),
         SignalReading{240, true, 15}},
        {describeWith("src=1;tuner=2,0,0,0,12188,v,dvbs,qpsk,off,0.35,27500,34"),
         SignalReading{0, false, 0}},
        {describeWith("tuner=1,255,1,15"), SignalReading{255, true, 15}},
        // Two streams: the locked tuner, wherever it stands.
        {describeWith("tuner=1,90,0,3,11494,h") + describeWith("tuner=2,180,1,11,11494,h"),
         SignalReading{180, true, 11}},
        // Out of range or out of form anywhere: no reading at all.
        {describeWith("tuner=1,256,1,15"), std::nullopt},
        {describeWith("tuner=1,200,2,15"), std::nullopt},
        {describeWith("tuner=1,200,1,16"), std::nullopt},
        {describeWith("tuner=1,-1,1,15"), std::nullopt},
        {describeWith("tuner=1,2e2,1,15"), std::nullopt},
        {describeWith("tuner=1,200,1"), std::nullopt},
        {describeWith("tuner=,200,1,5"), std::nullopt},
        {describeWith("tuner=1, 200,1,5"), std::nullopt},
        {describeWith("tuner=1,200,1,5") + describeWith("tuner=2,x,1,5"), std::nullopt},
        {describeWith("src=1;pids=0"), std::nullopt},                  // no tuner in use
        {"RTSP/1.0 200 OK\r\n\r\ntuner=1,200,1,15\r\n", std::nullopt}, // not SDP
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto reading = TunerField::parse(c.sdp, why);
        // Has to be an ASSERT: on a mismatch the lines below would read an empty optional.
        ASSERT_EQ(reading.has_value(), c.reading.has_value()) << c.sdp;
        if (reading) {
            EXPECT_EQ(reading->level, c.reading->level) << c.sdp;
            EXPECT_EQ(reading->lock, c.reading->lock) << c.sdp;
            EXPECT_EQ(reading->quality, c.reading->quality) << c.sdp;
        } else {
            // A refusal must give its reason. The string is new for each row, so a message from an
            // earlier row cannot pass for one.
            EXPECT_FALSE(why.empty()) << c.sdp;
        }
    }
}

TEST(JsonSignal, ReadsBothShapesStrictly) {
    using Shape = JsonSignal::Shape;
    // In the Signal shape snr and agc are percentages, rounded to the nearest step: agc 40.2 gives
    // 102.51, so 103, and snr 50 gives 7.5, so 8. The key "acg" is taken in place of "agc".
    const struct {
        // Without a lock field, lock follows the snr: 80 counts as locked, 0 does not. A given
        // lock field wins, as with snr 50 and lock false, but it must be a boolean; 1 is refused.
        // "result": false refuses even good values.
        Shape shape;
        // In the Inputs shape each value has its own scale. Scale 1 is relative to 65535, so an
        // snr of 32768 gives 7.5, rounded to 8, and a signal of 70000 is refused. Scale 2 is in
        // thousandths of a decibel, so 12000 is 12 dB and gives quality 12. Scale 0 is refused.
        std::string body;
        std::optional<SignalReading> reading;
    } cases[] = {
        {Shape::Signal, R"({"snr": 80, "agc": 60, "ber": 0, "result": true})",
         SignalReading{153, true, 12}},
        {Shape::Signal, R"({"snr": 0, "acg": 100})", SignalReading{255, false, 0}},
        {Shape::Signal, R"({"snr": 50, "agc": 40, "lock": false})", SignalReading{102, false, 8}},
        {Shape::Signal, R"({"snr": 50.5, "agc": 40.2, "lock": true})", SignalReading{103, true, 8}},
        {Shape::Signal, R"({"snr": 101, "agc": 40})", std::nullopt},
        {Shape::Signal, R"({"snr": "80", "agc": 40})", std::nullopt},
        {Shape::Signal, R"({"snr": 80})", std::nullopt},
        {Shape::Signal, R"({"snr": 80, "agc": 40, "lock": 1})", std::nullopt},
        {Shape::Signal, R"({"snr": 80, "agc": 40, "result": false})", std::nullopt},
        {Shape::Signal, R"([80, 40])", std::nullopt},
        {Shape::Signal, R"({"snr": 80, "agc": 40)", std::nullopt},
        {Shape::Signal, "<html>busy</html>", std::nullopt},
        // The tuner with a subscription, its relative scales; a stream flowing means lock.
        {Shape::Inputs,
         R"({"entries": [{"input": "A", "subs": 0, "signal": 0, "signal_scale": 1, "snr": 0,
             "snr_scale": 1, "bps": 0},
            {"input": "B", "subs": 1, "signal": 65535, "signal_scale": 1, "snr": 32768,
             "snr_scale": 1, "bps": 4000000}], "totalCount": 2})",
         SignalReading{255, true, 8}},
        // No subscription: the first; decibel scales (-50 dBm, 12 dB).
        {Shape::Inputs,
         R"({"entries": [{"subs": 0, "signal": -50000, "signal_scale": 2, "snr": 12000,
             "snr_scale": 2, "bps": 0}]})",
         SignalReading{128, false, 12}},
        {Shape::Inputs,
         R"({"entries": [{"subs": 1, "signal": 100, "signal_scale": 0, "snr": 100,
             "snr_scale": 1, "bps": 1}]})",
         std::nullopt},
        {Shape::Inputs,
         R"({"entries": [{"subs": 1, "signal": 70000, "signal_scale": 1, "snr": 100,
             "snr_scale": 1, "bps": 1}]})",
         std::nullopt},
        {Shape::Inputs, R"({"entries": []})", std::nullopt},
        {Shape::Inputs, R"({"entries": [3]})", std::nullopt},
        {Shape::Inputs, R"({"totalCount": 0})", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto reading = JsonSignal::parse(c.body, c.shape, why);
        // Prints the parser's reason too, so that a row refused by mistake explains itself.
        ASSERT_EQ(reading.has_value(), c.reading.has_value()) << c.body << " " << why;
        if (reading) {
            EXPECT_EQ(reading->level, c.reading->level) << c.body;
            EXPECT_EQ(reading->lock, c.reading->lock) << c.body;
            EXPECT_EQ(reading->quality, c.reading->quality) << c.body;
        } else {
            EXPECT_FALSE(why.empty()) << c.body;
        }
    }
}

TEST(ReceiverAddress, TakesOnlyASchemeAHostAndAPort) {
    // The normal form has a lower-case host and always a port: 554 is filled in for satip and 80
    // for http. Ports run from 1 to 65535 in digits only, so 0, 65536, "+80" and nothing after the
    // colon are refused. So are a path, a query, a user name and an IPv6 address without its
    // closing bracket.
    const struct {
        const char* text;
        const char* normal; // null: refused
    } cases[] = {
        {"satip://192.168.1.20", "satip://192.168.1.20:554"},
        {"satip://192.168.1.20:8554", "satip://192.168.1.20:8554"},
        {"http://Box.Local", "http://box.local:80"},
        {"http://vu-plus:8080", "http://vu-plus:8080"},
        {"satip://[fe80::1]:554", "satip://[fe80::1]:554"},
        {"satip://[fe80::1]", "satip://[fe80::1]:554"},
        {"rtsp://192.168.1.20", nullptr},
        {"https://box", nullptr},
        {"satip://", nullptr},
        {"satip://box/", nullptr},
        {"http://box/api/signal", nullptr},
        {"http://user@box", nullptr},
        {"http://box?x=1", nullptr},
        {"http://box:0", nullptr},
        {"http://box:65536", nullptr},
        {"http://box:+80", nullptr},
        {"http://box:", nullptr},
        {"http://-box", nullptr},
        {"http://box..local", nullptr},
        {"http://bo x", nullptr},
        {"satip://[fe80::1", nullptr},
        {"satip://[]", nullptr},
        {" satip://box", nullptr},
    };
    for (const auto& c : cases) {
        const auto address = ReceiverAddress::parse(c.text);
        ASSERT_EQ(address.has_value(), c.normal != nullptr) << c.text;
        if (address) {
            EXPECT_EQ(address->text(), c.normal) << c.text;
            // The normal form must parse to an equal address, so that an address written out as
            // text can be read back without change.
            EXPECT_EQ(ReceiverAddress::parse(address->text()), address) << c.text;
        }
    }
}

TEST(RelayProtocol, ReadingsGoThroughTheirTextAndNothingElseReads) {
    // Both ends of the ranges and one reading between them.
    for (const SignalReading reading :
         {SignalReading{0, false, 0}, SignalReading{255, true, 15}, SignalReading{128, true, 7}}) {
        const auto back = RelayProtocol::parseReading(RelayProtocol::formatReading(reading));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->level, reading.level);
        EXPECT_EQ(back->lock, reading.lock);
        EXPECT_EQ(back->quality, reading.quality);
    }
    // The only accepted form is level, lock and quality with single spaces between them, as in
    // "200 1 12". With leading zeros and a trailing newline refused as well, a reading cannot be
    // spelled in several ways.
    for (const char* bad :
         {"", "200 1", "200 1 12 3", "256 1 12", "200 2 12", "200 1 16", "200  1 12", "-1 1 12",
          "200 1 12\n", "a b c", "000 1 12", "200 01 12"}) { // leading zeros: found by fuzzing
        EXPECT_FALSE(RelayProtocol::parseReading(bad).has_value()) << bad;
    }
}

TEST(SignalReader, TunesTheTransponderWithoutAskingForAStream) {
    // The last field chooses between dvbs2 and dvbs. CurlReceiverTest expects this same query at
    // the end of its SETUP request.
    EXPECT_EQ(SignalReader::tuningQuery({11494, 'h', 22000, true}),
              "?src=1&freq=11494&pol=h&msys=dvbs2&sr=22000&pids=none");
    EXPECT_EQ(SignalReader::tuningQuery({12188, 'v', 27500, false}),
              "?src=1&freq=12188&pol=v&msys=dvbs&sr=27500&pids=none");
}

} // namespace
} // namespace dovrel
