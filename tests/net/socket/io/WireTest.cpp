// The wire format, the address reader and the reconnection delays: pure functions, checked case by case.
#include "engine/core/Errors.h"
#include "net/socket/io/Backoff.h"
#include "net/socket/io/Packet.h"
#include "net/socket/io/SocketUrl.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace net::socketio;

// One input and the parts it should decode to. The optional id keeps "no id" apart from id 0,
// which the case 30[] relies on.
struct DecodeCase {
    std::string text;
    PacketType type;
    std::string nsp;
    std::optional<std::int64_t> id;
    const char* data; // JSON, or nullptr for none
};

TEST(PacketTest, DecodesEveryKindOfPacket) {
    // The leading digit is the type, and what follows depends on it. 212["match",1,"x"] is type 2
    // with id 12, while 62-3[...] is type 6 with two attachments announced before the dash and
    // then id 3. A namespace ends at its comma, so 2/admin,7["a"] has id 7. The largest id tried
    // is INT64_MAX.
    const DecodeCase cases[] = {
        {R"(0{"sid":"abc"})", PacketType::Connect, "/", {}, R"({"sid":"abc"})"},
        {"0", PacketType::Connect, "/", {}, nullptr},
        {"1", PacketType::Disconnect, "/", {}, nullptr},
        {R"(2["state",{"a":1}])", PacketType::Event, "/", {}, R"(["state",{"a":1}])"},
        {R"(212["match",1,"x"])", PacketType::Event, "/", 12, R"(["match",1,"x"])"},
        {R"(2/admin,["a"])", PacketType::Event, "/admin", {}, R"(["a"])"},
        {R"(2/admin,7["a"])", PacketType::Event, "/admin", 7, R"(["a"])"},
        {R"(30[])", PacketType::Ack, "/", 0, "[]"},
        {R"(39223372036854775807[null])", PacketType::Ack, "/", INT64_MAX, "[null]"},
        {R"(4{"message":"unauthorized"})", PacketType::ConnectError, "/", {}, R"({"message":"unauthorized"})"},
        {R"(4"nope")", PacketType::ConnectError, "/", {}, R"("nope")"},
        {R"(51-["x",{"_placeholder":true,"num":0}])",
         PacketType::BinaryEvent,
         "/",
         {},
         R"(["x",{"_placeholder":true,"num":0}])"},
        {R"(62-3[{"_placeholder":true,"num":0}])", PacketType::BinaryAck, "/", 3, R"([{"_placeholder":true,"num":0}])"},
        {R"(2["سلام","\u00e9"])", PacketType::Event, "/", {}, R"(["سلام","é"])"},
    };
    for (const auto& c : cases) {
        DecodedPacket d = DecodePacket(c.text);
        // ASSERT stops the test here, because the lines below dereference the packet.
        ASSERT_TRUE(d.packet) << c.text << ": " << d.error;
        EXPECT_EQ(d.packet->type, c.type) << c.text;
        EXPECT_EQ(d.packet->nsp, c.nsp) << c.text;
        EXPECT_EQ(d.packet->id, c.id) << c.text;
        EXPECT_EQ(d.packet->data, c.data ? Json::parse(c.data) : Json()) << c.text;
    }
}

