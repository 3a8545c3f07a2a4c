// CKqDrawObj: the base of everything that paints itself in a chart view. Over
// CKqBase it adds its own copy of the security it shows, the eight tracker
// handles of a selectable rectangle, hit testing, tracker drawing and the
// real SetRect, Show and RemoveAll.
#pragma once
#include "chart/objects/KqBase.h"
#include "chart/objects/KqDrawState.h"

class CDC;

#pragma pack(push, 1)
class CKqDrawObj : public CKqBase, public CKqDrawState
{
    DECLARE_SERIAL(CKqDrawObj)
public:
    CKqDrawObj();
    explicit CKqDrawObj(const RECT* pRect);
    virtual ~CKqDrawObj();

    virtual void Serialize(CArchive& ar);
    virtual BOOL IsOwnClass() const;
    virtual void RemoveAll();
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int Show(int nVisible, CKqView* pNotifyTarget);
    virtual StockEntry* GetStock();
    virtual int UpdateStock(const StockEntry* pEntry);

    // CKqDrawState
    virtual int IsMarked() const { return m_cMarked; }
    virtual long GetThirdStateValue() const { return m_alStateValues[2]; }
    virtual long GetFirstStateValue() const { return m_alStateValues[0]; }
    virtual void Mark() { m_cMarked = 1; }
    virtual void Unmark() { m_cMarked = 0; }
    virtual void HookStateOne(int nA) {}
    virtual BOOL QueryStateTwo(int nA, int nB) { return FALSE; }
    virtual int QueryStateOne(int nA) { return -1; }
    virtual void HookStateTwo(int nA, int nB) {}

    virtual int GetHandleCount();
    virtual POINT* GetHandlePoint(POINT* pOut, int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual void DrawTracker(CDC* pDC, int nState, const RECT* pClip);
    virtual int MoveBy(POINT offset, CKqView* pNotifyTarget);
    virtual int HitTestHandle(int x, int y, CKqView* pView, int nClick, int nExtra);
    virtual int HitTest(const RECT* pRect);
    virtual int MoveHandle(int nHandle, int x, int y, CKqView* pNotifyTarget);
    virtual void OnHandleDoubleClick(int nHandle, CKqView* pViewHost);
    virtual void Delete();
    virtual int OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags, CKqView* pViewHost);
    virtual void HookTwo(int nA, int nB) {}
    // Null is ignored; the first call makes the copy.
    virtual void SetStock(const StockEntry* pEntry);
    // 0; pages switch to the security.
    virtual int ChangeStock(StockEntry* pEntry);
    virtual int QueryDrawFour(int nA, int nB, int nC, int nD) { return 0; }

    void* GetDocument() const { return m_pDocument; }
    void SetDocument(void* pDocument) { m_pDocument = pDocument; }

    // Quote-text forwarders of the figures and side tables.
    static void FormatDoubleValue(double dValue, long lReference, int nUnit, int nDecimals, CString& strText,
                                  int nFlags);

protected:
    void InitDrawFields();

public:
    signed char m_cMarked;
    long m_alStateValues[4];
    void* m_pDocument;
    long m_lSpare;
    StockEntry* m_pStock;
};
#pragma pack(pop)

void FormatIntValue(long lValue, long lReference, int nUnit, int nDecimals, CString& strText, int nFlags);
void FormatUnsignedValue(DWORD dwValue, long lReference, int nUnit, int nDecimals, CString& strText, int nFlags);
void FormatDoubleValue(double dValue, long lReference, int nUnit, int nDecimals, CString& strText, int nFlags);
