/*
 * Builds the program's column groups from the tables below into one shared catalogue, resolves
 * column ids to their entries, and writes the entries back to the property file. A lookup takes
 * two steps: the id's number falls in a group's range, which gives the group's name, and the name
 * leads to the group holding the entry. BuildColumnCatalogue has to run first, because before it
 * no group is found. It also registers FreeColumnCatalogue for the exit clean-up, which saves and
 * then frees what was built, so entry pointers handed out earlier end with it.
 */
#include "grid/ColumnCatalogue.h"
#include "base/IniFile.h"
#include "base/IniSectionMerge.h"
#include "datastore/ProgramData.h"
#include "grid/ColumnRecord.h"
#include "fw/MapStringToPtr.h"

namespace {

// Both ends are included, so a single id is a run with equal ends. A first id of 0 ends a list.
struct IdRun
{
    WORD wFirst;
    WORD wLast;
};

// The range decides which ids belong to the group; the runs decide which of them get an entry at
// build time. The range may be wider: the first group owns 10000 to 10099 but its runs cover 10047
// to 10077.
struct GroupDef
{
    const char* pszName;
    WORD wRangeFirst;
    WORD wRangeLast;
    BYTE nKind;
    BYTE nFlags;
    UINT nHashSize;
    bool bTableNow;
    const IdRun* pRuns;   // the columns in catalogue order, ended by {0, 0}
};

// The order of the runs is the column order, not the number order: 10058 comes second, so the
// stretch around it is split into 10048 to 10057 and 10059 to 10077.
const IdRun s_quoteRuns[] = {{10047, 10047}, {10058, 10058}, {10048, 10057}, {10059, 10077}, {0, 0}};
const IdRun s_detailRuns[] = {{11000, 11008}, {11020, 11028}, {11040, 11050}, {11082, 11087}, {11066, 11067},
                              {11069, 11069}, {11068, 11068}, {11070, 11070}, {11081, 11081}, {11080, 11080},
                              {11090, 11094}, {0, 0}};
const IdRun s_extendedRuns[] = {{10102, 10146}, {0, 0}};
const IdRun s_capitalRuns[] = {{11151, 11159}, {0, 0}};
const IdRun s_financeRuns[] = {{11172, 11199}, {0, 0}};
const IdRun s_futuresRuns[] = {{10152, 10161}, {10170, 10191}, {0, 0}};
const IdRun s_infoRuns[] = {{11726, 11748}, {0, 0}};
const IdRun s_linkedRuns[] = {{11223, 11271}, {0, 0}};
const IdRun s_userRuns[] = {{11324, 11523}, {0, 0}};
// Only the end mark: the build makes no entry here, and GetColProperty adds them on request.
const IdRun s_noRuns[] = {{0, 0}};

// The table and GetColProperty must use the same name, so both take it from here.
#define INTERNAL_GROUP_NAME "内部使用"

// The ranges must not overlap, because FindGroupDefOfId takes the first row that fits. Ids in the
// gaps, such as 10100, 10151 and 11171, belong to no group. The row order is also the order in
// which the sections are collected for saving.
const GroupDef s_groups[] = {
    {"股票行情字段", 10000, 10099, COLGROUP_ORDINARY, COLGROUP_STORED, 100, true, s_quoteRuns},
    {"明细表", 11000, 11150, COLGROUP_ORDINARY, COLGROUP_STORED, 150, true, s_detailRuns},
    {"股票扩展行情", 10101, 10150, COLGROUP_ORDINARY, COLGROUP_STORED, 50, true, s_extendedRuns},
    {"股本数据", 11151, 11170, COLGROUP_ORDINARY, COLGROUP_STORED, 20, true, s_capitalRuns},
    {"财务数据", 11172, 11221, COLGROUP_ORDINARY, COLGROUP_STORED, 50, true, s_financeRuns},
    {"期货行情", 10152, 10201, COLGROUP_ORDINARY, COLGROUP_STORED, 50, true, s_futuresRuns},
    {"资讯/EMAIL字段", 11726, 11755, COLGROUP_INFO, COLGROUP_STORED, 30, true, s_infoRuns},
    {"联动分析", 11223, 11322, COLGROUP_ORDINARY, COLGROUP_STORED, 100, true, s_linkedRuns},
    {"自定义", 11324, 11523, COLGROUP_USER, COLGROUP_STORED, 200, false, s_userRuns},
    {INTERNAL_GROUP_NAME, 11525, 11724, COLGROUP_INTERNAL, COLGROUP_STORED | COLGROUP_KEEP_TITLES, 200, false,
     s_noRuns},
};
const int s_nGroups = sizeof(s_groups) / sizeof(s_groups[0]);

// Captions over two-level headings: caption, owner, members.
struct SpanDef
{
    const char* pszCaption;
    WORD wOwner;
    // Room for three ids with the closing -1, at which SetColSpanCaption stops.
    int aMembers[3];
};
// The spans use each id from 10128 to 10146 once, the same range that ComputeColumnMask marks as
// two-level; a change to one needs the other.
const SpanDef s_spans[] = {
    {"飘红天数", 10129, {10128, -1}},        {"飘绿天数", 10131, {10130, -1}},
    {"增仓天数", 10134, {10133, 10132, -1}}, {"减仓天数", 10137, {10136, 10135, -1}},
    {"当日增仓", 10140, {10139, 10138, -1}}, {"3日增仓", 10143, {10142, 10141, -1}},
    {"5日增仓", 10146, {10145, 10144, -1}},
};

// The map finds a group by name but keeps no sequence, hence the separate list of names. Both must
// change together, as SaveAndFreeColGroup does.
struct Catalogue
{
    CMapStringToPtr groups;   // name -> ColGroup*
    CStringArray order;       // names in building order
};

Catalogue& TheCatalogue()
{
    // Created on the first call, so it does not depend on the order in which globals are
    // initialised. The map holds plain pointers, which FreeColumnCatalogue deletes.
    static Catalogue s_catalogue;
    return s_catalogue;
}

// The built-in values of a column.
ColProperty* MakeBuiltInProperty(WORD wId)
{
    // -1 means not set. ColumnRecord's constructor later fills an unset column mask or column
    // format, and an unset colour falls back to the heading text colour.
    long nCellFormat = -1, nColumnFormat = -1, nColorId = -1, nColumnMask = -1;
    signed char cWidth = COLPROP_DEFAULT_WIDTH;
    switch (wId)
    {
    case 10047: case 10058: nCellFormat = 0x27; break;
    case 10073: nCellFormat = 0x26; break;
    case 10075: case 10077: nColorId = 2; break;
    case 11082: case 11083: case 11084: case 11085: case 11086: case 11087: cWidth = 9; break;
    case 11066: case 11067: nCellFormat = 0x26; nColumnFormat = 2; cWidth = 9; break;
    case 11069: nCellFormat = 0x26; nColumnFormat = 2; cWidth = 11; break;
    case 11068: nCellFormat = 0x27; nColumnFormat = 0; cWidth = 25; break;
    case 11070: nCellFormat = 0x27; nColumnFormat = 2; cWidth = 25; break;
    case 11080: nCellFormat = 0x24; break;
    default:
        // Whole ranges without a case of their own: 10130 gets cell format 0x27, and 11400 gets
        // mask 0x175 with column format 0x26.
        if (wId >= 10128 && wId <= 10146)
            nCellFormat = 0x27;
        else if (wId >= 11324 && wId <= 11523)
        {
            nColumnMask = 0x175;
            nColumnFormat = 0x26;
        }
        break;
    }
    return new ColProperty(wId, -1, nCellFormat, nColumnMask, nColumnFormat, nColorId, cWidth);
}

const GroupDef* FindGroupDefOfId(WORD wId)
{
    // Both ends count: 10150 gives the third row, 10151 gives null.
    for (int i = 0; i < s_nGroups; i++)
        if (wId >= s_groups[i].wRangeFirst && wId <= s_groups[i].wRangeLast)
            return &s_groups[i];
    return NULL;
}

// The values of a group's entries, for the one-pass writer.
void CollectGroupValues(const CString& strName, ColGroup* pGroup, std::vector<IniSectionValues>& sections)
{
    // A missing, unstored or empty group adds no section, so the callers can test the list for
    // emptiness before touching the file.
    if (pGroup == NULL || !(pGroup->m_nFlags & COLGROUP_STORED) || pGroup->m_map.IsEmpty())
        return;
    sections.push_back(IniSectionValues());
    IniSectionValues& section = sections.back();
    section.section = (LPCSTR)strName;
    // Catalogue order first, then entries that are in the map only.
    CMap<WORD, WORD, BYTE, BYTE> done;
    for (INT_PTR i = 0; i < pGroup->m_ids.GetSize(); i++)
    {
        WORD wId = pGroup->m_ids[i];
        BYTE b;
        ColProperty* pProperty = pGroup->Lookup(wId);
        // The id list can hold an id whose entry was removed, and the done map keeps a repeated id
        // from producing its key twice.
        if (pProperty == NULL || done.Lookup(wId, b))
            continue;
        done.SetAt(wId, 1);
        // From here the present width counts as the saved one.
        pProperty->m_cSavedWidth = pProperty->m_cWidth;
        CString strKey;
        strKey.Format("%d", (int)wId);
        section.entries.emplace_back((LPCSTR)strKey, (LPCSTR)FormatColProperty(pProperty));
    }
}

void FreeGroupEntries(ColGroup* pGroup)
{
    POSITION pos = pGroup->m_map.GetStartPosition();
    while (pos != NULL)
    {
        WORD wId;
        ColProperty* pProperty;
        // The position moves on before the entry is deleted, and the map is emptied at the end so
        // that it keeps no freed pointers.
        pGroup->m_map.GetNextAssoc(pos, wId, pProperty);
        delete pProperty;
    }
    pGroup->m_map.RemoveAll();
}

DWORD s_dwDefaultCellMask = COLPROP_DEFAULT_CELL_MASK;
DWORD s_dwDefaultCellFormat = COLPROP_DEFAULT_CELL_FORMAT;

} // namespace

