/*
 * Builds the SMS texts the station sends to a controller and the operator commands' log
 * descriptions. A body function makes the body, and commandText adds the password prefix to it.
 * Switch bodies take a signal's names from BaseStation, with the signal's own fallbacks.
 * testPointBody joins four panel entries, and isTestPointTime checks one panel time field.
 */
#include "commands/Commands.h"

#include "text/Cp1251.h"

#include <optional>

namespace tirvon::commands {

using text::cp;

QByteArray commandText(const QByteArray& password, const QByteArray& body) {
    // For example, password "4071" and body "ARM !" give "/4071 ARM !".
    return "/" + password + " " + body;
}

QByteArray switchBody(const ini::IniFile& file, const config::Signal& signal, bool on) {
    const QByteArray shortName =
        file.readString(config::BaseStation, signal.shortNameKey(), signal.id);
    // When the short-name key is absent, signal.id is used as the name.
    return shortName + (on ? " ON !" : " OFF !");
}

QByteArray switchDescription(const ini::IniFile& file, const config::Signal& signal, bool on) {
    const QByteArray displayName = file.readString(config::BaseStation, signal.displayNameKey(),
                                                   signal.defaultDisplayName(true));
    return displayName + cp(on ? " Включить" : " Выключить");
}

QByteArray clockBody(const QDateTime& localTime) {
    return "SETTIME " + localTime.toString(QStringLiteral("dd.MM.yy.hh:mm")).toLatin1() + " !";
}

QByteArray testPointBody(const std::array<TestPointEntry, 4>& points) {
    QByteArray body = "TTIME";
    bool anyActive = false;
    for (const TestPointEntry& point : points) {
        // Any non-zero day kind counts as active, including -1 for typed text.
        anyActive = anyActive || point.dayKind != 0;
        // Each point adds " <dayKind>.<time>", so kind 1 and "07:30" add " 1.07:30". Inactive
        // points are still listed once any point is active.
        body += " " + QByteArray::number(point.dayKind) + "." + point.time;
    }
    return anyActive ? body + " !" : QByteArray(TestPointsOffBody);
}

namespace {

// The number of the digits of a two-character field, blanks left out; nothing
// when a character is neither.
std::optional<int> blankedNumber(QByteArrayView field) {
    int value = 0;
    for (const char c : field) {
        // Blanks are skipped, so " 7" and "7 " both read 7, and "  " reads 0.
        if (c == ' ')
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

bool isTestPointTime(const QByteArray& time) {
    if (time.size() != 5 || time[2] != ':')
        return false;
    const auto hours = blankedNumber(QByteArrayView(time).first(2));
    const auto minutes = blankedNumber(QByteArrayView(time).sliced(3));
    // For example, "2 :5 " gives hours 2 and minutes 5, so it is accepted; "24:00" is refused.
    return hours && minutes && *hours <= 23 && *minutes <= 59;
}

namespace description {
QByteArray arm() { return cp("Поставить объект на охрану"); }
QByteArray disarm() { return cp("Снять объект с охраны"); }
QByteArray setClock() { return cp("Установить локальное время контроллера"); }
QByteArray testMessage() { return cp("Запрос тестового сообщения"); }
QByteArray stateQuery() { return cp("Опрос состояния подключенных датчиков"); }
QByteArray voiceConnection() { return cp("Запрос на голосового соединение"); }
QByteArray testPointsOff() { return cp("Выключение точек выдачи тестового сообщения"); }
QByteArray testPointsSet() { return cp("Установка точек выдачи тестового сообщения"); }
} // namespace description

} // namespace tirvon::commands
