// gsm-sim: a simulated GSM modem on a pseudo-terminal, the station's partner in tests and demos.

#include "controller_list.h"
#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The self-pipe that carries a signal into the event loop: forwardSignal writes to the write end
// [1] and the notifier watches the read end [0]. Both stay -1 if pipe() fails.
int signalPipe[2] = {-1, -1};

// Runs as a signal handler, so it only writes one byte to the pipe. Quitting happens later, in the
// event loop, when the notifier sees the byte. The result of write() is dropped; if the write
// fails, this signal simply does not end the loop.
void forwardSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto ignored = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the destructors remove the link and the socket.
void quitOnTerminationSignals(QCoreApplication& app) {
    // If the pipe cannot be made, no handler is installed, and SIGTERM and SIGINT keep their
    // default action of ending the process at once, without the destructors.
    if (::pipe(signalPipe) != 0)
        return;
    // Parented to app, so the notifier lives as long as the application. A readable byte on the
    // read end makes activated fire, and that quits the event loop.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // The handlers go in only after the notifier is connected, so a signal that arrives from here
    // on already has a reader.
    std::signal(SIGTERM, forwardSignal);
    std::signal(SIGINT, forwardSignal);
    std::signal(SIGPIPE, SIG_IGN); // a control client or stdout reader that went away
}

// An absent option leaves value at its default and counts as success. Otherwise the option must
// parse as an int within low..high inclusive; for example --capacity 0 fails against 1..1000.
// value is overwritten even on failure, but main then exits with 2.
bool readNumber(const QCommandLineParser& parser, const QString& name, int low, int high,
                int& value) {
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    value = parser.value(name).toInt(&ok);
    if (ok && value >= low && value <= high)
        return true;
    std::fprintf(stderr, "gsm-sim: --%s wants a number from %d to %d\n", qPrintable(name), low,
                 high);
    return false;
}

// The parser returns either an error carrying a line number, printed as path:line: message, or the
// list. An empty list also fails, so a loaded --controllers file always yields at least one
// controller.
bool loadControllers(const QString& path, QList<gsmsim::ControllerConfig>& controllers) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "gsm-sim: cannot read %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    const auto parsed = gsmsim::parseControllerList(file.readAll());
    if (const auto* error = std::get_if<gsmsim::ControllerListError>(&parsed)) {
        std::fprintf(stderr, "gsm-sim: %s:%d: %s\n", qPrintable(path), error->line,
                     qPrintable(error->message));
        return false;
    }
    controllers = std::get<QList<gsmsim::ControllerConfig>>(parsed);
    if (controllers.isEmpty()) {
        std::fprintf(stderr, "gsm-sim: %s names no controller\n", qPrintable(path));
        return false;
    }
    return true;
}

// The seed drives the controllers, the chunks of paced output and the unsolicited lines;
// --report-every only makes sense with --controllers.
bool readScenario(const QCommandLineParser& parser, gsmsim::SimulatorOptions& options) {
    const QString seedOption = QStringLiteral("scenario-seed");
    const QString everyOption = QStringLiteral("report-every");
    // Without --scenario-seed the park's default seed stays. toUInt rejects negative numbers and
    // anything above the 32-bit range.
    if (parser.isSet(seedOption)) {
        bool ok = false;
        options.park.seed = parser.value(seedOption).toUInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "gsm-sim: --scenario-seed wants a number from 0 to 4294967295\n");
            return false;
        }
    }
    // Runs whether or not the option was given, so a single seed drives the controllers, the
    // pacing of output and the modem's unsolicited lines, and one number reproduces a whole run.
    options.lineSeed = options.park.seed;
    options.modem.unsolicitedSeed = options.park.seed;
    // Without --controllers there is nothing more to read, but --report-every on its own is
    // refused.
    if (!parser.isSet(QStringLiteral("controllers"))) {
        if (!parser.isSet(everyOption))
            return true;
        std::fprintf(stderr, "gsm-sim: --report-every needs --controllers\n");
        return false;
    }
    // The controllers are loaded first; --report-every is read only if that succeeds, and only
    // within 0..86400.
    return loadControllers(parser.value(QStringLiteral("controllers")), options.controllers) &&
           readNumber(parser, everyOption, 0, 86400, options.park.reportEveryTicks);
}

// --profile takes one name or a comma list and may be repeated; the profiles add up.
bool readProfiles(const QCommandLineParser& parser, gsmsim::ModemSettings& modem) {
    // Each value is split at commas with empty parts dropped, so "sim800,,quoted-alpha" applies
    // two profiles. They are applied in order onto the same settings, so a later profile can
    // overwrite fields an earlier one set. The first unknown name stops everything and lists the
    // known names.
    for (const QString& value : parser.values(QStringLiteral("profile"))) {
        for (const QString& name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (gsmsim::applyDeviceProfile(name.trimmed().toLatin1(), modem))
                continue;
            std::fprintf(stderr, "gsm-sim: unknown --profile %s; known: %s\n",
                         qPrintable(name.trimmed()),
                         gsmsim::deviceProfileNames().join(", ").constData());
            return false;
        }
    }
    return true;
}

