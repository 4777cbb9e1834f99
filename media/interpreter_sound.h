#pragma once
// The interpreter's manager for ordinary (2D) sound: made when the interpreter
// loads (on the hidden sound window, without a listener), destroyed when it
// unloads, and opened at its first use, so that a program that plays nothing
// never loads the sound library.
class CInterpretor;
class CSoundManager;

void RegisterSoundService();
// The interpreter's manager, opened (an open that fails leaves it closed: no
// sound, every call answers 0); null while the interpreter is not loaded.
CSoundManager* SoundManagerOf(CInterpretor* interpretor);
