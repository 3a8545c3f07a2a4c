// The writers of the files the program keeps for the user, each with the
// old state it changes, the change, and the program's own reader of the
// result.
#pragma once
#include "fw/afxwin.h"
#include <string>
#include <utility>
#include <vector>

namespace killwrite {

// What the program's reader makes of the files: one view per file.
typedef std::vector<std::pair<std::string, std::string>> Views;

// A view that starts with this marks a file that the reader found damaged,
// set aside as ".bad" and reported in the run log: the program's own way out.
#define KILLWRITE_ASIDE "set aside: "
// A view that starts with this marks a record that reads as holding no data
// (a record file marks a record so while it rewrites it in place): the
// reader says it has nothing, and the program asks the server again.
#define KILLWRITE_EMPTIED "emptied: "

struct Writer
{
    const char* pszName;
    // Makes the old state in the folder (which exists and is empty).
    void (*pfnPrepare)(const std::string& strDir);
    // The change that is killed part-way.
    void (*pfnWrite)(const std::string& strDir);
    Views (*pfnRead)(const std::string& strDir);
    // Before the change, in the writer's process and not counted: what the
    // change needs ready (a page open in the program's frames); false when
    // it is not. May be null.
    bool (*pfnSetUp)(const std::string& strDir);
    // The views are one change (a set of files the writer replaces
    // together): after a kill they must be all old or all new.
    bool bOneChange = false;
};

const std::vector<Writer>& Writers();
// A page saved in the program's own frames: by 保存 (40504) and as
// 关闭当前页面 (40507) closes it (PageSaveWriter.cpp).
std::vector<Writer> PageSaveWriters();
const Writer* FindWriter(const std::string& strName);

// Points the application's profile at Setting\Torquelin.ini of the client folder.
void UseClientProfile(CWinApp& app);

}
