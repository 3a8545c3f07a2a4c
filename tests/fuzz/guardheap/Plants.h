// Memory faults made on purpose, each in a function of its own name, which
// the guard heap's report must give.
#pragma once

namespace guardtest {

struct Plant
{
    const char* pszName;
    void (*pfnRun)();
};

const Plant* Plants();
int PlantCount();
const Plant* FindPlant(const char* pszName);

}
