// COutDataBuffer: the bytes handed to and from an information DLL's
// GetOutData. Packed without gaps: size, data, owns flag, allocator.
#pragma once
#include <windows.h>

// Allocator used instead of the heap when set: (bytes, 0) -> block.
typedef void*(__cdecl* OutDataAllocFn)(int nBytes, int nZero);

#pragma pack(push, 1)
class COutDataBuffer
{
public:
    explicit COutDataBuffer(BOOL bOwns = TRUE);
    ~COutDataBuffer();

    // True when there are bytes.
    BOOL IsValid() const { return m_pData != NULL && m_nSize > 0; }
    // n > 0: n bytes (zeroed from the heap, or from the allocator); the same
    // n keeps what is there. n <= 0 frees owned bytes.
    void SetSize(int n);
    // The text and its terminating zero; 0 when no memory was obtained.
    int SetText(LPCSTR lpszText);
    // Frees owned bytes; bytes the buffer does not own stay as they are.
    void Free();

    int GetSize() const { return m_nSize; }
    BYTE* GetData() const { return m_pData; }

    int m_nSize;
    BYTE* m_pData;
    BYTE m_cOwns;
    OutDataAllocFn m_pfnAlloc;

private:
    COutDataBuffer(const COutDataBuffer&) = delete;
    COutDataBuffer& operator=(const COutDataBuffer&) = delete;
};
#pragma pack(pop)
static_assert(sizeof(COutDataBuffer) == 4 + 2 * sizeof(void*) + 1, "out data buffer");
