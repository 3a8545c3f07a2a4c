// Help tips of windows.
#include "pages/TipPrompt.h"
#include "base/PublicData.h"
#include "controls/KqDataTip.h"

// A null key counts as an empty one, and an empty key or missing display settings skip the lookup,
// so the result is FALSE.
BOOL TipPrompt::Fill(LPCSTR lpszKey)
{
    nFlags = TIP_PROMPT_FLAGS;
    strKey = lpszKey != NULL ? lpszKey : "";
    strText.Empty();
    if (!strKey.IsEmpty() && GetDisplaySettings() != NULL)
        GetDisplaySettings()->GetHelpText(strText, strKey);
    return !strText.IsEmpty();
}

BOOL ShowTipPrompt(LPCSTR lpszKey, CPoint ptScreen, CWnd* pWnd, TipPrompt* pPrompt)
{
    TipPrompt local;
    // A caller's own record keeps the key and text found; otherwise a local one serves for this
    // call.
    TipPrompt& prompt = pPrompt != NULL ? *pPrompt : local;
    if (!prompt.Fill(lpszKey))
        return FALSE;
    return ShowDataTipText(ptScreen.x, ptScreen.y, prompt.strKey, prompt.strText, 0, pWnd, FALSE) != NULL;
}