// Order is kept, so the silent and error prefix lists follow the order of the options on the
// command line.
QList<QByteArray> toBytes(const QStringList& texts) {
    QList<QByteArray> bytes;
    for (const QString& text : texts)
        bytes.append(text.toLocal8Bit());
    return bytes;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated GSM modem on a pseudo-terminal."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("link"), QStringLiteral("Symbolic link to the port."), "path"},
        {QStringLiteral("received"), QStringLiteral("Append every byte received."), "file"},
        {QStringLiteral("transcript"), QStringLiteral("Append a readable transcript."), "file"},
        {QStringLiteral("control"), QStringLiteral("UNIX socket for control lines."), "path"},
        {QStringLiteral("no-stdin"), QStringLiteral("Do not read control lines from stdin.")},
        {QStringLiteral("echo-off"), QStringLiteral("Power on (and ATZ) with echo off.")},
        {QStringLiteral("echo-lf"),
         QStringLiteral("Echo the LF after a command line's CR too, after the line's result.")},
        {QStringLiteral("quiet"),
         QStringLiteral("No unsolicited lines, whatever the profiles: no status lines, +CMTI or "
                        "banner after ATZ.")},
        {QStringLiteral("silent"), QStringLiteral("Never answer commands with this prefix."),
         "cmd"},
        {QStringLiteral("error"), QStringLiteral("Answer ERROR to commands with this prefix."),
         "cmd"},
        {QStringLiteral("maker"), QStringLiteral("Answer to AT+CGMI."), "text"},
        {QStringLiteral("model"), QStringLiteral("Answer to AT+CGMM."), "text"},
        {QStringLiteral("csq"), QStringLiteral("Signal strength of AT+CSQ (0..31, 99)."), "n"},
        {QStringLiteral("capacity"), QStringLiteral("Size of the SMS store (default 30)."), "n"},
        {QStringLiteral("controllers"),
         QStringLiteral("Simulated controllers, one a line: phone password [name]."), "file"},
        {QStringLiteral("scenario-seed"),
         QStringLiteral("Seed of the controllers' events, of paced output's chunks and of "
                        "unsolicited lines (default 1)."),
         "n"},
        {QStringLiteral("report-every"),
         QStringLiteral("Mean seconds between the controllers' own events, 0 for none "
                        "(default 20)."),
         "n"},
        {QStringLiteral("baud"),
         QStringLiteral("Pace the output as a serial line of this rate; 0: unpaced (default)."),
         "n"},
        {QStringLiteral("profile"),
         QStringLiteral("Answer in the forms of device profiles, a comma list, repeatable: ") +
             QString::fromLatin1(gsmsim::deviceProfileNames().join(", ")) + QStringLiteral("."),
         "names"},
    });
    // process() handles --help and unknown options by itself and ends the program.
    parser.process(app);

    gsmsim::SimulatorOptions options;
    options.linkPath = parser.value(QStringLiteral("link"));
    options.receivedPath = parser.value(QStringLiteral("received"));
    options.transcriptPath = parser.value(QStringLiteral("transcript"));
    options.controlPath = parser.value(QStringLiteral("control"));
    // Control lines are read from stdin unless --no-stdin is given.
    options.controlOnStdin = !parser.isSet(QStringLiteral("no-stdin"));
    gsmsim::ModemSettings& modem = options.modem;
    modem.echoAtPowerOn = !parser.isSet(QStringLiteral("echo-off"));
    modem.echoLineFeed = parser.isSet(QStringLiteral("echo-lf"));
    modem.silentCommands = toBytes(parser.values(QStringLiteral("silent")));
    modem.errorCommands = toBytes(parser.values(QStringLiteral("error")));
    // The defaults are replaced only when the option is set; an explicit empty value replaces them
    // too.
    if (parser.isSet(QStringLiteral("maker")))
        modem.maker = parser.value(QStringLiteral("maker")).toLocal8Bit();
    if (parser.isSet(QStringLiteral("model")))
        modem.model = parser.value(QStringLiteral("model")).toLocal8Bit();
    // Bad arguments exit with 2, a simulator that fails to start with 1. The profiles are read
    // after the plain numeric options, so they see the values those options set.
    if (!readNumber(parser, QStringLiteral("csq"), 0, 99, modem.signalQuality) ||
        !readNumber(parser, QStringLiteral("capacity"), 1, 1000, modem.storeCapacity) ||
        !readNumber(parser, QStringLiteral("baud"), 0, 4000000, options.baud) ||
        !readProfiles(parser, modem) || !readScenario(parser, options))
        return 2;
    // Checked after the profiles, so --quiet wins over any profile that turns unsolicited lines
    // on.
    if (parser.isSet(QStringLiteral("quiet")))
        modem.unsolicitedLines = false;

    // The handlers are installed before the simulator exists. The simulator lives on main's stack,
    // so leaving app.exec() runs its destructor, which removes the link and the socket.
    quitOnTerminationSignals(app);
    gsmsim::Simulator simulator(options);
    // A quit requested by the simulator ends the event loop just as a signal does.
    QObject::connect(&simulator, &gsmsim::Simulator::quitRequested, &app, &QCoreApplication::quit);
    QString error;
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "gsm-sim: %s\n", qPrintable(error));
        return 1;
    }
    // Printed only after start() succeeded, so a process reading stdout can wait for this line
    // before it opens the port. The flush is needed because stdout to a pipe is block-buffered.
    std::printf("READY %s\n", qPrintable(simulator.portPath()));
    std::fflush(stdout);
    return app.exec();
}
