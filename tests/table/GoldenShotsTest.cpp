// Determinism: fixed shots from real situations, whose final layouts,
// outcomes, pots, step counts and exact final state are stored in
// golden_shots.txt. Every build type must reproduce them bit for bit.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sim/SimOptions.h"
#include "tools/sim/SimReport.h"

namespace {

struct GoldenShot {
  std::string name;
  std::string note;
  std::string layoutText;   // the 22 layout lines as stored
  BallPlacement layout[22];
  ShotParams shot;
  std::string expected;     // cuevora-sim's output
  uint64_t hash = 0;        // StateHash of the table at rest
};

std::string GoldenPath() { return std::string(CUEVORA_TABLE_TEST_DIR) + "/golden_shots.txt"; }

// Reads the file line by line as a small state machine. Outside a block it takes the name and note
// and waits for "layout" or "expect"; other lines there, such as # comments, are skipped. A shot
// is stored only on reaching "end". The checks are non-fatal because a function that returns a
// value cannot use the ASSERT forms.
std::vector<GoldenShot> LoadGoldenShots() {
  std::ifstream in(GoldenPath());
  EXPECT_TRUE(in.good()) << GoldenPath();
  std::vector<GoldenShot> shots;
  std::string line;
  GoldenShot current;
  enum { kOutside, kLayout, kExpect } mode = kOutside;
  while (std::getline(in, line)) {
    if (mode == kLayout) {
      // The params line both closes the layout and carries the shot, so the 22 collected lines are
      // parsed here. Its six numbers start after the 7 characters of "params ".
      if (line.rfind("params ", 0) == 0) {
        std::array<BallPlacement, 22> layout;
        std::string error;
        EXPECT_TRUE(ParseLayout(current.layoutText, layout, error)) << current.name << ": " << error;
        for (int i = 0; i < 22; ++i) current.layout[i] = layout[size_t(i)];
        std::istringstream p(line.substr(7));
        ShotParams& s = current.shot;
        p >> s.aimX >> s.aimY >> s.sideOffset >> s.heightOffset >> s.power >> s.elevation;
        EXPECT_FALSE(p.fail()) << current.name;
        mode = kOutside;
      } else {
        current.layoutText += line + "\n";
      }
    } else if (mode == kExpect) {
      // The hash is kept apart from the expected text, which must equal the simulator's output
      // alone.
      if (line.rfind("hash ", 0) == 0) {
        current.hash = std::strtoull(line.c_str() + 5, nullptr, 16);
      } else if (line == "end") {
        shots.push_back(current);
        // The layout and expected texts are built by appending, so without a fresh record the next
        // shot would inherit this one's lines.
        current = GoldenShot{};
        mode = kOutside;
      } else {
        current.expected += line + "\n";
      }
    } else if (line.rfind("shot ", 0) == 0) {
      current.name = line.substr(5);
    } else if (line.rfind("note ", 0) == 0) {
      current.note = line.substr(5);
    } else if (line == "layout") {
      mode = kLayout;
    } else if (line == "expect") {
      mode = kExpect;
    }
  }
  return shots;
}

std::string HashText(uint64_t hash) {
  char text[24];
  // Zero-padded to 16 digits, so 0x1a becomes 000000000000001a; with the terminator that needs 17
  // of the 24 characters.
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

}  // namespace

TEST(GoldenShots, EveryShotReproducesBitForBit) {
  const std::vector<GoldenShot> shots = LoadGoldenShots();
  // Guards against a missing or truncated file, with which the loop below would pass having
  // compared little or nothing.
  ASSERT_GE(shots.size(), 12u);

  // After a deliberate change of the physics the expectations are rewritten
  // from this build (and must then be reviewed and checked in).
  const char* update = std::getenv("CUEVORA_UPDATE_GOLDEN");
  std::ostringstream rewritten;
  rewritten << "# Golden shots: layouts, shots and the exact results every build must reproduce.\n"
               "# Regenerate after a deliberate change of the physics with\n"
               "#   CUEVORA_UPDATE_GOLDEN=<this file> table_golden_tests\n"
               "# and review the differences before committing them.\n";

  for (const GoldenShot& g : shots) {
    SCOPED_TRACE(g.name);
    const SimResult result = PlayShot(g.layout, g.shot);
    // A shot that never settles ends the test at once. When rewriting, that happens before the
    // file is opened, so the stored expectations stay as they were.
    ASSERT_TRUE(result.cameToRest);
    const std::string actual = FormatSimResult(result);
    const uint64_t hash = StateHash(result.table);
    if (update != nullptr) {
      const ShotParams& s = g.shot;
      // Writes the same block structure the loader reads. The layout text already ends in a
      // newline, which puts "params" on its own line.
      rewritten << "\nshot " << g.name << "\nnote " << g.note << "\nlayout\n"
                << g.layoutText << "params " << s.aimX << ' ' << s.aimY << ' ' << s.sideOffset << ' '
                << s.heightOffset << ' ' << s.power << ' ' << s.elevation << "\nexpect\n"
                << actual << "hash " << HashText(hash) << "\nend\n";
      continue;
    }
    EXPECT_EQ(actual, g.expected);
    // Compared as text so that a mismatch is printed in hexadecimal, as in the file.
    EXPECT_EQ(HashText(hash), HashText(g.hash));
  }
  if (update != nullptr) {
    // The variable's value is the path to write, not just a switch. Writing waits until all the
    // shots have been played.
    std::ofstream(update) << rewritten.str();
    // Reported as skipped, since nothing was compared in this run.
    GTEST_SKIP() << "expectations rewritten to " << update;
  }
}

// The command-line tool plays a golden shot with the same result.
TEST(GoldenShots, CuevoraSimReproducesAGoldenShot) {
  const std::vector<GoldenShot> shots = LoadGoldenShots();
  ASSERT_FALSE(shots.empty());
  for (const char* name : {"straight-pot-top-right", "break-off-power-80"}) {
    SCOPED_TRACE(name);
    const GoldenShot* g = nullptr;
    for (const GoldenShot& s : shots) {
      // Points into the vector, which stays unchanged while the pointer is used.
      if (s.name == name) g = &s;
    }
    ASSERT_NE(g, nullptr);
    const std::string layoutPath = testing::TempDir() + "golden_layout_" + name + ".txt";
    // The temporary stream closes at the end of the statement, so the whole layout is on disk
    // before the tool opens it.
    std::ofstream(layoutPath) << g->layoutText;
    const ShotParams& s = g->shot;
    std::ostringstream command;
    command << CUEVORA_SIM_PATH << " --layout " << layoutPath << " --shot " << s.aimX << ' ' << s.aimY << ' '
            << s.sideOffset << ' ' << s.heightOffset << ' ' << s.power << ' ' << s.elevation;
    FILE* pipe = popen(command.str().c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // Closing waits for the tool and returns its status, so a nonzero exit fails the test even if
    // the output matches.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(output, g->expected);
    std::remove(layoutPath.c_str());
  }
}
