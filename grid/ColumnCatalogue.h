// The column catalogue: every column a report grid or detail table can show,
// defined once for the program in ten named groups, with the stored state
// of each column in Setting\ColProperty.cfg (one section per group, one key
// per column id: "title;cellMask;cellFormat;columnMask;columnFormat;colorId;width").
#pragma once
#include "fw/afx.h"
#include "grid/ColGroup.h"

struct ColumnRecord;

// Builds the ten groups once (nothing when the catalogue holds a group).
void BuildColumnCatalogue();
// Writes every group's entries to ColProperty.cfg in one pass, frees them
// and empties the catalogue.
void FreeColumnCatalogue();
// Writes the group's entries (when it keeps them in the file), frees them
// and the group.
void SaveAndFreeColGroup(LPCSTR lpszGroup);

// The name of the group whose id range holds the id; empty outside them.
CString GetColGroupName(WORD wId);
ColGroup* FindColGroup(LPCSTR lpszGroup);
ColGroup* FindColGroupOfId(WORD wId);
// The names of the groups in the order they were built.
int GetColGroupNames(CStringArray& arrNames);
BOOL IsCatalogueColumn(WORD wId);
// The entry of the id, or null; an id of the internal group gets an entry
// on first request.
ColProperty* GetColProperty(WORD wId);
// The title, or "无" without an entry.
CString GetColName(WORD wId);
DWORD* GetColColumnMask(WORD wId);
long* GetColColumnFormat(WORD wId);
// Without an entry: a holder of the default 0x75 / 0x26.
DWORD* GetColCellMask(WORD wId);
DWORD* GetColCellFormat(WORD wId);
// Width in characters of the record's id; 7 without an entry.
int GetColumnCatalogueWidth(const ColumnRecord* pRecord);
void SetColumnCatalogueWidth(const ColumnRecord* pRecord, int nWidth);

// One value line into [section] (null: the id's group) of the file (null:
// ColProperty.cfg); the record's saved width becomes its width.
void WriteColProperty(WORD wId, ColProperty* pProperty, LPCSTR lpszSection = NULL, LPCSTR lpszFile = NULL);
// The value line of an entry.
CString FormatColProperty(const ColProperty* pProperty);
// Removes a column of a stored group: its key leaves the group's section of
// ColProperty.cfg and its entry is freed; the id stays in the group's order.
void RemoveColProperty(WORD wId);
// Sets the caption spanning the owner and its members (ids ended by -1 or 0).
void SetColSpanCaption(LPCSTR lpszCaption, WORD wOwner, const int* pMembers);
