// One keystroke in the information editor: a character typed into the
// middle of a 300-paragraph item (the document changed, the window's text
// rebuilt from it), against one 16 ms frame. The first keystroke of a run
// of typing also keeps the document for undo: the worst of the twenty.
#include <stdio.h>
#include <string>
#include "bench/BenchClock.h"
#include "info/editor/HtmlEditor.h"

int main()
{
    BenchSettle();
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    CWnd host, placeholder;
    host.CreateEx(0, lpszClass, "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, NULL, NULL);
    placeholder.CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 780, 560), &host, 1001);
    CHtmlEditor editor;
    if (!editor.CreateEditor(&placeholder, &host, &host, FALSE, TRUE, TRUE))
    {
        printf("no editor\n");
        return 1;
    }
    std::string item = "<html><body>";
    for (int i = 0; i < 300; ++i)
        item += "<p>\xC4\xA3\xC4\xE2\xCA\xD0\xB3\xA1 paragraph " + std::to_string(i) +
                " of the item, with a <b>bold</b> word and some more text to type into.</p>";
    item += "</body></html>";
    editor.SetHtml(item.c_str());
    // Let the readiness timer run the filter.
    for (DWORD t0 = ::GetTickCount(); ::GetTickCount() - t0 < 500;)
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        ::Sleep(10);
    }
    const LONG nMiddle = (LONG)editor.GetShownText().size() / 2;
    double dBest = 1e30, dWorst = 0;
    for (int i = 0; i < 20; ++i)
    {
        CHARRANGE cr = {nMiddle, nMiddle};
        editor.SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
        double t0 = BenchMilliseconds();
        editor.SendMessage(WM_CHAR, 'x', 0);
        double t = BenchMilliseconds() - t0;
        dBest = t < dBest ? t : dBest;
        dWorst = t > dWorst ? t : dWorst;
    }
    printf("item: 300 paragraphs, %u characters shown\n", (unsigned)editor.GetShownText().size());
    printf("one keystroke (best of 20):  %7.2f ms  (%.2f frames)\n", dBest, dBest / 16.0);
    printf("one keystroke (worst of 20): %7.2f ms  (%.2f frames)\n", dWorst, dWorst / 16.0);
    editor.DestroyWindow();
    host.DestroyWindow();
    return 0;
}