// Replaces any earlier caption and members of the owner. An unknown owner changes nothing, an
// unknown member is left out, and a null list leaves a caption without members. The member list
// borrows its pointers from the catalogue.
void SetColSpanCaption(LPCSTR lpszCaption, WORD wOwner, const int* pMembers)
{
    ColProperty* pOwner = GetColProperty(wOwner);
    if (pOwner == NULL)
        return;
    pOwner->m_strSpanCaption = lpszCaption;
    pOwner->m_spanMembers.RemoveAll();
    for (; pMembers != NULL && *pMembers != -1 && *pMembers != 0; pMembers++)
    {
        ColProperty* pMember = GetColProperty((WORD)*pMembers);
        if (pMember != NULL)
            pOwner->m_spanMembers.Add(pMember);
    }
}

void BuildColumnCatalogue()
{
    Catalogue& catalogue = TheCatalogue();
    // A second call does nothing, while a call after FreeColumnCatalogue builds everything again.
    if (!catalogue.groups.IsEmpty())
        return;
    // The exit clean-up of the program data saves the columns and frees them.
    AddProgramDataReleaser(&FreeColumnCatalogue);
    for (int g = 0; g < s_nGroups; g++)
    {
        const GroupDef& def = s_groups[g];
        ColGroup* pGroup = new ColGroup(def.nKind, def.nFlags, def.nHashSize, def.bTableNow);
        // The group is registered before it is filled, because SetColSpanCaption below finds its
        // columns through the catalogue.
        catalogue.groups.SetAt(def.pszName, pGroup);
        catalogue.order.Add(def.pszName);
        for (const IdRun* pRun = def.pRuns; pRun->wFirst != 0; pRun++)
            for (UINT id = pRun->wFirst; id <= pRun->wLast; id++)
            {
                ColProperty* pProperty = MakeBuiltInProperty((WORD)id);
                if (id == 11080 || id == 11081)
                    pGroup->SetAt((WORD)id, pProperty);
                else
                    pGroup->AddColToGroup((WORD)id, pProperty, def.pszName);
            }
        // The owners and members of the spans all lie in this group, so the captions can be set
        // only once its columns exist.
        if (def.pRuns == s_extendedRuns)
            for (const SpanDef& span : s_spans)
                SetColSpanCaption(span.pszCaption, span.wOwner, span.aMembers);
    }
}

