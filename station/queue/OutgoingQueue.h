#pragma once

#include "modem/ModemExchange.h"

#include <QByteArray>
#include <QList>
#include <functional>

namespace tirvon::station {

struct SoundRequests;

// The SMS waiting to go to controllers, oldest first. postsms appends one;
// the polling cycle sends one per tick with sendsms. Entries are held as
// (number, text) pairs, so no text, whatever it ends with, can spill into
// another entry.
//
// A message leaves the queue once the modem has said anything of it: its
// "+CMGS:" answer, a final result (an error result too: the message is lost,
// as the modem refused it), or the echo of its text. Only a modem that sent
// nothing at all back after the text gets the message again, at a later tick,
// up to MaxTries tries in all; then it is given up.
class OutgoingQueue {
public:
    struct Entry {
        QByteArray number;
        QByteArray text;
        int tries = 0; // tries that got no answer at all
    };
    // What became of the message a send took.
    enum class Outcome {
        Taken,      // the modem answered "+CMGS:" or "OK"
        Refused,    // an error result
        Unanswered, // the text came back, no result: it may have gone, it is not sent again
        NoSign,     // nothing came back: the message waits for another try
        GivenUp,    // nothing came back for the last of its tries: it left the queue
    };
    struct SendResult {
        Outcome outcome = Outcome::Taken;
        Entry entry;
    };
    static constexpr unsigned PromptWaitMs = 2000;
    static constexpr int MaxTries = 3;
    // Follows "< " and the text in the log record of a message given up.
    static constexpr const char* NotSentNote = " (не отправлено: модем не ответил на 3 попытки)";

    // countChanged shows the number of entries (status panel 5).
    OutgoingQueue(modem::ModemExchange& exchange, SoundRequests& sounds,
                  std::function<void(int)> countChanged)
        : exchange_(exchange), sounds_(sounds), countChanged_(std::move(countChanged)) {}

    void postsms(const QByteArray& number, const QByteArray& text);
    // Sends the first entry; nothing to do on an empty queue.
    SendResult sendsms();

    // What the reply to a message's text says of it (never GivenUp).
    static Outcome outcomeOf(const QByteArray& reply, const QByteArray& text);

    bool isEmpty() const { return entries_.isEmpty(); }
    int size() const { return int(entries_.size()); }
    const QList<Entry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    modem::ModemExchange& exchange_;
    SoundRequests& sounds_;
    std::function<void(int)> countChanged_;
    QList<Entry> entries_;
};

} // namespace tirvon::station
