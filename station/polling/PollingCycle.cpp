/*
 * Advances the polling cycle by one tick: it sends a queued message, or lists stored messages at
 * counts 5, 10 and 15.
 */
#include "polling/PollingCycle.h"

namespace tirvon::station {

void PollingCycle::tick() {
    if (work_.modemWorkInProgress())
        return;
    ++count_;
    if (!listingFirst_ && work_.hasQueuedMessage()) {
        // A send that gets no sign sets listingFirst_, so later ticks skip sending until a listing
        // clears it.
        listingFirst_ = !work_.sendQueuedMessage();
        count_ = 0;
    }
    if (count_ == 5 || count_ == 10 || count_ == 15) {
        work_.cmgl(work_.sendCommand(ListCommand, modem::ReplyKind::Listing));
        listingFirst_ = false;
    }
    if (count_ == 10)
        work_.csq(work_.sendCommand(SignalQualityCommand, modem::ReplyKind::Own));
    if (count_ >= CycleLength)
        count_ = 0;
}

} // namespace tirvon::station
