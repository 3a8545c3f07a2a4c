// CNewsTreeCtrl: stock selections and the tree file's checksum.
//
// A stock-selection item (kind 7, the "选股" tab) sends its text to the
// quote server (0x0506); the answer names securities one a line,
// "type,exchange,code[,extra]". The tree writes them as the block file of
// the item's label and asks the page frame to show that block on the quote
// board. The answer comes from a server: it is taken only whole, for a node
// of this tree and the request index of the time, and its text only up to a
// NUL inside the bytes received.
#include "info/trees/NewsTreeCtrl.h"
#include "toolbars/InfoTreeNode.h"
#include "base/AddressField.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/InfoConfig.h"
#include "base/IniFile.h"
#include "market/PacketHead.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "datastore/DataHelpers.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"
#include "market/StockLookup.h"
#include "market/TextRequest.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "fw/File.h"
#include <stdlib.h>
#include <string.h>

namespace {

enum
{
    QUOTE_LOGIN_TYPE = 258,
    SELECTION_SUBMIT_FLAGS = 0x802,
    CODE_LENGTH = 6,
};

const char STOCK_TYPE_FILE[] = "SelectStockType.ini";
const char EXCHANGE_SECTION[] = "交易所代码";
const char TYPE_SECTION[] = "类型代号";
const char BLOCK_HEAD[] = "SELF\r\n";

// The text of the answer from byte 280 to its NUL; FALSE when no NUL lies
// inside the bytes received.
BOOL SelectionText(const CommEventRecord& answer, CString& strText)
{
    const long lBytes = answer.lReceived < answer.lTotal ? answer.lReceived : answer.lTotal;
    if (answer.pPacket == NULL || lBytes <= NEWSTREE_SELECTION_TEXT_AT)
        return FALSE;
    const char* pText = (const char*)answer.pPacket + NEWSTREE_SELECTION_TEXT_AT;
    const size_t nMax = (size_t)(lBytes - NEWSTREE_SELECTION_TEXT_AT);
    const size_t nLength = strnlen(pText, nMax);
    if (nLength == nMax)
        return FALSE;
    strText = CString(pText, (int)nLength);
    return TRUE;
}

// One block line for a line of the answer; empty for a line to skip.
CString BlockLine(const CString& strLine, const CString& strTypeFile)
{
    CStringArray arrFields;
    if (SplitString(strLine, ",", arrFields) < 3)
        return CString();
    CString strMarket;
    ReadIniString(EXCHANGE_SECTION, arrFields[1], strMarket, strTypeFile);
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = (WORD)strtoul(strMarket, NULL, 16);
    CString strCode = arrFields[2];
    strCode.MakeUpper();
    strCode = strCode.Left(CODE_LENGTH);
    memcpy(key.szCode, (LPCSTR)strCode, strCode.GetLength());
    StockEntry* pStock = key.wMarketType != 0 ? FindStockByKey(&key, FALSE) : NULL;
    if (pStock == NULL)
        return CString();
    CString strDisplay = TextOfField(pStock->m_szName, sizeof(pStock->m_szName));
    CString strExtra;
    ReadIniString(TYPE_SECTION, arrFields[0], strExtra, strTypeFile);
    if (arrFields.GetSize() > 3 && !arrFields[3].IsEmpty())
    {
        if (!strExtra.IsEmpty())
            strExtra += "-";
        strExtra += arrFields[3];
    }
    if (!strExtra.IsEmpty())
        strDisplay += " [" + strExtra + "]";
    CString strOut;
    strOut.Format("%hx.%s=%s\r\n", key.wMarketType, (LPCSTR)strCode, (LPCSTR)strDisplay);
    return strOut;
}

} // namespace

