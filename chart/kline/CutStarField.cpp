/*
 * Runs a scatter page on which each share of a classification is a star placed by two chosen data
 * columns. SetClassification lists the members, RequestData asks for their fields, and OnQuoteData
 * passes the answer to BuildStars and later pushes to TakeQuotePush. Both compute stars through
 * ComputeStar and finish with SortStars, which orders them by X and rebuilds the key index. The
 * star array, the member list and that index belong together: the member count limits the visible
 * stars, and the index holds array positions. Mouse and keys move a tracked point whose values
 * show in axis tips.
 */
#include "chart/kline/CutStarField.h"
#include "base/IniFile.h"
#include "base/CommEventRecord.h"
#include "base/MaskedRecord.h"
#include "base/PublicData.h"
#include "base/RealTimeRecord.h"
#include "base/StockEntry.h"
#include "chart/kline/DrawTStarField.h"
#include "chart/objects/KqFigureGroup.h"
#include "chart/painter/FigurePainter.h"
#include "chart/objects/DrawCursorLabel.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/side/CutRMainManager.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/TipPrompt.h"
#include <algorithm>
#include <new>
#include <string.h>

IMPLEMENT_DYNCREATE(CCutStarField, CCutBase)

namespace {

// Profile sections by axis: index 0 is X and 1 is Y, here and wherever an axis number is passed.
const char* const s_apszSections[2] = {"星空图X", "星空图Y"};
// A menu command's id is also the decimal name of its profile key, so the first command of an axis
// names its first entry.
const int s_anFirstKey[2] = {STAR_COMMAND_X_FIRST, STAR_COMMAND_Y_FIRST};
// Column numbers for the ten entries of each axis. ColumnName loads a column's caption from the
// string resource of the same number.
const int s_anDefaults[2][10] = {
    {11151, 11172, 11174, 11173, 11181, 11182, 11182, 11190, 11192, 11199},
    {10055, 10056, 10050, 10057, 10051, 10052, 10067, 10070, 10071, 10072},
};
// Layout of a pushed packet: a 16-bit count at 16 and entries from 20 on, each a key, this 24-byte
// head and a body whose size depends on the market.
const int PUSH_ENTRY_HEAD = 24;
const int PUSH_COUNT_AT = 16;
const int PUSH_RECORDS_AT = 20;
// The bit above the low word tells the figure that the button message is a double click.
const int STAR_DOUBLE_CLICK = MK_LBUTTON | 0x10000;

int ProfileInt(LPCSTR lpszSection, LPCSTR lpszKey, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? (int)pApp->GetProfileInt(lpszSection, lpszKey, nDefault) : nDefault;
}

void WriteProfile(LPCSTR lpszSection, LPCSTR lpszKey, int nValue)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(lpszSection, lpszKey, nValue);
}

// 0 stands for a missing entry, and callers skip it.
int KeyValue(int nAxis, int nKey)
{
    char szKey[16];
    wsprintfA(szKey, "%d", nKey);
    return ProfileInt(s_apszSections[nAxis], szKey, 0);
}

// The number of keys of a section of the application profile.
int CountSectionKeys(LPCSTR lpszSection)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pszProfileName == NULL)
        return 0;
    // The keys are counted in the profile file itself, so "Current" counts like a numbered entry.
    CStringArray keys;
    ReadIniSectionKeys(lpszSection, keys, pApp->m_pszProfileName);
    return (int)keys.GetSize();
}

bool SameKey(const StockKey& a, const StockKey& b)
{
    // Compares every byte of the key, so unused bytes must agree too.
    return memcmp(&a, &b, sizeof(StockKey)) == 0;
}

// Whether the record of a key fills a star: shares of Shanghai and
// Shenzhen, not the exchange indexes.
bool FillsStar(const StockKey& key)
{
    return MarketClassOf(key.wMarketType) == MARKET_CLASS_SHSZ && !IsExchangeIndex(key.wMarketType);
}

} // namespace

CCutBase* CreateStarFieldPage(const PageCreation& creation)
{
    return new CCutStarField(creation);
}

// Used by dynamic creation. No figure is made on this path, which is why the other methods test
// m_pFigure for null.
CCutStarField::CCutStarField() : m_pStars(NULL), m_nStars(0), m_pFigure(NULL), m_pTracked(NULL)
{
    Init();
}

CCutStarField::CCutStarField(const PageCreation& creation)
    : CCutBase(NULL, 0, creation.pHost, 0), m_pStars(NULL), m_nStars(0), m_pFigure(NULL), m_pTracked(NULL)
{
    AddStyle(creation.nStyle != 0 ? (DWORD)creation.nStyle : 0x3000);
    SetStock(creation.pEntry);
    Init();
    // Comes last: the figure takes over the page's rectangle and view, which the base constructor
    // has set up.
    CreateFigure();
}

CCutStarField::~CCutStarField()
{
    // RemoveAll leaves the star array alone, so it is freed separately, after the figures are off
    // the view.
    RemoveAll();
    FreeStars();
}

void CCutStarField::Init()
{
    // -1 means that no point has been tracked yet; OnPageKey then starts from the centre.
    m_ptCursor.x = m_ptCursor.y = -1;
    m_wXColumn = (WORD)ProfileInt(s_apszSections[0], "Current", STAR_DEFAULT_X);
    m_wYColumn = (WORD)ProfileInt(s_apszSections[1], "Current", STAR_DEFAULT_Y);
    // A section with fewer than two keys holds at most "Current" or a single entry, so the ten
    // defaults are written. With two or more keys the user's list is kept, even if it is shorter
    // than ten.
    for (int nAxis = 0; nAxis < 2; nAxis++)
        if (CountSectionKeys(s_apszSections[nAxis]) < 2)
            for (int i = 0; i < 10; i++)
            {
                char szKey[16];
                wsprintfA(szKey, "%d", s_anFirstKey[nAxis] + i);
                WriteProfile(s_apszSections[nAxis], szKey, s_anDefaults[nAxis][i]);
            }
    SetName("[星空图]");
    m_classification = StockInfoRecord();
    m_tip = StarTipRecord();
    m_members.RemoveAll();
}

