/*
 * Runs the shared fuzz corpus check over the replay samples' folder.
 */
#include "tests/messages/FuzzCorpusTest.h"

TEST(ReplayFuzzCorpus, EverySeedAndEveryPrefixReadsSafely) { RunFuzzCorpus(REPLAY_CORPUS_DIR); }
