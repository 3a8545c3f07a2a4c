// The window class "ServerDataDraw" of the server monitor's chart windows:
// registered once per process by whichever is created first.
#pragma once

#define SERVER_DATA_DRAW_CLASS "ServerDataDraw"

// Registers the class unless it is; a failed registration throws the
// framework's resource exception.
void RegisterServerDataDrawClass();