void SaveAndFreeColGroup(LPCSTR lpszGroup)
{
    Catalogue& catalogue = TheCatalogue();
    ColGroup* pGroup = FindColGroup(lpszGroup);
    if (pGroup == NULL)
        return;
    std::vector<IniSectionValues> sections;
    // The values are turned into text before the entries are freed below.
    CollectGroupValues(lpszGroup, pGroup, sections);
    if (!sections.empty())
        MergeIniSections(GetColPropertyFilePath(), sections);
    FreeGroupEntries(pGroup);
    delete pGroup;
    catalogue.groups.RemoveKey(lpszGroup);
    // Runs backwards so that removing a name does not shift the ones still to be checked.
    for (INT_PTR i = catalogue.order.GetSize() - 1; i >= 0; i--)
        if (catalogue.order[i] == lpszGroup)
            catalogue.order.RemoveAt(i);
}

// The first loop gathers every stored group as text, so the file is replaced once instead of once
// per group. Only then does the second loop free the entries and groups. An empty catalogue writes
// nothing.
void FreeColumnCatalogue()
{
    Catalogue& catalogue = TheCatalogue();
    std::vector<IniSectionValues> sections;
    for (INT_PTR i = 0; i < catalogue.order.GetSize(); i++)
        CollectGroupValues(catalogue.order[i], FindColGroup(catalogue.order[i]), sections);
    if (!sections.empty())
        MergeIniSections(GetColPropertyFilePath(), sections);
    for (INT_PTR i = 0; i < catalogue.order.GetSize(); i++)
    {
        ColGroup* pGroup = FindColGroup(catalogue.order[i]);
        if (pGroup == NULL)
            continue;
        FreeGroupEntries(pGroup);
        delete pGroup;
    }
    catalogue.groups.RemoveAll();
    catalogue.order.RemoveAll();
}

