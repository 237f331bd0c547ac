#pragma once
// The background music, composed in code: three relaxed jazz pieces for a
// snooker hall, each a whole number of bars that loops back to its start.
// Chord charts are written out; melodies, bass lines, comping and drums are
// generated from them with a fixed seed, so every run gives the same notes.
#include "Song.h"

// Medium swing in F: electric piano, walking bass, vibraphone, ride cymbal.
Song LoungeSong();
// Bossa nova in C: nylon guitar, bass, flute, side stick and shaker.
Song BossaSong();
// Slow ballad in E flat: piano, strings, two-feel bass, jazz guitar melody.
Song BalladSong();
