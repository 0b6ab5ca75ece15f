#pragma once

#include "message_store.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QRandomGenerator>
#include <functional>
#include <optional>

namespace gsmsim {

// The result of a call that ends, or of ATA without one to answer.
inline const QByteArray kNoCarrier = "\r\nNO CARRIER\r\n";

// The lines a device sends about a voice call, framed as they go out; in them <number> stands for
// the caller's number and <type> for its type. The plain form rings "RING" and "+CLIP" and ends
// a call the caller gives up or hangs up with NO CARRIER.
struct CallForms {
    QByteArray ring = "\r\nRING\r\n";
    QByteArray caller = "\r\n+CLIP: \"<number>\",<type>,,,,0\r\n";
    QByteArray nationalCaller; // the caller line for a number of type 129; empty: as caller
    bool callerFirst = false;  // the caller line before the ring
    // With unsolicited lines on, now and then a line before or after a ring; empty: none.
    QByteArray aroundRing;
    // Lines before and after the OK of ATA that answers, and of ATH that ends a ringing or
    // connected call.
    QList<QByteArray> answerBefore, answerAfter;
    QList<QByteArray> hangUpBefore, hangUpAfter;
    QByteArray missed = kNoCarrier; // the caller gives up while it rings
    QByteArray ended = kNoCarrier;  // the caller ends a connected call
};

struct ModemSettings {
    bool echoAtPowerOn = true; // what ATZ restores
    // With echo on, also the LF that follows a command line's CR; it goes back where it arrives,
    // after the result of the line. The LF after the CR of an at+cmgs= line never comes back:
    // it belongs to the line, and text entry has started.
    bool echoLineFeed = false;
    QByteArray maker = "GSMSIM";
    QByteArray model = "VIRTUAL-1";
    int signalQuality = 17; // rssi of +CSQ, 0..31 or 99
    int storeCapacity = 30;
    // Fault injection, matched without case against the start of the command line.
    QList<QByteArray> silentCommands; // echo only, no result at all
    QList<QByteArray> errorCommands;  // answered "ERROR"

    // Forms in which real modems' answers differ from the plain one; the defaults are the plain
    // form.
    // The listing's alpha field, written in quotes; none: nothing between its commas.
    std::optional<QByteArray> alpha;
    bool detailsAtPowerOn = false; // AT+CSDH=1 at power-on and after ATZ: address type and
                                   // text length after the listing's time stamp
    // The detail fields as +CMGR has them: address type, first octet, protocol, coding scheme,
    // service centre and its type before the length.
    bool longDetails = false;
    bool oneDigitZone = false;            // the time stamp's zone "+08" listed as "+8"
    bool blankLineBetweenEntries = false; // an empty line between the entries of a listing
    bool compactSignal = false;           // "+CSQ:17,0" rather than "+CSQ: 17,99"
    // What the device says once it is up: after a restart, and after ATZ's OK with unsolicited
    // lines on. Each line is framed "\r\n<line>\r\n".
    QList<QByteArray> startUpLines = {"RDY", "Call Ready", "SMS Ready"};
    // The device's own unsolicited lines, which come among the status lines every device has.
    QList<QByteArray> deviceLines;
    CallForms calls;
    // Status lines now and then, between exchanges (unsolicitedTick) and at the line boundaries
    // of replies, +CMTI for every stored message, and the banner lines after ATZ's OK. Off only
    // for checks of exact bytes.
    bool unsolicitedLines = true;
    quint32 unsolicitedSeed = 1; // which lines come and at which boundaries
    // 0: a boundary of a reply carries a line by chance of the seed; n: every n-th one does, so
    // tests can place a line exactly.
    int unsolicitedInReplyEvery = 0;
};

// Switches on a profile by its command-line name: one form (quoted-alpha, detailed-headers,
// blank-lines, unsolicited, compact-csq) or all forms of a recorded device (sim900, sim800,
// sim7600, ec25, a7670). False for a name that is none of them.
bool applyDeviceProfile(QByteArrayView name, ModemSettings& settings);
QList<QByteArray> deviceProfileNames();

enum class Direction { ToModem, FromModem };

struct TrafficChunk {
    Direction direction;
    QByteArray bytes;
};

struct SentMessage {
    QByteArray number;
    QByteArray text; // everything before Ctrl-Z, so the station's closing CR LF is part of it
};

enum class CallState { Idle, Ringing, Connected };

// The message format of AT+CMGF: text mode at power-on, PDU mode after the modem restarted on
// its own.
enum class MessageFormat { Pdu, Text };

// A GSM modem in text mode without any I/O: bytes from the station go in, the modem's answer
// comes out. Unsolicited output (RING, NO CARRIER, status lines, +CMTI) is returned by the call
// methods, unsolicitedTick() and messageNotices(); the caller of the model delivers it to the
// station.
//
// Behaviour the station can observe:
// - a command line ends at CR; LF is ignored. With echo on every byte of a command line comes
//   back as it arrives, the CR too, and the result follows the CR; the LF after it only with
//   echoLineFeed. An empty line (a CR alone, such as the one after a message's Ctrl-Z) gets its
//   echo and no answer, and a line that does not start with "AT" is echoed but not answered, as
//   modems wait for "AT".
// - results are verbose: "\r\nOK\r\n", "\r\nERROR\r\n", info lines framed as "\r\n<line>\r\n".
// - at+cmgd= on an empty slot answers "+CMS ERROR: 321" (invalid memory index).
// - after at+cmgs= and the "> " prompt every byte up to Ctrl-Z is message text (echoed when echo
//   is on), except the LF that belongs to the CR closing the at+cmgs= line. ESC cancels with OK.
// - ATA without a ringing call answers NO CARRIER.
// - with unsolicited lines on, a reply is a sequence of pieces (each info line or listing
//   entry, the final result, ATZ's banner lines) and a status line framed as "\r\n<line>\r\n"
//   may come at each boundary: right after the CR of the command line or the Ctrl-Z of a
//   message, between two pieces and after the last one, unless that is the prompt of text
//   entry; never inside a piece, and never while the station writes a line or a message.
class ModemModel {
public:
    using TrafficObserver = std::function<void(Direction, const QByteArray&)>;