// Judges by the range alone: 10001 gets a name although the build makes no entry for it.
CString GetColGroupName(WORD wId)
{
    const GroupDef* pDef = FindGroupDefOfId(wId);
    return pDef != NULL ? CString(pDef->pszName) : CString();
}

ColGroup* FindColGroup(LPCSTR lpszGroup)
{
    void* p = NULL;
    // The check for an empty name also serves FindColGroupOfId, which passes an empty name for an
    // id outside every range.
    if (lpszGroup == NULL || *lpszGroup == 0 || !TheCatalogue().groups.Lookup(lpszGroup, p))
        return NULL;
    return (ColGroup*)p;
}

ColGroup* FindColGroupOfId(WORD wId)
{
    return FindColGroup(GetColGroupName(wId));
}

int GetColGroupNames(CStringArray& arrNames)
{
    arrNames.Copy(TheCatalogue().order);
    return (int)arrNames.GetSize();
}

// Uses the group's Lookup instead of GetColProperty, so asking about an internal id does not
// create its entry.
BOOL IsCatalogueColumn(WORD wId)
{
    ColGroup* pGroup = FindColGroupOfId(wId);
    return pGroup != NULL && pGroup->Lookup(wId) != NULL;
}

ColProperty* GetColProperty(WORD wId)
{
    ColGroup* pGroup = FindColGroupOfId(wId);
    if (pGroup == NULL)
        return NULL;
    ColProperty* pProperty = pGroup->Lookup(wId);
    if (pProperty != NULL)
        return pProperty;
    // In the other groups an id in range but without an entry stays unknown: 10001 gives null.
    if (pGroup->m_nKind != COLGROUP_INTERNAL)
        return NULL;
    // The first request for 11600, for example, makes an entry of width 12 with its words unset;
    // later requests return that same entry.
    pProperty = new ColProperty(wId, -1, -1, -1, -1, -1, 12);
    pGroup->AddColToGroup(wId, pProperty, INTERNAL_GROUP_NAME);
    return pProperty;
}

CString GetColName(WORD wId)
{
    ColProperty* pProperty = GetColProperty(wId);
    return pProperty != NULL ? pProperty->m_strTitle : CString("无");
}

