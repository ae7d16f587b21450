// The seven voice checks over a real manager whose fake room the test puts in each state, then one paced pass on
// the test clock.

#include "FakeVoice.h"
#include "engine/core/GameObject.h"
#include "voice/VoiceTroubleshooter.h"

#include <gtest/gtest.h>

#include <functional>

namespace pool::testing {
namespace {

using Voice::DiagnosticResult;
using Voice::DiagnosticStatus;
using Voice::VoiceConnectionQuality;
using Voice::VoiceConnectionState;
using Voice::VoiceTroubleshooter;

// Runs a real VoiceTroubleshooter against a FakeVoice and compares its results, flattened to text
// such as "Pass name: detail", with the expected lines. A table puts the fake room in one state
// per case, and a single parameterised test runs a full pass for each, checking the rows, the
// problem flag and both events. The separate tests below it cover pacing, a second call during a
// run, cancellation and a check that throws. A pass moves on only while the test pumps the fake's
// loop and advances its clock, so starting the task is never enough.
std::string Line(const DiagnosticResult& r) {
    const char* s = r.Status == DiagnosticStatus::Pass ? "Pass" : r.Status == DiagnosticStatus::Fail ? "Fail" : "Skip";
    return std::string(s) + " " + r.Name + ": " + r.Detail;
}

// arrange runs after MakeTroubleshooter has set its defaults, so a case may replace them. lines
// follows check order, and problems is true exactly for the cases that expect a Fail row; a Skip
// alone leaves it false.
struct Case {
    std::string name;
    std::function<void(FakeVoice&, VoiceTroubleshooter&)> arrange;
    std::vector<std::string> lines;
    bool problems;
};

// GoogleTest finds this by argument lookup and prints the case name on failure instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Expected first two rows under MakeTroubleshooter's defaults; the 2 is the size of its device
// list.
const std::string Perm = "Pass دسترسی میکروفون: دارد";
const std::string Mics = "Pass میکروفون: 2 دستگاه";
// The digit is the check's position from 1, which matters because checks 2 and 4 carry the same
// name. Without a connection these four are skipped rather than failed, so only check 3 can report
// the missing room.
const std::string NoRoom4 = "Skip میکروفون: بدون اتصال";
const std::string NoRoom5 = "Skip پخش ویس: بدون اتصال";
const std::string NoRoom6 = "Skip مسیر ویس: بدون اتصال";
const std::string NoRoom7 = "Skip کیفیت اتصال: بدون اتصال";

// Returns the live client so that a case can change more of it. What a case leaves alone keeps the
// fake's own values, which the expected rows show as a set route and Excellent quality.
FakeRoomClient& Joined(FakeVoice& v, bool published, bool mic, bool audible) {
    auto& c = v.Connect();
    c.published = published;
    c.mic = mic;
    c.remoteAudio = audible;
    return c;
}

// Must stay below the strings above: dynamic initialisation follows definition order within a
// file, and these rows copy them.
const Case cases[] = {
    {"NoManager", [](FakeVoice& v, VoiceTroubleshooter&) { v.NoManager(); },
     {Perm, Mics, "Fail اتصال ویس: بدون اتصال", NoRoom4, NoRoom5, NoRoom6, NoRoom7}, true},
    {"NoRoomYet", [](FakeVoice&, VoiceTroubleshooter&) {},
     {Perm, Mics, "Fail اتصال ویس: غیرفعال", NoRoom4, NoRoom5, NoRoom6, NoRoom7}, true},
    {"NoPermissionNoDevice",
     [](FakeVoice& v, VoiceTroubleshooter& t) {
         // The room is fully working, so the two Fail rows come from the replaced probes alone,
         // and the five room checks still pass.
         Joined(v, true, true, true);
         t.microphonePermission = [] { return false; };
         t.microphones = [] { return std::vector<std::string>{}; };
     },
     {"Fail دسترسی میکروفون: ندارد", "Fail میکروفون: پیدا نشد", "Pass اتصال ویس: متصل", "Pass میکروفون: روشن",
      "Pass پخش ویس: روشن", "Pass مسیر ویس: تنظیم شده", "Pass کیفیت اتصال: Excellent"},
     true},
    {"MicrophoneOffOpponentAudible", [](FakeVoice& v, VoiceTroubleshooter&) { Joined(v, true, false, true); },
     {Perm, Mics, "Pass اتصال ویس: متصل", "Pass میکروفون: خاموش", "Pass پخش ویس: روشن", "Pass مسیر ویس: تنظیم شده",
      "Pass کیفیت اتصال: Excellent"},
     false},
    {"TrackNotPublishedOpponentMutedGood",
     [](FakeVoice& v, VoiceTroubleshooter&) { Joined(v, false, false, false).quality = VoiceConnectionQuality::Good; },
     {Perm, Mics, "Pass اتصال ویس: متصل", "Fail میکروفون: منتشر نشده", "Fail پخش ویس: خاموش",
      "Pass مسیر ویس: تنظیم شده", "Pass کیفیت اتصال: Good"},
     true},
    // A live room whose call audio is not routed is a problem, not a pass.
    {"RouteNotSetPoorQuality",
     [](FakeVoice& v, VoiceTroubleshooter&) {
         // Two failures in one pass: a failed check 6 does not stop check 7. Poor counts as a
         // Fail, while Good passes in the case above.
         auto& c = Joined(v, true, true, true);
         c.routeSet = false;
         c.quality = VoiceConnectionQuality::Poor;
     },
     {Perm, Mics, "Pass اتصال ویس: متصل", "Pass میکروفون: روشن", "Pass پخش ویس: روشن", "Fail مسیر ویس: تنظیم نشده",
      "Fail کیفیت اتصال: Poor"},
     true},
    {"QualityLost", [](FakeVoice& v, VoiceTroubleshooter&) { Joined(v, true, true, true).quality = VoiceConnectionQuality::Lost; },
     {Perm, Mics, "Pass اتصال ویس: متصل", "Pass میکروفون: روشن", "Pass پخش ویس: روشن", "Pass مسیر ویس: تنظیم شده",
      "Fail کیفیت اتصال: LOST"},
     true},
    {"QualityUnknownIsNoProblem",
     [](FakeVoice& v, VoiceTroubleshooter&) { Joined(v, true, true, true).quality = VoiceConnectionQuality::Unknown; },
     {Perm, Mics, "Pass اتصال ویس: متصل", "Pass میکروفون: روشن", "Pass پخش ویس: روشن", "Pass مسیر ویس: تنظیم شده",
      "Skip کیفیت اتصال: Unknown"},
     false},
    {"Reconnecting",
     [](FakeVoice& v, VoiceTroubleshooter&) {
         // The track, microphone and playback flags stay true, yet checks 4 to 7 must be skipped:
         // they depend on the connection, not on leftover flags. Reconnecting is a Skip, so the
         // pass reports no problem.
         auto& c = Joined(v, true, true, true);
         c.connected = false;
         c.state = VoiceConnectionState::Reconnecting;
     },
     {Perm, Mics, "Skip اتصال ویس: در حال اتصال", NoRoom4, NoRoom5, NoRoom6, NoRoom7}, false},
    {"Disconnected",
     [](FakeVoice& v, VoiceTroubleshooter&) {
         // Differs from the case above only in the state, which turns check 3 from Skip into Fail
         // and raises the problem flag.
         auto& c = Joined(v, true, true, true);
         c.connected = false;
         c.state = VoiceConnectionState::Disconnected;
     },
     {Perm, Mics, "Fail اتصال ویس: قطع شده", NoRoom4, NoRoom5, NoRoom6, NoRoom7}, true},
    {"ConnectionFailed",
     [](FakeVoice& v, VoiceTroubleshooter&) { v.Connect().Drop(); },
     {Perm, Mics, "Fail اتصال ویس: خطا", NoRoom4, NoRoom5, NoRoom6, NoRoom7}, true},
};

class VoiceDiagnosticsCases : public ::testing::TestWithParam<Case> {};

// Both probes are replaced, so the results do not depend on the microphone or permissions of the
// machine running the tests.
VoiceTroubleshooter& MakeTroubleshooter() {
    auto* t = engine::GameObject::Create("VoiceTroubleshooter")->AddComponent<VoiceTroubleshooter>();
    t->microphonePermission = [] { return true; };
    t->microphones = [] { return std::vector<std::string>{"Built-in", "Headset"}; };
    return *t;
}

// Uses EXPECT because ASSERT needs a function returning void. The clock advances by 0.1 a step, so
// the pauses between checks cost little real time.
std::shared_ptr<VoiceTroubleshooter::ResultList> RunPass(FakeVoice& v, VoiceTroubleshooter& t) {
    auto task = t.RunDiagnosticsAsync({});
    EXPECT_TRUE(v.loop.PumpAdvancing([&] { return task.IsCompleted(); }, 0.1));
    return task.Result();
}

TEST_P(VoiceDiagnosticsCases, Reports) {
    FakeVoice v;
    auto& t = MakeTroubleshooter();
    GetParam().arrange(v, t);
    std::vector<int> indices;
    // Both handlers are attached before the pass starts, so not even the first result can be
    // missed.
    t.OnCheckCompleted.Subscribe([&](const DiagnosticResult&, int index) { indices.push_back(index); });
    int completed = 0;
    t.OnDiagnosticsCompleted.Subscribe([&](const VoiceTroubleshooter::ResultList&) { ++completed; });
    const auto results = RunPass(v, t);
    std::vector<std::string> lines;
    for (const auto& r : *results) {
        lines.push_back(Line(r));
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(t.HasProblems(), GetParam().problems);
    // One event per check, in order, with the index counted from 1 although the result list counts
    // from 0.
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(completed, 1);
}

INSTANTIATE_TEST_SUITE_P(Voice, VoiceDiagnosticsCases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(VoiceDiagnostics, PacesEachResultAndTakesItBeforeThePause) {
    FakeVoice v;
    auto& client = Joined(v, true, true, true);
    auto& t = MakeTroubleshooter();
    // Equal bounds fix the pause at 0.5 s, so the 0.6 s advance below ends one pause but not two.
    t._minCheckDelay = t._maxCheckDelay = 0.5f;
    auto task = t.RunDiagnosticsAsync({});
    // The condition is never true, so this pumps up to its limit without moving the clock; the
    // list must stay empty because the first pause has not ended.
    v.loop.PumpUntil([] { return false; }, 20);
    EXPECT_TRUE(t.Results->empty());
    // Changed during the first pauses: check 3 was already taken, check 7 not yet.
    v.loop.Advance(0.6);
    v.loop.PumpUntil([&] { return t.Results->size() == 1; }, 2000);
    client.quality = VoiceConnectionQuality::Poor;
    ASSERT_TRUE(v.loop.PumpAdvancing([&] { return task.IsCompleted(); }, 0.1));
    // Index 6 is check 7. It shows Poor because a check reads the room when its turn comes, not
    // when the pass starts.
    EXPECT_EQ(Line(t.Results->at(6)), "Fail کیفیت اتصال: Poor");
}

TEST(VoiceDiagnostics, ASecondCallReturnsTheRunningList) {
    FakeVoice v;
    auto& t = MakeTroubleshooter();
    engine::LogCapture log(!getenv("VOICE_LOG"));
    auto first = t.RunDiagnosticsAsync({});
    auto second = t.RunDiagnosticsAsync({});
    // Completed without any pumping: the second call starts no pass of its own and hands back the
    // same list object, not a copy.
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result(), t.Results);
    EXPECT_TRUE(log.Contains("Diagnostics already running."));
    ASSERT_TRUE(v.loop.PumpAdvancing([&] { return first.IsCompleted(); }, 0.1));
    // Seven rows and not fourteen, so the second call added nothing to the shared list.
    EXPECT_EQ(first.Result()->size(), 7u);
    EXPECT_TRUE(log.Contains("Diagnostics complete: 7 checks."));
}

TEST(VoiceDiagnostics, CancelledPassRaisesNothing) {
    FakeVoice v;
    auto& t = MakeTroubleshooter();
    int completed = 0;
    t.OnDiagnosticsCompleted.Subscribe([&](const VoiceTroubleshooter::ResultList&) { ++completed; });
    engine::CancellationTokenSource cts;
    auto task = t.RunDiagnosticsAsync(cts.Token());
    v.loop.Advance(1.3);
    // Waits for a first row, so that the cancellation lands in the middle of a pass.
    v.loop.PumpUntil([&] { return !t.Results->empty(); }, 2000);
    cts.Cancel();
    v.loop.PumpUntil([&] { return task.IsCompleted(); }, 2000);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(completed, 0);
    // The running flag has to be cleared on the cancelled path too, since a call made during a run
    // only gets the current list.
    EXPECT_FALSE(t.IsRunning());
}

TEST(VoiceDiagnostics, AThrowingCheckEndsThePassWithAnErrorRow) {
    FakeVoice v;
    auto& t = MakeTroubleshooter();
    // The return type is spelled out because a lambda that only throws would deduce void and not
    // fit the probe's type.
    t.microphones = []() -> std::vector<std::string> { throw std::runtime_error("no audio subsystem"); };
    int completed = 0;
    t.OnDiagnosticsCompleted.Subscribe([&](const VoiceTroubleshooter::ResultList&) { ++completed; });
    const auto results = RunPass(v, t);
    // The permission row, then the error row in place of check 2; checks 3 to 7 do not run. Unlike
    // a cancelled pass, this one still raises the completed event.
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ(Line(results->at(1)), "Fail خطا در بررسی: no audio subsystem");
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t.HasProblems());
}

} // namespace
} // namespace pool::testing
