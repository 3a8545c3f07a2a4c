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
            return CurrentTeb()->TlsSlots[m_dwIndex];
#endif
        return GetExpansionValue();
    }
    // Sets this thread's pointer; FALSE without a slot. The first 64 slots
    // are written in place, as TlsSetValue does (a scope that installs a
    // pointer and puts the old one back sets it twice per call).
    BOOL SetValue(void* pValue) const
    {
#if defined(__x86_64__) || defined(__i386__)
        if (m_dwIndex < 64)
        {
            CurrentTeb()->TlsSlots[m_dwIndex] = pValue;
            return TRUE;
        }
#endif
        return SetExpansionValue(pValue);
    }

private:
#if defined(__x86_64__) || defined(__i386__)
    // The thread's environment block: its own address (its Self field),
    // read as NtCurrentTeb does.
    static TEB* CurrentTeb()
    {
        TEB* pTeb;
#if defined(__x86_64__)
        __asm__("movq %%gs:0x30, %0" : "=r"(pTeb));
#else
        __asm__("movl %%fs:0x18, %0" : "=r"(pTeb));
#endif
        return pTeb;
    }
#endif
    void* GetExpansionValue() const;
    BOOL SetExpansionValue(void* pValue) const;
    CThreadSlot(const CThreadSlot&) = delete;
    CThreadSlot& operator=(const CThreadSlot&) = delete;

    DWORD m_dwIndex;
};

// The calling thread's own object of type T, one per TAG type: a
// thread_local object, made at the thread's first call and destroyed when
// the thread ends, whose address is kept in a slot, so that the calls
// after the first read the slot instead of the runtime's key lookup.
template <class T, class TAG>
T& ThreadOwnObject()
{
    static const CThreadSlot* const s_pSlot = new CThreadSlot;
    if (void* pOwn = s_pSlot->GetValue())
        return *static_cast<T*>(pOwn);
    // Forgotten by the slot as it goes, so that nothing later in the
    // thread's end finds it gone.
    struct Holder
    {
        T object;
        ~Holder() { s_pSlot->SetValue(NULL); }
    };
    static thread_local Holder t_holder;
    s_pSlot->SetValue(&t_holder.object);
    return t_holder.object;
}
