// The stand-in server's side of emotes, sentences and objectives, spoken to as the protocol's peers speak it:
// a pack spent per interaction, an empty pack refused, VIP players unlimited, the push to both players, voice not
// relayed, and the objectives every player gets at the start with their progress in acknowledgements.
#include "ConnectedClient.h"

#include "json/Json.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using pool::json::Json;

// One raw client of the server, with the first argument of each "interact" and "match" push kept
// in order of arrival.
struct Peer {
    std::string userId;
    std::unique_ptr<net::socketio::SocketManager> manager;
    std::vector<Json> interacts;
    std::vector<Json> matches;
};

// Speaks to the server through sockets alone, with no game scene. The peers are locals of each
// test, so their connections close before the loop and the server below are destroyed.
class InteractServerTest : public ::testing::Test {
protected:
    Peer Join(const std::string& name, bool vip = false) {
        std::string body;
        EXPECT_EQ(server.Server().Http("POST", "/v1/api/app/auth/signup", Json{{"name", name}}.dump(), &body), 200);
        Peer p;
        p.userId = pool::json::ParseJson(body).Value()["data"]["user"]["id"].get<std::string>();
        // The VIP mark is set before the client connects, so it already holds for the first
        // message sent.
        if (vip) {
            std::string out;
            EXPECT_EQ(server.Server().Http("POST", "/__test/match/consumables",
                                           Json{{"userId", p.userId}, {"isVip", true}}.dump(), &out),
                      200);
        }
        p.manager = pooltest::ConnectClient(loop, server, p.userId);
        EXPECT_TRUE(p.manager);
        p.manager->Root().On("interact", [&p](const Json& a) { p.interacts.push_back(a.empty() ? Json() : a[0]); });
        p.manager->Root().On("match", [&p](const Json& a) { p.matches.push_back(a.empty() ? Json() : a[0]); });
        return p;
    }
    // Sends one event and returns the first argument of its acknowledgement. The optional tells
    // "no answer yet" from an answer that is empty; if none comes, the check fails and a null Json
    // is returned.
    Json Ask(Peer& p, const std::string& event, const Json& payload) {
        std::optional<Json> ack;
        p.manager->Root().Emit(event, Json::array({payload}), [&](const Json& a) { ack = a.empty() ? Json() : a[0]; });
        EXPECT_TRUE(loop.PumpUntil([&] { return ack.has_value(); }));
        return ack.value_or(Json());
    }
    Json Interact(Peer& p, const std::string& pack, const std::string& item) {
        return Ask(p, "match", {{"action", "INTERACT"}, {"data", {{"pack", pack}, {"item", item}}}});
    }
    void Give(const Peer& p, const std::string& key, int amount) {
        std::string out;
        ASSERT_EQ(server.Server().Http("POST", "/__test/match/consumables",
                                       Json{{"userId", p.userId}, {"key", key}, {"amount", amount}}.dump(), &out),
                  200);
    }
    // Gives -1 when the acknowledgement does not list the pack, so a missing entry cannot pass for
    // a spent one, which is 0.
    static int Amount(const Json& ack, const std::string& key) {
        for (const Json& c : ack["data"]["consumables"]) {
            if (c["key"] == key) {
                return c["amount"].get<int>();
            }
        }
        return -1;
    }
    // Takes both players from the queue to a running match and returns the match as the first
    // player received it.
    Json Started(Peer& a, Peer& b) {
        Ask(a, "making", {{"action", "MAKE"}, {"data", {{"tableKey", "table01"}}}});
        Ask(b, "making", {{"action", "MAKE"}, {"data", {{"tableKey", "table01"}}}});
        auto has = [](const Peer& p, const char* status) {
            for (const Json& m : p.matches) {
                if (m.value("status", "") == status) {
                    return true;
                }
            }
            return false;
        };
        // Both must have been told of the pending match before either one readies.
        EXPECT_TRUE(loop.PumpUntil([&] { return has(a, "PENDING") && has(b, "PENDING"); }));
        Ask(a, "match", {{"action", "READY"}, {"data", {{"signature", ""}}}});
        Ask(b, "match", {{"action", "READY"}, {"data", {{"signature", ""}}}});
        // Only the first player's start is awaited, because the result is read from that player's
        // pushes.
        EXPECT_TRUE(loop.PumpUntil([&] { return has(a, "STARTED"); }));
        for (const Json& m : a.matches) {
            if (m.value("status", "") == "STARTED") {
                return m;
            }
        }
        return Json();
    }

    pooltest::FrameLoop loop;
    pooltest::SocketStandIn server;
};

