/*
 * Draws the ideal shot of a tutorial step as up to three dashed lines and a ghost ball, and
 * records whether the player's aim matches it. Update looks up the step's config, finds the target
 * and pocket, works out the ghost ball and any rail bounce, compares angles, then places and
 * colours the shapes. Configs start from the built-in set and can be overridden step by step,
 * while the looks come from the scene's component or the static defaults. All shapes hang under
 * one root object, so hiding or destroying the root deals with them together.
 */
#include "hud/tutorialhints/TutorialTrajectoryHintController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"
#include "hud/tutorialhints/TutorialHintConfigProvider.h"
#include "hud/tutorialhints/TutorialHintVisualSettings.h"
#include "match/view/GameplayModel.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hud {

namespace {

using engine::Vector2;

// Compared with squared lengths, so it stands for a distance of 1e-5.
constexpr float NearZero = 1e-10f;

// A zero vector stays zero instead of dividing by zero, so offsets along it simply vanish.
Vector2 Unit(Vector2 v) {
    const float len = std::sqrt(v.SqrMagnitude());
    return len > 0 ? v / len : Vector2{};
}

Vector2 XY(const sim::F64Vec3& p) { return {p.X().Float(), p.Y().Float()}; }

const sim::PoolBall* LiveBall(const sim::PoolGameManager& gm, int id) {
    for (const sim::PoolBall* b : gm.Balls()) {
        if (b && b->Id == id && !b->IsPocketed) {
            return b;
        }
    }
    return nullptr;
}

// Also switches the line on, since the rail line may have been left off by Hide or by an earlier
// step.
void Place(engine::LineShape* line, Vector2 from, Vector2 to, float z, engine::Color c0, engine::Color c1) {
    line->start = {from.x, from.y, z};
    line->end = {to.x, to.y, z};
    line->color = c0;
    line->endColor = c1;
    line->GetGameObject()->SetActive(true);
}

// A dash and its gap as the package's fixed count: a line is split into dashCount dashes.
int DashCount(float dashSize, float dashSpacing) {
    const float period = dashSize + dashSpacing;
    // Sizes 6 and 4 give 60 / 10 = 6 dashes. A period of 200 would round to 0 and is raised to 1,
    // and a period of zero or less also gives 1.
    return period > 0 ? std::max(1, static_cast<int>(std::lround(60.0f / period))) : 1;
}

const TutorialHintLooks& Defaults() {
    static const TutorialHintLooks looks;
    return looks;
}

} // namespace

TutorialTrajectoryHintController::Configs TutorialTrajectoryHintController::BuiltInConfigs() {
    // The remaining fields keep HintConfig's own defaults. Step 4 is built disabled, so it draws
    // nothing until SetEnabled or an override turns it on.
    auto make = [](int step, bool enabled, int ball, int pocket) {
        HintConfig c;
        c.Step = static_cast<TutorialStep>(step);
        c.Enabled = enabled;
        c.TargetBallId = ball;
        c.PocketIndex = pocket;
        return c;
    };
    // Step 5's object ball sits on the centre line ahead of the cue ball: only the corner pocket is a cut
    // the cue ball can make, so both hints aim it there.
    Configs out;
    for (HintConfig c : {make(1, true, 1, 3), make(2, true, 3, 1), make(3, true, 9, 1), make(4, false, 5, 1),
                         make(5, false, 13, 3)}) {
        out[c.Step] = c;
    }
    // Steps 6 to 9 each set one path flag that selects a branch in Update. Rail indices follow
    // ComputeRailBouncePoint: 3 is the rail at the lowest y, 1 the one at the highest x.
    HintConfig bank = make(6, true, 2, 1);
    bank.UseObjectBallRailBounce = true;
    bank.ForcedRailIndex = 3;
    HintConfig kick = make(7, true, 3, 2);
    kick.UseIndirectPath = true;
    kick.ForcedRailIndex = 1;
    HintConfig kiss = make(8, true, 4, 3);
    kiss.UseKissContactPoint = true;
    kiss.KissContactPoint = {0.5f, -0.35f};
    HintConfig carrom = make(9, true, 4, 3);
    carrom.UseCarromPath = true;
    carrom.CarromContactA = {-0.2f, 0.1f};
    carrom.CarromContactB = {1.05f, -0.35f};
    for (const HintConfig& c : {bank, kick, kiss, carrom}) {
        out[c.Step] = c;
    }
    return out;
}

