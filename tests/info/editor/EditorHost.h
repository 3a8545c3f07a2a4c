// A host window for the information editor in tests: it records the
// notifications (message 867) the editor sends it.
#pragma once
#include "info/editor/HtmlEditor.h"
#include <vector>

class CEditorHost : public CWnd
{
public:
    std::vector<WPARAM> m_codes;

    bool Has(WPARAM nCode) const
    {
        for (WPARAM n : m_codes)
            if (n == nCode)
                return true;
        return false;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CHtmlEditor::WM_EDITOR_NOTIFY)
        {
            m_codes.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
