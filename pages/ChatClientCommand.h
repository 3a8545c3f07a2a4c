// The chat client's commands (聊天精灵, 28503-28505): offered while rerid.dll
// lies in the client folder and [system] 聊天精灵 of the profile (default 1)
// is not 0; the program-wide loader is made on the first command, loads and
// starts the client, and is dropped again when either step fails.
#pragma once
#include "fw/afxwin.h"

enum
{
    CHAT_CLIENT_FIRST = 28503,
    CHAT_CLIENT_LAST = 28505,
};

// Whether the chat commands are offered (the file and the profile switch).
BOOL IsChatClientOffered();
// Loads and starts the chat client; a failure shows the loader's error text
// ("错误", a warning) over the owner and forgets the loader. TRUE when the
// client runs.
BOOL RunChatClient(CWnd* pOwner);
// Whether the program-wide loader exists (a started or starting client).
BOOL HasChatClient();
// Drops the loader (the client unregisters); at program exit and in tests.
void ReleaseChatClient();