void CCutStarField::CreateFigure()
{
    m_pFigure = new CDrawTStarField(m_rect, 0, 4);
    if (CFigurePainter* pPainter = m_pFigure->GetPainter())
    {
        pPainter->RemoveFlags(0x40000);
        pPainter->AddFlags(0x30190);
        // The painter gets the addresses of the page's own lists, so it sees later changes to them
        // and must not outlive the page.
        pPainter->SetPageLists(&m_figures, &m_figureGroups);
    }
    m_pFigure->SetView(m_pView);
    m_pFigure->SetParent(this);
    AddFigure(m_pFigure);
    AddFigureToView(m_pFigure);
    m_pTracked = m_pFigure;
    // The group that holds the star figure, with the figure's rectangle.
    CRect rect;
    m_pFigure->GetRect(&rect);
    CKqFigureGroup* pGroup = new CKqFigureGroup(&rect, m_pView, this);
    pGroup->AddMember(m_pFigure->GetId(), FALSE);
    // The group stands in two lists but is deleted through m_figureGroups alone, in
    // FreeFigureGroups.
    m_figureGroups.Add(pGroup);
    m_children.Add(pGroup);
}

CKqFigureGroup* CCutStarField::GetFigureGroup(int i) const
{
    return i >= 0 && i < m_figureGroups.GetSize() ? static_cast<CKqFigureGroup*>(m_figureGroups[i]) : NULL;
}

// Leaves dangling pointers to the groups in m_children, so the caller must empty that list next,
// as RemoveAll does through the base.
void CCutStarField::FreeFigureGroups()
{
    for (INT_PTR i = 0; i < m_figureGroups.GetSize(); i++)
        delete static_cast<CKqFigureGroup*>(m_figureGroups[i]);
    m_figureGroups.RemoveAll();
}

void CCutStarField::RemoveAll()
{
    if (m_pView != NULL)
        for (INT_PTR i = 0; i < m_figures.GetSize(); i++)
            m_pView->RemoveFigure(static_cast<CKqBase*>(m_figures[i]));
    // Both are second pointers to a figure kept in m_figures, so they are dropped before the base
    // clears the page.
    m_pFigure = NULL;
    m_pTracked = NULL;
    // The groups first: the base empties the child list they are in.
    FreeFigureGroups();
    CCutBase::RemoveAll();
}

void CCutStarField::FreeStars()
{
    // The index holds positions in the array and must go with it. The member list stays.
    m_keyIndex.clear();
    delete[] m_pStars;
    m_pStars = NULL;
    m_nStars = 0;
}

LPCSTR CCutStarField::SectionOf(int nAxis)
{
    return s_apszSections[nAxis == 0 ? 0 : 1];
}

// Empty for 0, for negative numbers and for a number without a string resource; the menu leaves
// such entries out.
CString CCutStarField::ColumnName(int nColumn)
{
    CString str;
    if (nColumn > 0 && !str.LoadString((UINT)nColumn))
        str.Empty();
    return str;
}

StarRecord* CCutStarField::GetStars(int* pnCount) const
{
    // The smaller count wins because BuildStars allocates one star per listed member but may fill
    // fewer. With 10 members listed and 7 usable records, m_members shrinks to 7 and the 3
    // unfilled stars at the end stay out of sight. The pointer is good only until the stars are
    // next built or freed, and SortStars moves the records under it.
    if (pnCount != NULL)
        *pnCount = m_pStars != NULL ? (int)std::min<INT_PTR>(m_nStars, m_members.GetSize()) : 0;
    return m_pStars;
}

// Changes the columns alone: nothing is saved to the profile, and existing stars keep values of
// the old columns until they are computed again.
void CCutStarField::SetColumns(int nX, int nY)
{
    m_wXColumn = (WORD)nX;
    m_wYColumn = (WORD)nY;
}

int CCutStarField::SetRect(const RECT* pRect, CKqView* pNotifyTarget)
{
    // A null rectangle goes to the base only; the figure and its group keep theirs.
    const int nResult = CCutBase::SetRect(pRect, pNotifyTarget);
    if (pRect != NULL && m_pFigure != NULL)
        m_pFigure->SetRect(pRect, NULL);
    // The group keeps the rectangle of the figure it holds.
    if (pRect != NULL)
        for (INT_PTR i = 0; i < m_figureGroups.GetSize(); i++)
            static_cast<CKqFigureGroup*>(m_figureGroups[i])->m_rect = *pRect;
    return nResult;
}

void CCutStarField::NotifyOwner()
{
    if (m_pView == NULL)
        return;
    // Marks the whole page for repainting, since a change of data can move stars anywhere on it.
    m_rectRepaint = m_rect;
    m_pView->OnObjectChanged(this);
}

// ---- classification and members ----

void CCutStarField::ListMembers()
{
    // Emptied first, so without a main object the list stays empty instead of keeping the previous
    // classification's members.
    m_members.RemoveAll();
    CPimMain* pMain = GetPimMain(m_pView);
    if (pMain == NULL)
        return;
    int nCount = 0;
    pMain->GetSelectionStocks(&m_classification, &nCount, &m_members, NULL);
}

