#include "queue/OutgoingQueue.h"

#include "modem/ReplyLines.h"
#include "sound/SoundRequests.h"

namespace tirvon::station {

void OutgoingQueue::postsms(const QByteArray& number, const QByteArray& text) {
    entries_.append({number, text});
    countChanged_(size());
}

OutgoingQueue::Outcome OutgoingQueue::outcomeOf(const QByteArray& reply, const QByteArray& text) {
    if (reply.contains("\n+CMGS:"))
        return Outcome::Taken;
    if (const auto result = modem::firstFinalResult(reply))
        return result->ok ? Outcome::Taken : Outcome::Refused;
    if (!text.isEmpty() && reply.contains(text))
        return Outcome::Unanswered;
    return Outcome::NoSign;
}

OutgoingQueue::SendResult OutgoingQueue::sendsms() {
    if (entries_.isEmpty())
        return {};
    SendResult result;
    {
        const modem::SmsWorkScope smsWork(exchange_);
        // Entries posted during the waits go behind this one, which stays first.
        result.entry = entries_.first();
        exchange_.writeRaw("at+cmgs=" + result.entry.number + "\r\n");
        exchange_.delay(PromptWaitMs); // the modem's prompt arrives meanwhile
        // An error to "at+cmgs=" came during the wait and ends this exchange at once.
        const QByteArray reply = exchange_.sendCommand(result.entry.text + "\r\n\x1a");
        result.outcome = outcomeOf(reply, result.entry.text);
        if (result.outcome == Outcome::NoSign) {
            result.entry.tries = ++entries_.first().tries;
            if (result.entry.tries < MaxTries)
                return result;
            result.outcome = Outcome::GivenUp;
        } else {
            sounds_.outgoingEvent = true;
        }
        entries_.removeFirst();
    }
    countChanged_(size());
    return result;
}

} // namespace tirvon::station
