// Synchronisation objects: critical sections, mutexes, events, semaphores
// and the locks that acquire them.
#pragma once
#include "fw/afx.h"
#include "fw/SyncObject.h"
#include "fw/CriticalSection.h"
#include "fw/Mutex.h"
#include "fw/Event.h"
#include "fw/Semaphore.h"
#include "fw/SingleLock.h"
#include "fw/MultiLock.h"
