// The program's news ticker windows and what they share: the main window
// that gets their messages, the docked parent, the font, the entry images,
// the cursors and the scrolling switches.
#pragma once
#include "fw/afxwin.h"

class CNewsTickerWnd;
struct InfoFavoriteRecord;
class CImageList;

// Paints the caption band of a floating vertical ticker.
typedef void (*TickerCaptionPainter)(CDC* pDC, const CRect& rcBand);

struct NewsTickerShared
{
    CWnd* pMainWnd;             // gets "Compile Data" and "Compile Drag Data"
    CWnd* pDockParent;          // the docked ticker's parent (first creation)
    CWnd* pOwner;               // hidden owner of the floating ticker
    TickerCaptionPainter pfnPainter;
    CFont* pFont;               // null: the device context's font
    CImageList* pImages;        // 16 x 16 entry images
    HCURSOR hArrow;
    HCURSOR hHand;
    BOOL bScrolling;
    BOOL bPaused;
    BOOL bFirstClickSeen;       // second-click mode: the first click came
    CPtrArray tickers;          // CNewsTickerWnd*
};

NewsTickerShared& GetNewsTickerShared();

// Creates a ticker in the bar (or floating, with flag 0x4000), rebuilt and
// laid out; it joins the ticker list and listens to the frames' answers.
CNewsTickerWnd* CreateNewsTicker(CWnd* pDockBar, CWnd* pMainWnd, TickerCaptionPainter pfnPainter);
// Saves the settings, then deletes the window (or every ticker).
void DestroyNewsTickers(CNewsTickerWnd* pTicker);
// The height of "A" in the ticker font plus 8.
int GetTickerLineHeight();
// The notices file InfoData\实时解盘\当前实时公告.fav.
CString GetTickerNoticesPath();
// Opens the notices of the file in the information browser on the record.
void OpenCurrentNotices(const InfoFavoriteRecord* pRecord);
// Stops the scroll timer of every ticker; when nPeriodOrRestart is not 0
// each starts again with the stored period (a stored period of 0 leaves it
// stopped).
void RestartTickerTimers(long nPeriodOrRestart);
// Makes the ticker font again from the settings' LOGFONT; FALSE (and no
// font of its own) when that fails.
BOOL RemakeTickerFont(const LOGFONTA& lf);
