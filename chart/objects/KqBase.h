// CKqBase: the root of every object that the chart framework places in a
// chart view (pages, figure panes, titles, list objects, line studies, side
// tables). It gives each object a program-wide id and a name, its rectangle,
// parent page and hosting view, state, style and visibility bits, an array
// of children (never deleted by the object), a 49-byte archive form, and the
// default behaviour of its virtual operations: geometry, showing, view
// notification, a modal drag loop, export, requests and the matching of
// server answers to the object's stock.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "chart/objects/KqDataLink.h"
#include "chart/objects/NamedObj.h"

class CKqView;
class CWnd;
class StockEntry;
struct StockKey;
struct StockInfoRecord;

// Style bits.
enum : DWORD
{
    KQSTYLE_SELECTED = 0x4,          // tracker handles are drawn
    KQSTYLE_NO_HITTEST = 0x8,        // HitTest answers no
    KQSTYLE_AUX_FIRST = 0x2000,      // a page's first auxiliary figure
    KQSTYLE_AUX_SECOND = 0x4000,     // a page's second auxiliary figure
    KQSTYLE_REFRESH = 0x100000,      // pending-refresh mark of a page figure
    KQSTYLE_HIDDEN = 0x2000000,      // IsVisible answers 0
    KQSTYLE_INACTIVE = 0x4000000,    // set by SetActive(FALSE)
};

// State bits.
enum : BYTE
{
    KQSTATE_ACTIVE = 1,
    KQSTATE_GROUPED = 4,
    KQSTATE_DRAG = 8,
    KQSTATE_CURSOR = 16,
};

enum
{
    KQBASE_ARCHIVE_SIZE = 49,
    KQID_MAIN_PANE = 0x10000,        // fixed ids of a page's main and volume panes
    KQID_VOLUME_PANE = 0x10001,
};

#pragma pack(push, 1)
class CKqBase : public CObject, public CKqDataLink, public CNamedObj
{
    DECLARE_SERIAL(CKqBase)
public:
    CKqBase();                       // dynamic creation: view of the main data object
    explicit CKqBase(const RECT* pRect);
    virtual ~CKqBase();

    virtual void Serialize(CArchive& ar);

    // CKqDataLink
    virtual CKqView* GetView();
    virtual int QueryLinkA(int nA, CommEventRecord* pEvent, CKqView* pHost, int nB);
    virtual int QueryLinkB(int nA, CommEventRecord* pEvent, CKqView* pHost, int nB);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    virtual void OnLinkNotify(WPARAM wParam, LPARAM lParam);

    virtual BOOL IsOwnClass() const;
    virtual int TestState(WORD wMask) const;
    virtual void AddState(BYTE cMask);
    virtual void SetView(CKqView* pView);
    virtual void SetParent(CKqBase* pParent);
    // Operations without a fixed role here keep their slots with the
    // default answers; subclasses give them a role.
    virtual int HookText(CString strText) { return 0; }
    virtual void RemoveAll();
    virtual void Move(const RECT* pRect);
    virtual RECT* GetBoundRect(RECT* pOut);
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    virtual int QueryFour(int nA, int nB, int nC, int nD) { return 0; }
    virtual int Show(int nVisible, CKqView* pNotifyTarget);
    virtual int IsVisible() const;
    virtual void GetRect(RECT* pOut) const;
    virtual void GetDrawRect(RECT* pOut) const;
    virtual void GetRepaintRect(RECT* pOut) const;
    virtual DWORD GetStyle() const;
    virtual void HookPlain() {}
    virtual int QueryOneA(int nA) { return 0; }
    virtual int QueryOneB(int nA) { return 0; }
    virtual int QueryOneC(int nA) { return 0; }
    virtual int QueryOneD(int nA) { return 0; }
    virtual void* QueryObject() { return NULL; }
    virtual void SetMinSize(int nWidth, int nHeight);
    virtual int GetTrackLimitRect(RECT* pOut, int x, int y);
    virtual void OnActivate();
    virtual void AttachToView(CKqView* pView, int nA, int nB);
    virtual void HookPairA() {}
    virtual void HookPairB() {}
    virtual int IsActive() const;
    virtual void NotifyViewWithRect(const RECT* pRect);
    virtual void NotifyChanged(CKqView* pTarget);
    virtual int ExportToFile(LPCSTR lpszPath, int nMode, CWnd* pWnd);
    virtual int QueryTwo(int nA, int nB) { return 0; }
    virtual int GetTitleText(int nA, int nB);
    virtual void OnChildChanged(CKqBase* pChild);
    virtual int TrackDrag(int nA, int x, int y, int nB);
    virtual int OnMouseButton(int nA, int x, int y, int nB);
    virtual int CanTrack(int nA, int x, int y, int nB);
    virtual int OnMouseMove(int nA, int x, int y, int nB);
    virtual int OnRightButtonDown(UINT nFlags, int x, int y, CKqView* pViewHost, int nExtra);
    virtual int OnContextMenu(UINT nFlags, int x, int y, CKqView* pViewHost, int nExtra);
    virtual int OnSetCursor(int nCode, POINT point);
    virtual int OnKey(int nKey, int nRepeat, UINT nFlags);
    virtual StockEntry* GetStock();
    virtual int RegisterWithView(CKqView* pView, int bAddSelf);
    virtual void RequestData();
    virtual int MakeRequest(int nA, int nB, short* pnOutLength, int nC, int nD, int nE, int nF);
    // Record matchers over an answer (PacketHead, records from offset 20) of
    // nLength received bytes; a null stock means the object's own.
    virtual int FindTickRecord(const BYTE* pPacket, int nLength, StockEntry* pStock);
    virtual int FindCountedRecord(const BYTE* pPacket, int nLength, StockEntry* pStock);
    virtual int FindQuoteRecord(const BYTE* pPacket, int nLength, const BYTE** ppOutRecord, StockEntry* pStock,
                                CPtrArray* pCollect, int nReserved);
    virtual int IsMyStockAnswer(const BYTE* pPacket, StockEntry* pStock);
    virtual int IsMyRequest(const void* pPacket);
    virtual int DropIndicator(int nCode, void* pRecord);
    // The id of the pane under the mouse while something is dragged over
    // the page (pages that take drops answer; the base 0).
    virtual long GetPaneAtCursor(int bHighlight, const long* plPrevious);
    virtual int LineStudyCommand(CKqView* pViewHost, int nCommand, int nFlag);
    virtual int ShowTipWindow(int nA, int nB, int nC, int nD, int nE);
    virtual int GetDataWindowText(CStringArray* pOut, int nA, int nB);
    virtual int TakePendingAction();
    virtual int QueryPlain() { return 0; }
    virtual void HookOne(int nA) {}
    virtual void SetActive(BOOL bActive);
    virtual void PlaceSideTable(int bShow, const RECT* pRect);
    virtual CString& GetDrawInfoFolder(CString& strOut);
    virtual int OnCommand(UINT nId, int nA);
    virtual int QueryOneE(int nA) { return 0; }
    virtual int GetContextMenuId(UINT nFlags, POINT point);
    // Empty; pages store the code as their cursor mode.
    virtual void SetPendingAction(int nCode) {}
    virtual int QueryPlainB() { return 0; }
    virtual int QueryPlainC() { return 0; }
    virtual double GetZoomUpperLimit();
    virtual double GetZoomLowerLimit();
    virtual CString& FormatTimeLabel(CString& strOut, int nIndex, CString& strText, int nType);
    virtual int UpdateStock(const StockEntry* pEntry);

