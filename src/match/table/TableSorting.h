#pragma once

// Draw order of the match table's world objects (the sorting order of their renderers), back to front. The
// pocketed-ball rail lies under the table's edge, so a ball rolling out from under the table onto it is drawn
// below the table and above the rail.
namespace match::TableSorting {

constexpr int BallRail = -20;
constexpr int RackedBallShadow = -11;
constexpr int RackedBall = -10;
constexpr int RackedBallShading = -9;
constexpr int Table = 0;
constexpr int PocketCircles = 2;
constexpr int BallGuide = 4;
constexpr int BallShadow = 5;
constexpr int Ball = 6;
constexpr int BallShading = 7;
constexpr int BallInHand = 8;
constexpr int Highlight = 10;
constexpr int AimLineShadow = 11;
constexpr int AimLine = 12;
constexpr int Cue = 13;
constexpr int Controls = 20;

} // namespace match::TableSorting
