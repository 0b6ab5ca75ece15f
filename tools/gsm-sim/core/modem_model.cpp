#include "modem_model.h"

#include <algorithm>
#include <array>
#include <utility>

namespace gsmsim {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kEscape = 0x1B;

const QByteArray kOk = "\r\nOK\r\n";
const QByteArray kError = "\r\nERROR\r\n";
const QByteArray kInvalidIndex = "\r\n+CMS ERROR: 321\r\n";
// A text-mode argument while the modem is in PDU mode: operation not allowed.
const QByteArray kNotAllowed = "\r\n+CMS ERROR: 302\r\n";
const QByteArray kPrompt = "\r\n> ";
// Without a forced rhythm, one line boundary of a reply in this many carries a status line.
constexpr int kBoundaryChance = 6;
// Status lines of several makers' devices, most of them unknown to any one station; the signal
// field stands for a strength near the one of +CSQ.
constexpr char kSignalField[] = "<rssi>";
const QList<QByteArray> kStatusLines = {
    "^RSSI:<rssi>",
    "^MODE:5,4",
    "^BOOT:12345678,0,0,0,6",
    "^SRVST:2",
    "+ZDONR: \"METEOR\",272,3,\"CS_ONLY\",\"ROAM_OFF\"",
    "+ZPASR: \"UMTS\"",
    "+QIND: \"csq\",<rssi>,99",
};

// A ring comes with the device's line around it in one ring in this many.
constexpr int kAroundRingChance = 3;
// Stand-ins in the call forms.
constexpr char kNumberField[] = "<number>";
constexpr char kTypeField[] = "<type>";
// The service centre of the long detail fields, with its address type.
constexpr char kServiceCentre[] = "\"+8613800551500\",145";
// The first octet, protocol identifier and coding scheme of a received text message.
constexpr char kDeliverFields[] = "4,0,0";

// Each device profile sets all forms its device was recorded with (see the README for sources).
void sim900(ModemSettings& settings) {
    settings.alpha = "1";
    settings.startUpLines = {"Call Ready", "SMS Ready"};
    settings.calls.caller = "\r\n+CLIP: \"<number>\",<type>,\"\",0,\"\",0\r\n";
}

void sim800(ModemSettings& settings) {
    sim900(settings);
    settings.alpha = "";
    settings.blankLineBetweenEntries = true;
    settings.calls.callerFirst = true;
}

// What the maker's LTE devices say once they are up.
const QList<QByteArray> kSimcomLteStartUp = {"RDY", "+CPIN: READY", "SMS DONE", "PB DONE"};

void sim7600(ModemSettings& settings) {
    settings.startUpLines = kSimcomLteStartUp;
    settings.deviceLines.append("+CMTI: ,-1");
    CallForms& calls = settings.calls;
    calls.ring = "\r\r\n+CRING: VOICE\r\r\n";
    calls.aroundRing = "\r\n+CLCC: 1,1,0,0,0,\"<number>\",161\r\n";
    calls.answerBefore = {"\r\nVOICE CALL: BEGIN\r\n"};
    calls.hangUpBefore = {"\r\nVOICE CALL: END: 000017\r\n"};
    calls.missed = "\r\nMISSED_CALL: 11:01AM <number>\r\n";
    calls.ended = "\r\nVOICE CALL: END: 000041\r\n";
}

void ec25(ModemSettings& settings) {
    settings.startUpLines = {"RDY", "+CPIN: READY", "+QUSIM: 1", "+QIND: SMS DONE"};
    settings.detailsAtPowerOn = true;
    settings.longDetails = true;
    settings.deviceLines.append("+CMTI: \"SM\",-1");
    settings.calls.caller = "\r\n+CLIP: \"<number>\",<type>,,,\"\",0\r\n";
    settings.calls.nationalCaller = "\r\n+CLIP: \"<number>\",<type>,,,\"QUECTEL\",0\r\n";
}

void a7670(ModemSettings& settings) {
    settings.startUpLines = kSimcomLteStartUp;
    settings.oneDigitZone = true;
    CallForms& calls = settings.calls;
    calls.answerAfter = {"\r\nVOICE CALL: BEGIN\r\n"};
    calls.hangUpAfter = {"\r\nVOICE CALL:END:000017\r\n"};
    calls.ended = kNoCarrier + "\r\nVOICE CALL: END: 000004\r\n";
}

struct DeviceProfile {
    const char* name;
    void (*apply)(ModemSettings&);
};

constexpr std::array kProfiles = {
    DeviceProfile{"quoted-alpha",
                  [](ModemSettings& settings) {
                      settings.alpha = "";
                  }},
    DeviceProfile{"detailed-headers",
                  [](ModemSettings& settings) {
                      settings.detailsAtPowerOn = true;
                  }},
    DeviceProfile{"blank-lines",
                  [](ModemSettings& settings) {
                      settings.blankLineBetweenEntries = true;
                  }},
    DeviceProfile{"unsolicited",
                  [](ModemSettings& settings) {
                      settings.unsolicitedLines = true;
                  }},
    DeviceProfile{"compact-csq",
                  [](ModemSettings& settings) {
                      settings.compactSignal = true;
                  }},
    DeviceProfile{"sim900", sim900},
    DeviceProfile{"sim800", sim800},
    DeviceProfile{"sim7600", sim7600},
    DeviceProfile{"ec25", ec25},
    DeviceProfile{"a7670", a7670},
};

// 145 for an international number, 129 for any other.
int addressType(const QByteArray& number) {
    return number.startsWith('+') ? 145 : 129;
}

// "+08" as "+8"; the zone is the number after the stamp's only sign.
QByteArray withOneDigitZone(QByteArray stamp) {
    const qsizetype sign = std::max(stamp.lastIndexOf('+'), stamp.lastIndexOf('-'));
    if (sign >= 0 && stamp.size() - sign == 3 && stamp[sign + 1] == '0')
        stamp.remove(sign + 1, 1);
    return stamp;
}

QByteArray info(const QByteArray& line) {
    return "\r\n" + line + "\r\n";
}

bool startsWithAny(const QByteArray& command, const QList<QByteArray>& prefixes) {
    for (const QByteArray& prefix : prefixes) {
        if (!prefix.isEmpty() && command.startsWith(prefix.trimmed().toUpper()))
            return true;
    }
    return false;
}

QByteArray unquoted(QByteArray text) {
    text = text.trimmed();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

bool applyDeviceProfile(QByteArrayView name, ModemSettings& settings) {
    for (const DeviceProfile& profile : kProfiles) {
        if (name == profile.name) {
            profile.apply(settings);
            return true;
        }
    }
    return false;
}

QList<QByteArray> deviceProfileNames() {
    QList<QByteArray> names;
    for (const DeviceProfile& profile : kProfiles)
        names.append(profile.name);
    return names;
}

ModemModel::ModemModel(ModemSettings settings)
    : m_settings(std::move(settings)), m_store(m_settings.storeCapacity),
      m_echo(m_settings.echoAtPowerOn), m_details(m_settings.detailsAtPowerOn),
      m_unsolicitedRandom(m_settings.unsolicitedSeed) {}

QByteArray ModemModel::feed(const QByteArray& fromStation) {
    record(Direction::ToModem, fromStation);
    m_received += fromStation;
    if (m_muted)
        return {};
    QByteArray answer;
    for (char byte : fromStation) {
        const bool lineEndingLf = byte == '\n' && m_lineJustEnded;
        m_lineJustEnded = false;
        if (m_mode == Mode::TextEntry) {
            if (!lineEndingLf)
                answer += takeTextByte(byte);
        } else {
            answer += takeCommandByte(byte);
        }
    }
    record(Direction::FromModem, answer);
    return answer;
}

// Echo as V.250 has it: each byte back as it arrives, so a line written in pieces comes back in
// pieces, and the CR before the line's result.
QByteArray ModemModel::takeCommandByte(char byte) {
    if (byte == '\n')
        return m_echo && m_settings.echoLineFeed ? QByteArray(1, byte) : QByteArray();
    const QByteArray echo = m_echo ? QByteArray(1, byte) : QByteArray();
    if (byte != '\r') {
        m_line += byte;
        return echo;
    }
    m_lineJustEnded = true;
    return echo + executeLine(std::exchange(m_line, {}));
}

QByteArray ModemModel::executeLine(const QByteArray& line) {
    const QByteArray command = line.trimmed().toUpper();
    if (!command.startsWith("AT") || startsWithAny(command, m_settings.silentCommands))
        return {};
    if (startsWithAny(command, m_settings.errorCommands))
        return compose({kError});
    return compose(executeCommand(command));
}

ModemModel::Reply ModemModel::executeCommand(const QByteArray& command) {
    if (command == "AT")
        return {kOk};
    if (command == "ATZ" || command == "ATZ0")
        return reset();
    if (command == "ATE" || command == "ATE0" || command == "ATE1") {
        m_echo = command == "ATE1";
        return {kOk};
    }
    if (command == "ATA")
        return answerCall();
    if (command == "ATH" || command == "ATH0")
        return hangUp();
    if (command == "AT+CGMI")
        return {info(m_settings.maker), kOk};
    if (command == "AT+CGMM")
        return {info(m_settings.model), kOk};
    if (command == "AT+CSQ")
        return {info(signalQuality()), kOk};
    if (command.startsWith("AT+CPMS="))
        return {info(storeStatus()), kOk};
    if (command.startsWith("AT+CMGF"))
        return formatSetting(command.mid(7));
    if (command.startsWith("AT+CSNS=") || command.startsWith("AT+CLIP="))
        return {kOk};
    if (command.startsWith("AT+CSDH"))
        return detailSetting(command.mid(7));
    if (command.startsWith("AT+CMGL=") && m_format == MessageFormat::Pdu) {
        // Text-mode statuses are words; PDU mode knows only numbers, which are not served.
        const QByteArray status = unquoted(command.mid(8));
        const bool numeric =
            !status.isEmpty() &&
            std::all_of(status.begin(), status.end(), [](char c) { return c >= '0' && c <= '9'; });
        return {numeric ? kError : kNotAllowed};
    }
    if (command == "AT+CMGL=ALL" || command == "AT+CMGL=\"ALL\"")
        return listMessages();
    if (command.startsWith("AT+CMGD="))
        return deleteMessage(command.mid(8));
    if (command.startsWith("AT+CMGS="))
        return beginSend(command.mid(8));
    return {kError};
}

ModemModel::Reply ModemModel::reset() {
    m_echo = m_settings.echoAtPowerOn;
    m_details = m_settings.detailsAtPowerOn;
    Reply reply{kOk};
    if (m_settings.unsolicitedLines) {
        for (const QByteArray& line : m_settings.startUpLines)
            reply.append(info(line));
    }
    return reply;
}

// AT+CSDH=1 shows the detail fields of text-mode headers, AT+CSDH=0 or a bare AT+CSDH hides
// them; AT+CSDH? and AT+CSDH=? ask.
ModemModel::Reply ModemModel::detailSetting(const QByteArray& argument) {
    if (argument == "?")
        return {info("+CSDH: " + QByteArray(m_details ? "1" : "0")), kOk};
    if (argument == "=?")
        return {info("+CSDH: (0,1)"), kOk};
    if (argument.isEmpty() || argument == "=0" || argument == "=1") {
        m_details = argument == "=1";
        return {kOk};
    }
    return {kError};
}

// AT+CMGF=0 is PDU mode, AT+CMGF=1 text mode; other values are taken without effect, as they
// always were. AT+CMGF? and AT+CMGF=? ask. ATZ leaves the format alone.
ModemModel::Reply ModemModel::formatSetting(const QByteArray& argument) {
    if (argument == "?")
        return {info("+CMGF: " + QByteArray(m_format == MessageFormat::Text ? "1" : "0")), kOk};
    if (argument == "=?")
        return {info("+CMGF: (0,1)"), kOk};
    if (!argument.startsWith('='))
        return {kError};
    const QByteArray value = argument.mid(1).trimmed();
    if (value == "0")
        m_format = MessageFormat::Pdu;
    else if (value == "1")
        m_format = MessageFormat::Text;
    return {kOk};
}

// Entries follow the echo as one block framed by CR LF; the last entry's CR LF and the final
// "\r\nOK\r\n" make the "\r\n\r\nOK\r\n" the station waits for. An empty store answers the bare
// final result, so the whole reply with echo is exactly "at+cmgl=all\r\r\nOK\r\n". Each entry
// (its header, text and CR LF, and the empty line before it when entries are spaced) is one
// piece of the reply.
ModemModel::Reply ModemModel::listMessages() {
    Reply reply;
    for (const auto& [index, message] : m_store.messages()) {
        const QByteArray before =
            (reply.isEmpty() || m_settings.blankLineBetweenEntries) ? "\r\n" : "";
        reply.append(before + listingHeader(message) + message.text + "\r\n");
    }
    m_store.markAllRead();
    reply.append(kOk);
    return reply;
}

// +CMGL: <index>,<status>,<sender>,<alpha>,<stamp>[,<address type>,<length in bytes>], and in
// the long form the deliver fields and the service centre before the length.
QByteArray ModemModel::listingHeader(const StoredMessage& message) const {
    const QByteArray alpha = m_settings.alpha ? '"' + *m_settings.alpha + '"' : QByteArray();
    const QByteArray stamp =
        m_settings.oneDigitZone ? withOneDigitZone(message.timestamp) : message.timestamp;
    QByteArray header = "+CMGL: " + QByteArray::number(message.index) + ",\"" +
                        (message.read ? "REC READ" : "REC UNREAD") + "\",\"" + message.sender +
                        "\"," + alpha + ",\"" + stamp + '"';
    if (m_details) {
        header += ',' + QByteArray::number(addressType(message.sender));
        if (m_settings.longDetails)
            header += QByteArray(",") + kDeliverFields + ',' + kServiceCentre;
        header += ',' + QByteArray::number(message.text.size());
    }
    return header + "\r\n";
}

ModemModel::Reply ModemModel::deleteMessage(const QByteArray& argument) {
    bool isNumber = false;
    const int index = argument.split(',').first().trimmed().toInt(&isNumber);
    if (!isNumber)
        return {kError};
    return {m_store.remove(index) ? kOk : kInvalidIndex};
}

ModemModel::Reply ModemModel::beginSend(const QByteArray& argument) {
    const QByteArray number = unquoted(argument.split(',').first());
    if (number.isEmpty())
        return {kError};
    m_draft = SentMessage{number, {}};
    m_mode = Mode::TextEntry;
    return {kPrompt};
}

QByteArray ModemModel::takeTextByte(char byte) {
    if (byte == kCtrlZ) {
        m_mode = Mode::Command;
        return compose(finishSend());
    }
    if (byte == kEscape) {
        m_mode = Mode::Command;
        m_draft = {};
        return compose({kOk});
    }
    m_draft.text += byte;
    return m_echo ? QByteArray(1, byte) : QByteArray();
}

ModemModel::Reply ModemModel::finishSend() {
    m_sent.append(std::exchange(m_draft, {}));
    const int reference = m_nextReference;
    m_nextReference = (m_nextReference + 1) % 256;
    return {info("+CMGS: " + QByteArray::number(reference)), kOk};
}

ModemModel::Reply ModemModel::answerCall() {
    if (m_callState != CallState::Ringing)
        return {kNoCarrier};
    m_callState = CallState::Connected;
    return m_settings.calls.answerBefore + Reply{kOk} + m_settings.calls.answerAfter;
}

// Without a call ATH is a plain OK on every device.
ModemModel::Reply ModemModel::hangUp() {
    if (std::exchange(m_callState, CallState::Idle) == CallState::Idle)
        return {kOk};
    return m_settings.calls.hangUpBefore + Reply{kOk} + m_settings.calls.hangUpAfter;
}

QByteArray ModemModel::signalQuality() const {
    const QByteArray rssi = QByteArray::number(m_settings.signalQuality);
    return m_settings.compactSignal ? "+CSQ:" + rssi + ",0" : "+CSQ: " + rssi + ",99";
}

QByteArray ModemModel::storeStatus() const {
    const QByteArray pair =
        QByteArray::number(m_store.count()) + "," + QByteArray::number(m_store.capacity());
    return "+CPMS: " + pair + "," + pair + "," + pair;
}

void ModemModel::setMuted(bool muted) {
    m_muted = muted;
    // Half a command line from before or during the silence is not carried over.
    m_line.clear();
    m_lineJustEnded = false;
}

QByteArray ModemModel::restart() {
    powerUp(MessageFormat::Pdu);
    QByteArray lines;
    for (const QByteArray& line : m_settings.startUpLines)
        lines += info(line);
    return unsolicited(lines);
}

void ModemModel::powerOn() {
    powerUp(MessageFormat::Text);
}

// Messages stored before the power cycle had their chance of a +CMTI; none come afterwards.
void ModemModel::powerUp(MessageFormat format) {
    m_muted = false;
    m_echo = m_settings.echoAtPowerOn;
    m_details = m_settings.detailsAtPowerOn;
    m_format = format;
    m_mode = Mode::Command;
    m_line.clear();
    m_lineJustEnded = false;
    m_draft = {};
    m_callState = CallState::Idle;
    m_noticedArrival = m_store.arrivals();
}

QByteArray ModemModel::startCall(const QByteArray& number, std::optional<int> numberType) {
    if (m_callState != CallState::Idle)
        return {};
    m_caller = number;
    m_callerType = numberType.value_or(addressType(number));
    m_callState = CallState::Ringing;
    return ringTick();
}

QByteArray ModemModel::ringTick() {
    if (m_callState != CallState::Ringing || m_muted)
        return {};
    const CallForms& forms = m_settings.calls;
    const bool national = m_callerType == 129 && !forms.nationalCaller.isEmpty();
    const QByteArray caller = callLine(national ? forms.nationalCaller : forms.caller);
    QByteArray ring = forms.callerFirst ? caller + forms.ring : forms.ring + caller;
    if (!forms.aroundRing.isEmpty() && m_settings.unsolicitedLines &&
        m_unsolicitedRandom.bounded(kAroundRingChance) == 0) {
        const QByteArray around = callLine(forms.aroundRing);
        ring = m_unsolicitedRandom.bounded(2) == 0 ? around + ring : ring + around;
    }
    return unsolicited(ring);
}

QByteArray ModemModel::callerHangsUp() {
    if (m_callState == CallState::Idle)
        return {};
    const bool ringing = std::exchange(m_callState, CallState::Idle) == CallState::Ringing;
    if (m_muted)
        return {};
    return unsolicited(callLine(ringing ? m_settings.calls.missed : m_settings.calls.ended));
}

QByteArray ModemModel::callLine(QByteArray form) const {
    return form.replace(kNumberField, m_caller)
        .replace(kTypeField, QByteArray::number(m_callerType));
}

QByteArray ModemModel::unsolicitedTick() {
    if (!m_settings.unsolicitedLines || stationWriting() || m_muted)
        return {};
    return unsolicited(nextUnsolicitedLine());
}

QByteArray ModemModel::messageNotices() {
    if (!m_settings.unsolicitedLines || stationWriting())
        return {};
    if (m_muted) {
        m_noticedArrival = m_store.arrivals(); // a silent modem's notices are lost, not late
        return {};
    }
    QByteArray notices;
    while (const auto notice = takeMessageNotice())
        notices += *notice;
    return unsolicited(notices);
}

// The boundaries of a reply: before its first piece, between two pieces and after the last one
// unless that opened text entry.
QByteArray ModemModel::compose(const Reply& reply) {
    QByteArray bytes;
    for (const QByteArray& piece : reply) {
        if (piece.isEmpty())
            continue;
        if (lineAtBoundary())
            bytes += nextUnsolicitedLine();
        bytes += piece;
    }
    if (!bytes.isEmpty() && m_mode == Mode::Command && lineAtBoundary())
        bytes += nextUnsolicitedLine();
    return bytes;
}

// A line of the station's in the making, echoed in part, or a message's text.
bool ModemModel::stationWriting() const {
    return m_mode == Mode::TextEntry || !m_line.isEmpty();
}

bool ModemModel::lineAtBoundary() {
    if (!m_settings.unsolicitedLines)
        return false;
    if (m_settings.unsolicitedInReplyEvery > 0)
        return ++m_boundaries % m_settings.unsolicitedInReplyEvery == 0;
    return m_unsolicitedRandom.bounded(kBoundaryChance) == 0;
}

// A waiting +CMTI comes first; otherwise one of the status lines, with a signal near --csq.
QByteArray ModemModel::nextUnsolicitedLine() {
    if (const auto notice = takeMessageNotice())
        return *notice;
    const QList<QByteArray>& own = m_settings.deviceLines;
    const qsizetype pick = m_unsolicitedRandom.bounded(kStatusLines.size() + own.size());
    QByteArray line =
        pick < kStatusLines.size() ? kStatusLines.at(pick) : own.at(pick - kStatusLines.size());
    if (line.contains(kSignalField)) {
        const int base = m_settings.signalQuality <= 31 ? m_settings.signalQuality : 15;
        const int rssi = std::clamp(base + m_unsolicitedRandom.bounded(-3, 4), 0, 31);
        line.replace(kSignalField, QByteArray::number(rssi));
    }
    return info(line);
}

std::optional<QByteArray> ModemModel::takeMessageNotice() {
    const StoredMessage* oldest = nullptr;
    for (const auto& [index, message] : m_store.messages()) {
        if (message.arrival > m_noticedArrival && (!oldest || message.arrival < oldest->arrival))
            oldest = &message;
    }
    if (!oldest)
        return std::nullopt;
    m_noticedArrival = oldest->arrival;
    return info("+CMTI: \"ME\"," + QByteArray::number(oldest->index));
}

QByteArray ModemModel::unsolicited(const QByteArray& bytes) {
    record(Direction::FromModem, bytes);
    return bytes;
}

void ModemModel::record(Direction direction, const QByteArray& bytes) {
    if (bytes.isEmpty())
        return;
    m_transcript.append(TrafficChunk{direction, bytes});
    if (m_observer)
        m_observer(direction, bytes);
}

} // namespace gsmsim
