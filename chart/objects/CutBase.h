// CCutBase: the base of every chart page. A page is a drawable that owns its
// figures and page children, registers them with the hosting view, routes
// mouse events to the figure under the cursor, zooms one figure to the whole
// page, owns an optional side table and two optional auxiliary figures,
// archives its security in page files and formats time labels of its market.
#pragma once
#include "chart/objects/KqDrawObj.h"

class CMenu;

#pragma pack(push, 1)
class CCutBase : public CKqDrawObj
{
    DECLARE_SERIAL(CCutBase)
public:
    CCutBase();
    CCutBase(const RECT* pRect, int nReserved, CKqView* pView, int nReserved2);
    virtual ~CCutBase();

    virtual void Serialize(CArchive& ar);
    virtual BOOL IsOwnClass() const;
    virtual void RemoveAll();
    virtual void OnActivate();
    virtual void AttachToView(CKqView* pView, int nA, int nB);
    virtual int TrackDrag(int nA, int x, int y, int nB);
    virtual int OnMouseButton(int nA, int x, int y, int nB);
    virtual int OnMouseMove(int nA, int x, int y, int nB);
    virtual int RegisterWithView(CKqView* pView, int bAddSelf);
    virtual int TakePendingAction();
    virtual void PlaceSideTable(int bShow, const RECT* pRect);
    virtual CString& FormatTimeLabel(CString& strOut, int nMinute, CString& strText, int nType);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    virtual void OnLinkNotify(WPARAM wParam, LPARAM lParam);

    virtual int LayoutChildren(const RECT* pRect, CKqView* pView, int nFlag);
    virtual int IsZoomed();
    virtual void ShowOnlyChild(CKqBase* pChild);
    virtual void ToggleZoom(CKqBase* pFigure);
    virtual int AddFigureToView(CKqBase* pFigure);
    virtual void DetachFiguresFromView(CKqBase* pFigure, int bWithPage);
    virtual void ClearRefreshMarks();
    // Painter flags of every figure pane: OR dwSet, then AND NOT dwClear.
    virtual void SetFigurePainterFlags(DWORD dwSet, DWORD dwClear, int nExtra);
    virtual int RouteContextMenu(UINT nFlags, int x, int y);
    virtual void HookCutFour(int nA, int nB, int nC, int nD) {}
    virtual void MoveCrossHair(int nPosition, int y, CKqView* pView);
    virtual void HookCut() {}
    virtual void HookCutOne(int nA) {}
    virtual int HasDataBuffer();
    virtual int QueryCut() { return 0; }
    virtual void SetSideTable(int nA, int nB, int nKind, StockEntry* pStock, int nC);
    virtual int QueryCutMinus() { return -1; }
    virtual int QueryCutA() { return 0; }
    virtual int QueryCutB() { return 0; }
    virtual int QueryCutC() { return 0; }
    virtual int QueryCutThree(int nA, int nB, int nC) { return 0; }
    virtual int OnPageCommand(UINT nId);
    // Whether OnPageCommand would do something with the command now (the
    // menus that offer it grey it when not); 0 here.
    virtual int IsPageCommandEnabled(UINT) { return 0; }
    // The page's own stock menu: the menu resource base for the view to
    // load (0: the view's choice for the page kind, -1: no menu), and the
    // check marks of the loaded menu.
    virtual int TrackPopupMenu(int) { return 0; }
    virtual void CheckMenuItems(CMenu*) {}
    // The menu resource base for a point of the page (logical
    // coordinates): 0 leaves the choice to the view (TrackPopupMenu), -1
    // or the period menu 26033 stand for no menu of the view's own.
    virtual int GetPopupMenuId(int, int) { return 0; }
    // The text an item of the loaded menu takes (a new string the caller
    // deletes), or null when it keeps its own.
    virtual CString* UpdateMenu(const MENUITEMINFOA*) { return NULL; }
    // Whether a command the page enables stands checked in the menus.
    virtual int IsPageCommandChecked(UINT) { return 0; }
    virtual void SetPendingAction(int nCode);
    // Hands the value texts under the cursor and their data-kind word to the
    // view's data window with the page's security; null or no texts hide it.
    virtual void ShowDataWindow(const CStringArray* pValues, int nFlags);

    CKqBase* FindFigureAt(POINT point) const;
    void CreateAuxFigures(CKqView* pView);
    void CreateSideTable(int nKind, CKqDrawObj*& pSlot);

    // The page's figures (also in the view's figure list) and page children.
    void AddFigure(CKqBase* pFigure);
    void AddPageChild(CKqBase* pChild);
    int GetFigureCount() const { return (int)m_figures.GetSize(); }
    CKqBase* GetFigure(int i) const { return static_cast<CKqBase*>(m_figures.GetAt(i)); }

protected:
    void InitCutFields();

public:
    CKqDrawObj* m_pAuxFirst;
    CKqDrawObj* m_pAuxSecond;
    CKqDrawObj* m_pSideTable;
    void* m_pDataBuffer;
    CKqBase* m_pZoomed;
    long m_lCurrentIndex;
    long m_lCursorMode;
    signed char m_cAuxFlag;
    long m_lSideTableKind;
    CPtrArray m_pageChildren;
    CPtrArray m_figures;
    long m_alCursorState[5];
};
#pragma pack(pop)

// The side table of a kind (a table object of the side panel, built with an
// empty rectangle and set up for the view and kind); filled in by the side
// panel. Null: pages get no side table.
typedef CKqDrawObj* (*CreateSideTableFn)(CKqView* pView, int nKind);
extern CreateSideTableFn g_pfnCreateSideTable;
