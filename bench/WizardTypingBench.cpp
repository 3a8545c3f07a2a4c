// The keyboard wizard as a code is typed into it: ZizeDav.dll's popup over
// 1,500 securities, opened with "9" and then "90005" typed one character at
// a time; each character refills the list of matches (up to 200 entries).
// The figure is one character taken and its list shown, against the 200 ms
// between the keys of a quick typist.
#include "bench/BenchFramework.h"
#include "base/FormulaDllMessage.h"
#include "base/StockEntry.h"
#include "pages/KeyboardWizardData.h"
#include <stdio.h>
#include <vector>

namespace {

// The calling convention and parameters have to match the library's export; the cast from
// GetProcAddress checks neither.
typedef HWND(WINAPI* ExpressFn)(int, FormulaDllMessage*);

} // namespace

int main()
{
    if (!BenchStartFramework())
        return 1;
    HMODULE hLibrary = ::LoadLibraryA("ZizeDav.dll");
    // A missing library and a missing export both end as NULL here, so one test below covers the
    // two.
    ExpressFn pfnExpress = hLibrary != NULL ? (ExpressFn)(void*)::GetProcAddress(hLibrary, "PimOpenExpress") : NULL;
    if (pfnExpress == NULL)
    {
        printf("no ZizeDav.dll beside the benchmark\n");
        return 1;
    }
    // 1,500 shares 990001.. with pinyin initials, one range.
    const int nStocks = 1500;
    // Sized once and never grown, because pointers holds the addresses of its elements.
    std::vector<StockEntry> stocks(nStocks);
    std::vector<void*> pointers;
    for (int i = 0; i < nStocks; i++)
    {
        char szCode[8];
        sprintf(szCode, "%06d", 990001 + i);
        stocks[i].m_key.wMarketType = 0x1101;
        memcpy(stocks[i].m_key.szCode, szCode, 6);
        StockEntry::CopyTextField(stocks[i].m_szName, 16, "\xC4\xA3\xC4\xE2\xB9\xC9\xB7\xDD");
        StockEntry::CopyTextField(stocks[i].m_szPinyin, 16, "MNGF");
        pointers.push_back(&stocks[i]);
    }
    WizardMarketRange range;
    range.lFirst = 0;
    range.lCount = nStocks;
    range.wMarket = 0x1101;
    // Points into the vector's own storage: pointers must not grow or go away while the range is
    // in use.
    range.ppStocks = pointers.data();
    FormulaDllMessage list(0x500);
    list.pParam = &range;
    list.pData1 = (void*)(INT_PTR)1;
    pfnExpress(0x500, &list);

    HWND hTarget = ::CreateWindowA("STATIC", "board", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, NULL, NULL,
                                   NULL, NULL);
    DllPopupPlacement placement;
    ::GetWindowRect(hTarget, &placement.rect);
    placement.SetTarget(hTarget);
    FormulaDllMessage open(0x600);
    char szFirst[] = "9";
    open.pParam = szFirst;
    open.pOwner = &placement;
    const double t0 = BenchMilliseconds();
    HWND hPopup = pfnExpress(5, &open);
    // Handles the messages the popup left queued, so the opening time includes them.
    BenchPump();
    const double dOpen = BenchMilliseconds() - t0;
    // The edit box and the list are found by their control ids, 100 and 101; without either one
    // nothing can be measured.
    HWND hEdit = hPopup != NULL ? ::GetDlgItem(hPopup, 100) : NULL;
    HWND hList = hPopup != NULL ? ::GetDlgItem(hPopup, 101) : NULL;
    if (hEdit == NULL || hList == NULL)
    {
        printf("no wizard popup\n");
        return 1;
    }
    printf("opened with \"9\": %7.2f ms, %d entries\n", dOpen, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    double dWorst = 0, dTotal = 0;
    // Together with the "9" already there this makes 990005, the fifth share of the range.
    for (const char* p = "90005"; *p != 0; p++)
    {
        const double t = BenchMilliseconds();
        ::SendMessageA(hEdit, WM_CHAR, (WPARAM)*p, 1);
        ::UpdateWindow(hPopup);
        // WM_CHAR is sent, so it has been handled on return; pumping adds whatever work it posted
        // to the character's time.
        BenchPump();
        const double d = BenchMilliseconds() - t;
        dWorst = d > dWorst ? d : dWorst;
        dTotal += d;
        printf("  '%c': %7.2f ms, %d entries\n", *p, d, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    }
    char szText[32] = "";
    ::GetWindowTextA(hEdit, szText, sizeof(szText));
    // The 5 is the number of characters in "90005" and has to change with that string.
    printf("typed \"%s\": one character %7.2f ms on average, %7.2f ms at worst (the keys come 200 ms apart)\n",
           szText, dTotal / 5, dWorst);
    // The same message again with pData1 at 0 instead of 1, sent while the range and its arrays
    // still exist.
    list.pData1 = 0;
    pfnExpress(0x500, &list);
    ::DestroyWindow(hTarget);
    return 0;
}
