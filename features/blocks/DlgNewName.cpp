/*
 * Asks for a name, checks it and returns it in m_strName. OnInitDialog proposes a default,
 * DoDataExchange moves name and type between controls and members and enforces the byte limit, and
 * OnOK tests the text in a fixed order: usable as a file name, prefix matching the type, name
 * already taken. A failed test returns before the base OnOK, so the dialog stays open for another
 * try.
 */
#include "features/blocks/DlgNewName.h"
#include "features/blocks/BlockManagerDlg.h"
#include "features/blocks/BlocksRes.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"


IMPLEMENT_DYNAMIC(CDlgNewName, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgNewName, CPimBaseDialog)
    ON_BN_CLICKED(IDC_NN_WATCH, OnTypeClicked)
    ON_BN_CLICKED(IDC_NN_BLOCK, OnTypeClicked)
END_MESSAGE_MAP()

namespace {

const char WATCH_PREFIX[] = "自选";

// The prefix is two Chinese characters, four bytes in the double-byte code page, hence the 4 in
// both tests.
bool HasWatchPrefix(const CString& strName)
{
    return strName.GetLength() >= 4 && strncmp(strName, WATCH_PREFIX, 4) == 0;
}

} // namespace

CDlgNewName::CDlgNewName(CWnd* pParent)
    : CPimBaseDialog(IDD_NEW_NAME, pParent), m_nSkipChecks(0), m_nType(NEWNAME_TYPE_BLOCK)
{
}

void CDlgNewName::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NN_NOTE, m_note);
    DDX_Control(pDX, IDC_NN_NAME, m_edit);
    if (pDX->m_bSaveAndValidate)
    {
        if (GetDlgItem(IDC_NN_WATCH) != NULL)
            m_nType = IsDlgButtonChecked(IDC_NN_WATCH) ? NEWNAME_TYPE_WATCH : NEWNAME_TYPE_BLOCK;
        DDX_Text(pDX, IDC_NN_NAME, m_strName);
        // The edit's own limit covers typing, not text set by code: a 30-byte name given the
        // 4-byte prefix in OnOK has 34 bytes and is stopped here. Fail throws, which makes
        // UpdateData return FALSE.
        if (m_strName.GetLength() > NEWNAME_MAX_BYTES)
        {
            CString strMessage;
            strMessage.Format("请输入不多于 %d 个的字符。", (int)NEWNAME_MAX_BYTES);
            MessageBox(strMessage, NULL, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    else
    {
        if (GetDlgItem(IDC_NN_WATCH) != NULL && GetDlgItem(IDC_NN_BLOCK) != NULL)
            CheckRadioButton(IDC_NN_WATCH, IDC_NN_BLOCK,
                             m_nType == NEWNAME_TYPE_WATCH ? IDC_NN_WATCH : IDC_NN_BLOCK);
        DDX_Text(pDX, IDC_NN_NAME, m_strName);
    }
}

BOOL CDlgNewName::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_edit.SetLimitText(NEWNAME_MAX_BYTES);
    CWnd* pWatch = GetDlgItem(IDC_NN_WATCH);
    CWnd* pBlock = GetDlgItem(IDC_NN_BLOCK);
    if (pWatch != NULL && pBlock != NULL)
    {
        pWatch->ShowWindow(SW_HIDE);
        pBlock->ShowWindow(SW_HIDE);
        // The hidden radio buttons still carry the type, since UpdateData(TRUE) reads it back from
        // them, so UpdateData(FALSE) below must check the right one. A name or type set before
        // opening is replaced.
        m_nType = NEWNAME_TYPE_BLOCK;
        m_strName = "板块";
        UpdateData(FALSE);
        SelectWholeName();
        SetWindowText("新建板块");
    }
    return FALSE;
}

void CDlgNewName::SelectWholeName()
{
    m_edit.SetSel(0, -1);
    m_edit.SendMessage(EM_SCROLLCARET, 0, 0);
    m_edit.SetFocus();
}

void CDlgNewName::OnTypeClicked()
{
    if (!UpdateData(TRUE))
        return;
    m_strName = m_nType == NEWNAME_TYPE_WATCH ? WATCH_PREFIX : "板块";
    UpdateData(FALSE);
    SelectWholeName();
}

BOOL CDlgNewName::NameExists(CString& strName)
{
    CBlockManagerDlg* pManager = DYNAMIC_DOWNCAST(CBlockManagerDlg, GetParent());
    // GetParent yields the owner, which need not be the window given to the constructor, so that
    // window is tried too.
    if (pManager == NULL)
        pManager = DYNAMIC_DOWNCAST(CBlockManagerDlg, m_pParentWnd);
    if (pManager != NULL)
        return pManager->BlockNameExists(strName);
    return GetDisplaySettings()->GetBlockList(BLOCKLIST_FILES, NULL, NULL, strName) != 0;
}

void CDlgNewName::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CString strTrimmed = m_strName;
    strTrimmed.TrimLeft();
    strTrimmed.TrimRight();
    // The name becomes a file name: one the block folder cannot hold is
    // refused before anything else is asked.
    if (!strTrimmed.IsEmpty() && CleanBlockName(strTrimmed).IsEmpty())
    {
        MessageBox(BLOCK_NAME_REFUSED_TEXT, "提示", MB_OK | MB_ICONWARNING);
        SelectWholeName();
        return;
    }
    if (m_nSkipChecks != 1)
    {
        if (m_nType != NEWNAME_TYPE_WATCH && HasWatchPrefix(m_strName))
        {
            MessageBox("非自选板块不能以\"自选\"两字开头,\n请重新输入!", "提示", MB_OK | MB_ICONWARNING);
            SelectWholeName();
            return;
        }
        if (m_nType == NEWNAME_TYPE_WATCH && !HasWatchPrefix(m_strName))
        {
            MessageBox("自选板块必须以\"自选\"两字开头,\n请重新输入!", "提示", MB_OK | MB_ICONWARNING);
            m_edit.SetFocus();
            m_strName = WATCH_PREFIX + m_strName;
            m_edit.SetWindowText(m_strName);
            SelectWholeName();
            return;
        }
        // A copy is passed because the block manager may put the prefix before the string it gets;
        // m_strName and the question keep the typed name.
        CString strAsked = m_strName;
        if (NameExists(strAsked))
        {
            CString strQuestion;
            strQuestion.Format(" \"%s\" 已经存在，请确认是否覆盖？", (LPCSTR)m_strName);
            if (MessageBox(strQuestion, "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
        }
    }
    CPimBaseDialog::OnOK();
}
