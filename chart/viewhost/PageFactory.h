// The page factory: the view host builds every chart page through it. A
// registered creator of a page class wins (tests register their own);
// otherwise the class's own page is built, and a class without one gets the
// stand-in page (CStandInPage), which shows the security's name, code and
// price.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CCutBase;
class CKqView;
class StockEntry;
struct StockInfoRecord;

enum ChartPageClass
{
    PAGE_CLASS_STOCK_TREND = 0,     // CCutStockTrend, page type 3
    PAGE_CLASS_TECH_ANALYSIS,       // CCutTechAnalysis, page types 4 and 5
    PAGE_CLASS_INDEX_TREND,         // CCutMajorIndexTrend, page types 6 and 9
    PAGE_CLASS_INDEX_ADLBBI,        // CCutMajorIndexADLBBI, page type 7
    PAGE_CLASS_MULTI_INDEX,         // CCutMulIndex, codes 24 and 33
    PAGE_CLASS_SHSZ_INDEX,          // CCutSHSZIndex, code 34
    PAGE_CLASS_RIGHT_PANEL,         // CCutRMainManager, page type 10
    PAGE_CLASS_BASIC_INFO,          // CDrawRBasicInfo, code 132
    PAGE_CLASS_STAR_FIELD,          // CCutStarField, page type 15
    PAGE_CLASS_GANN,                // CCutGannAnalysis, page type 17
    PAGE_CLASS_COUNT
};

// What a page is built with; each class takes the values its constructor
// names.
struct PageCreation
{
    PageCreation()
        : nClass(PAGE_CLASS_STOCK_TREND), pHost(NULL), pEntry(NULL), nMode(0), nPeriod(0), nPageType(0),
          nExtra(0), pIndicators(NULL), nPageCode(0), nStyle(0)
    {
        memset(abCreation, 0, sizeof(abCreation));
    }
    ChartPageClass nClass;
    BYTE abCreation[16];            // the empty creation record
    CKqView* pHost;
    StockEntry* pEntry;
    int nMode;                      // K-line page: third byte of the record's flags
    int nPeriod;
    int nPageType;                  // K-line page: low byte of the page type; right panel: the type
    int nExtra;
    const CPtrArray* pIndicators;   // K-line page: the saved combination (IndicatorGroup*), or null
    int nPageCode;                  // ADL/BBI page: low 16 bits of the page code
    int nStyle;                     // trend and star-field pages: 0x3000
};

// Operations of a chart page that the view host's page creators call; pages
// that have them derive from this beside CCutBase.
class CChartPageOps
{
public:
    virtual ~CChartPageOps() {}
    // Trend page (period, 0); K-line page (period, entry, host, 1).
    virtual void ChangePeriod(int nPeriod, StockEntry* pEntry, CKqView* pHost, int nFlag) = 0;
    // The record operation of the star-field and Gann pages.
    virtual void TakeStockInfo(const StockInfoRecord* pRecord) = 0;
    // The trend page's one-byte request-mode flag, cleared on reuse.
    virtual void ClearRequestMode() = 0;
    // The Gann page: shows (or creates) the tool of its sub-kind for the
    // security; 1 when a tool is shown.
    virtual int CreateTool(StockEntry*) { return 0; }
};

typedef CCutBase* (*PageCreatorFn)(const PageCreation& creation);

// Registers (or with null removes) the creator of a page class.
void RegisterPageCreator(ChartPageClass nClass, PageCreatorFn pfnCreator);
// A new page of the class: the registered creator's, else a stand-in page.
// Null when the allocation fails (the failure is not thrown on).
CCutBase* CreateChartPage(const PageCreation& creation);
// For tests: every allocation of a page fails while set.
void SetPageAllocationFails(BOOL bFail);
