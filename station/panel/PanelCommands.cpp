/*
 * Turns a control panel button into an SMS command for the object whose phone the panel shows.
 * DISARMClick finds the object's section by that phone and reads its password. It asks for
 * confirmation if the panel switched objects recently, then has compose build the body and
 * description by tag. It queues the message to "+" and the phone, and logs the command. Unknown
 * tags and failed checks produce no command, so nothing is sent or logged.
 */
#include "panel/PanelCommands.h"

#include "config/Schema.h"
#include "objects/ObjectRegistry.h"
#include "queue/OutgoingQueue.h"
#include "text/Cp1251.h"
#include "text/DateStamps.h"

namespace tirvon::station {

using namespace tirvon::commands;

namespace {

// Tags 203..216: relays 1, 2 on (203, 204) and off (205, 206), outputs 1..5 on
// (207..211) and off (212..216). Index into the signal list and the state.
std::optional<std::pair<int, bool>> switchOfTag(int tag) {
    // Indices 8 and 9 are the relays and 10 to 14 the outputs: tag 204 gives index 9, relay 2, on;
    // tag 214 gives 10 + 2 = 12, output 3, off.
    if (tag >= 203 && tag <= 204)
        return std::pair{8 + tag - 203, true};
    if (tag >= 205 && tag <= 206)
        return std::pair{8 + tag - 205, false};
    if (tag >= 207 && tag <= 211)
        return std::pair{10 + tag - 207, true};
    if (tag >= 212 && tag <= 216)
        return std::pair{10 + tag - 212, false};
    return std::nullopt;
}

} // namespace

std::optional<PanelCommands::Command> PanelCommands::compose(int tag, const QByteArray& section,
                                                             const ControlPanelFields& panel) {
    // Switch tags are matched first, so the switch below handles only the fixed tags.
    if (const auto sw = switchOfTag(tag)) {
        const config::Signal& signal = config::signalList()[size_t(sw->first)];
        return Command{switchBody(file_, signal, sw->second),
                       switchDescription(file_, signal, sw->second)};
    }
    switch (tag) {
    case 201:
        return Command{ArmBody, description::arm()};
    case 202:
        return Command{DisarmBody, description::disarm()};
    case 500:
        return Command{clockBody(clock_()), description::setClock()};
    case 501:
        return Command{TestBody, description::testMessage()};
    case 502: {
        // An absent key reads "not"; both that and an empty list stop with a message.
        const QByteArray list = file_.readString(section, config::key::SysTest, "not");
        if (list == "not" || list.isEmpty()) {
            prompt_.inform(QStringLiteral("Не заданы элементы для опроса!"));
            return std::nullopt;
        }
        return Command{list, description::stateQuery()};
    }
    case 503:
        return Command{ListenBody, description::voiceConnection()};
    case 504:
        return Command{TestPointsOffBody, description::testPointsOff()};
    case 505: {
        // Times are checked only when the points are active; the first bad point, numbered from 1,
        // is reported and nothing is written.
        if (!panel.testPointsInactive()) {
            const auto points = panel.testPointEntries();
            for (size_t n = 0; n < points.size(); ++n) {
                if (!isTestPointTime(points[n].time)) {
                    prompt_.inform(QStringLiteral("Неверное время в точке %1: часы от 00 до 23, "
                                                  "минуты от 00 до 59.")
                                       .arg(n + 1));
                    return std::nullopt;
                }
            }
        }
        // These settings are written when the command is composed, before it is queued.
        file_.writeString(section, config::key::TNOTTEST, panel.testTolerance());
        // It is stored as "-1" or "0"; loadControlPanel reads any nonzero value as on.
        file_.writeString(section, config::key::TALARM, panel.alarmWithoutTest() ? "-1" : "0");
        const QByteArray body = panel.testPointsInactive()
                                    ? QByteArray(TestPointsOffBody)
                                    : testPointBody(panel.testPointEntries());
        // A body containing "OFF" is described as test points off, which also covers the inactive
        // case.
        return Command{body, body.contains("OFF") ? description::testPointsOff()
                                                  : description::testPointsSet()};
    }
    default:
        return std::nullopt;
    }
}

void PanelCommands::DISARMClick(int tag, const ControlPanelFields& panel) {
    const QByteArray phone = panel.shownPhone();
    const QByteArray section = ObjectRegistry(file_).search_sect_phone(phone);
    // A missing Pass key reads "not", and the click then does nothing, without a message.
    const QByteArray password = file_.readString(section, config::key::Pass, "not");
    if (password == "not")
        return;
    // Confirmation comes before compose, so a declined prompt writes no settings for tag 505.
    if (panelSwitch_.recent(clock_()) &&
        !prompt_.confirm(QStringLiteral("Панель только что переключилась на объект «%1». "
                                        "Отправить команду этому объекту?")
                             .arg(text::toUnicode(panel.shownName()))))
        return;
    const std::optional<Command> command = compose(tag, section, panel);
    if (!command)
        return;
    queue_.postsms("+" + phone, commandText(password, command->body));
    const QDateTime now = clock_();
    // The date and sending time come from one clock reading, the arrival is "00:00:00", and the
    // description follows "< ".
    log_(panel.shownName(), now.toString(text::LogDateFormat).toLatin1(), "00:00:00",
         now.toString(text::LogTimeFormat).toLatin1(), "< " + command->description);
}

} // namespace tirvon::station