TEST(PacketTest, RefusesWhatIsNotAPacket) {
    // Each input is paired with its exact error text, so a refusal for the wrong reason fails too.
    // In the last case the digits after the type 3 are INT64_MAX plus one, which must be reported
    // and not wrapped.
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty packet"},
        {"7", "unknown packet type"},
        {"a[1]", "unknown packet type"},
        {"2", "invalid payload"},            // an event without a payload
        {"2[]", "invalid payload"},          // without a name
        {"2[1]", "invalid payload"},         // a name that is no string
        {R"(2{"a":1})", "invalid payload"},  // not an array
        {R"(2["a",)", "invalid payload"},    // broken JSON
        {R"(2["a"]x)", "invalid payload"},   // trailing text
        {"3{}", "invalid payload"},          // an ack that is no array
        {"1[1]", "invalid payload"},         // a disconnect with a payload
        {"0[1]", "invalid payload"},         // a connect whose payload is no object
        {"4", "invalid payload"},            // a connect error without its reason
        {"5[\"x\"]", "illegal attachments"}, // no count
        {"5x-[\"x\"]", "illegal attachments"},
        {"51[\"x\"]", "illegal attachments"}, // no dash
        {"59999999-[\"x\"]", "illegal attachments"},
        {"39223372036854775808[1]", "acknowledgement id out of range"},
    };
    for (const auto& [text, error] : cases) {
        DecodedPacket d = DecodePacket(text);
        EXPECT_FALSE(d.packet) << text;
        EXPECT_EQ(d.error, error) << text;
    }
}

TEST(PacketTest, EncodesFramesAsTheReferenceClientWrites) {
    Packet event;
    // A braced list whose elements are all pairs starting with a string becomes a JSON object,
    // while Json::array forces the outer value to be an array.
    event.data = Json::array({"match", Json{{"action", "PLAY"}, {"n", -5}}});
    // Only data was set, so this also pins the defaults of Packet: an event, in the root
    // namespace, without an id. The frame starts with 4, the engine's message type, followed by
    // the packet's own 2.
    EXPECT_EQ(EncodeMessageFrame(event), R"(42["match",{"action":"PLAY","n":-5}])");
    event.id = 17;
    // The id follows the type with no separator: 4, then 2, then 17.
    EXPECT_EQ(EncodeMessageFrame(event), R"(4217["match",{"action":"PLAY","n":-5}])");
    event.nsp = "/admin";
    // A namespace other than the root is written before the id and closed by a comma, without
    // which the decoder could not tell where it ends.
    EXPECT_EQ(EncodeMessageFrame(event), R"(42/admin,17["match",{"action":"PLAY","n":-5}])");

    Packet connect;
    connect.type = PacketType::Connect;
    // A packet without data writes no payload at all, not the word null.
    EXPECT_EQ(EncodeMessageFrame(connect), "40");
    Packet disconnect;
    disconnect.type = PacketType::Disconnect;
    EXPECT_EQ(EncodeMessageFrame(disconnect), "41");

    // Text goes out as UTF-8, as JSON.stringify writes it.
    Packet persian;
    persian.data = Json::array({"interact", "سلام"});
    EXPECT_EQ(EncodeMessageFrame(persian), "42[\"interact\",\"سلام\"]");
}

TEST(PacketTest, WhatEncodingWritesDecodesBackTheSame) {
    Packet p;
    p.id = 99;
    // The values are ones a careless number path would damage: INT64_MIN does not survive every
    // trip through a double, 1.5 must stay a fraction and null must stay present.
    p.data = Json::array({"state", Json{{"tag", "123"}, {"data", {{"x", INT64_MIN}, {"y", 1.5}, {"z", nullptr}}}}});
    // EncodeMessageFrame puts the engine digit in front, but DecodePacket expects the text after
    // it, so the first character is dropped.
    DecodedPacket d = DecodePacket(EncodeMessageFrame(p).substr(1));
    ASSERT_TRUE(d.packet);
    EXPECT_EQ(d.packet->id, 99);
    EXPECT_EQ(d.packet->data, p.data);
}

TEST(PacketTest, BinaryIsRefusedWithAClearError) {
    Packet p;
    // The binary value sits inside an object inside the array, so the encoder has to search the
    // whole payload and not just its top level.
    p.data = Json::array({"match", Json{{"blob", Json::binary({0, 1})}}});
    try {
        EncodeMessageFrame(p);
        // Without this line the test would pass when nothing is thrown. The try block is used
        // instead of EXPECT_THROW because the message is checked as well.
        FAIL() << "no error";
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Binary data cannot be sent: binary attachments are not supported.");
    }
    // The type alone is enough for a refusal, even though this payload holds no binary value.
    Packet binaryType;
    binaryType.type = PacketType::BinaryEvent;
    binaryType.data = Json::array({"x"});
    EXPECT_THROW(EncodeMessageFrame(binaryType), engine::InvalidOperationException);
}

