#include "uilib/theme/UxSoundPlayer.h"
#include "fw/afxmt.h"
#include "uilib/UxGlobals.h"
#include <mmsystem.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CUxSoundPlayer, CObject)

namespace {

// The longest the caller waits for the worker to take its parameters.
const DWORD HAND_OVER_WAIT_MS = 5000;

BOOL WINAPI PlaySoundDefault(LPCSTR pszSound, HMODULE hModule, DWORD fdwSound)
{
    return ::PlaySoundA(pszSound, hModule, fdwSound);
}

UxPlaySoundFunction g_pfnPlaySound = &PlaySoundDefault;

// Shared by the caller and the worker; the last of the two to let go frees
// it, so a caller that stops waiting never leaves the worker a dead record.
struct SoundThreadParams
{
    LONG nRefs;
    HANDLE hHandOver;
    char szAlias[1024];
    HMODULE hModule;
    DWORD dwFlags;
    UxPlaySoundFunction pfn;
    HANDLE hThread;
    DWORD dwThreadId;
};

void ReleaseParams(SoundThreadParams* p)
{
    if (::InterlockedDecrement(&p->nRefs) == 0)
    {
        ::CloseHandle(p->hHandOver);
        delete p;
    }
}

DWORD WINAPI SoundThread(LPVOID pv)
{
    SoundThreadParams* p = (SoundThreadParams*)pv;
    char szAlias[1024];
    memcpy(szAlias, p->szAlias, sizeof(szAlias));
    const HMODULE hModule = p->hModule;
    const DWORD dwFlags = p->dwFlags;
    const UxPlaySoundFunction pfn = p->pfn;
    ::SetEvent(p->hHandOver);
    ReleaseParams(p);
    if (dwFlags & SND_ASYNC)
        pfn(NULL, NULL, SND_PURGE);
    pfn(szAlias, hModule, dwFlags);
    ::SetEvent(UxGlobals::SoundThreadEvent().m_hObject);
    return 0;
}

} // namespace

UxPlaySoundFunction UxSetPlaySoundFunction(UxPlaySoundFunction pfn)
{
    UxPlaySoundFunction pOld = g_pfnPlaySound;
    g_pfnPlaySound = pfn != NULL ? pfn : &PlaySoundDefault;
    return pOld;
}

CUxSoundPlayer* CUxSoundPlayer::Instance() { return UxGlobals::SoundPlayer(); }

void CUxSoundPlayer::PlaySound(UINT nSound)
{
    const char* pszAlias;
    DWORD dwFlags;
    if (nSound == UXSOUND_MENU_POPUP || nSound == UXSOUND_MENU_POPUP2)
    {
        pszAlias = "MenuPopup";
        dwFlags = SND_ALIAS | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC;
    }
    else if (nSound == UXSOUND_MENU_COMMAND)
    {
        pszAlias = "MenuCommand";
        dwFlags = SND_ALIAS | SND_NOWAIT | SND_NODEFAULT;
    }
    else
        return;

    SoundThreadParams* p = new SoundThreadParams;
    ZeroMemory(p, sizeof(*p));
    lstrcpynA(p->szAlias, pszAlias, 1024);
    p->dwFlags = dwFlags;
    p->pfn = g_pfnPlaySound;

    CSingleLock lock(&UxGlobals::SoundThreadLock(), TRUE);
    HANDLE hIdle = UxGlobals::SoundThreadEvent().m_hObject;
    p->hHandOver = ::WaitForSingleObject(hIdle, 0) == WAIT_OBJECT_0 ? ::CreateEventA(NULL, TRUE, FALSE, NULL) : NULL;
    if (p->hHandOver == NULL)
    {
        // a sound is still playing: this one is dropped
        delete p;
        return;
    }
    p->nRefs = 2;
    p->hThread = ::CreateThread(NULL, 0, SoundThread, p, CREATE_SUSPENDED, &p->dwThreadId);
    if (p->hThread == NULL)
    {
        ::SetEvent(hIdle);
        p->nRefs = 1;
    }
    else
    {
        const HANDLE hThread = p->hThread;
        ::SetThreadPriority(hThread, THREAD_PRIORITY_BELOW_NORMAL);
        ::ResumeThread(hThread);
        // Bounded: the caller never hangs on a worker that does not start.
        const HANDLE handles[2] = {p->hHandOver, hThread};
        ::WaitForMultipleObjects(2, handles, FALSE, HAND_OVER_WAIT_MS);
        ::CloseHandle(hThread);
    }
    ReleaseParams(p);
}
