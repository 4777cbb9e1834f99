/*
 * Routes operating-system messages through the interpreter's filters before dispatch, and sleeps
 * while idle for a time set by the speed setting.
 */
#include "runtime/interp/events/message_pump.h"

#include "runtime/interp/events/message_filters.h"
#include "runtime/interp/events/os_message_pump.h"

uint32_t IdleSleepMs(uint32_t speed) {
    if (speed >= 100)
        return 0;
    // Speed 20 gives (5000 - 1000) / 100 = 40 ms.
    return (5000u - 50u * speed) / 100u;
}

void RouteMessage(CMessageFilters& filters, const OsMessage& message) {
    if (filters.Offer(message) == CIBaseMessages::kConsumed)
        return;
    OsDispatchMessage(&message);
}

void PumpWaitingMessages(CMessageFilters& filters, uint32_t speed) {
    uint32_t sleep = IdleSleepMs(speed);
    if (sleep != 0 && !OsMessageWaiting()) {
        OsWaitForInput(sleep);
        return;
    }
    while (OsMessageWaiting()) {
        OsMessage message;
        // A zero result from OsGetMessage is the quit message, which is dropped unrouted.
        if (OsGetMessage(&message) == 0)
            continue;
        RouteMessage(filters, message);
    }
}

bool PumpOneMessage(CMessageFilters& filters) {
    if (!OsMessageWaiting())
        return false;
    OsMessage message;
    // Wait returns 1 on this result.
    if (OsGetMessage(&message) == 0)
        return true;
    RouteMessage(filters, message);
    return false;
}
