/*
 * Sets up a racked client table and copies its placements out.
 */
#include "server/TableLayout.h"

#include "client/table/BallTable.h"

TableLayout RackedLayout() {
  BallTable table;
  table.Rack();
  TableLayout layout;
  table.GetPlacements(layout.data(), layout.size());
  return layout;
}
