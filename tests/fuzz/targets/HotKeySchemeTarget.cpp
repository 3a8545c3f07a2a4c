// A hot-key scheme file (Keyboard\<template>) read from memory into the
// hot-key map, with or without the 16-byte archive header.
#include "FuzzHelpers.h"
#include "chart/viewhost/HotKeyFile.h"
#include "chart/viewhost/HotKeyMap.h"

using namespace fuzz;

namespace {

void Text(Bytes& b, const char* psz)
{
    b.push_back((BYTE)strlen(psz));
    AddText(b, psz);
}

void HotKeySeeds(std::vector<Bytes>& seeds)
{
    for (bool bHeader : {false, true})
    {
        Bytes b;
        if (bHeader)
            for (int32_t n : {0, 1, 0, 0})
                Add(b, n);
        Add(b, (int32_t)2);
        Add(b, (int32_t)0);
        Text(b, "成交明细");
        Text(b, "01");
        Add(b, (WORD)8);
        Add(b, (WORD)'A');
        Add(b, (int32_t)8);
        Text(b, "个股资料");
        Text(b, "");
        Add(b, (WORD)0x10);
        Add(b, (WORD)0x79);
        Add(b, (int32_t)1);
        Text(b, "01");
        Add(b, (int32_t)0);
        Add(b, (int32_t)1);
        Add(b, (int32_t)(('A' << 16) | 8));
        Add(b, (int32_t)0);
        seeds.push_back(b);
    }
    // no items, one text: the first eight bytes look like the header
    Bytes b;
    Add(b, (int32_t)0);
    Add(b, (int32_t)1);
    Text(b, "01");
    Add(b, (int32_t)6);
    Add(b, (int32_t)0);
    seeds.push_back(b);
}

void RunHotKeys(const BYTE* pData, size_t nSize)
{
    CHotKeyMap& map = CHotKeyMap::Get();
    map.ClearHotKeys();
    ReadHotKeySchemeBytes(pData, nSize);
    std::string strOut;
    for (int i = 0; i < map.GetItemCount(); i++)
        strOut += (LPCSTR)map.GetItem(i)->strName;
    map.ClearHotKeys();
}

} // namespace

FUZZ_TARGET(hotkeyscheme, "file.hotkeyscheme", "file", HotKeySeeds, RunHotKeys, NULL, NULL);
