#pragma once
// The interpreter's multiplayer client: loading an interpreter makes its
// CNyxClient (which starts the sockets layer), unloading deletes it, and the
// message pump runs its network pass after the window messages.
class CNyxClient;
class CInterpretor;

// Registers the client as a service of every interpreter and its pass as the
// pump's network poll.
void RegisterNyxClientService();
// The loaded interpreter's client, or null.
CNyxClient* NyxClientOf(CInterpretor* interpretor);
// The pump's network poll: one pass of the interpreter's client.
void PollNyxClient(CInterpretor* interpretor);
