#pragma once

// Sine, cosine and their inverses that give the same bits on every build of the game.

namespace trackpaws::same_math {

// The C libraries behind the desktop and the web builds round these functions differently in
// the last bit, and a race that turns its runners with them would drift apart between the two.
// These are computed here from additions, multiplications, divisions and square roots in
// double precision, which every IEEE 754 machine rounds alike, then rounded once to float:
// within one float step of the exact value for the angles a game meets (|x| < 10^5).
float sin(float radians);
float cos(float radians);
float asin(float x);  // x in [-1, 1]
float acos(float x);  // x in [-1, 1]
float atan2(float y, float x);

}  // namespace trackpaws::same_math
