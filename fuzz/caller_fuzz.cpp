// What the modem sends on arbitrary bytes: the caller line of an incoming call
// and the line framing of every reply. A caller's number is whatever the network
// hands over, and a message text inside a listing may hold any of the modem's
// words. Whatever arrives, the number is the quoted part of the caller line,
// and every place the reply reader gives lies inside the received text.
#include "FuzzCheck.h"
#include "calls/Calls.h"
#include "modem/ReplyLines.h"

#include <cstdint>
#include <optional>

using namespace tirvon;

namespace {

const QByteArray LineEnd = "\r\n";

void checkCallerNumber(const QByteArray& callerText) {
    const QByteArray number = station::callerNumber(callerText);
    const qsizetype open = callerText.indexOf('"');
    if (open < 0) {
        FUZZ_CHECK(number.isEmpty());
        return;
    }
    // The number stands right after the opening quote (and its "+"), and holds
    // no quote.
    FUZZ_CHECK(!number.contains('"'));
    qsizetype from = open + 1;
    if (callerText.size() > from && callerText[from] == '+')
        ++from;
    FUZZ_CHECK(QByteArrayView(callerText).sliced(from).startsWith(number));
    const qsizetype end = from + number.size();
    FUZZ_CHECK(end == callerText.size() || callerText[end] == '"');
}

// A final result the reader gives is a whole line that ends at the CR LF
// before its end.
void checkFinalResult(const QByteArray& received, const std::optional<modem::FinalResult>& result) {
    if (!result)
        return;
    FUZZ_CHECK(result->end >= 4 && result->end <= received.size());
    FUZZ_CHECK(received.mid(result->end - 2, 2) == LineEnd);
    const qsizetype lineEnd = result->end - 2;
    qsizetype start = lineEnd;
    while (start > 0 && received[start - 1] != '\r' && received[start - 1] != '\n')
        --start;
    const QByteArray line = received.mid(start, lineEnd - start);
    FUZZ_CHECK(modem::isFinalResultLine(line));
    FUZZ_CHECK(result->ok == (line == "OK"));
}

void checkReplyLines(const QByteArray& received) {
    const auto closing = modem::closingFinalResult(received);
    checkFinalResult(received, closing);
    const auto first = modem::firstFinalResult(received);
    checkFinalResult(received, first);
    // A listing's end is never before the first final result of the text.
    if (closing)
        FUZZ_CHECK(first && first->end <= closing->end);
    if (const auto call = modem::closingIncomingCall(received)) {
        FUZZ_CHECK(call->start >= 0 && call->start < received.size());
        FUZZ_CHECK(call->callerText.startsWith("+CLIP: ") && call->callerText.endsWith('"'));
        FUZZ_CHECK(received.indexOf(call->callerText, call->start) >= 0);
        FUZZ_CHECK(received.indexOf("RING", call->start) >= 0);
        checkCallerNumber(call->callerText);
    }
    // No complete line of what is left is unsolicited.
    const QByteArray left = modem::withoutUnsolicited(received);
    FUZZ_CHECK(left.size() <= received.size());
    qsizetype from = 0;
    for (qsizetype at; (at = left.indexOf(LineEnd, from)) >= 0; from = at + 2)
        FUZZ_CHECK(!modem::isUnsolicitedLine(left.mid(from, at - from)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    checkCallerNumber(input);
    checkReplyLines(input);
    return 0;
}