TEST_F(InteractServerTest, AnInteractionSpendsOneOfThePackAndReachesBothPlayers) {
    Peer a = Join("Ali");
    Peer b = Join("Bahar");
    Started(a, b);
    Give(a, "INVENTORY_EMOTE_001", 2);
    Json ack = Interact(a, "INVENTORY_EMOTE_001", "3");
    EXPECT_EQ(ack["ack"], true);
    EXPECT_EQ(ack["error"], "");
    EXPECT_EQ(ack["data"]["action"], "INTERACT");
    EXPECT_EQ(Amount(ack, "INVENTORY_EMOTE_001"), 1);
    ASSERT_TRUE(loop.PumpUntil([&] { return !a.interacts.empty() && !b.interacts.empty(); }));
    // The sender gets the same push as the opponent, with the sender's id in both.
    for (const Peer* p : {&a, &b}) {
        EXPECT_EQ(p->interacts[0], (Json{{"pack", "INVENTORY_EMOTE_001"}, {"item", "3"}, {"userId", a.userId}}));
    }
    // The last one can still be spent: 2 became 1 with the first send and becomes 0 here.
    EXPECT_EQ(Amount(Interact(a, "INVENTORY_EMOTE_001", "0"), "INVENTORY_EMOTE_001"), 0);
    // The empty pack is refused and nothing more is pushed.
    Json refused = Interact(a, "INVENTORY_EMOTE_001", "1");
    EXPECT_EQ(refused["error"], "err_game_consumableNotEnough");
    // A refusal also carries the amounts, and the pack stays at 0 without going negative.
    EXPECT_EQ(Amount(refused, "INVENTORY_EMOTE_001"), 0);
    EXPECT_EQ(Interact(a, "INVENTORY_SENTENCE_001", "1")["error"], "err_game_consumableNotEnough") << "never owned";
    Json sync = Interact(b, "INVENTORY_VOICE", "VOICE_CHAT"); // a round trip after the pushes
    EXPECT_EQ(sync["error"], "") << "the voice item is acknowledged";
    // The condition is never true, so this pumps to its limit and gives a late push time to show
    // up before the counts are read.
    loop.PumpUntil([] { return false; }, 200);
    // Two of the sends were accepted, so each player holds exactly two pushes.
    EXPECT_EQ(a.interacts.size(), 2u);
    EXPECT_EQ(b.interacts.size(), 2u) << "the voice item is not relayed";
}

TEST_F(InteractServerTest, AVipPlayerSendsWithoutAPack) {
    Peer a = Join("Ali", true);
    Peer b = Join("Bahar");
    Started(a, b);
    // Nothing was given to this player, yet the send is accepted; a player without VIP gets the
    // not-enough error for the same pack.
    EXPECT_EQ(Interact(a, "INVENTORY_SENTENCE_001", "2")["error"], "");
    ASSERT_TRUE(loop.PumpUntil([&] { return !b.interacts.empty(); }));
}

TEST_F(InteractServerTest, OutsideAMatchNothingIsSpent) {
    Peer a = Join("Ali");
    Give(a, "INVENTORY_EMOTE_001", 2);
    EXPECT_EQ(Interact(a, "INVENTORY_EMOTE_001", "0")["error"], "err_socket_match_userIsNotOnMatch");
    Peer b = Join("Bahar");
    Started(a, b);
    // Two were given and 1 is left after this send, so the refused one before the match cost
    // nothing.
    EXPECT_EQ(Amount(Interact(a, "INVENTORY_EMOTE_001", "0"), "INVENTORY_EMOTE_001"), 1);
}

TEST_F(InteractServerTest, EveryPlayerStartsWithTheSettingsObjectivesCarriedInTheAcknowledgements) {
    Peer a = Join("Ali");
    Peer b = Join("Bahar");
    Json match = Started(a, b);
    ASSERT_TRUE(match.is_object());
    for (const Json& p : match["players"]) {
        const Json& list = p["matchObjectives"]["matchObjectives"];
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]["id"], "obj_pot3");
        EXPECT_EQ(list[0]["progress"], 0);
        // The result is null, not false, while the objective is still undecided.
        EXPECT_TRUE(list[0]["isPassed"].is_null());
        EXPECT_EQ(list[0]["progressTotal"], 3);
        EXPECT_EQ(list[1]["id"], "obj_bank");
        EXPECT_GT(list[1]["xp"].get<int>(), list[0]["xp"].get<int>()) << "the hard one is worth more";
    }
    Give(a, "INVENTORY_EMOTE_001", 1);
    Json ack = Interact(a, "INVENTORY_EMOTE_001", "0");
    // The acknowledgement holds the sender's own list directly under its data, not inside a list
    // of players.
    EXPECT_EQ(ack["data"]["matchObjectives"]["matchObjectives"].size(), 2u);
}

} // namespace
