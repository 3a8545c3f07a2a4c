// Another reader of a file, opened as readers open a file they only read
// (sharing reads and writes, not deletion): while it holds the file, no
// other file can be renamed over it. A test lets it go when the writer it
// checks says that it waits.
#pragma once
#include <windows.h>
#include <string>

namespace testsupport {

class HeldFile
{
public:
    explicit HeldFile(const std::string& strPath)
        : m_hReader(::CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                  OPEN_EXISTING, 0, NULL))
    {
    }
    ~HeldFile() { LetGo(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Holds() const { return m_hReader != INVALID_HANDLE_VALUE; }
    void LetGo()
    {
        if (m_hReader != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_hReader);
        m_hReader = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_hReader;
};

} // namespace testsupport
