// While a download link waits in the communication library, the waiting
// thread keeps its windows alive: idle work until a message is waiting,
// then that one message.
#pragma once

// 1 when a message was handled, 0 when none was waiting (or the idle work
// asked to stop).
int PumpWhileLinkWaits();