TutorialTrajectoryHintController::TutorialTrajectoryHintController(engine::Transform* parent,
                                                                   const TutorialHintVisualSettings* visualSettings)
    : configs(BuiltInConfigs()), settings(visualSettings) {
    root = engine::GameObject::Create("TutorialTrajectoryHint", parent ? parent->GetGameObject() : nullptr);
    // Stays off until Update has placed the shapes, so they are not seen at their initial
    // positions.
    root->SetActive(false);
    cueLine = CreateLine("CueToGhostLine");
    railLine = CreateLine("RailBounceLine");
    railLine->GetGameObject()->SetActive(false);
    pocketLine = CreateLine("TargetToPocketLine");
    engine::GameObject* ghost = engine::GameObject::Create("GhostBall", root.Get());
    ghostDisc = ghost->AddComponent<engine::DiscShape>();
    ghostDisc->radius = sim::PoolConstants::BALL_RADIUS.Float();
    ghostDisc->thickness = Defaults().ghostRingThickness;
    ghostDisc->sortingOrder = 20;
    // Comes last because it writes to all three lines and the disc. With no settings it returns at
    // once, and the defaults given above stand.
    ApplySettings();
}

TutorialTrajectoryHintController::~TutorialTrajectoryHintController() {
    // The root may already be gone, for instance destroyed along with its parent, so the reference
    // is checked first.
    if (engine::GameObject* r = root.Get()) {
        engine::Object::Destroy(r);
    }
}

engine::LineShape* TutorialTrajectoryHintController::CreateLine(const char* name) {
    auto* line = engine::GameObject::Create(name, root.Get())->AddComponent<engine::LineShape>();
    const TutorialHintLooks& d = Defaults();
    line->thickness = d.lineThickness;
    line->roundCaps = true;
    line->dashed = true;
    line->dashCount = DashCount(d.dashSize, d.dashSpacing);
    line->gradient = true;
    line->sortingOrder = 19; // just below the ring
    return line;
}

// Update calls this each time it draws, so edits to the component show while the game runs.
// Colours, offsets and depth are not set here; Update reads them itself.
void TutorialTrajectoryHintController::ApplySettings() {
    if (!settings) {
        return;
    }
    for (engine::LineShape* line : {cueLine, railLine, pocketLine}) {
        line->thickness = settings->lineThickness;
        line->roundCaps = settings->lineEndCapsRound;
        line->dashed = true;
        line->dashCount = DashCount(settings->dashSize, settings->dashSpacing);
        line->gradient = true;
    }
    ghostDisc->thickness =
        settings->ghostDiscType == TutorialHintVisualSettings::DiscType::Ring ? settings->ghostRingThickness : 0;
}

void TutorialTrajectoryHintController::SetVisualSettings(const TutorialHintVisualSettings* s) {
    settings = s;
    ApplySettings();
}

// Merges rather than replaces: steps absent from the argument keep their config, and steps present
// are overwritten whole, including Enabled and any pocket Update has filled in.
void TutorialTrajectoryHintController::SetConfigs(const Configs& more) {
    for (const auto& [step, config] : more) {
        configs[step] = config;
    }
}

const TutorialTrajectoryHintController::HintConfig* TutorialTrajectoryHintController::ConfigFor(TutorialStep step) const {
    const auto it = configs.find(step);
    return it == configs.end() ? nullptr : &it->second;
}

void TutorialTrajectoryHintController::RefreshConfigs(const match::GameplayModel& model) {
    if (engine::GameObject* holder = model.tutorialHintConfigProvider.Get()) {
        if (const auto* provider = holder->GetComponent<TutorialHintConfigProvider>()) {
            SetConfigs(provider->ToControllerConfigs());
        }
    }
}