    explicit ModemModel(ModemSettings settings = {});

    QByteArray feed(const QByteArray& fromStation);

    // Starts an incoming call and returns its first ring. The number type defaults to 145 for a
    // number starting with "+" and 129 otherwise. Returns nothing while a call is in progress.
    QByteArray startCall(const QByteArray& number, std::optional<int> numberType = std::nullopt);
    // The ring and caller line of a call that still rings, in the device's forms; nothing
    // otherwise.
    QByteArray ringTick();
    // The caller gives up or ends the call: NO CARRIER or the device's lines, or nothing when
    // there is no call.
    QByteArray callerHangsUp();
    CallState callState() const { return m_callState; }

    // With unsolicited lines on, one status line (^RSSI, ^MODE, +ZDONR, +QIND, ...) or a waiting
    // +CMTI for the station between exchanges; nothing otherwise and while the station writes
    // a command line or a message's text.
    QByteArray unsolicitedTick();
    // With unsolicited lines on, "+CMTI" for every message stored since the last notice;
    // nothing otherwise. While the station writes a command line or a message's text the
    // notices wait.
    QByteArray messageNotices();

    // A modem that went silent: while muted it answers nothing at all (no echo, no result, no
    // RING, no unsolicited line or +CMTI, not even later) and forgets what the station writes;
    // the bytes are still recorded. Messages still arrive in the store.
    void setMuted(bool muted);
    bool muted() const { return m_muted; }
    // The modem restarts by itself: a command line, a message being written and a call are
    // dropped, echo and detail fields are as at power-on, the format is PDU mode and the mute
    // ends. Returns the device's start-up lines. The store is kept.
    QByteArray restart();
    // As after power-on (a modem plugged in again): like restart() but in text mode and without
    // a word to the station.
    void powerOn();
    MessageFormat messageFormat() const { return m_format; }

    MessageStore& store() { return m_store; }
    const MessageStore& store() const { return m_store; }
    const QList<SentMessage>& sentMessages() const { return m_sent; }
    bool echo() const { return m_echo; }
    bool detailedHeaders() const { return m_details; }

    // Every byte both ways, in order, and every byte the station sent.
    const QList<TrafficChunk>& transcript() const { return m_transcript; }
    const QByteArray& receivedBytes() const { return m_received; }
    void setTrafficObserver(TrafficObserver observer) { m_observer = std::move(observer); }

private:
    enum class Mode { Command, TextEntry };
    // A reply in pieces that each end on a line boundary of the modem's output.
    using Reply = QList<QByteArray>;

    QByteArray takeCommandByte(char byte);
    QByteArray executeLine(const QByteArray& line);
    Reply executeCommand(const QByteArray& command);
    Reply reset();
    Reply detailSetting(const QByteArray& argument);
    Reply formatSetting(const QByteArray& argument);
    void powerUp(MessageFormat format);
    QByteArray takeTextByte(char byte);
    Reply listMessages();
    QByteArray listingHeader(const StoredMessage& message) const;
    Reply deleteMessage(const QByteArray& argument);
    Reply beginSend(const QByteArray& argument);
    Reply finishSend();
    Reply answerCall();
    Reply hangUp();
    QByteArray callLine(QByteArray form) const;
    QByteArray signalQuality() const;
    QByteArray storeStatus() const;
    QByteArray compose(const Reply& reply);
    bool stationWriting() const;
    bool lineAtBoundary();
    QByteArray nextUnsolicitedLine();
    std::optional<QByteArray> takeMessageNotice();
    QByteArray unsolicited(const QByteArray& bytes);
    void record(Direction direction, const QByteArray& bytes);

    ModemSettings m_settings;
    MessageStore m_store;
    bool m_echo;
    bool m_details;
    MessageFormat m_format = MessageFormat::Text;
    bool m_muted = false;
    Mode m_mode = Mode::Command;
    QByteArray m_line;
    bool m_lineJustEnded = false;
    SentMessage m_draft;
    int m_nextReference = 1;
    QList<SentMessage> m_sent;
    CallState m_callState = CallState::Idle;
    QByteArray m_caller;
    int m_callerType = 145;
    QList<TrafficChunk> m_transcript;
    QByteArray m_received;
    TrafficObserver m_observer;
    QRandomGenerator m_unsolicitedRandom;
    qint64 m_boundaries = 0;      // line boundaries of replies so far
    quint64 m_noticedArrival = 0; // the store's latest arrival that had its +CMTI
};

} // namespace gsmsim
