// Helpers of the network tests: message pumping with a deadline and a
// byte pattern that shows where data got lost or reordered.
#pragma once
#include <windows.h>
#include <functional>
#include <vector>

// Dispatches the thread's messages until done() holds or nTimeOut ms pass;
// returns done().
inline bool PumpUntil(const std::function<bool()>& done, DWORD nTimeOut = 10000)
{
    DWORD dwStart = ::GetTickCount();
    while (!done())
    {
        DWORD dwWaited = ::GetTickCount() - dwStart;
        if (dwWaited >= nTimeOut)
            return done();
        MSG msg;
        if (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            continue;
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, std::min<DWORD>(nTimeOut - dwWaited, 50),
                                    QS_ALLINPUT);
    }
    return true;
}

// n bytes whose values depend on the position and the seed.
inline std::vector<char> Pattern(size_t n, unsigned seed)
{
    std::vector<char> data(n);
    unsigned x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; i++)
    {
        x = x * 1103515245u + 12345u;
        data[i] = (char)(x >> 16);
    }
    return data;
}
