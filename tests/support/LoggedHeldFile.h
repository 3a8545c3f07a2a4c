// A held file (HeldFile.h) let go by the run log: for writers that say in
// the run log that they wait for a reader.
#pragma once
#include "base/RunLog.h"
#include "support/HeldFile.h"
#include <string>
#include <vector>

namespace testsupport {

// A held file whose reader lets go at the first run-log line that says a
// writer waits for it to be let go (when asked to); the run log's lines are
// kept in memory meanwhile.
class LoggedHeldFile : public HeldFile
{
public:
    LoggedHeldFile(const std::string& strPath, bool bLetGo) : HeldFile(strPath), m_bLetGo(bLetGo)
    {
        s_pHeld = this;
        m_pfnBefore = SetRunLogSink(&Take);
    }
    ~LoggedHeldFile()
    {
        SetRunLogSink(m_pfnBefore);
        s_pHeld = NULL;
    }
    bool Logged(const std::string& strText) const
    {
        for (const std::string& strLine : m_lines)
            if (strLine.find(strText) != std::string::npos)
                return true;
        return false;
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    static void Take(const CString& strLine)
    {
        s_pHeld->m_lines.push_back((LPCSTR)strLine);
        if (s_pHeld->m_bLetGo && strLine.Find("正被打开，等候放开后替换") >= 0)
            s_pHeld->LetGo();
    }
    static inline LoggedHeldFile* s_pHeld = NULL;
    bool m_bLetGo;
    std::vector<std::string> m_lines;
    RunLogSinkFn m_pfnBefore = NULL;
};

} // namespace testsupport
