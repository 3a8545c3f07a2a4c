// CUxSoundPlayer: plays the menu sounds "MenuPopup" (when a menu has
// appeared) and "MenuCommand" (when a command was chosen), each on a
// short-lived worker thread of below-normal priority, at most one at a time:
// a request that finds a sound still playing is dropped, never queued.
#pragma once
#include "fw/afx.h"

// Sound numbers.
enum { UXSOUND_NONE = 0, UXSOUND_MENU_POPUP = 1, UXSOUND_MENU_POPUP2 = 2, UXSOUND_MENU_COMMAND = 3 };

// The function that plays an alias (PlaySound by default). Tests put a
// recorder in its place: the prefix has no audio device.
typedef BOOL(WINAPI* UxPlaySoundFunction)(LPCSTR pszSound, HMODULE hModule, DWORD fdwSound);
// Sets the function (NULL: PlaySound again); the one set before.
UxPlaySoundFunction UxSetPlaySoundFunction(UxPlaySoundFunction pfn);

class CUxSoundPlayer : public CObject
{
    DECLARE_DYNAMIC(CUxSoundPlayer)

public:
    CUxSoundPlayer() {}
    virtual ~CUxSoundPlayer() {}

    // Plays the sound on a worker thread; the caller waits only until the
    // worker has copied its parameters (at most a few seconds).
    virtual void PlaySound(UINT nSound);

    // The program's sound player (built by the library's start-up).
    static CUxSoundPlayer* Instance();
};
