#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// What the received text of the modem means, read as whole lines. A line is a
// run of bytes other than CR and LF, complete once a CR or LF follows it; the
// modem frames its lines as CR LF, the line, CR LF, and some devices add a CR
// ("\r\r\n") or echo stray CR and LF bytes of empty command lines.
//
// Only the listing of the message store carries text from outside, which may
// hold any of the modem's words ("OK", "ERROR", "RING", "+CLIP: ..."); there
// only their place decides. Every other reply holds the modem's own words and
// ends at its first final result.
namespace tirvon::modem {

// A line in the form of a code the modem sends of its own accord at any moment:
// "+NAME: ..." or "^NAME..." other than a listing header "+CMGL:" (signal and
// mode reports, new-message and registration indications, a caller's number,
// vendors' status lines), or a bare line of the kind modems send on their own
// ("RDY", "Call Ready", "SMS Ready", "SMS DONE", "PB DONE", "RING",
// "NO CARRIER", "VOICE CALL: ...", "MISSED_CALL: ...").
bool isUnsolicitedLine(QByteArrayView line);

// A final result: "OK", "ERROR", "+CMS ERROR: n", "+CME ERROR: n".
bool isFinalResultLine(QByteArrayView line);

struct FinalResult {
    qsizetype end = 0; // one past the CR LF of the final result line
    bool ok = false;   // "OK", not an error result
};

// The end of a reply that holds only the modem's own words: its first final
// result line with its CR LF; an error result with an "OK" later in the text
// ends at that OK. Whatever follows stays for the next reply.
std::optional<FinalResult> firstFinalResult(QByteArrayView received);

// The end of a listing, whose texts come from anybody: its last final result
// line, when all that follows it is stray CR or LF bytes and complete lines in
// the form of unsolicited codes. A text that holds a final result line is
// followed by the rest of the listing, so it ends nothing, unless the modem
// pauses right after it for as long as the caller lets the line settle.
std::optional<FinalResult> closingFinalResult(QByteArrayView received);

struct IncomingCall {
    qsizetype start = 0;   // where the call's lines start: after the last other line
    QByteArray callerText; // "+CLIP: " and the quoted number
};

// An incoming call that the received text ends with: a ring ("RING" or
// "+CRING: ...") and a line "+CLIP: " with an international number (type 145),
// in either order, with only unsolicited lines between and after them. The
// text must end with a complete line (its LF).
std::optional<IncomingCall> closingIncomingCall(QByteArrayView received);

// The reply without its unsolicited lines, each taken out with the framing it
// brought, so that the reply reads as if they had not come. A line that starts
// with keep (the response line the command asks for, such as "+CSQ:") stays.
QByteArray withoutUnsolicited(const QByteArray& reply, QByteArrayView keep = {});

} // namespace tirvon::modem
