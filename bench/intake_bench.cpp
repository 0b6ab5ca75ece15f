// How long the station takes to handle a full listing, set against the time the
// listing takes on the wire at 19200 baud: 30 messages of 5 report lines each.
//
// First in memory: the real main window (log table, configuration file, object
// list, control panel) with the modem's answers given at once, so that only the
// station's own work is timed. Then the whole intake against the simulated
// modem on a pseudo-terminal, paced at 19200 baud: the real windows, serial
// link and event loop, every wait waited for; the tick of the listing (its
// exchange, its handling, the 30 deletions) is timed by the wall clock.
//   intake_bench [memory | gsm-sim]   (default both)
#include "AnsweringModem.h"
#include "BenchSupport.h"
#include "RecordingPlayer.h"
#include "log/AliasStore.h"
#include "log/LogTable.h"
#include "modem/EventPump.h"
#include "serial/ModemLink.h"
#include "serial/SerialPortLink.h"
#include "text/Cp1251.h"
#include "ui/Prompt.h"
#include "windows/StationWindowSet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

using namespace tirvon;
using namespace tirvon::station;

namespace {

constexpr int Messages = 30;
constexpr int BaudRate = 19200;
constexpr double BitsPerByte = 10.0; // start, 8 data bits, stop

QByteArray phoneOf(int n) {
    return "7916000" + QByteArray::number(1000 + n);
}

// The report of the n-th message, lines joined by LF.
QByteArray reportOf(int n) {
    return n % 3 == 0 ? "12:32\nALARM\nIN1 OPEN\nIN2 OPEN\nIN3 OPEN"
                      : "12:32\nDISARM T:0A1B\nIN1 OPEN\nIN2 CLOSE\nPOWER OK";
}

QByteArray listing() {
    QByteArray entries;
    for (int n = 1; n <= Messages; ++n) {
        entries += "+CMGL: " + QByteArray::number(n) + ",\"REC UNREAD\",\"+" + phoneOf(n) +
                   "\",,\"26/12/09,12:36:00+12\"\r\n";
        entries += reportOf(n) + "\r\n";
    }
    return "at+cmgl=all\r\r\n" + entries + "\r\nOK\r\n";
}

// 99 objects of 40 keys each, the sender of every message among them.
QByteArray configuration(const QByteArray& baseStation) {
    QByteArray ini = "[BaseStation]\r\n" + baseStation +
                     "USER1=op::pw:::\r\nBASE=log.dbf\r\nIN1=" + text::cp("Дверь") + "\r\n";
    for (int n = 1; n <= 99; ++n) {
        ini += "[Bank" + QByteArray::number(n) + "]\r\nName=" + text::cp("Банкомат ") +
               QByteArray::number(n) + "\r\nPhone=" + phoneOf(n) + "\r\nPass=4071\r\n";
        for (int k = 4; k < 40; ++k)
            ini += "Key" + QByteArray::number(k) + "=value\r\n";
    }
    return ini;
}

// A program directory: Vave_vev.ini, the log table under the log alias, kept
// in a configuration folder of the directory's own.
struct ProgramDirectory {
    QTemporaryDir dir;

    QString path() const { return dir.path() + '/'; }
    QString aliasStore() const { return dir.filePath(QStringLiteral("config/aliases.ini")); }