void CNewsTreeCtrl::RequestSelection(InfoTreeNode* pNode)
{
    WORD nSize = 0;
    BYTE* pPacket = BuildTextRequest(pNode->m_strTarget, AdvanceRequestIndex(1), nSize, pNode->m_nParameter);
    if (pPacket == NULL || nSize == 0)
    {
        delete[] pPacket;
        return;
    }
    SetPacketServerKind(pPacket, nSize, QUOTE_LOGIN_TYPE);
    ((PacketHead*)pPacket)->lRequester = (long)AddressToField32(pNode);
    if (g_pfnSubmitRequests == NULL)
    {
        delete[] pPacket;
        return;
    }
    CPtrArray packets, stocks;
    CDWordArray lengths;
    packets.Add(pPacket);
    lengths.Add(nSize);
    stocks.Add(NULL);
    g_pfnSubmitRequests(AdvanceRequestIndex(0), &packets, &lengths, &stocks, SELECTION_SUBMIT_FLAGS);
    // The submitter took what it routed.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] (BYTE*)packets[i];
}

BOOL CNewsTreeCtrl::BuildSelectionBlock(const CommEventRecord& answer, CString& strBlock)
{
    CString strText;
    if (!SelectionText(answer, strText) || strText.IsEmpty())
        return FALSE;
    CStringArray arrLines;
    if (SplitString(strText, "\r\n", arrLines) < 1)
        return FALSE;
    const CString strTypeFile = GetSysPath(SYSPATH_SETTING) + STOCK_TYPE_FILE;
    strBlock = BLOCK_HEAD;
    for (INT_PTR i = 0; i < arrLines.GetSize(); i++)
        strBlock += BlockLine(arrLines[i], strTypeFile);
    return TRUE;
}

CString CNewsTreeCtrl::WriteSelectionBlock(const InfoTreeNode* pNode, const CommEventRecord& answer)
{
    // The label names a file of the Block folder: it must stand as one name.
    if (pNode == NULL || !IsSafeNameComponent(pNode->m_strLabel))
        return CString();
    CString strBlock;
    if (!BuildSelectionBlock(answer, strBlock))
        return CString();
    CFile file;
    const CString strPath = GetSysPath(SYSPATH_BLOCK) + pNode->m_strLabel + ".blk";
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone))
        return CString();
    file.Write((LPCSTR)strBlock, strBlock.GetLength());
    file.Close();
    return pNode->m_strLabel;
}

LRESULT CNewsTreeCtrl::OnSelectionAnswer(const CommEventRecord* pAnswer)
{
    if (pAnswer == NULL || pAnswer->lValue != COMM_DATA_COMPLETE || pAnswer->pPacket == NULL ||
        pAnswer->lReceived < (long)sizeof(PacketHead))
        return 0;
    PacketHead head;
    memcpy(&head, pAnswer->pPacket, sizeof(head));
    if (head.wType != PACKET_TEXT_REQUEST || head.cRequestIndex != AdvanceRequestIndex(0))
        return 0;
    const InfoTreeNode* pNode = (const InfoTreeNode*)Field32ToAddress((DWORD)head.lRequester);
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pNode == NULL || !ContainsNode(pNode, NULL) || pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return 0;
    const CString strBlock = WriteSelectionBlock(pNode, *pAnswer);
    if (strBlock.IsEmpty())
        return 0;
    DragDataParam param;
    param.SetText(strBlock);
    ((CWnd*)pFrame)->SendMessage(g_nMsgCompileDragData, NEWSTREE_DRAG_BLOCK, (LPARAM)&param);
    return 1;
}

BOOL CNewsTreeCtrl::HasTreeFileChanged()
{
    const CString strPath = GetSysPath(SYSPATH_SETTING) + m_strTreeFile;
    return (int)FileCrc32(strPath, 0, -1) != m_nTreeChecksum;
}

void CNewsTreeCtrl::RecordTreeChecksum()
{
    m_nTreeChecksum = (int)FileCrc32(GetSysPath(SYSPATH_SETTING) + m_strTreeFile, 0, -1);
}
