#pragma once
// Whether the window that has the keyboard belongs to this thread, the GUI
// thread of the program (the other thread's keys are not the program's).
bool OsActiveWindowIsThreads();
