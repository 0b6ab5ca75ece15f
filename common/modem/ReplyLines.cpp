#include "modem/ReplyLines.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace tirvon::modem {

namespace {

constexpr QByteArrayView LineEnd = "\r\n";

bool isBreak(char c) {
    return c == '\r' || c == '\n';
}

// The lines of a text, first to last, as (line, start, complete); stops at the
// first line for which visit returns false.
template <typename Visit> void eachLine(QByteArrayView text, Visit visit) {
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size;) {
        if (isBreak(text[at])) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < size && !isBreak(text[at]))
            ++at;
        if (!visit(text.sliced(start, at - start), start, at < size))
            return;
    }
}

// The same, last to first.
template <typename Visit> void eachLineBackwards(QByteArrayView text, Visit visit) {
    for (qsizetype at = text.size(); at > 0;) {
        if (isBreak(text[at - 1])) {
            --at;
            continue;
        }
        const qsizetype end = at;
        while (at > 0 && !isBreak(text[at - 1]))
            --at;
        if (!visit(text.sliced(at, end - at), at, end < text.size()))
            return;
    }
}

// Where the line ending at end is over: past its CR LF, or past the one CR or
// LF that closes it.
qsizetype pastLine(QByteArrayView text, qsizetype end) {
    return text.sliced(end).startsWith(LineEnd) ? end + 2 : std::min(end + 1, text.size());
}

bool isFinalLineAt(QByteArrayView text, QByteArrayView line, qsizetype start) {
    return isFinalResultLine(line) && text.sliced(start + line.size()).startsWith(LineEnd);
}

bool isRing(QByteArrayView line) {
    return line == "RING" || line.startsWith("+CRING:");
}

bool isUpperOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

bool isUnsolicitedLine(QByteArrayView line) {
    if (line.startsWith('+')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 2 || line.startsWith("+CMGL:"))
            return false;
        for (const char c : line.sliced(1, colon - 1)) {
            if (!isUpperOrDigit(c))
                return false;
        }
        return true;
    }
    if (line.startsWith('^'))
        return line.size() > 1 && line[1] >= 'A' && line[1] <= 'Z';
    // Start-up banners, a ring, a caller who hung up, and the call reports of
    // devices that tell the progress of a voice call.
    static constexpr QByteArrayView whole[] = {"RDY",     "Call Ready", "SMS Ready", "SMS DONE",
                                               "PB DONE", "RING",       "NO CARRIER"};
    static constexpr QByteArrayView prefixes[] = {"VOICE CALL:", "MISSED_CALL:"};
    for (const QByteArrayView word : whole) {
        if (line == word)
            return true;
    }
    for (const QByteArrayView prefix : prefixes) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

bool isFinalResultLine(QByteArrayView line) {
    return line == "OK" || line == "ERROR" || line.startsWith("+CMS ERROR:") ||
           line.startsWith("+CME ERROR:");
}

std::optional<FinalResult> firstFinalResult(QByteArrayView received) {
    std::optional<FinalResult> result;
    eachLine(received, [&](QByteArrayView line, qsizetype start, bool) {
        if (!isFinalLineAt(received, line, start))
            return true;
        const bool ok = line == "OK";
        if (!result)
            result = FinalResult{start + line.size() + 2, ok};
        else if (ok)
            result = FinalResult{start + line.size() + 2, true};
        // An error result ends the reply unless an OK has come after it.
        return !ok;
    });
    return result;
}

std::optional<FinalResult> closingFinalResult(QByteArrayView received) {
    std::optional<FinalResult> result;
    eachLineBackwards(received, [&](QByteArrayView line, qsizetype start, bool complete) {
        if (!complete)
            return false;
        if (isFinalLineAt(received, line, start)) {
            result = FinalResult{start + line.size() + 2, line == "OK"};
            return false;
        }
        return isUnsolicitedLine(line);
    });
    return result;
}

std::optional<IncomingCall> closingIncomingCall(QByteArrayView received) {
    if (!received.endsWith('\n'))
        return std::nullopt;
    bool ring = false;
    bool callerSeen = false;
    QByteArray callerText;
    qsizetype cut = 0; // the call and its company of lines go from here to the end
    eachLineBackwards(received, [&](QByteArrayView line, qsizetype start, bool) {
        if (isRing(line)) {
            ring = true;
            return true;
        }
        if (line.startsWith("+CLIP:")) {
            // The latest caller line tells the caller; earlier ones are its repetitions.
            if (!std::exchange(callerSeen, true)) {
                const qsizetype type = line.indexOf("\",145");
                if (line.startsWith("+CLIP: ") && type >= 0)
                    callerText = line.first(type + 1).toByteArray();
            }
            return true;
        }
        if (isUnsolicitedLine(line))
            return true;
        cut = pastLine(received, start + line.size());
        return false;
    });
    if (!ring || callerText.isEmpty())
        return std::nullopt;
    return IncomingCall{cut, callerText};
}

QByteArray withoutUnsolicited(const QByteArray& reply, QByteArrayView keep) {
    QList<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype at; (at = reply.indexOf(LineEnd, from)) >= 0; from = at + 2)
        lines.append(reply.mid(from, at - from));
    lines.append(reply.mid(from)); // what follows the last CR LF, often nothing

    bool changed = false;
    for (qsizetype i = 0; i < lines.size() - 1; ++i) {
        if (!isUnsolicitedLine(lines[i]) || (!keep.isEmpty() && lines[i].startsWith(keep)))
            continue;
        changed = true;
        lines.removeAt(i);
        // An unsolicited line comes framed as CR LF, the line, CR LF: one empty
        // line beside it belongs to it.
        if (i < lines.size() - 1 && lines[i].isEmpty())
            lines.removeAt(i);
        else if (i > 0 && lines[i - 1].isEmpty())
            lines.removeAt(--i);
        --i;
    }
    return changed ? lines.join(LineEnd) : reply;
}

} // namespace tirvon::modem