// Switches the page to a classification, or to the view's current one for null. The old stars go
// at once and no request is sent, so the caller follows up with RequestData, as OnPageCommand
// does.
void CCutStarField::SetClassification(const StockInfoRecord* pRecord)
{
    if (m_pView == NULL)
        return;
    if (pRecord == NULL)
        pRecord = m_pView->GetStockInfo();
    if (pRecord == NULL)
        return;
    // Copied because the pointer may lead to the view's own record, and SelectStar below reports a
    // new security to that view.
    const StockInfoRecord record = *pRecord;
    FreeStars();
    m_classification = record;
    ListMembers();
    for (INT_PTR i = 0; i < m_members.GetSize(); i++)
        if (SameKey(GetMember((int)i)->m_key, record.key))
        {
            // The stars are already gone here, so this sets the page's security without flagging a
            // star.
            SelectStar(GetMember((int)i));
            break;
        }
    CString strTitle;
    // Kinds 0x200 and 0x300 carry their own name; the others take the name of their market type.
    const long lKind = record.lKindWord & 0xF00;
    if (lKind == 0x200 || lKind == 0x300)
        strTitle = record.GetName();
    else if (CPublicData* pData = GetDisplaySettings())
    {
        strTitle = pData->GetMarketTypeName(&record);
        // The "all" groups' own names already begin with the word.
        if ((record.key.wMarketType & 0x40) && strTitle.Find("所有") != 0)
            strTitle = "所有" + strTitle;
    }
    if (m_pFigure != NULL)
        m_pFigure->SetFigureName(strTitle);
    NotifyOwner();
}

// ---- requests and answers ----

BYTE* CCutStarField::MakeStarRequest(BYTE cIndex, int* pnLength)
{
    *pnLength = 0;
    DWORD dwMask1 = 0;
    long lMask2 = 0;
    // When no request flags come back, the stars are computed at once from the members' own
    // entries. The null return then tells RequestData that there is nothing to send.
    if (!CPublicData::GetFieldRequestFlags(&dwMask1, &lMask2, (int)m_wXColumn, (int)m_wYColumn, 0))
    {
        BuildStars(NULL, 0, 0, 0);
        return NULL;
    }
    // Bit 3 always asks for the price as well: ComputeStar reads it from field 3 to class the
    // star, whichever columns are chosen.
    dwMask1 |= 0x8;
    const long lKind = m_classification.lKindWord & 0xF00;
    int nLength;
    WORD wSelection, wKind, wCount = 0;
    if (lKind == 0x300)
    {
        if (m_members.GetSize() == 0)
            return NULL;
        // The request names at most 4000 members. Those beyond get no record, and BuildStars then
        // leaves them out of m_members.
        wCount = (WORD)std::min<INT_PTR>(m_members.GetSize(), 4000);
        nLength = (int)wCount * (int)sizeof(StockKey) + STAR_LIST_EXTRA;
        wSelection = 1;
        wKind = 0x0800;
    }
    else if (lKind == 0x200)
    {
        nLength = STAR_BLOCK_LENGTH;
        wSelection = 56;
        wKind = 0x0400;
        wCount = 44;
    }
    else
    {
        nLength = STAR_MARKET_LENGTH;
        wSelection = 3;
        const WORD wType = m_classification.key.wMarketType;
        // A group type, marked by 0x40, is sent as 0x1300 plus its low byte without that bit: 0x41
        // becomes 0x1301. A plain market type goes out unchanged.
        wKind = (wType & 0x40) ? (WORD)(0x1300 | ((wType & 0xFF) & ~0x40)) : wType;
    }
    BYTE* pPacket = new BYTE[nLength];
    // Fields that are not written below, such as the security's key when the page has none, go out
    // as zero.
    memset(pPacket, 0, nLength);
    const WORD wType = STAR_FIELD_REQUEST;
    memcpy(pPacket, &wType, 2);
    pPacket[2] = cIndex;
    const long lRequester = RequesterFieldOf(this);
    memcpy(pPacket + 4, &lRequester, 4);
    if (m_pStock != NULL)
        memcpy(pPacket + 8, &m_pStock->m_key, sizeof(StockKey));
    // From here the head holds the selection at 16, the two field masks at 20 and 24, the kind at
    // 28 and the count at 30. The selected keys or name follow the head.
    memcpy(pPacket + 16, &wSelection, 2);
    memcpy(pPacket + 20, &dwMask1, 4);
    memcpy(pPacket + 24, &lMask2, 4);
    memcpy(pPacket + 28, &wKind, 2);
    memcpy(pPacket + 30, &wCount, 2);
    if (lKind == 0x300)
        for (int i = 0; i < (int)wCount; i++)
            memcpy(pPacket + STAR_REQUEST_HEAD + i * sizeof(StockKey), &GetMember(i)->m_key, sizeof(StockKey));
    else if (lKind == 0x200)
    {
        // int32 0, then the block name (32 bytes, cut).
        memcpy(pPacket + STAR_REQUEST_HEAD + 4, m_classification.szName, sizeof(m_classification.szName));
    }
    else
        memcpy(pPacket + STAR_REQUEST_HEAD, &m_classification.key, sizeof(StockKey));
    *pnLength = nLength;
    // The caller owns the buffer and frees it with delete[].
    return pPacket;
}

void CCutStarField::RequestData()
{
    if (m_pView == NULL)
        return;
    // A new index is drawn for each request, so that OnQuoteData can tell an answer to the last
    // one from a late answer.
    const BYTE cIndex = AdvanceRequestIndex(1);
    int nLength = 0;
    BYTE* pPacket = MakeStarRequest(cIndex, &nLength);
    if (pPacket == NULL)
        return;
    // The three lists run in parallel: packet, length and security of one request.
    CPtrArray packets, stocks;
    CDWordArray lengths;
    packets.Add(pPacket);
    lengths.Add((DWORD)nLength);
    stocks.Add(m_pStock);
    SubmitRequests(cIndex, &packets, &lengths, &stocks, 2);
    // The buffers still belong to this method after the submission.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
}

