// CKqChildFrame: information index answers shown in the free-standing
// information browser; the report-information index marks the quote
// board's rows.
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/PageCommandHooks.h"
#include "base/CommEventRecord.h"
#include "base/InfoIndexAnswer.h"
#include "base/InfoSourceText.h"
#include "base/TextField.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"

namespace {

enum
{
    SHARE_CLASS_MASK = 0xF000,
    SHARE_CLASS_BITS = 0x1000,
    CODE_LENGTH = 6,
    QUOTE_BOARD_PAGE = 26201,
};

// An index answer that shows nothing: the report-information index is kept
// and the open quote board marks the rows of its current page again.
void TakeReportIndex(const CommEventRecord& answer)
{
    if (!TakeReportIndexAnswer(&answer, GetReportInfoCodes()))
        return;
    // Only a board that is open: the answer does not take the user away
    // from the page he reads (a board opened later fills its marks itself).
    CKqChildFrame* pBoard = CreatePageFrame(QUOTE_BOARD_PAGE, 0, NULL, NULL, NULL);
    CView* pPage = pBoard != NULL ? pBoard->GetActiveCutPage() : NULL;
    if (pPage != NULL && g_pageCommandHooks.pfnRefreshMarkerColumn != NULL)
        g_pageCommandHooks.pfnRefreshMarkerColumn(pPage);
}

} // namespace

void CKqChildFrame::OnInfoIndexAnswer(const CommEventRecord& answer)
{
    if (answer.pPacket == NULL || answer.lReceived < INFO_ANSWER_DATA_OFFSET)
        return;
    PacketHead head;
    memcpy(&head, answer.pPacket, sizeof(head));
    CPtrArray records;
    if (head.cRequestIndex != AdvanceRequestIndex(0) ||
        !ParseInfoIndexAnswer(INFO_KIND_FEATURED, &answer, &records, NULL, FALSE) || records.GetSize() == 0)
    {
        FreeInfoRecordList(records);
        TakeReportIndex(answer);
        return;
    }
    // For a Shanghai or Shenzhen share only the titles naming its code stay.
    if ((head.key.wMarketType & SHARE_CLASS_MASK) == SHARE_CLASS_BITS)
    {
        const CString strCode = TextOfField(head.key.szCode, CODE_LENGTH);
        for (INT_PTR i = records.GetSize() - 1; i >= 0; --i)
        {
            const InfoIndexRecord* pRecord = (const InfoIndexRecord*)records[i];
            const CString strTitle = TextOfField(pRecord->szTitle, sizeof(pRecord->szTitle));
            if (strCode.IsEmpty() || strTitle.Find(strCode) < 0)
            {
                delete pRecord;
                records.RemoveAt(i);
            }
        }
    }
    if (records.GetSize() > 0 && g_pfnBrowseInfoItems != NULL)
    {
        CString strKey, strSection, strEntry, strFile;
        ParseInfoSourceField(answer.pPacket + INFO_ANSWER_SOURCE_OFFSET, INFO_SOURCE_TEXT_SIZE, strKey, strSection,
                             strEntry, strFile);
        g_pfnBrowseInfoItems(this, records, strKey, strSection, strEntry, strFile);
    }
    FreeInfoRecordList(records);
}
