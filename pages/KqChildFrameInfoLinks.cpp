// CKqChildFrame: the information menu's entries (InfoTree.ini, the
// profile's link sections, the wizard shortcuts 71 to 76) and the opener of
// information links.
#include "pages/KqChildFrame.h"
#include "pages/ExternalPrograms.h"
#include "pages/FrameUtilities.h"
#include "pages/InfoLinkTarget.h"
#include "pages/InfoTreeItems.h"
#include "pages/PageFrames.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "market/InfoRequests.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"
#include "market/ServerKind.h"

ViewStockCodeFn g_pfnGetViewStockCode = NULL;

namespace {

const WORD INFO_ENTRY_REQUEST = 0x0502;
const int CODE_SHOW_LINK = 4105;
const int CODE_SHOW_LINK_WITHOUT_BAR = 4115;

// The entry names of the wizard shortcuts 71 to 76.
const char* const WIZARD_ENTRY_NAMES[] = {"上证信息", "深证信息", "券商信息1", "券商信息2", "财经信息", "紧急公告"};

CString ProfileValue(LPCSTR lpszSection, LPCSTR lpszKey)
{
    return GetIniString(lpszSection, lpszKey, "", GetAppProfilePath());
}

} // namespace

void CKqChildFrame::OnInfoMenuCommand(UINT nID)
{
    RunInfoMenuCommand((int)nID);
}

void CKqChildFrame::RunInfoMenuCommand(int nId)
{
    CString strLink, strSection, strKey;
    if (nId >= -76 && nId <= -71)
    {
        const CString strName = WIZARD_ENTRY_NAMES[-nId - 71];
        FindInfoTreeItem(strLink, "InfoTree.ini", -1, strKey, strSection, &strName);
    }
    else if (nId == 28585)
    {
        ShowSystemSettings(10020);
        return;
    }
    else if (nId == 28586)
        strLink = ProfileValue("单独菜单项连接", "Url");
    else if (nId == 28579)
        strLink = ProfileValue("单独菜单项连接", "Url2");
    else if (nId >= 28575 && nId <= 28578)
    {
        strSection = "外部超连接设置";
        FindSectionItem(strLink, "Torquelin.ini", nId - 28575, strKey, strSection, NULL);
        strKey.Empty();
    }
    else if (nId >= 28581 && nId <= 28584)
    {
        strSection = "外部委托设置";
        FindSectionItem(strLink, "Torquelin.ini", nId - 28581, strKey, strSection, NULL);
        strKey.Empty();
    }
    else if (nId >= 28513 && nId <= 28690)
        FindInfoTreeItem(strLink, "InfoTree.ini", nId - 28514, strKey, strSection, NULL);
    else
        return;
    if (strLink.IsEmpty())
    {
        if (nId < 0)
            AfxMessageBox("无此信息!", MB_ICONWARNING);
        return;
    }
    OpenInfoLink(strLink, strSection, strKey);
}

void CKqChildFrame::SendInfoEntryRequest(const CString& strSection, const CString& strKey, LPCSTR lpszFile,
                                         long lRequester)
{
    CKqChildFrame* pActive = GetActiveChildFrame();
    if (pActive == NULL)
        return;
    int nLength = 0;
    BYTE* pPacket = BuildInfoRequest(NULL, AdvanceRequestIndex(1), nLength, INFO_ENTRY_REQUEST, "%s特色资讯路径",
                                     (long)(INT_PTR)this, NULL, strSection, strKey, lpszFile);
    if (pPacket == NULL)
        return;
    if (nLength >= (int)sizeof(PacketHead))
    {
        if (lRequester != 0)
            memcpy(pPacket + 4, &lRequester, sizeof(lRequester));
        pActive->SendPacket(pPacket, nLength, 1, GetServerKindOfPacket(pPacket, nLength));
    }
    delete[] pPacket;
}

void CKqChildFrame::OpenInfoLink(CString strValue, CString strSection, CString strKey)
{
    CKqChildFrame* pActive = GetActiveChildFrame();
    if (pActive == NULL)
        return;
    CStringArray fields;
    SplitString(strValue, ";", fields);
    if (fields.GetSize() < 2)
    {
        SendInfoEntryRequest(strSection, strKey, "InfoTree.ini", 0);
        return;
    }
    const CString strTarget = fields[0];
    const CString strType = fields[1];
    const BOOL bExe = strType.CompareNoCase("EXE") == 0;
    if (bExe || strType.CompareNoCase("Extern") == 0)
    {
        // The file comes from a server's answer: only programs of the
        // client folder run.
        const CString strProgram = ResolveInfoLinkProgram(GetAppDir(), strTarget, !bExe);
        if (strProgram.IsEmpty())
            WriteRunLog("资讯链接的程序不在客户端目录内,不予运行:" + strTarget);
        else
            RunExternalProgram(strProgram, NULL, NULL, NULL);
        SendInfoEntryRequest(strSection, strKey, "InfoTree.ini", 0);
        return;
    }
    const int nType = GetInfoLinkType(strType);
    if (nType == 0)
    {
        SendInfoEntryRequest(strSection, strKey, "InfoTree.ini", 0);
        return;
    }
    if (nType == 3)
    {
        DragDataParam param;
        param.lKind = 3;
        param.SetText(strTarget);
        pActive->SendMessage(g_nMsgCompileDragData, CODE_SHOW_LINK, (LPARAM)&param);
        SendInfoEntryRequest(strSection, strKey, "InfoTree.ini", INFO_ENTRY_REQUEST);
        return;
    }
    if (nType != 1 && nType != 2 && nType != 5)
        return;
    DragDataParam param;
    param.lKind = nType;
    param.SetText(FillLinkTarget(strTarget));
    const int nCode = nType == 5 ? CODE_SHOW_LINK_WITHOUT_BAR : CODE_SHOW_LINK;
    pActive->SendMessage(g_nMsgCompileDragData, nCode, (LPARAM)&param);
}

CString CKqChildFrame::FillLinkTarget(const CString& strTarget)
{
    CString strUser, strPassword, strCode;
    GetLoginUserId(&strUser, NULL);
    GetLoginPassword(&strPassword, NULL);
    CKqChildFrame* pActive = GetActiveChildFrame();
    CWnd* pView = pActive != NULL ? pActive->GetActiveView() : NULL;
    if (pView != NULL && g_pfnGetViewStockCode != NULL)
        g_pfnGetViewStockCode(pView, strCode);
    return SubstituteLinkTarget(strTarget, strUser, strPassword, strCode);
}
