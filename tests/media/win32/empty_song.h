#pragma once
// A standard MIDI file whose one track only ends: the music tests need a
// song the sequencer opens, not one that sounds.
#include <string>

inline const std::string kEmptySong = std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) + "MTrk\0\0\0\4\0\xFF\x2F\0";
