#pragma once
// Fixed geometry of the table, in table pixels. The playing area (the cushion
// lines) spans x 0..744 and y 0..384; balls have radius 10.
#include <cstdint>

namespace table {

constexpr int kBallCount = 22;          // cue ball, six colours, fifteen reds
constexpr int kCueBall = 0;
constexpr int kBlack = 1;
constexpr int kPink = 2;
constexpr int kBlue = 3;
constexpr int kBrown = 4;
constexpr int kGreen = 5;
constexpr int kYellow = 6;
constexpr int kFirstRed = 7;
constexpr int kBallRadius = 10;
constexpr int kTableWidth = 744;        // x of the right cushion line
constexpr int kTableHeight = 384;       // y of the bottom cushion line
constexpr int kPocketCount = 6;
constexpr double kPocketCaptureRadiusSq = 225.0;  // a ball drops when this close (squared) to a capture centre

struct Spot {
  int x;
  int y;
};

// Spots of balls 0..6 (cue ball, black, pink, blue, brown, green, yellow).
// Green and yellow are not symmetric about the brown: 60 above, 62 below.
constexpr Spot kSpots[7] = {{100, 190}, {690, 190}, {545, 190}, {370, 190},
                            {160, 190}, {160, 130}, {160, 252}};

// The reds' triangle, pointing at the pink: rows 18 apart in x, balls 20 apart in y.
struct RackPlace {
  int ball;
  int x;
  int y;
};
constexpr RackPlace kRack[15] = {
    {21, 567, 190},                                                          //
    {9, 585, 180},  {10, 585, 200},                                          //
    {7, 603, 170},  {18, 603, 190}, {8, 603, 210},                           //
    {11, 621, 160}, {19, 621, 180}, {20, 621, 200}, {12, 621, 220},          //
    {13, 639, 150}, {15, 639, 170}, {17, 639, 190}, {16, 639, 210}, {14, 639, 230},
};

// Capture centres of pockets 0..5: top left, top middle, top right, bottom
// left, bottom middle, bottom right.
constexpr Spot kPocketCentres[kPocketCount] = {{-4, -1}, {372, -12}, {748, -1},
                                               {-4, 385}, {372, 396}, {748, 385}};

// The D: radius 60 around (160, 192), two pixels below the brown spot, on the
// baulk side of x = 160.
constexpr int kBaulkX = 160;
constexpr int kDCentreX = 160;
constexpr int kDCentreY = 192;
constexpr int kDRadiusSq = 3600;

}  // namespace table