    // Children, by id and by 16-bit index.
    CKqBase* FindChildById(int nId, int* pnIndex = NULL) const;
    CKqBase* GetChildAt(int nIndex) const;
    int GetChildCount() const { return (int)m_children.GetSize(); }
    void AddChild(CKqBase* pChild) { m_children.Add(pChild); }
    CKqBase* GetParent() const { return m_pParent; }

    DWORD IsStyle(DWORD dwBits) const { return m_dwStyle & dwBits; }
    void AddStyle(DWORD dwBits) { m_dwStyle |= dwBits; }
    void SetStyleBits(DWORD dwBits) { m_dwStyle |= dwBits; }
    void RemoveStyle(DWORD dwBits) { m_dwStyle &= ~dwBits; }
    BOOL IsKind(WORD wKind) const { return (short)m_cKind == (short)wKind; }
    void SetKind(int nKind) { m_cKind = (signed char)nKind; }
    void SetDragMode(int nMode) { m_cDragMode = (signed char)nMode; }
    int GetDragMode() const { return m_cDragMode; }
    // Takes a fixed id only when it is above the id counter (unsigned), and
    // then the drag mode too; 1 when taken, else 0. The counter is left.
    int SetIdAndKind(DWORD dwId, int nDragMode);
    long GetId() const { return m_lId; }
    BYTE GetState() const { return m_cState; }

    // The id counter: the id of the last constructed object.
    static DWORD GetIdCounter();
    // How owners end an object: its RemoveAll, then deletion; null is ignored.
    static void Destroy(CKqBase* pObject);

    // The quote-record walk with a given key (non-virtual twin).
    int FindQuoteRecordByKey(const BYTE* pPacket, int nLength, const BYTE** ppOutRecord, const StockKey* pKey);

protected:
    void InitFields();
    // Walks the quote records of an answer; calls pfnVisit for each record
    // within the received length whose key matches; stops when it answers 0.
    template <class Visit>
    static void WalkQuoteRecords(const BYTE* pPacket, int nLength, const StockKey* pKey, Visit visit);

public:
    long m_lId;
    CPtrArray m_children;            // CKqBase*
    signed char m_cDragMode;         // 0 horizontal, 1 vertical, else both
    BYTE m_cState;
    CKqBase* m_pParent;
    CKqView* m_pView;
    CRect m_rect;
    CRect m_rectRepaint;
    long m_lMinWidth;
    long m_lMinHeight;
    DWORD m_dwStyle;
    signed char m_cVisible;
    signed char m_cKind;
};
#pragma pack(pop)

// The requester field (bytes 4-7 of a request) that names the object; its
// answers bring it back.
long RequesterFieldOf(const CKqBase* pObject);

// Tick-volume mode of the program: 1 for the whole run.
int GetTickVolumeMode();
// The chart background colour (the display settings set it).
COLORREF GetChartBackColor();
void SetChartBackColor(COLORREF crColor);
