// Destruction of a thread's thread_local objects when the thread ends.
//
// The compiler keeps thread_local variables in storage of the runtime's
// making, which is released by a thread-exit key destructor of its own; the
// C++ runtime runs the objects' destructors from another key destructor.
// Key destructors run in the order the keys were made, and the storage key
// is made first (at the first thread_local touched), so the stock runtime
// ran every destructor on storage already freed: a CStringArray or a
// window map going away with its thread read and freed memory that could
// already belong to someone else.
//
// This file provides the runtime's registration routine in its place. Its
// key is made before any static object of the program is constructed (so
// before any thread_local is touched) and therefore comes first: each
// thread's objects are destroyed, last made first, while their storage is
// still there. The objects of the thread that calls exit go at exit, as
// the runtime did it: by a handler registered with the first object, so
// before the static objects constructed up to then.
#include <windows.h>
#include <pthread.h>
#include <cxxabi.h>
#include <stdlib.h>

namespace {

struct ExitEntry
{
    void (_GLIBCXX_CDTOR_CALLABI* pfnDestroy)(void*);
    void* pObject;
    ExitEntry* pNext;
    HMODULE hModule;  // keeps the destructor's module loaded until it ran
};

pthread_key_t g_key;
bool g_bKeyMade = false;

void RunEntries(void* pList)
{
    while (pList != NULL)
    {
        ExitEntry* pEntry = static_cast<ExitEntry*>(pList);
        while (pEntry != NULL)
        {
            ExitEntry* pNext = pEntry->pNext;
            pEntry->pfnDestroy(pEntry->pObject);
            if (pEntry->hModule != NULL)
                FreeLibrary(pEntry->hModule);
            free(pEntry);
            pEntry = pNext;
        }
        // A destructor that touched another thread_local registered it anew.
        pList = pthread_getspecific(g_key);
        pthread_setspecific(g_key, NULL);
    }
}

void RunCurrentThreadEntries()
{
    void* pList = pthread_getspecific(g_key);
    pthread_setspecific(g_key, NULL);
    RunEntries(pList);
}

__attribute__((constructor(101))) void MakeExitKey()
{
    g_bKeyMade = pthread_key_create(&g_key, RunEntries) == 0;
}

volatile LONG g_nExitHandler = 0;

} // namespace

namespace __cxxabiv1 {

extern "C" int __cxa_thread_atexit(void (_GLIBCXX_CDTOR_CALLABI* pfnDestroy)(void*), void* pObject, void*) _GLIBCXX_NOTHROW
{
    if (!g_bKeyMade)
        return -1;  // the object outlives its thread: never destroyed, never freed under it
    ExitEntry* pEntry = static_cast<ExitEntry*>(malloc(sizeof(ExitEntry)));
    if (pEntry == NULL)
        return -1;
    pEntry->pfnDestroy = pfnDestroy;
    pEntry->pObject = pObject;
    pEntry->hModule = NULL;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
        reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(pfnDestroy)), &pEntry->hModule);
    if (InterlockedCompareExchange(&g_nExitHandler, 1, 0) == 0)
        atexit(RunCurrentThreadEntries);
    pEntry->pNext = static_cast<ExitEntry*>(pthread_getspecific(g_key));
    pthread_setspecific(g_key, pEntry);
    return 0;
}

} // namespace __cxxabiv1
