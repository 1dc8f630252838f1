#pragma once
// CUpdater: the one entry through which a program switches the updater
// engine on and off. InitInstance makes sure the socket manager runs, gives
// the engine a log when the program has none to give, and wires the update
// client to a command processor of its own; ExitInstance undoes it. A later
// InitInstance wires the client again.
#include <boost/intrusive_ptr.hpp>

#include "platform/wintypes.h"

class CQorLog;
class CCommandProcessorBase;

class CUpdater
{
public:
    // Always 1. An empty processor gives the client a processor of its own
    // ("QorUpdateClient"), never the socket manager's thread.
    static int InitInstance(int logSetting1, int logSetting2, const boost::intrusive_ptr<CQorLog>& log,
                            const boost::intrusive_ptr<CCommandProcessorBase>& processor);
    // 1 when the engine was on and is now off; 0 when there was nothing to do.
    static int ExitInstance();

    static int m_bInit;
};
