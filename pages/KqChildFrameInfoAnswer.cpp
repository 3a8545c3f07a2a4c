// CKqChildFrame: information index answers shown in the free-standing
// information browser.
#include "pages/KqChildFrame.h"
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
};

} // namespace

void CKqChildFrame::OnInfoIndexAnswer(const CommEventRecord& answer)
{
    if (answer.pPacket == NULL || answer.lReceived < INFO_ANSWER_DATA_OFFSET)
        return;
    PacketHead head;
    memcpy(&head, answer.pPacket, sizeof(head));
    if (head.cRequestIndex != AdvanceRequestIndex(0))
        return;
    CPtrArray records;
    if (!ParseInfoIndexAnswer(INFO_KIND_FEATURED, &answer, &records, NULL, FALSE))
        return;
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
