#pragma once
// Whether a file is a song the sequencer plays: a RIFF chunk of form "RMID"
// among the file's top-level chunks, or else a file that starts with "MThd"
// (a standard MIDI file).
//
// Top-level chunk layout (little-endian): id (4 bytes), size (u32), data of
// size bytes and one pad byte when size is odd; a "RIFF" chunk's data starts
// with its form type (4 bytes). The walk reads headers only, allocates
// nothing and ends at the end of the stream.
class CStream;

bool IsMidiSong(CStream* stream);
