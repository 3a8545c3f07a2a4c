// Answers to the modal windows of this thread: steps run from a thread
// timer while a modal loop runs.
#pragma once
#include <windows.h>
#include <deque>
#include <functional>
#include <string>

// Steps run from a thread timer while a modal loop of this thread runs:
// each step waits for a visible top-level window of the thread whose
// caption is the given text, then acts on it.
class ModalScript
{
public:
    typedef std::function<void(HWND)> Action;

    ModalScript() { s_pActive = this; m_nTimer = ::SetTimer(NULL, 0, 20, TimerProc); }
    ~ModalScript()
    {
        ::KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }

    void Then(const std::string& strCaption, Action action) { m_steps.push_back(Step{strCaption, action}); }
    bool Done() const { return m_steps.empty(); }

    // The text of a message box (its static 0xFFFF).
    static std::string MessageBoxText(HWND hBox)
    {
        char sz[512] = "";
        ::GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
        return sz;
    }
    static std::string WindowText(HWND hWnd)
    {
        char sz[512] = "";
        ::GetWindowTextA(hWnd, sz, sizeof(sz));
        return sz;
    }

private:
    struct Step
    {
        std::string strCaption;
        Action action;
    };
    std::deque<Step> m_steps;
    UINT_PTR m_nTimer;
    static ModalScript* s_pActive;   // defined in ModalScript.cpp

    struct FindData
    {
        const std::string* pCaption;
        HWND hFound;
    };
    static BOOL CALLBACK FindProc(HWND hWnd, LPARAM lParam)
    {
        FindData* pData = (FindData*)lParam;
        if (::IsWindowVisible(hWnd) && WindowText(hWnd) == *pData->pCaption)
        {
            pData->hFound = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalScript* p = s_pActive;
        if (p == NULL || p->m_steps.empty())
            return;
        FindData data = {&p->m_steps.front().strCaption, NULL};
        ::EnumThreadWindows(::GetCurrentThreadId(), FindProc, (LPARAM)&data);
        if (data.hFound == NULL)
            return;
        Step step = p->m_steps.front();
        p->m_steps.pop_front();
        // an action may open a nested modal window that later steps answer
        step.action(data.hFound);
    }
};