// Sorts complete packets by the type in their first two bytes. Quote pushes are taken without
// asking who requested them, while a field answer must belong to this page and to its last
// request.
void CCutStarField::OnQuoteData(CommEventRecord* pEvent, CKqView* pHost)
{
    CCutBase::OnQuoteData(pEvent, pHost);
    if (pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA || pEvent->lValue != COMM_DATA_COMPLETE ||
        pEvent->pPacket == NULL || pEvent->lReceived < (long)sizeof(PacketHead))
        return;
    const BYTE* pPacket = pEvent->pPacket;
    WORD wType = 0;
    memcpy(&wType, pPacket, sizeof(wType));
    if (wType == 0x0A01)
    {
        // Repaints only when a pushed record matched a star.
        if (TakeQuotePush(pPacket, (int)pEvent->lReceived) > 0)
            NotifyOwner();
    }
    else if (wType == STAR_FIELD_REQUEST && IsMyRequest(pPacket) && IsAnswerOfLastRequest(pPacket))
        TakeFieldAnswer(pPacket, (int)pEvent->lReceived);
}

BOOL CCutStarField::TakeFieldAnswer(const BYTE* pPacket, int nLength)
{
    // The masks and the length are read from the fixed head, so a shorter packet is refused before
    // any of it is read.
    if (pPacket == NULL || nLength < STAR_ANSWER_RECORDS)
        return FALSE;
    DWORD dwMask1 = 0, dwMask2 = 0;
    long lBytes = 0;
    memcpy(&dwMask1, pPacket + 16, 4);
    memcpy(&dwMask2, pPacket + 20, 4);
    memcpy(&lBytes, pPacket + 24, 4);
    if (lBytes < 0)
        return FALSE;
    // The walk stays inside the stated length and inside the packet.
    const long lHave = (long)nLength - STAR_ANSWER_RECORDS;
    if (lBytes > lHave)
        lBytes = lHave;
    // Listed afresh because an earlier BuildStars cut m_members down to the shares it could fill.
    // Without this, the member count would cap the new answer at that smaller number.
    ListMembers();
    BuildStars(pPacket + STAR_ANSWER_RECORDS, lBytes, dwMask1, dwMask2);
    return TRUE;
}

// Fills the class and both values but leaves wFlags alone, so a selected star stays selected when
// a push updates it.
void CCutStarField::ComputeStar(StarRecord& star, const DWORD* pValues, const DWORD* pTrade, StockEntry* pStock)
{
    // Without values there is no price to compare, and the star counts as rising.
    star.cClass = STAR_CLASS_RISING;
    if (pValues != NULL && pStock != NULL)
    {
        const long lPrice = (long)pValues[3];
        // With a reference price of 1000, a price of 1010 is rising, 1000 unchanged and 990
        // falling.
        star.cClass = lPrice > pStock->m_lRefPrice ? STAR_CLASS_RISING
                    : lPrice == pStock->m_lRefPrice ? STAR_CLASS_UNCHANGED : STAR_CLASS_FALLING;
    }
    const long lUnit = pStock != NULL ? GetPriceUnit(&pStock->m_key) : 0;
    const int nDecimals = pStock != NULL ? GetPriceDecimals(&pStock->m_key) : 2;
    star.x.value = CPublicData::GetStockFieldValue(pValues, pTrade, pStock, lUnit, nDecimals, m_wXColumn);
    star.y.value = CPublicData::GetStockFieldValue(pValues, pTrade, pStock, lUnit, nDecimals, m_wYColumn);
    star.pStock = pStock;
}

// Replaces all stars, from answer records or, when pRecords is null, from the members' entries
// alone. ListMembers must have run before, because the member count sizes the array.
void CCutStarField::BuildStars(const BYTE* pRecords, long lLength, DWORD dwMask1, DWORD dwMask2)
{
    const int nMembers = (int)m_members.GetSize();
    if (nMembers == 0)
        return;
    // Allocated before the old array is freed, so a failed allocation leaves the old stars in
    // place.
    StarRecord* pStars = new (std::nothrow) StarRecord[nMembers];
    if (pStars == NULL)
        return;
    FreeStars();
    m_pStars = pStars;
    m_nStars = nMembers;
    if (pRecords != NULL)
    {
        // Each record of a share fills the next star; the others give no
        // star, so that the stars and the members stay one to one.
        m_members.RemoveAll();
        const BYTE* p = pRecords;
        const BYTE* pEnd = pRecords + (lLength > 0 ? lLength : 0);
        int nFilled = 0;
        // The second condition keeps an answer with more records than members from writing past
        // the array.
        while (p < pEnd && nFilled < nMembers)
        {
            DWORD values1[MASKED_FIELDS_FIRST] = {};
            DWORD values2[MASKED_FIELDS_SECOND] = {};
            StockKey key;
            const BYTE* pNext = UnpackMaskedFields(p, pEnd, dwMask1, dwMask2, values1, values2, (BYTE*)&key);
            // No next record, or one that does not move forward, ends the walk; the latter would
            // otherwise loop forever.
            if (pNext == NULL || pNext == p)
                break;
            // Moved on before the filters below, so that a skipped record is really passed over.
            p = pNext;
            if (!FillsStar(key))
                continue;
            StockEntry* pEntry = FindStockByKeyOrCurrent(&key, 0);
            // The lookup's result is checked against the key, so a record never gets the star of a
            // different security.
            if (pEntry == NULL || pEntry->IsBlank() || !SameKey(pEntry->m_key, key))
                continue;
            // The star and its member are added together, so the list's size equals the number of
            // filled stars.
            ComputeStar(m_pStars[nFilled++], values1, values2, pEntry);
            m_members.Add(pEntry);
        }
    }
    else
        for (int i = 0; i < nMembers; i++)
            ComputeStar(m_pStars[i], NULL, NULL, GetMember(i));
    int nCount = 0;
    GetStars(&nCount);
    StarRecord* pOwn = NULL;
    for (int i = 0; m_pStock != NULL && i < nCount; i++)
        if (m_pStars[i].pStock != NULL && SameKey(m_pStars[i].pStock->m_key, m_pStock->m_key))
        {
            pOwn = &m_pStars[i];
            break;
        }
    // When the page's security has no star, the first one in record order is selected, since
    // sorting comes later.
    if (pOwn == NULL && nCount > 0)
        pOwn = &m_pStars[0];
    // Must come before the sort: pOwn points into the array, and sorting would leave it at another
    // record. The selected flag moves along with its record.
    if (pOwn != NULL)
        SelectStar(pOwn->pStock, pOwn);
    SortStars();
    NotifyOwner();
}

