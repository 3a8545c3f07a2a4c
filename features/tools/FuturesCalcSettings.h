// FuturesCalcSettings: the futures calculator's varieties and its two
// percentages, read from Setting\FuturesCalc.ini when made and written back
// when it goes.
//   [futures] <name>=margin;fee;unit;fee per hand;T+0 fee;T+0 fee per hand
//   [system] Loss, minprofit, Type (0 long, 1 short), Market (chosen index), T0
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "features/tools/FuturesVariety.h"

class FuturesCalcSettings
{
public:
    // The file: Setting\FuturesCalc.ini, or the given path.
    explicit FuturesCalcSettings(LPCSTR lpszFile = NULL);
    ~FuturesCalcSettings();

    void Load();
    void Save();
    int GetCount() const { return (int)m_varieties.GetSize(); }
    FuturesVariety* GetVariety(int nIndex) const;
    // Exact name comparison; -1 when none.
    int FindByName(LPCSTR lpszName) const;
    BOOL NameExists(LPCSTR lpszName) const { return FindByName(lpszName) >= 0; }
    // Takes the variety; its new index, -1 for null.
    int AddVariety(FuturesVariety* pVariety);
    void RemoveVariety(int nIndex);

    // One value of [futures] read into the variety: FALSE for a value of
    // fewer than six pieces.
    static BOOL ParseVarietyValue(LPCSTR lpszValue, FuturesVariety& variety);
    static CString FormatVarietyValue(const FuturesVariety& variety);

    CString m_strFile;
    float m_fMinProfit;
    float m_fMaxLoss;
    int m_nDirection;
    int m_nSelected;
    int m_nT0;

private:
    CPtrArray m_varieties;
    void FreeAll();
};
