// The program's login hook: the window layer's "Database Login" dialog put behind every
// connection's login (db/LoginHook.h). Installed at start by the program and by the window
// tests' own start, so that the window layer itself needs no data layer.
#pragma once

// Installs LoginDialog (ui/LoginDialog.h) as the connections' login hook.
void installLoginDialog();