// Restores the two rules the lookups need: stars in ascending X, and an index from key to present
// position. It must run after any change of an X value or of the array.
void CCutStarField::SortStars()
{
    int nCount = 0;
    StarRecord* pStars = GetStars(&nCount);
    m_keyIndex.clear();
    if (pStars == NULL)
        return;
    // Stable, so stars with equal X keep their order from one update to the next.
    std::stable_sort(pStars, pStars + nCount,
                     [](const StarRecord& a, const StarRecord& b) { return a.x.value < b.x.value; });
    m_keyIndex.reserve(nCount);
    for (int i = 0; i < nCount; i++)
        if (pStars[i].pStock != NULL)
        {
            unsigned long long ull = 0;
            // The first eight bytes of the key serve as one number. Its order means nothing beyond
            // making the binary search possible.
            memcpy(&ull, &pStars[i].pStock->m_key, sizeof(ull));
            m_keyIndex.push_back(std::make_pair(ull, i));
        }
    std::sort(m_keyIndex.begin(), m_keyIndex.end());
}

int CCutStarField::FindStarOfKey(const StockKey& key) const
{
    unsigned long long ull = 0;
    memcpy(&ull, &key, sizeof(ull));
    // Positions start at 0, so a pair with -1 sorts before each entry of the same key. For an
    // entry (K, 3), searching (K, -1) lands exactly on it.
    auto it = std::lower_bound(m_keyIndex.begin(), m_keyIndex.end(), std::make_pair(ull, -1));
    return it != m_keyIndex.end() && it->first == ull ? it->second : -1;
}

// Updates the stars named in a quote push and returns how many entries were applied; a share
// listed twice counts twice.
int CCutStarField::TakeQuotePush(const BYTE* pPacket, int nLength)
{
    int nStars = 0;
    StarRecord* pStars = GetStars(&nStars);
    if (pStars == NULL || nLength < PUSH_RECORDS_AT)
        return 0;
    // The count is signed, so a negative one makes the loop end at once.
    short nCount = 0;
    memcpy(&nCount, pPacket + PUSH_COUNT_AT, 2);
    int nChanged = 0;
    long long llAt = PUSH_RECORDS_AT;
    for (int r = 0; r < nCount; r++)
    {
        if (llAt + (long long)sizeof(StockKey) + PUSH_ENTRY_HEAD > nLength)
            break;
        StockKey key;
        memcpy(&key, pPacket + llAt, sizeof(key));
        // The body's size comes from the record's market.
        const int nBody = GetRealTimeBodySize(key.wMarketType);
        // Without a body size the start of the next entry is unknown, so the rest of the packet is
        // given up, as it is when the entry runs past the end.
        if (nBody <= 0 || llAt + (long long)sizeof(StockKey) + PUSH_ENTRY_HEAD + nBody > nLength)
            break;
        const BYTE* pHead = pPacket + llAt + sizeof(StockKey);
        const BYTE* pBody = pHead + PUSH_ENTRY_HEAD;
        // Advanced before the lookup, so entries without a star are stepped over correctly.
        llAt += (long long)sizeof(StockKey) + PUSH_ENTRY_HEAD + nBody;
        const int i = FindStarOfKey(key);
        if (i < 0 || i >= nStars)
            continue;
        // Fields that a short body does not carry stay zero.
        DWORD values1[MASKED_FIELDS_FIRST] = {};
        DWORD values2[MASKED_FIELDS_SECOND] = {};
        memcpy(values1, pBody, std::min<size_t>(sizeof(values1), (size_t)nBody));
        WORD wPoint = 0;
        memcpy(&wPoint, pHead, 2);
        // The second set comes from the entry head: a 16-bit word at 0, then 32-bit values from 4
        // on. A 24-byte head has room for five of those.
        values2[0] = wPoint;
        memcpy(&values2[1], pHead + 4, 4 * (MASKED_FIELDS_SECOND - 1));
        // An X value may now be out of order, but positions hold until the loop ends, because
        // sorting waits until every entry is applied.
        ComputeStar(pStars[i], values1, values2, pStars[i].pStock);
        nChanged++;
    }
    // A pushed value may move a star along X: the stars stay sorted.
    if (nChanged > 0)
        SortStars();
    return nChanged;
}

// ---- selection ----

void CCutStarField::SelectStar(StockEntry* pEntry, StarRecord* pStar)
{
    if (pEntry == NULL)
        return;
    int nCount = 0;
    StarRecord* pStars = GetStars(&nCount);
    // A caller that already holds the star passes it and saves the search. It must point into the
    // present array.
    if (pStar == NULL)
        for (int i = 0; pStars != NULL && i < nCount; i++)
            if (pStars[i].pStock != NULL && SameKey(pStars[i].pStock->m_key, pEntry->m_key))
            {
                pStar = &pStars[i];
                break;
            }
    if (m_pView == NULL)
        return;
    if (pStar != NULL)
    {
        // Clearing every flag first keeps a single star selected. For a security without a star,
        // the earlier flag stays.
        for (int i = 0; i < nCount; i++)
            pStars[i].wFlags &= ~STAR_FLAG_SELECTED;
        pStar->wFlags |= STAR_FLAG_SELECTED;
    }
    SetStock(pEntry);
    if (m_pFigure != NULL)
    {
        const int nDecimals = GetPriceDecimals(&pEntry->m_key);
        // A negative number of decimals falls back to 2.
        m_pFigure->SetDecimals(nDecimals >= 0 ? nDecimals : 2);
    }
    // The view is told after SetStock, so the page already holds the new security if the view asks
    // for it.
    m_pView->OnPageStockChanged(pEntry);
    if (GetPimMain(m_pView) != NULL)
        RequestSidePanel(pEntry);
    NotifyOwner();
}