TEST(PacketTest, EnginePacketsAndTheOpenHandshake) {
    auto open = DecodeEnginePacket(
        R"(0{"sid":"s1","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->type, EnginePacketType::Open);
    auto h = ParseHandshake(open->data);
    ASSERT_TRUE(h.Ok()) << h.GetError().Text();
    EXPECT_EQ(h->sid, "s1");
    EXPECT_EQ(h->pingInterval, 25000);
    EXPECT_EQ(h->pingTimeout, 20000);
    EXPECT_EQ(h->maxPayload, 1000000);

    // Only the first character is the type, and the rest is passed on untouched. Type 6 is the
    // last one accepted, so 7 and an empty text give no packet.
    EXPECT_EQ(DecodeEnginePacket("2probe")->data, "probe");
    EXPECT_EQ(DecodeEnginePacket("6")->type, EnginePacketType::Noop);
    EXPECT_FALSE(DecodeEnginePacket(""));
    EXPECT_FALSE(DecodeEnginePacket("7"));

    // In turn: sid missing, sid empty, interval missing, zero, fractional, and too large for a
    // 32-bit integer, then an array, broken JSON and null. Each input breaks one rule, so a
    // failure points to the check that was lost.
    for (const char* bad : {R"({"pingInterval":1,"pingTimeout":1})", R"({"sid":"","pingInterval":1,"pingTimeout":1})",
                            R"({"sid":"a","pingTimeout":1})", R"({"sid":"a","pingInterval":0,"pingTimeout":1})",
                            R"({"sid":"a","pingInterval":1.5,"pingTimeout":1})",
                            R"({"sid":"a","pingInterval":99999999999,"pingTimeout":1})", "[]", "{", "null"}) {
        EXPECT_FALSE(ParseHandshake(bad).Ok()) << bad;
    }
}

TEST(SocketUrlTest, ReadsTheAddressesTheClientIsGiven) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        int port;
        const char* path;
        const char* target;
        const char* hostHeader;
    };
    // The scheme is read without regard to case and sets the default port, 443 or 80, which the
    // Host header then omits. A missing final slash is added, and an empty or bare / path becomes
    // /socket.io/. The address's own query goes after the two fixed parameters and the fragment is
    // dropped. An IPv6 host loses its brackets for connecting but keeps them in the header.
    const Case cases[] = {
        {"http://127.0.0.1:4000/v1/socket/", false, "127.0.0.1", 4000, "/v1/socket/",
         "/v1/socket/?EIO=4&transport=websocket", "127.0.0.1:4000"},
        {"https://api.example.com/v1/socket", true, "api.example.com", 443, "/v1/socket/",
         "/v1/socket/?EIO=4&transport=websocket", "api.example.com"},
        {"WSS://h:8443/x/?a=1&b=2#frag", true, "h", 8443, "/x/", "/x/?EIO=4&transport=websocket&a=1&b=2", "h:8443"},
        {"ws://[::1]:9/", false, "::1", 9, "/socket.io/", "/socket.io/?EIO=4&transport=websocket", "[::1]:9"},
        {"http://host", false, "host", 80, "/socket.io/", "/socket.io/?EIO=4&transport=websocket", "host"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto u = SocketUrl::Parse(c.url, &error);
        ASSERT_TRUE(u) << c.url << ": " << error;
        EXPECT_EQ(u->secure, c.secure) << c.url;
        EXPECT_EQ(u->host, c.host) << c.url;
        EXPECT_EQ(u->port, c.port) << c.url;
        EXPECT_EQ(u->path, c.path) << c.url;
        EXPECT_EQ(u->Target(), c.target) << c.url;
        EXPECT_EQ(u->HostHeader(), c.hostHeader) << c.url;
    }
}

