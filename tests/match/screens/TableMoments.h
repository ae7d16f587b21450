#pragma once
// The moments of the table its golden pictures show, each set up on a fresh scene and left at the frame to draw:
// aiming at a cut with the ghost ball and the path, the middle of the break, the ball-in-hand cursor.

#include "tests/match/support/TableTestEnv.h"

#include "GoldenImage.h"

#include <cstdlib>
#include <string>

namespace match::testing {

// A cut of about twenty degrees on the five into the top right pocket, with spin set.
inline void AimingAtACut(TableSceneHost& t) {
    t.Play(t.Layout({{0, {-0.55f, -0.12f}},
                     {5, {0.35f, 0.08f}},
                     {8, {0.1f, -0.25f}},
                     {12, {-0.2f, 0.38f}},
                     {3, {0.9f, -0.35f}},
                     {14, {1.0f, 0.45f}}}));
    const engine::Vector2 five{0.35f, 0.08f};
    const engine::Vector2 ghost = five - (engine::Vector2{1.315f, 0.68f} - five).Normalized() * 0.074f;
    t.State().AimDirection = (ghost - t.CueBall()).Normalized();
    t.State().Spin = {0.25f, 0.35f};
    t.Spin().SetSpin(0.25f, 0.35f);
    for (int i = 0; i < 90; ++i) {
        t.TableFrame();
    }
    t.view->VisualizeAim();
}

// The racked table 21 frames into a hard break, struck as a player does: a pull on the power bar and its release.
inline void TheBreak(TableSceneHost& t) {
    MatchRootPtr root = MatchRootBuilder::DeepClone(&*t.baseline);
    root->nowPlaying = (*root->players)[0].index;
    t.Play(root);
    t.State().AimDirection = {1, 0.004f};
    t.In().HandleFingerDown({-1.7f, 0.1f});
    t.In().HandleFingerMove({-1.7f, -0.85f});
    t.In().HandleFingerUp({-1.7f, -0.85f});
    for (int i = 0; i < 21; ++i) {
        t.TableFrame();
    }
}

// After a foul, not on the break: the cue ball in hand, its cursor shown.
inline void BallInHand(TableSceneHost& t) {
    MatchRootPtr root =
        t.Layout({{0, {-0.3f, 0.15f}}, {2, {0.4f, 0.2f}}, {9, {0.6f, -0.3f}}, {11, {-0.8f, -0.4f}}}, true);
    root->state->shotNumber = 4;
    t.Play(root);
    t.view->ShowBallInHandCursor(false);
    for (int i = 0; i < 10; ++i) {
        t.TableFrame();
    }
    t.view->ShowBallInHandCursor(false);
}

struct TableMoment {
    const char* name; // of its golden picture
    void (*setUp)(TableSceneHost&);
    // The picture a window shows. A window draws turned pictures (the cue) with SDL's own rasteriser, the
    // offscreen renderer with its row filler: a moment with the cue on the table has a window picture of its own.
    const char* windowName;
};
inline constexpr TableMoment TableMoments[] = {{"aiming_cut", AimingAtACut, "aiming_cut_window"},
                                               {"break", TheBreak, "break"},
                                               {"ball_in_hand", BallInHand, "ball_in_hand_window"}};

// The frame drawn without the match HUD's canvas (its own work, still changing), against the golden picture
// tests/match/screens/golden/<name>.png; with POOL_SCREENSHOT_DIR set, also saved there.
inline enginetest::ImageDiff DrawAgainstGolden(TableSceneHost& t, const std::string& name) {
    t.model->uiCanvas->SetActive(false);
    t.frame->DrawFrame();
    if (const char* dir = std::getenv("POOL_SCREENSHOT_DIR")) {
        t.screen->SavePng(std::string(dir) + "/" + name + ".png");
    }
    return enginetest::CompareWithGolden(*t.screen, POOL_SOURCE_DIR "/tests/match/screens/golden/" + name + ".png", 10,
                                         300);
}

} // namespace match::testing
