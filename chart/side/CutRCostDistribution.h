// CCutRCostDistribution: the cost distribution small page of the right pane
// ("[个股-右小图成]", small figure 40008; mode 1 is the "testcm" figure of
// 40041). It hosts one formula-driven figure and publishes it in a
// program-wide slot of its mode, where the K-line page finds it and draws
// the moving cost distribution of the current security into it.
#pragma once
#include "chart/objects/CutBase.h"

class CDrawTechKLine;

class CCutRCostDistribution : public CCutBase
{
public:
    CCutRCostDistribution(StockEntry* pStock, CKqView* pView, int nMode);
    // Clears the publication slot of its mode when it holds this page's
    // figure.
    virtual ~CCutRCostDistribution();

    // Makes the figure of the mode (null for another mode), appends it to
    // the page's figures and to pList when given.
    CDrawTechKLine* CreateFigure(int nCommand, CPtrArray* pList);
    virtual int SetRect(const RECT* pRect, CKqView* pNotifyTarget);
    // The first child gets the page (mode 1: its top two thirds).
    virtual int LayoutChildren(const RECT* pRect, CKqView* pView, int nFlag);
    // Publishes the figure in the slot of the mode; with bFigure the
    // figure (null without one), else the page itself.
    CKqBase* GetHostedFigure(int bFigure);
    virtual int OnMouseButton(int, int, int, int) { return 0; }
    virtual int OnKeyDown(UINT, UINT, UINT, CKqView*) { return 0; }
    virtual void SetStock(const StockEntry*) {}
    virtual void Serialize(CArchive&) {}
    virtual void RequestData() {}
    virtual void Draw(CDC*, int, int) {}
    virtual void OnQuoteData(CommEventRecord*, CKqView*) {}
    int GetMode() const { return m_nMode; }
    CDrawTechKLine* GetFigure() const;

public:
    int m_nMode;
    CKqBase* m_pHosted;       // the figure made, for the slot check when the page goes
};

// The figure a cost page of the mode (0 cost distribution, 1 "testcm")
// published, or null.
CKqBase* GetPublishedCostFigure(int nMode);