// The pointer leads into the entry, so a write through it changes the column for every user.
// Unlike the cell getters below, this one and the next return null without an entry.
DWORD* GetColColumnMask(WORD wId)
{
    ColProperty* pProperty = GetColProperty(wId);
    return pProperty != NULL ? &pProperty->m_dwColumnMask : NULL;
}

long* GetColColumnFormat(WORD wId)
{
    ColProperty* pProperty = GetColProperty(wId);
    return pProperty != NULL ? &pProperty->m_nColumnFormat : NULL;
}

DWORD* GetColCellMask(WORD wId)
{
    ColProperty* pProperty = GetColProperty(wId);
    if (pProperty != NULL)
        return &pProperty->m_dwCellMask;
    // Every id without an entry shares this one word. It is reset on each request, so a value
    // written through it does not last.
    s_dwDefaultCellMask = COLPROP_DEFAULT_CELL_MASK;
    return &s_dwDefaultCellMask;
}

DWORD* GetColCellFormat(WORD wId)
{
    ColProperty* pProperty = GetColProperty(wId);
    if (pProperty != NULL)
        return &pProperty->m_dwCellFormat;
    s_dwDefaultCellFormat = COLPROP_DEFAULT_CELL_FORMAT;
    return &s_dwDefaultCellFormat;
}

int GetColumnCatalogueWidth(const ColumnRecord* pRecord)
{
    ColProperty* pProperty = pRecord != NULL ? GetColProperty(pRecord->m_wColumnId) : NULL;
    return pProperty != NULL ? pProperty->m_cWidth : 7;
}

void SetColumnCatalogueWidth(const ColumnRecord* pRecord, int nWidth)
{
    ColProperty* pProperty = pRecord != NULL ? GetColProperty(pRecord->m_wColumnId) : NULL;
    // The entry keeps the width in a signed char, so 127 is the largest that fits. The saved width
    // follows only when the entry is written.
    if (pProperty != NULL)
        pProperty->m_cWidth = (signed char)nWidth;
}

CString FormatColProperty(const ColProperty* pProperty)
{
    CString strValue;
    // The words are cast to int so that an unset one is written as -1, not 4294967295. The default
    // cell words 0x75 and 0x26 come out as 117 and 38.
    strValue.Format("%s;%i;%i;%i;%i;%i;%i", (LPCSTR)pProperty->m_strTitle, (int)pProperty->m_dwCellMask,
                    (int)pProperty->m_dwCellFormat, (int)pProperty->m_dwColumnMask, (int)pProperty->m_nColumnFormat,
                    (int)pProperty->m_nColorId, (int)pProperty->m_cWidth);
    return strValue;
}

void WriteColProperty(WORD wId, ColProperty* pProperty, LPCSTR lpszSection, LPCSTR lpszFile)
{
    if (pProperty == NULL)
        return;
    pProperty->m_cSavedWidth = pProperty->m_cWidth;
    CString strSection = lpszSection != NULL ? CString(lpszSection) : GetColGroupName(wId);
    CString strFile = lpszFile != NULL ? CString(lpszFile) : GetColPropertyFilePath();
    CString strKey;
    strKey.Format("%d", (int)wId);
    // The file is written whole under a temporary name that replaces it.
    IniSectionValues values;
    values.section = (LPCSTR)strSection;
    values.entries.push_back({(LPCSTR)strKey, (LPCSTR)FormatColProperty(pProperty)});
    MergeIniSections(strFile, {values});
}

void RemoveColProperty(WORD wId)
{
    ColGroup* pGroup = FindColGroupOfId(wId);
    if (pGroup == NULL || !(pGroup->m_nFlags & COLGROUP_STORED))
        return;
    ColProperty* pProperty = pGroup->Lookup(wId);
    if (pProperty != NULL)
    {
        // The column leaves the file it is kept in, so that no later save
        // or rebuild brings it back.
        CString strKey;
        strKey.Format("%d", (int)wId);
        // The null value stands for removing the key.
        WriteIniString(GetColGroupName(wId), strKey, NULL, GetColPropertyFilePath());
        // Pointers to the entry obtained earlier end here; the map drops its own in the next step.
        delete pProperty;
    }
    pGroup->RemoveAt(wId);
}