TEST(SocketUrlTest, RefusesAddressesItCannotUseSafely) {
    // Ports must be whole numbers from 1 to 65535, so 0, 65536 and 12ab all fail. Spaces and line
    // breaks are refused because they are separators in an HTTP request, where the path is
    // written.
    for (const char* bad : {"", "127.0.0.1:4000/v1/socket/", "ftp://h/", "http://", "http://:80/", "http://h:/",
                            "http://h:0/", "http://h:65536/", "http://h:12ab/", "http://user:pass@h/", "http://h/a b",
                            "http://h/a\r\nX-Injected: 1", "http://[::1/"}) {
        std::string error;
        EXPECT_FALSE(SocketUrl::Parse(bad, &error)) << bad;
        // A refusal must also fill in the error, so the caller has something to report.
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(BackoffTest, DoublesFromTheFirstDelayUpToTheLargest) {
    // A factor of 0.0 removes the random part, so the delays are exact: 500, 1000, then 2000 from
    // there on.
    Backoff b(500, 2000, 0.0);
    EXPECT_EQ(b.Duration(), 500);
    EXPECT_EQ(b.Duration(), 1000);
    EXPECT_EQ(b.Duration(), 2000);
    EXPECT_EQ(b.Duration(), 2000);
    EXPECT_EQ(b.Attempts(), 4);
    b.Reset();
    EXPECT_EQ(b.Duration(), 500);
    for (int i = 0; i < 100; ++i) {
        // One call has been made since Reset, so the loop begins at the second step. A plain
        // doubling would pass the range of a 64-bit integer well before 100 steps.
        EXPECT_EQ(b.Duration(), i == 0 ? 1000 : 2000); // no overflow however long it runs
    }
}

TEST(BackoffTest, TheRandomPartMovesEachDelayUpOrDownByAtMostTheFactor) {
    // rand 0.25: tenth 2 (even) -> shorter by floor(0.25 * 0.3 * ms); rand 0.35: tenth 3 (odd) -> longer.
    std::deque<double> draws = {0.25, 0.35, 0.25, 0.999};
    // The injected source replaces the random generator and hands out the listed draws in order,
    // one for each of the four Duration calls. A further call would need another value in the
    // list.
    Backoff b(500, 2000, 0.3, [&] {
        double v = draws.front();
        draws.pop_front();
        return v;
    });
    // 0.25 * 0.3 * 500 is 37.5, rounded down to 37. The next draw gives 0.35 * 0.3 * 1000 = 105,
    // and the third 0.25 * 0.3 * 2000 = 150.
    EXPECT_EQ(b.Duration(), 500 - 37);
    EXPECT_EQ(b.Duration(), 1000 + 105);
    EXPECT_EQ(b.Duration(), 2000 - 150);
    EXPECT_EQ(b.Duration(), 2000); // 4000 + 1198, capped
}

TEST(BackoffTest, DrawnDelaysStayWithinTheFactorAroundEachStep) {
    // No source is passed, so the draws are the class's own and only ranges can be checked. Many
    // rounds make a rare value outside them more likely to show.
    Backoff b(500, 2000, 0.3);
    for (int round = 0; round < 200; ++round) {
        b.Reset();
        const int first = b.Duration();
        // 30 percent of 500 is 150, hence 350 to 650. The second step is 1000 with 300 either way,
        // hence 700 to 1300.
        EXPECT_GE(first, 350);
        EXPECT_LE(first, 650);
        const int second = b.Duration();
        EXPECT_GE(second, 700);
        EXPECT_LE(second, 1300);
        // The third step is already at the largest delay, so an upward draw must be cut back to
        // 2000.
        EXPECT_LE(b.Duration(), 2000);
    }
}

} // namespace
