// CThreadSlot: one Win32 TLS slot, a pointer of each thread's own (null on
// a thread that set none). What a hot path asks for at every call lives
// here rather than in a thread_local variable: the compiler's thread_local
// finds its storage through the runtime's key lookup, which takes a lock
// at every access, while the first 64 slots lie in the thread's
// environment block and are read from there.
#pragma once
#include "fw/FwDefs.h"
#include <winternl.h>

class CThreadSlot
{
public:
    // Takes a slot from the system; without one (the process used them all)
    // GetValue is always null and SetValue keeps nothing.
    CThreadSlot();
    // Gives the slot back.
    ~CThreadSlot();

    BOOL IsValid() const { return m_dwIndex != TLS_OUT_OF_INDEXES; }

    // This thread's pointer. The thread's last error stays as it was
    // (TlsGetValue clears it).
    void* GetValue() const
    {
#if defined(__x86_64__) || defined(__i386__)
        if (m_dwIndex < 64)
        {
            // The block's own address (its Self field), read as NtCurrentTeb
            // does.
            TEB* pTeb;
#if defined(__x86_64__)
            __asm__("movq %%gs:0x30, %0" : "=r"(pTeb));
#else
            __asm__("movl %%fs:0x18, %0" : "=r"(pTeb));
#endif
            return pTeb->TlsSlots[m_dwIndex];
        }
#endif
        return GetExpansionValue();
    }
    // Sets this thread's pointer; FALSE without a slot.
    BOOL SetValue(void* pValue) const;

private:
    void* GetExpansionValue() const;
    CThreadSlot(const CThreadSlot&) = delete;
    CThreadSlot& operator=(const CThreadSlot&) = delete;

    DWORD m_dwIndex;
};