void CCutStarField::RequestSidePanel(StockEntry* pEntry)
{
    // The right pane beside the page shows the picked security: its quote
    // requests go out in a batch of their own.
    const BYTE cIndex = AdvanceRequestIndex(1);
    CPtrArray packets, stocks;
    CDWordArray lengths;
    CCutRMainManager::AddCompanionRequests(m_pView, cIndex, packets, lengths, &stocks);
    // The view may have no companion pane to fill; then nothing is sent, though the index has
    // moved on.
    if (packets.GetSize() == 0)
        return;
    stocks.Add(pEntry);
    SubmitRequests(cIndex, &packets, &lengths, &stocks, 1);
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
}

int CCutStarField::ChangeStock(StockEntry* pEntry)
{
    if (pEntry == NULL)
        return 0;
    SelectStar(pEntry);
    // Reports success even when the security has no star, since the page's security has changed
    // all the same.
    return 1;
}

int CCutStarField::OnDoubleClick(POINT point)
{
    return m_pFigure != NULL ? m_pFigure->OnMouseButton(STAR_DOUBLE_CLICK, point.x, point.y, 0) : 0;
}

// ---- commands and menus ----

int CCutStarField::OnPageCommand(UINT nId)
{
    if (nId == STAR_COMMAND_PRICE_FIELD || nId == STAR_COMMAND_CHANGE_FIELD)
    {
        // Both preset commands put X on its default and differ only in Y. The choice is saved as
        // "Current", which Init reads for the next page.
        m_wXColumn = STAR_DEFAULT_X;
        m_wYColumn = nId == STAR_COMMAND_PRICE_FIELD ? STAR_DEFAULT_Y : STAR_COLUMN_CHANGE;
        WriteProfile(s_apszSections[0], "Current", m_wXColumn);
        WriteProfile(s_apszSections[1], "Current", m_wYColumn);
    }
    else if ((nId >= STAR_COMMAND_X_FIRST && nId <= STAR_COMMAND_X_LAST) ||
             (nId >= STAR_COMMAND_Y_FIRST && nId <= STAR_COMMAND_Y_LAST))
    {
        // Relies on the Y commands being numbered above the X commands.
        const int nAxis = nId >= STAR_COMMAND_Y_FIRST ? 1 : 0;
        const int nValue = KeyValue(nAxis, (int)nId);
        // An empty entry leaves the column as it was; the page is still loaded again below.
        if (nValue != 0)
        {
            (nAxis == 0 ? m_wXColumn : m_wYColumn) = (WORD)nValue;
            WriteProfile(s_apszSections[nAxis], "Current", nValue);
        }
    }
    else
        return CCutBase::OnPageCommand(nId);
    // Comes before the request, which for a list of securities is made from the members gathered
    // here.
    SetClassification(NULL);
    RequestData();
    return 1;
}

int CCutStarField::IsPageCommandEnabled(UINT nId)
{
    if (nId == STAR_COMMAND_PRICE_FIELD || nId == STAR_COMMAND_CHANGE_FIELD)
        return 1;
    if ((nId >= STAR_COMMAND_X_FIRST && nId <= STAR_COMMAND_X_LAST) ||
        (nId >= STAR_COMMAND_Y_FIRST && nId <= STAR_COMMAND_Y_LAST))
        return 1;
    return CCutBase::IsPageCommandEnabled(nId);
}

int CCutStarField::IsPageCommandChecked(UINT nId)
{
    if (nId == STAR_COMMAND_PRICE_FIELD)
        return m_wXColumn == STAR_DEFAULT_X && m_wYColumn == STAR_DEFAULT_Y;
    if (nId == STAR_COMMAND_CHANGE_FIELD)
        return m_wXColumn == STAR_DEFAULT_X && m_wYColumn == STAR_COLUMN_CHANGE;
    for (int nAxis = 0; nAxis < 2; nAxis++)
    {
        const int nFirst = s_anFirstKey[nAxis];
        if ((int)nId < nFirst || (int)nId >= nFirst + 20)
            continue;
        // The first entry of the current column only.
        const WORD wColumn = nAxis == 0 ? m_wXColumn : m_wYColumn;
        // Two entries may hold the same column. In the X defaults entries 5 and 6 are both 11182,
        // so with that column current the first +5 is checked and the first +6 is not.
        for (int k = nFirst; k < nFirst + 20; k++)
            if (KeyValue(nAxis, k) == (int)wColumn)
                return k == (int)nId;
        return 0;
    }
    return 0;
}

int CCutStarField::GetPopupMenuId(int x, int y)
{
    if (m_pFigure == NULL)
        return -1;
    POINT pt = {x, y};
    // The menu belongs to the drawing area only; the margins give -1.
    return ::PtInRect(&m_pFigure->GetArea(), pt) ? STAR_MENU : -1;
}

