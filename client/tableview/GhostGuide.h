#pragma once
// The ghost-ball guide: a translucent ball where the cue ball first meets a
// ball, a dotted path to it, the object ball's direction from the contact
// and, shorter, the cue ball's direction after it (the tangent line). The
// positions come from AimProbe, so the guide shows the contact the shot
// makes. Window thread only; the caller copies the table under its mutex.
#include <array>
#include <cstdint>

#include "client/table/BallTable.h"
#include "client/tableview/AimProbe.h"
#include "interfaces/ICanvas.h"

// What the guide draws, in window coordinates.
struct GhostShape {
  bool shown = false;
  AimProbe::End end = AimProbe::End::None;
  POINT ghost{0, 0};                            // ghost ball centre
  POINT pathFrom{0, 0}, pathTo{0, 0};           // dotted path, cue ball edge to ghost edge
  bool objectLine = false;
  POINT objectFrom{0, 0}, objectTo{0, 0};       // the object ball's direction, from its edge
  bool cueLine = false;
  POINT cueFrom{0, 0}, cueTo{0, 0};             // the cue ball's direction after the contact
  RECT bounds{0, 0, 0, 0};                      // everything above, grown by a pixel
};
bool SameShape(const GhostShape& a, const GhostShape& b);

// The shape for a probe of the cue ball at cueBall (table coordinates), with
// the table's origin at window point (ox, oy).
GhostShape ShapeOfProbe(const AimProbe& probe, TablePoint cueBall, int32_t ox, int32_t oy);

class GhostGuide {
 public:
  // Lengths of the direction lines, measured from the ball's edge.
  static constexpr double kObjectLine = 100.0;
  static constexpr double kCueLineMin = 14.0, kCueLineMax = 56.0;

  // The inputs of the guide: the table's balls, the cue ball's rounded
  // place, the aim point and the power. Probes again only when one of them
  // changed. The old and the new shape are added to the canvas's dirty list
  // when the shape changes.
  void Update(const BallTable& table, TablePoint cueBall, TablePoint aim, int32_t power, ICanvas* canvas,
              int32_t ox, int32_t oy);
  // Hides the guide (its area is repainted).
  void Hide(ICanvas* canvas);
  void Paint(ICanvas* canvas, IAlphaSurface* ghostPicture) const;

  const GhostShape& Shape() const { return shape_; }
  const AimProbe& Probe() const { return probe_; }
  // Probes run so far (the cache works when this stays still).
  uint64_t Probes() const { return probes_; }

 private:
  struct Key {
    std::array<double, 2 * table::kBallCount> at{};
    uint32_t onTable = 0;
    TablePoint cueBall{0, 0}, aim{0, 0};
    int32_t power = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  static Key KeyOf(const BallTable& table, TablePoint cueBall, TablePoint aim, int32_t power);

  Key key_;
  bool keyValid_ = false;
  AimProbe probe_;
  GhostShape shape_;
  uint64_t probes_ = 0;
};
