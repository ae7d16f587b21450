#pragma once

// Every client must reach the same result from the same table, the computer player's float code included, so
// every float operation here rounds as written: no fast-math (which reorders, fuses and assumes no NaN).
// The build also turns off a*b+c contraction for the whole project.
#if defined(__FAST_MATH__)
#error "the simulation and the computer player may not be built with -ffast-math or -Ofast"
#endif
#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "the simulation and the computer player may not be built with -ffinite-math-only"
#endif
