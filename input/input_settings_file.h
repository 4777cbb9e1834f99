#pragma once
// The game input settings file: text lines ended by CR LF (LF alone reads the
// same). A line's leading tabs give its level:
//
//   Default                                     level 0: a setting's name
//   <TAB>PreferredDevices=Joystick;Keyboard;Mouse
//                                               level 1: up to three device words
//   <TAB>Player 1                               level 1: player N (1, 2, ... in order)
//   <TAB><TAB>Fire                              level 2: an action of the player
//   <TAB><TAB><TAB>Keyboard                     level 3: device type of the next lines
//   <TAB><TAB><TAB><TAB>KEY_VK_CONTROL+KEY_VK_A level 4: one binding
//
// Reading:
// - A line holds at most kSettingsLineBytes - 1 bytes; the rest of a longer
//   line is skipped (it never starts a line of its own). A NUL byte ends a
//   line's text. One or two trailing CR or LF characters go; empty
//   lines are skipped; lines of more than four tabs are ignored.
// - Level 0 starts a setting with the preferred types joystick, keyboard, mouse.
// - Level 1 "PreferredDevices" (its leading characters without regard to case)
//   is followed by blanks, tabs or "=" and the words "Joystick", "Keyboard",
//   "Mouse" (each recognised by its leading characters; the word and one
//   separator after it are skipped; "Speech" is skipped the same way and
//   stores nothing; any other character is skipped one at a time). The first
//   three words replace the preferred types from the first place on.
// - Level 1 "Player" and a decimal number N, blanks around it: N may name an
//   existing player (replaced by an empty one) or the next one; 0, a gap, a
//   number past 32 bits or no number fails the load.
// - Level 2: an action of the current player, blanks trimmed on both sides.
// - Level 3: "Mouse", "Joystick" or "Keyboard" (leading characters, without
//   regard to case) selects the list of the following bindings; any other word
//   (such as "Speech") makes them store nothing.
// - Level 4: tokens separated by blanks, tabs and "+": the main control, then
//   its additional controls. "SPEECH_BEGIN[" ... "]SPEECH_END" (case counts)
//   is part of one token whatever it holds; without its end it runs to the
//   end of the line. Names are kept as written, found in the control table
//   without regard to case.
// - Any other level-1 line, a level-1 line before any setting, an action line
//   before any "Player" line of the setting, or a binding line before any
//   action line of the player fails the load: the answer is 0 and what was
//   read before stays.
//
// Writing gives, per setting: its name; "\tPreferredDevices=" and the three
// device words joined by ";" (an invalid type writes nothing between its
// separators); for each player "\tPlayer N", then each action as "\t\t" and
// its name, followed by "\t\t\tMouse", "\t\t\tJoystick" and "\t\t\tKeyboard",
// each with one "\t\t\t\t" line per binding: the control names as read,
// joined by "+". Every line ends with CR LF.
#include "input/input_settings.h"

class CStream;
class COutStream;

constexpr int32_t kSettingsLineBytes = 512;

// Appends the file's settings to `settings`; 1 when the whole file was read.
int ReadInputSettingsStream(CStream& stream, CInputSettingList* settings);
// 1 when every byte was written.
int WriteInputSettingsStream(const CInputSettingList& settings, COutStream& stream);