    explicit ProgramDirectory(const QByteArray& ini) {
        QFile f(path() + QStringLiteral("Vave_vev.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(ini);
        f.close();
        log::AliasStore(aliasStore()).add(log::LogAlias, path());
        log::LogTable::create(path() + QStringLiteral("log.dbf"));
        // The voice folder holds the sound every key falls back to.
        QDir(path()).mkdir(QStringLiteral("voice"));
        QFile beep(path() + QStringLiteral("voice/beep.wav"));
        beep.open(QIODevice::WriteOnly);
    }
};

// The operator "op" logs in; the modem initialisation runs without its modal loop.
void logIn(StationWindowSet& windows, const QString& aliasStore) {
    TForm1& form1 = windows.form1();
    form1.setAliasStorePath(aliasStore);
    form1.setModalRunner([&windows](QDialog& dialog) {
        if (&dialog == &windows.form3()) {
            windows.form3().ui().ComboBox1->setEditText(QStringLiteral("op"));
            windows.form3().ui().Edit1->setText(QStringLiteral("pw"));
            windows.form3().SpeedButton1Click();
        } else {
            windows.form7().Timer1Timer();
        }
    });
    form1.FormShow();
    form1.timer1().stop();
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A modem that answers at once: the listing to a listing, OK to the rest; the
// bytes of both ways are counted while asked to.
struct InstantModem {
    QByteArray store;
    qint64 wireBytes = 0;
    bool counting = false;

    QByteArray answer(const QByteArray& bytes) {
        QByteArray command = bytes;
        command.chop(2);
        QByteArray reply = command + "\r\r\nOK\r\n";
        if (command == "at+cmgl=all")
            reply = std::exchange(store, "at+cmgl=all\r\r\nOK\r\n");
        if (counting)
            wireBytes += bytes.size() + reply.size();
        return reply;
    }
};

void measureInMemory() {
    ProgramDirectory program(configuration({}));
    bench::SilentPrompt prompt;
    InstantModem modem;
    auto* link =
        new AnsweringModemLink([&modem](const QByteArray& bytes) { return modem.answer(bytes); });
    auto* pump = new AnsweringModemPump(*link);
    StationWindowSet windows(std::make_unique<TForm1>(
        program.path(), prompt, std::unique_ptr<AnsweringModemLink>(link),
        std::unique_ptr<AnsweringModemPump>(pump), std::make_unique<RecordingPlayer>()));
    TForm1& form1 = windows.form1();
    logIn(windows, program.aliasStore());

    constexpr int Rounds = 7;
    QList<double> times;
    double wireSeconds = 0;
    qint64 settleMs = 0; // the modem answers at once: the pump's clock moves by the settle waits
    for (int round = 0; round < Rounds; ++round) {
        for (int tick = 1; tick <= 4; ++tick)
            form1.Timer1Timer();
        modem.store = listing();
        modem.wireBytes = 0;
        modem.counting = true;
        QElapsedTimer timer;
        const qint64 clockBefore = pump->now;
        timer.start();
        form1.Timer1Timer(); // tick 5: the listing, its handling, the deletions
        times.append(timer.nsecsElapsed() / 1e6);
        settleMs = pump->now - clockBefore;
        modem.counting = false;
        wireSeconds = modem.wireBytes * BitsPerByte / BaudRate;
        for (int tick = 6; tick <= 20; ++tick)
            form1.Timer1Timer();
    }
    std::sort(times.begin(), times.end());
    const double middle = times[Rounds / 2];
    std::printf(
        "listing of %d messages x 5 lines: %lld bytes on the wire both ways = %.0f ms at %d baud\n",
        Messages, modem.wireBytes, wireSeconds * 1000, BaudRate);
    std::printf("station's processing (median of %d): %.1f ms = %.1f %% of the wire time, "
                "target at most 1 %% (fastest %.1f ms, slowest %.1f ms)\n",
                Rounds, middle, 100 * middle / (wireSeconds * 1000), times.first(), times.last());
    std::printf("waits for the line to settle: %lld ms per listing (%lld of %d exchanges x %d ms: "
                "the listing's; the others end at their final result), no processor time\n",
                settleMs, settleMs / modem::ModemExchange::SettleMs, Messages + 1,
                modem::ModemExchange::SettleMs);
    // The sync before the deletions, alone: the records of one listing, then the sync.
    QList<double> syncs;
    for (int round = 0; round < Rounds; ++round) {
        for (int n = 0; n < 130; ++n)
            form1.addtables("", "Act", "ATM", "09.12.26", "12:00:00", "12:00:00", "x");
        QElapsedTimer timer;
        timer.start();
        form1.eventLog().sync();
        syncs.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("log sync before the deletions (median of %d, included above): %.2f ms\n", Rounds,
                median(syncs));
    std::printf("log records: %d\n", int(form1.eventLog().table()->recordCount()));
}

// The station's serial port, watched: every byte the station reads from the
// modem is counted, and the moments of its writes and reads are kept.
class WatchedLink : public serial::SerialPortLink {
public:
    using SerialPortLink::SerialPortLink;

    void write(const QByteArray& bytes) override {
        writes.append({clock.nsecsElapsed(), bytes});
        SerialPortLink::write(bytes);
    }
    QByteArray read(qint64 count) override {
        QByteArray bytes = SerialPortLink::read(count);
        if (!bytes.isEmpty()) {
            readBytes += bytes.size();
            reads.append(clock.nsecsElapsed());
        }
        return bytes;
    }

    // The moment of the last read before `moment`.
    qint64 lastReadBefore(qint64 moment) const {
        qint64 last = 0;
        for (const qint64 at : reads)
            if (at < moment)
                last = at;
        return last;
    }

    QElapsedTimer clock;
    QList<std::pair<qint64, QByteArray>> writes;
    QList<qint64> reads;
    qint64 readBytes = 0;
};

// gsm-sim on a pseudo-terminal linked as COM1 of the program directory, paced
// at 19200 baud, told by control lines on its standard input.
class SimulatedModem {
public:
    bool start(const ProgramDirectory& program, const QString& received) {
        process_.start(QStringLiteral(GSM_SIM_PATH),
                       {QStringLiteral("--link"), program.path() + QStringLiteral("COM1"),
                        QStringLiteral("--received"), received, QStringLiteral("--baud"),
                        QString::number(BaudRate), QStringLiteral("--quiet")});
        return process_.waitForReadyRead(10000) && process_.readLine().startsWith("READY");
    }
    ~SimulatedModem() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    QByteArray control(const QByteArray& line) {
        process_.write(line + "\n");
        process_.waitForBytesWritten(5000);
        while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
        }
        return process_.readLine().trimmed();
    }

private:
    QProcess process_;
};

// Processor time of this process (the station; gsm-sim runs in its own), in ms.
double processorMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

qint64 fileSize(const QString& path) {
    return QFileInfo(path).size();
}

// The control line's escapes: LF as "\n".
QByteArray escaped(const QByteArray& text) {
    QByteArray out = text;
    return out.replace("\n", "\\n");
}

bool measureAgainstSimulatedModem() {
    ProgramDirectory program(configuration("COMPort=1\r\nInit1=AT+CMGF=1\r\n"
                                           "Init2=AT+CPMS=\"ME\",\"ME\",\"MT\"\r\n"
                                           "Init3=AT+CSNS=0\r\nInit4=AT+CLIP=1\r\n"));
    const QString received = program.dir.filePath(QStringLiteral("received.bin"));
    SimulatedModem modem;
    if (!modem.start(program, received)) {
        std::fprintf(stderr, "gsm-sim did not start\n");
        return false;
    }
    bench::SilentPrompt prompt;
    auto* link = new WatchedLink(program.path());
    link->clock.start();
    StationWindowSet windows(std::make_unique<TForm1>(
        program.path(), prompt, std::unique_ptr<serial::ModemLink>(link),
        std::make_unique<modem::QtEventPump>(), std::make_unique<RecordingPlayer>()));
    TForm1& form1 = windows.form1();
    logIn(windows, program.aliasStore());

    constexpr int Rounds = 5;
    QList<double> walls, wires, ratios, listingParts, handlingParts, deletionParts, processor;
    qint64 stationBytes = 0, modemBytes = 0;
    qsizetype reads = 0;
    for (int round = 0; round < Rounds; ++round) {
        for (int n = 1; n <= Messages; ++n) {
            const QByteArray answer = modem.control(
                "SMS +" + phoneOf(n) + " 26/12/09,12:36:00+12 " + escaped(reportOf(n)));
            if (!answer.startsWith("OK")) {
                std::fprintf(stderr, "gsm-sim refused a message: %s\n", answer.constData());
                return false;
            }
        }
        for (int tick = 1; tick <= 4; ++tick)
            form1.Timer1Timer();
        const qint64 sentBefore = fileSize(received);
        const qint64 readBefore = link->readBytes;
        const qsizetype writesBefore = link->writes.size();
        const qsizetype readsBefore = link->reads.size();
        const double processorBefore = processorMs();
        const qint64 start = link->clock.nsecsElapsed();
        form1.Timer1Timer(); // tick 5: the listing, its handling, the deletions
        const qint64 end = link->clock.nsecsElapsed();
        processor.append(processorMs() - processorBefore);
        stationBytes = fileSize(received) - sentBefore;
        modemBytes = link->readBytes - readBefore;
        reads = link->reads.size() - readsBefore;
        const double wall = (end - start) / 1e6;
        const double wire = (stationBytes + modemBytes) * BitsPerByte * 1000 / BaudRate;
        walls.append(wall);
        wires.append(wire);
        ratios.append(wall / wire);
        // The parts: up to the listing's last byte, from there to the first
        // deletion, the deletions.
        std::optional<qint64> firstDeletion;
        for (qsizetype i = writesBefore; i < link->writes.size(); ++i) {
            if (link->writes[i].second.startsWith("at+cmgd=")) {
                firstDeletion = link->writes[i].first;
                break;
            }
        }
        if (!firstDeletion || link->writes.size() - writesBefore != Messages + 1) {
            std::fprintf(stderr,
                         "the listing tick wrote %lld commands, not the listing and %d "
                         "deletions\n",
                         qint64(link->writes.size() - writesBefore), Messages);
            return false;
        }
        // The listing's last byte is the last read before the first deletion.
        const qint64 listingEnd = link->lastReadBefore(*firstDeletion);
        listingParts.append((listingEnd - start) / 1e6);
        handlingParts.append((*firstDeletion - listingEnd) / 1e6);
        deletionParts.append((end - *firstDeletion) / 1e6);
        for (int tick = 6; tick <= 20; ++tick)
            form1.Timer1Timer();
    }
    std::printf("against gsm-sim --baud %d --quiet (no unsolicited lines, for a steady figure), "
                "real serial link and event loop: the tick of the listing, %lld bytes from the "
                "station (growth of gsm-sim's --received file) and %lld from the modem (read "
                "through the station's serial link)\n",
                BaudRate, stationBytes, modemBytes);
    std::printf("whole intake of %d messages: %.2f× its wire time (median of %d: wire %.0f ms, "
                "wall %.0f ms; fastest %.0f ms, slowest %.0f ms), target within 1.15×\n",
                Messages, median(ratios), Rounds, median(wires), median(walls),
                *std::min_element(walls.begin(), walls.end()),
                *std::max_element(walls.begin(), walls.end()));
    std::printf("  of which (medians): the listing to its last byte %.0f ms, the wait for a "
                "quiet line and the handling %.0f ms, the %d deletions %.0f ms\n",
                median(listingParts), median(handlingParts), Messages, median(deletionParts));
    // On the serial line both ways run at once: the modem echoes a command
    // while it arrives, so the modem's own bytes are the least the intake can take.
    const double modemWire = modemBytes * BitsPerByte * 1000 / BaudRate;
    std::printf("  the modem's bytes alone take %.0f ms on the wire: %.2f× that\n", modemWire,
                median(walls) / modemWire);
    std::printf("  the station's processor time in the tick (median): %.0f ms; the modem's bytes "
                "came in %lld notifications of received characters\n",
                median(processor), qint64(reads));
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // "memory" or "gsm-sim" runs that part alone (under a profiler, say).
    const QString part = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (part != QStringLiteral("gsm-sim"))
        measureInMemory();
    if (part == QStringLiteral("memory"))
        return 0;
    return measureAgainstSimulatedModem() ? 0 : 1;
}