void CCutStarField::CheckMenuItems(CMenu* pMenu)
{
    if (pMenu == NULL)
        return;
    // The placeholder "X可选" / "Y可选" becomes the named entries of the
    // profile, ten to a menu column.
    for (int nAxis = 0; nAxis < 2; nAxis++)
    {
        // The placeholder's id is also the id of the axis's first entry, so this needs a freshly
        // loaded menu: one already filled would get its other entries a second time.
        const UINT nPlaceholder = (UINT)s_anFirstKey[nAxis];
        CMenu* pOwner = NULL;
        int nPosition = -1;
        // Looks through the direct submenus only and stops at the first one that holds the
        // placeholder.
        for (int i = 0; i < (int)pMenu->GetMenuItemCount() && pOwner == NULL; i++)
        {
            CMenu* pSub = pMenu->GetSubMenu(i);
            for (int j = 0; pSub != NULL && j < (int)pSub->GetMenuItemCount(); j++)
                if (pSub->GetMenuItemID(j) == nPlaceholder)
                {
                    pOwner = pSub;
                    nPosition = j;
                    break;
                }
        }
        if (pOwner == NULL)
            continue;
        pOwner->DeleteMenu(nPosition, MF_BYPOSITION);
        int nAdded = 0;
        for (int k = 0; k < 20; k++)
        {
            const int nValue = KeyValue(nAxis, s_anFirstKey[nAxis] + k);
            const CString strName = ColumnName(nValue);
            if (nValue == 0 || strName.IsEmpty())
                continue;
            // The column break follows the entries really added, not the key number: the eleventh
            // added entry starts the second column even if empty keys were skipped.
            UINT nFlags = MF_STRING | (nAdded > 0 && nAdded % 10 == 0 ? MF_MENUBREAK : 0);
            if (IsPageCommandChecked((UINT)(s_anFirstKey[nAxis] + k)))
                nFlags |= MF_CHECKED;
            // Inserting at the placeholder's place plus the number added keeps the profile's order
            // and leaves later items below.
            pOwner->InsertMenu(nPosition + nAdded, MF_BYPOSITION | nFlags, (UINT_PTR)(s_anFirstKey[nAxis] + k), strName);
            nAdded++;
        }
    }
    pMenu->CheckMenuItem(STAR_COMMAND_PRICE_FIELD,
                         MF_BYCOMMAND | (IsPageCommandChecked(STAR_COMMAND_PRICE_FIELD) ? MF_CHECKED : MF_UNCHECKED));
    pMenu->CheckMenuItem(STAR_COMMAND_CHANGE_FIELD,
                         MF_BYCOMMAND | (IsPageCommandChecked(STAR_COMMAND_CHANGE_FIELD) ? MF_CHECKED : MF_UNCHECKED));
}

// ---- mouse, keys and the cross-hair ----

void CCutStarField::TrackPoint(POINT point)
{
    // Stored before anything else, so keys continue from the last tracked point, whether the mouse
    // or a key set it.
    m_ptCursor = point;
    if (m_pFigure == NULL)
        return;
    m_pTracked = m_pFigure;
    m_pFigure->GetDataWindowText(&m_tip, point);
    if (m_tip.strTitle.IsEmpty())
        m_tip.strTitle = "星空图";
    NotifyOwner();
    // The axis tips carry the values at the point while it lies on stars.
    if (m_pView != NULL && (m_pAuxFirst == NULL || m_pAuxSecond == NULL))
    {
        m_cAuxFlag = 1;
        // The axis tips are made at the first tracked point that finds them missing.
        CreateAuxFigures(m_pView);
    }
    CDrawCursorLabel* pXTip = GetXTip();
    CDrawCursorLabel* pYTip = GetYTip();
    const bool bStars = !m_tip.strStars.IsEmpty();
    if (pXTip != NULL)
        pXTip->SetText(bStars ? (LPCSTR)m_tip.strX : "");
    if (pYTip != NULL)
        pYTip->SetText(bStars ? (LPCSTR)m_tip.strY : "");
    PlaceAxisTips(point);
    if (m_pView != NULL && !m_tip.strStars.IsEmpty())
    {
        // The prompt lives on the stack and is passed by address, so it is valid only during the
        // call.
        TipPrompt prompt;
        prompt.nFlags = TIP_PROMPT_FLAGS;
        prompt.strKey = m_tip.strTitle;
        prompt.strText = m_tip.strStars;
        m_pView->OnPageCommand(STAR_NOTIFY_TIP, (LPARAM)&prompt);
    }
}

void CCutStarField::PlaceAxisTips(POINT point)
{
    CDrawCursorLabel* pXTip = GetXTip();
    CDrawCursorLabel* pYTip = GetYTip();
    if (m_pView == NULL || m_pFigure == NULL || pXTip == NULL || pYTip == NULL)
        return;
    // The figure's margins: the X band under the drawing area, the Y band
    // left of it.
    const CRect area = m_pFigure->GetArea();
    CRect whole;
    m_pFigure->GetRect(&whole);
    const CRect xBand(area.left, area.bottom, whole.right, whole.bottom);
    const CRect yBand(whole.left, area.top, area.left, area.bottom);
    CRect xTip(point.x, xBand.top, point.x + STAR_AXIS_TIP_SIZE, xBand.bottom);
    // Near the right edge the tip flips to the left of the point. Were the size 80 and the edge at
    // 600, a point at 550 would get a tip from 470 to 550, aligned right.
    if (point.x > whole.right - STAR_AXIS_TIP_SIZE)
    {
        xTip.OffsetRect(-STAR_AXIS_TIP_SIZE, 0);
        pXTip->AddStyle(LABEL_STYLE_RIGHT);
    }
    else
    {
        // A point left of the band has its tip pushed right to the band's start; elsewhere the
        // shift is 0.
        xTip.OffsetRect(std::max<LONG>(0, xBand.left - point.x), 0);
        pXTip->RemoveStyle(LABEL_STYLE_RIGHT);
    }
    CRect yTip(yBand.left, point.y, yBand.right, point.y + STAR_AXIS_TIP_SIZE);
    if (point.y > yBand.bottom - STAR_AXIS_TIP_SIZE)
        yTip.OffsetRect(0, -STAR_AXIS_TIP_SIZE);
    else
        yTip.OffsetRect(0, std::max<LONG>(0, yBand.top - point.y));
    // The tips get their rectangles before they are shown, so they do not appear at an old place.
    pXTip->SetRect(&xTip, m_pView);
    pYTip->SetRect(&yTip, m_pView);
    if (!pXTip->IsVisible())
        pXTip->Show(1, m_pView);
    if (!pYTip->IsVisible())
        pYTip->Show(1, m_pView);
    // Both bands are painted again with the tips at their new places.
    HWND hWnd = m_pView->GetHwnd();
    if (hWnd != NULL)
    {
        CRect bands[2] = {xBand, yBand};
        for (CRect& band : bands)
        {
            // InvalidateRect works in device units, so each band is converted first. The loop
            // changes the copies in the array, not the bands above.
            m_pView->LogicalToDeviceRect(&band);
            ::InvalidateRect(hWnd, &band, FALSE);
        }
    }
}

