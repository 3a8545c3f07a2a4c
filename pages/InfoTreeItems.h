// Entries of the information settings files under Setting\ (InfoTree.ini,
// ServiceTree.ini, the profile's link sections): the sections in file
// order, within each its keys in file order, counting only keys whose value
// is not empty; the first entry has number 0.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

// The value of the entry with the number, or of the first entry whose key
// equals *pName (no letter case) when pName is given; its key and section
// through the out parameters. Empty when not found or when the file name is
// not a plain name.
CString FindInfoTreeItem(CString& strValue, LPCSTR lpszFile, int nNumber, CString& strKey, CString& strSection,
                         const CString* pName);
// The number of the entry of the key in the section; -1 when it is none.
int FindInfoTreeNumber(LPCSTR lpszFile, const CString& strSection, const CString& strKey);
// The same within one section of the file.
CString FindSectionItem(CString& strValue, LPCSTR lpszFile, int nNumber, CString& strKey, LPCSTR lpszSection,
                        const CString* pName);
// The link named so in Setting\InfoTree.ini (first key equal to the name,
// no letter case, any value) and its section; empty when none.
CString FindInfoTreeLink(LPCSTR lpszName, CString* pSection);

// The section names of a settings file under Setting\ in file order.
int ListSettingSections(LPCSTR lpszFile, CStringArray& arrSections);
// The keys and values of a section in file order.
int ListSettingPairs(LPCSTR lpszFile, LPCSTR lpszSection, CStringArray& arrKeys, CStringArray& arrValues);
