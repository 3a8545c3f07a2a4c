// What the market-index pages share on the wire and at the keyboard: the
// 28-byte index request, the record bounds of an IndexTrendAnswer, the
// fields a page reads from a pushed index record, the cursor step of the
// index pages and the title row of one index figure.
#pragma once
#include "base/StockEntry.h"
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CKqBase;
class CKqView;
struct TitleValueItem;
struct TrendPoint;

enum
{
    INDEX_REQUEST_SIZE = 28,
    INDEX_ANSWER_OPEN = 16,
    INDEX_ANSWER_HIGH = 20,
    INDEX_ANSWER_LOW = 24,
    INDEX_ANSWER_VOLUME_UNIT = 92,
    INDEX_ANSWER_COUNT = 96,
    INDEX_ANSWER_RECORDS = 100,
};

// The fields of an index's pushed realtime record (0x0A01).
struct IndexPushRecord
{
    int nMinute;
    long lHigh;
    long lLow;
    long lPrice;
    DWORD dwCumVolume;
    long lBuy;
    long lSell;
    long lAdl;
    int nRatio;         // leading ratio (1/10000)
    int nCount1;        // rising and falling members
    int nCount2;
};

// A new 28-byte request (delete[] it): type, serial, requester, the key at
// +8 and again at +20, count 1.
BYTE* NewIndexRequest(WORD wType, BYTE cSerial, const CKqBase* pRequester, const StockKey& key);

// The record size of an index answer type (0x0702 to 0x0706); 0 for others.
int IndexRecordSize(WORD wType);

// The record count of an index answer of nLength bytes, or -1 when the
// answer is too short or claims more records than it holds (dropped whole).
int IndexAnswerCount(const BYTE* pPacket, int nLength, int nRecordSize);

// Submits a page's batch (then frees the packets): with bCompanion the
// view's companion page adds its request, with bMainData the frame's main
// data object adds its own.
void SubmitIndexBatch(CKqView* pView, BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray& stocks,
                      bool bCompanion, bool bMainData);

// One minute i of a full index answer into pPoints and the returned minute
// volume: the volume from the cumulative one (a falling cumulative volume
// counts as 0); the record's price, or without volume and price the
// previous point whole (minute 0: lFirstFallback).
long TakeIndexAnswerMinute(const BYTE* pRecord, int i, TrendPoint* pPoints, double* pdLastCumVolume,
                           long lFirstFallback);

// Reads the index's record from a push: -1 when the record is not in the
// packet or is cut before its volume; fields past the packet's end read 0.
int ReadIndexPush(CKqBase* pFinder, const BYTE* pPacket, int nLength, const StockKey& key, IndexPushRecord* pOut);

// The cursor keys of the pages that show several indexes: Escape hides the
// cursor (-1) and leaves the key unhandled; End, Home, Left and Right move
// it over nCount points of which nFirst.. nFirst + nVisible - 1 are shown,
// Ctrl by a quarter of the shown points. 1 with the target in *pnTarget when
// the key is handled (a target equal to the cursor moves nothing), else 0.
int IndexCursorTarget(UINT nKey, bool bCtrl, int nCursor, int nFirst, int nVisible, int nCount, int* pnTarget);

// The zoom of the index pages: Up steps +1, Down -1, other keys 0; the
// level after a step is 0 from none (-1), and a step out of 0 to 7 leaves
// the level as it is.
int ZoomStepOfKey(int nKey);
int NextZoomLevel(int nLevel, int nStep);

// The title row of one index figure: the name, and with points the last
// value and its change from the previous close in the index's price unit
// (signed: the change's marker points up for a rise, down for a fall),
// coloured rising, flat or falling. Returns the item count (1 or 3).
int MakeIndexTitle(const StockEntry& entry, int nPointCount, long lLastPrice, long lBasePrice,
                   TitleValueItem items[3]);
