/*
 * Runs the shared corpus check over the directory of snapshot seeds.
 */
#include "tests/messages/FuzzCorpusTest.h"

TEST(SnapshotFuzzCorpus, EverySeedAndEveryPrefixDecodesSafely) { RunFuzzCorpus(SNAPSHOT_CORPUS_DIR); }