// A step without a config is ignored, not created.
void TutorialTrajectoryHintController::SetEnabled(TutorialStep step, bool enabled) {
    if (const auto it = configs.find(step); it != configs.end()) {
        it->second.Enabled = enabled;
    }
}

void TutorialTrajectoryHintController::Hide() {
    if (!root) {
        return;
    }
    root->SetActive(false);
    railLine->GetGameObject()->SetActive(false);
}

// Squared distances suffice for comparing. On a tie the lower index wins, and with no pockets the
// result is -1, on which Update hides the hint.
int TutorialTrajectoryHintController::FindNearestPocket(const sim::PoolGameManager& gm, Vector2 position) {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < gm.pocketPositions.size(); ++i) {
        const float d = (XY(gm.pocketPositions[i]) - position).SqrMagnitude();
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// Rails are 0 at -x, 1 at +x, 2 at +y and 3 at -y, on a table centred on the origin. Any other
// index picks one by the longer axis of travel, on the target's side: from (0, 0) to (1, 0.5)
// gives rail 1.
Vector2 TutorialTrajectoryHintController::ComputeRailBouncePoint(Vector2 f, Vector2 t, int forcedRail) {
    const float w = sim::PoolConstants::TABLE_WIDTH.Float() / 2;
    const float h = sim::PoolConstants::TABLE_HEIGHT.Float() / 2;
    int rail = forcedRail;
    if (rail < 0 || rail > 3) {
        if (std::fabs(t.x - f.x) > std::fabs(t.y - f.y)) {
            rail = f.x < t.x ? 1 : 0;
        } else {
            rail = f.y < t.y ? 2 : 3;
        }
    }
    // Mirror the target in the rail and meet the straight line to its image.
    const auto fraction = [](float r, float from, float to) {
        // Reflecting the target gives equal angles in and out. With the rail at x = 1, from (0, 0)
        // to (0.5, 1), the image is at x = 1.5, the fraction is 1 / 1.5 = 0.667 and the bounce is
        // (1, 0.667). A zero denominator yields the start point, and the clamp keeps the result
        // between the start and the image.
        const float den = 2 * r - to - from;
        return den == 0 ? 0.0f : std::clamp((r - from) / den, 0.0f, 1.0f);
    };
    if (rail <= 1) {
        const float r = rail == 0 ? -w : w;
        const float k = fraction(r, f.x, t.x);
        return {f.x + (2 * r - t.x - f.x) * k, f.y + (t.y - f.y) * k};
    }
    const float r = rail == 2 ? h : -h;
    const float k = fraction(r, f.y, t.y);
    return {f.x + (t.x - f.x) * k, f.y + (2 * r - t.y - f.y) * k};
}

// Degrees counterclockwise from +x, between -180 and 180: (0, 1) gives 90. A near-zero vector
// gives 0. The finger coordinator's aim check uses it too, so both measure angles alike.
float TutorialTrajectoryHintController::SignedAngle(Vector2 v) {
    if (v.SqrMagnitude() < 1e-30f) {
        return 0;
    }
    return std::atan2(v.y, v.x) * 180.0f / std::numbers::pi_v<float>;
}

void TutorialTrajectoryHintController::Update(TutorialStep step, const sim::PoolGameManager& gm, Vector2 aim) {
    const auto it = configs.find(step);
    if (!root || it == configs.end() || !it->second.Enabled || !gm.cueBall) {
        Hide();
        return;
    }
    // A non-const reference, because a pocket found below is written back to the stored config.
    HintConfig& cfg = it->second;
    ApplySettings();
    const TutorialHintLooks& s = settings ? *settings : Defaults();
    // Dashes move only when a settings component is present. The time is shared and the
    // multipliers differ: at speed 2 with 1 and 1.5, the cue and pocket offsets advance by 2 and 3
    // per unit of delta time. The rail line follows the cue line's flow.
    if (settings && settings->dashAnimationSpeed > 0) {
        dashAnimTime += engine::Time::DeltaTime() * settings->dashAnimationSpeed;
        const float cueFlow = dashAnimTime * s.cueLineAnimSpeedMult * (s.cueLineReverseFlow ? -1.0f : 1.0f);
        cueLine->dashOffset = cueFlow;
        railLine->dashOffset = cueFlow;
        pocketLine->dashOffset = dashAnimTime * s.pocketLineAnimSpeedMult * (s.pocketLineReverseFlow ? -1.0f : 1.0f);
    }

    // A fixed target position needs no ball on the table; otherwise a pocketed or absent ball
    // hides the hint.
    Vector2 t = cfg.TargetPosition;
    if (!cfg.UseTargetPosition) {
        const sim::PoolBall* target = LiveBall(gm, cfg.TargetBallId);
        if (!target) {
            Hide();
            return;
        }
        t = XY(target->Position);
    }
    // The point from which the last leg to the pocket starts: the kiss contact if there is one,
    // else the target itself.
    const Vector2 k = cfg.UseKissContactPoint ? cfg.KissContactPoint : t;
    const int pockets = static_cast<int>(gm.pocketPositions.size());
    if (cfg.PocketIndex < 0 || cfg.PocketIndex >= pockets) {
        // Found once and kept, so later frames use the same pocket even if the ball has moved
        // nearer to another.
        cfg.PocketIndex = FindNearestPocket(gm, k);
    }
    if (cfg.PocketIndex < 0) {
        Hide();
        return;
    }
    const Vector2 p = XY(gm.pocketPositions[static_cast<size_t>(cfg.PocketIndex)]);
    // The first is the way the target must leave, the second the way from the last contact to the
    // pocket. Without a kiss point the two are equal. If either has no length there is no
    // direction to draw, hence the guard below.
    const Vector2 vRaw = (cfg.UseKissContactPoint ? k : p) - t;
    const Vector2 uRaw = p - k;
    if (vRaw.SqrMagnitude() < NearZero || uRaw.SqrMagnitude() < NearZero) {
        Hide();
        return;
    }
    const Vector2 v = Unit(vRaw);
    const Vector2 u = Unit(uRaw);
    const Vector2 c = XY(gm.cueBall->Position);
    const float r = sim::PoolConstants::BALL_RADIUS.Float();

    Vector2 g;
    Vector2 b0{};
    Vector2 w{};
    // Finds the ghost ball, the cue ball's place at contact. A carrom gives it directly; otherwise
    // it lies one ball diameter behind the target, opposite to the way the target must leave. For
    // a bank shot that way leads to the rail, not to the pocket.
    if (cfg.UseCarromPath) {
        g = cfg.CarromContactA;
    } else if (cfg.UseObjectBallRailBounce) {
        b0 = cfg.UseRailBouncePoint ? cfg.RailBouncePoint : ComputeRailBouncePoint(t, p, cfg.ForcedRailIndex);
        if ((b0 - t).SqrMagnitude() < NearZero) {
            Hide();
            return;
        }
        w = Unit(b0 - t);
        g = t - w * (2 * r);
    } else {
        g = t - v * (2 * r);
    }
    // Needs the ghost ball first, because the cue ball's bounce is worked out between the cue ball
    // and that point.
    const Vector2 q = cfg.UseIndirectPath
                          ? (cfg.UseRailBouncePoint ? cfg.RailBouncePoint
                                                    : ComputeRailBouncePoint(c, g, cfg.ForcedRailIndex))
                          : Vector2{};

    // A computed angle follows the cue ball's first leg, to the rail if there is one, and takes
    // the config's offset; a fixed angle is used as it is.
    const float ideal =
        cfg.UseIdealAngle ? cfg.IdealAngleDegrees : SignedAngle((cfg.UseIndirectPath ? q : g) - c) + cfg.AngleOffsetDegrees;
    const float actual = aim.SqrMagnitude() > 0.0001f ? SignedAngle(Unit(aim)) : 0.0f;
    float delta = ideal - actual;
    // Takes the shorter way round: ideal 170 and actual -170 differ by 340, which becomes -20.
    delta = std::clamp(delta - 360.0f * std::floor(delta / 360.0f), 0.0f, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    // The limit itself counts as a match, and a negative tolerance acts as 0.
    matched = std::fabs(delta) <= std::max(cfg.AngleToleranceDegrees, 0.0f);

    const engine::Color cue0 = matched ? s.matchedCueLineStartColor : s.cueLineStartColor;
    const engine::Color cue1 = matched ? s.matchedCueLineEndColor : s.cueLineEndColor;
    const engine::Color pocket0 = matched ? s.matchedPocketLineStartColor : s.pocketLineStartColor;
    const engine::Color pocket1 = matched ? s.matchedPocketLineEndColor : s.pocketLineEndColor;
    const float sc = s.cueStartOffsetRadii, ec = s.cueEndOffsetRadii;
    const float sp = s.pocketStartOffsetRadii, ep = s.pocketEndOffsetRadii;
    const float z = s.zLayer;

    root->SetActive(true);
    const auto cueToGhost = [&] {
        // Offsets are in radii: a start of 1 begins at the cue ball's edge, and an end of 0.8
        // stops that far short of the ghost's centre.
        const Vector2 dir = Unit(g - c);
        Place(cueLine, c + dir * (r * sc), g - dir * (r * ec), z, cue0, cue1);
    };
    const auto kissToPocket = [&] { Place(pocketLine, k + u * (r * sp), p - u * (r * ep), z, pocket0, pocket1); };
    // The first flag set wins, and carrom and bank come in the same order as in the ghost ball
    // choice above, so the lines meet the ghost they were computed with. Here the lines run cue
    // ball to first contact, target to second contact, and second contact to pocket.
    if (cfg.UseCarromPath) {
        const Vector2 a = cfg.CarromContactA, bContact = cfg.CarromContactB;
        const Vector2 dir = Unit(a - c);
        Place(cueLine, c + dir * (r * sc), a - dir * (r * ec), z, cue0, cue1);
        Place(railLine, t + Unit(bContact - t) * (r * sp), bContact, z, pocket0, pocket1);
        Place(pocketLine, bContact, p - Unit(p - bContact) * (r * ep), z, pocket0, pocket1);
    } else if (cfg.UseObjectBallRailBounce) {
        cueToGhost();
        Place(railLine, t + w * (r * sp), b0, z, pocket0, pocket1);
        Place(pocketLine, b0, p - Unit(p - b0) * (r * ep), z, pocket0, pocket1);
    } else if (cfg.UseIndirectPath) {
        Place(cueLine, c + Unit(q - c) * (r * sc), q, z, cue0, cue1);
        // The colours are swapped so that the second leg starts with the one the first leg ended
        // in, leaving no jump at the rail.
        Place(railLine, q, g - Unit(g - q) * (r * ec), z, cue1, cue0);
        kissToPocket();
    } else if (cfg.UseKissContactPoint) {
        cueToGhost();
        Place(railLine, t + Unit(k - t) * (r * sp), k, z, pocket0, pocket1);
        kissToPocket();
    } else {
        cueToGhost();
        // The direct shot has two legs, so a rail line shown by an earlier step must be switched
        // off.
        railLine->GetGameObject()->SetActive(false);
        Place(pocketLine, t + u * (r * sp), p - u * (r * ep), z, pocket0, pocket1);
    }
    ghostDisc->radius = s.ghostRadiusOverride > 0 ? s.ghostRadiusOverride : r;
    ghostDisc->color = matched ? s.ghostColorMatched : s.ghostColorUnmatched;
    ghostDisc->GetGameObject()->GetTransform()->SetPosition({g.x, g.y, z});
}

// Registers how the match code builds this hint; it has to run before the factory is used. Without
// a settings component the controller gets null and draws with the defaults. Scene configs are not
// read here but by RefreshConfigs.
void InstallTutorialTrajectoryHint() {
    match::TutorialTrajectoryHint::Factory() = [](engine::Transform* parent, match::GameplayModel& model) {
        const TutorialHintVisualSettings* visuals = nullptr;
        if (engine::GameObject* holder = model.tutorialHintVisualSettings.Get()) {
            visuals = holder->GetComponent<TutorialHintVisualSettings>();
        }
        return std::make_unique<TutorialTrajectoryHintController>(parent, visuals);
    };
}

} // namespace hud