int CCutStarField::OnMouseMove(int nA, int x, int y, int nB)
{
    // Calls the CKqBase handler directly and so passes over the one of CCutBase.
    CKqBase::OnMouseMove(nA, x, y, nB);
    if (m_pFigure == NULL || x < 0 || y < 0 || !m_pFigure->GetArea().PtInRect(CPoint(x, y)))
        return 0;
    TrackPoint(POINT{x, y});
    return 1;
}

// Holds the point inside the drawing area less its inset, then tracks it. The caller must have
// checked m_pFigure, which is used here without a test.
void CCutStarField::MoveCursor(POINT point)
{
    CRect inner = m_pFigure->GetArea();
    inner.DeflateRect(STAR_INSET, STAR_INSET);
    point.x = std::max<LONG>(inner.left, std::min<LONG>(inner.right, point.x));
    point.y = std::max<LONG>(inner.top, std::min<LONG>(inner.bottom, point.y));
    TrackPoint(point);
}

int CCutStarField::OnPageKey(UINT nKey)
{
    if (m_pView == NULL || m_pFigure == NULL)
        return 0;
    POINT point = m_ptCursor;
    CRect inner = m_pFigure->GetArea();
    inner.DeflateRect(STAR_INSET, STAR_INSET);
    // With no tracked point the first arrow key moves one step from the centre.
    if (point.x < 0 || point.y < 0)
        point = inner.CenterPoint();
    // Shift held down, seen as a negative key state, takes the larger step instead of a single
    // unit.
    const int nStep = ::GetKeyState(VK_SHIFT) < 0 ? STAR_CURSOR_STEP : 1;
    switch (nKey)
    {
    case VK_RETURN:
        // Enter acts on the tracked point itself, not on the centred copy above.
        OnDoubleClick(m_ptCursor);
        return 1;
    case VK_PRIOR:
    case VK_NEXT:
    {
        StockEntry* pNext = m_pView->GetNeighbourStock(m_pStock, nKey == VK_NEXT ? 1 : 0);
        if (pNext != NULL)
            SelectStar(pNext);
        // The key counts as handled even when there is no neighbour to go to.
        return 1;
    }
    case VK_END: point.x = inner.right; break;
    case VK_HOME: point.x = inner.left; break;
    case VK_LEFT: point.x -= nStep; break;
    case VK_RIGHT: point.x += nStep; break;
    case VK_UP: point.y -= nStep; break;
    case VK_DOWN: point.y += nStep; break;
    default:
        return 0;
    }
    MoveCursor(point);
    return 1;
}

int CCutStarField::OnKeyDown(UINT nKey, UINT, UINT, CKqView*)
{
    return OnPageKey(nKey);
}

// ---- export ----

int CCutStarField::ExportToFile(LPCSTR lpszPath, int nMode, CWnd* pWnd)
{
    // Mode 2 is left to the base; the other modes write the text table below.
    if (nMode == 2)
        return CCutBase::ExportToFile(lpszPath, nMode, pWnd);
    int nCount = 0;
    StarRecord* pStars = GetStars(&nCount);
    if (pStars == NULL || nCount == 0 || m_pFigure == NULL)
    {
        if (pWnd != NULL)
        {
            CString strText;
            strText.Format("没有任何%s数据", "星空图");
            ::MessageBoxA(pWnd->GetSafeHwnd(), strText, "星空图", MB_OK | MB_ICONERROR);
        }
        // -1 reports failure here and when the file cannot be opened. This message needs a window,
        // while the file error is shown in any case.
        return -1;
    }
    CFile file;
    if (lpszPath == NULL || !file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite))
    {
        AfxMessageBox("文件写入错误", MB_OK | MB_ICONERROR);
        return -1;
    }
    CString strText;
    strText.Format("标    题:星空图数据文本导出文件\r\n导出时间:%s\r\n分类名称:%s; 总:%d个\r\n横轴(X) :%s\r\n纵轴(Y) :%s\r\n\r\n"
                   "代码   \t名称   \t\t横轴数值\t纵轴数值\r\n",
                   (LPCSTR)CTime::GetCurrentTime().Format("%Y-%m-%d %A %H:%M"), (LPCSTR)m_pFigure->GetFigureName(),
                   nCount, (LPCSTR)ColumnName(m_wXColumn), (LPCSTR)ColumnName(m_wYColumn));
    // The rows come out in ascending X, the order SortStars keeps. Stars without a security are
    // skipped, although the total in the heading counts them.
    for (int i = 0; i < nCount; i++)
    {
        if (pStars[i].pStock == NULL)
            continue;
        CString strLine;
        // Two decimals for both columns, whatever number of decimals the security's price has.
        strLine.Format("%s\t%s\t%.2f\t%.2f\r\n", (LPCSTR)pStars[i].pStock->GetCode(),
                       (LPCSTR)pStars[i].pStock->GetName(), pStars[i].x.value, pStars[i].y.value);
        strText += strLine;
    }
    file.Write((LPCSTR)strText, strText.GetLength());
    file.Close();
    return 1;
}

CDrawCursorLabel* CCutStarField::GetXTip() const
{
    // The X tip is the second auxiliary figure and the Y tip the first. The cast gives null for a
    // missing figure or one of another type, so callers test the result.
    return dynamic_cast<CDrawCursorLabel*>(m_pAuxSecond);
}

CDrawCursorLabel* CCutStarField::GetYTip() const
{
    return dynamic_cast<CDrawCursorLabel*>(m_pAuxFirst);
}
