/*
 * Takes a column name and a formula name and stores them as one definition, "column name/formula
 * name", for a report column. OnOK checks the names, takes a free id from FindFreeColumnId, and
 * writes the definition to the column catalogue and to the profile. The profile key is also what
 * marks an id as taken, so the search and the write have to use the same section and file.
 */
#include "features/settings/CustomColumn.h"
#include "base/IniFile.h"
#include "features/settings/SettingsRes.h"
#include "grid/ColGroup.h"
#include "grid/ColumnCatalogue.h"
#include "datastore/DataPaths.h"

IMPLEMENT_DYNAMIC(CCustomColumn, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CCustomColumn, CPimBaseDialog)
END_MESSAGE_MAP()

namespace {

const char NAME_SEPARATOR = '/';

} // namespace

CCustomColumn::CCustomColumn(CWnd* pOwner) : CPimBaseDialog(IDD_CUSTOM_COLUMN, pOwner), m_nColumnId(0)
{
}

CCustomColumn::CCustomColumn(short nColumnId, CWnd* pOwner)
    : CPimBaseDialog(IDD_CUSTOM_COLUMN, pOwner), m_nColumnId(nColumnId)
{
}

void CCustomColumn::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CC_COLUMN_NAME, m_strColumnName);
    DDX_Text(pDX, IDC_CC_FORMULA_NAME, m_strFormulaName);
}

BOOL CCustomColumn::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (const ColProperty* pProperty = GetColProperty((WORD)m_nColumnId))
    {
        // The first "/" is the border, so "A/B/C" splits into column "A" and formula "B/C". A
        // title without "/" leaves both fields as they were.
        const int nSlash = pProperty->m_strTitle.Find(NAME_SEPARATOR);
        if (nSlash >= 0)
        {
            m_strColumnName = pProperty->m_strTitle.Left(nSlash);
            m_strFormulaName = pProperty->m_strTitle.Mid(nSlash + 1);
            UpdateData(FALSE);
        }
    }
    return TRUE;
}

WORD CCustomColumn::FindFreeColumnId()
{
    const CString strProfile = GetAppProfilePath();
    for (int i = 0; i < CUSTOM_COLUMN_COUNT; i++)
    {
        const WORD wId = (WORD)(CUSTOM_COLUMN_FIRST_ID + i);
        char szKey[16];
        wsprintfA(szKey, "%d", (int)wId);
        // A key with an empty value counts as free, just like a missing one. The keys are the
        // decimal ids, from "11324" to "11523".
        if (ReadIniValue(CUSTOM_COLUMN_GROUP, szKey, "", strProfile).IsEmpty())
            return wId;
    }
    return 0;
}

void CCustomColumn::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strFormulaName.IsEmpty())
    {
        MessageBox(" 无效的公式名称！ ", "错误", MB_OK | MB_ICONERROR);
        return;
    }
    // The check for "/" comes after this default on purpose: a formula named "A/B" with no column
    // name is refused too, since "A/B/A/B" would split in the wrong place.
    if (m_strColumnName.IsEmpty())
        m_strColumnName = m_strFormulaName;
    // "/" parts the column name from the formula name in the definition.
    if (m_strColumnName.Find(NAME_SEPARATOR) >= 0)
    {
        MessageBox("字段名称不能包含\"/\"！", "错误", MB_OK | MB_ICONERROR);
        return;
    }
    // Every key taken: no column is written over.
    const WORD wId = FindFreeColumnId();
    // 0 can mean "none left" because the ids start at 11324.
    if (wId == 0)
    {
        CString strText;
        strText.Format("自定义字段已达最大数(%i项)，不能再新建！", (int)CUSTOM_COLUMN_COUNT);
        MessageBox(strText, "错误", MB_OK | MB_ICONERROR);
        return;
    }
    // The highest id, 11523, fits in a short.
    m_nColumnId = (short)wId;
    const CString strDefinition = m_strColumnName + NAME_SEPARATOR + m_strFormulaName;
    if (ColGroup* pGroup = FindColGroupOfId(wId))
    {
        // The catalogue's entry of the id takes the definition (a new one
        // when the group has none).
        ColProperty* pProperty = pGroup->Lookup(wId);
        if (pProperty == NULL)
        {
            pProperty = new ColProperty(wId, CUSTOM_COLUMN_TYPE);
            pProperty->m_strTitle = strDefinition;
            pGroup->AddColToGroup(wId, pProperty, CUSTOM_COLUMN_GROUP);
        }
        pProperty->m_strTitle = strDefinition;
        pProperty->m_dwCellMask = CUSTOM_COLUMN_TYPE;
        WriteColProperty(wId, pProperty, CUSTOM_COLUMN_GROUP);
    }
    // The key is taken from now on.
    char szKey[16];
    wsprintfA(szKey, "%d", (int)wId);
    WriteIniString(CUSTOM_COLUMN_GROUP, szKey, strDefinition, GetAppProfilePath());
    CPimBaseDialog::OnOK();
}
