#include "objects/ControlPanelData.h"

#include "config/Schema.h"
#include "objects/ObjectRegistry.h"
#include "text/Cp1251.h"

#include <optional>

namespace tirvon::station {

using namespace tirvon::config;

namespace {

// The names and defaults a panel reads, made once: every event of a listing
// loads the panel again.
struct PanelKeys {
    struct SignalKeys {
        QByteArray id;          // the short name's default
        QByteArray shortName;   // "IN3_SN"
        QByteArray displayName; // "IN3_VN"
    };
    std::array<SignalKeys, 15> signalKeys;
    QByteArray baseStation = BaseStation;
    QByteArray name = key::Name, address = key::Addres, phone = key::Phone, dtmf = key::PassD;
    QByteArray arming = key::lArm, power = key::lPOWER, battery = key::lBATTERY;
    QByteArray batteryKey = key::BATTERY, powerKey = key::POWER;
    QByteArray testTimes = key::lTTIME, alarmWithoutTest = key::TALARM,
               testTolerance = key::TNOTTEST;
    QByteArray noName = text::cp("Без имени");
    QByteArray noAddress = text::cp("Без адреса");
    QByteArray unknownArming = text::cp("Неизвестно");
    QByteArray batteryName = text::cp("Заряд батареи");
    QByteArray powerName = text::cp("Внешнее питание");
    QByteArray none = "None", noDisplayName = "...", unknownState = "?";
    QByteArray off = "OFF", zero = "0", tolerance = "05";

    PanelKeys() {
        const auto& list = signalList();
        for (size_t i = 0; i < list.size(); ++i)
            signalKeys[i] = {list[i].id, list[i].shortNameKey(), list[i].displayNameKey()};
    }
    static const PanelKeys& instance() {
        static const PanelKeys keys;
        return keys;
    }
};

// What the panel shows of BaseStation: the signals' display names and the
// state keys their short names give, and the captions of battery and power.
// It is read again only when the section may have changed, which the
// document's stamp for it tells.
struct StationPart {
    std::optional<quint64> stamp;
    std::array<QByteArray, 15> displayNames;
    std::array<QByteArray, 15> stateKeys;
    QByteArray batteryName;
    QByteArray powerName;

    void update(const ini::IniDocument& doc, const PanelKeys& keys) {
        const quint64 now = doc.sectionStamp(keys.baseStation);
        if (stamp && *stamp == now)
            return;
        const auto read = [&](const QByteArray& k, const QByteArray& fallback) {
            return doc.value(keys.baseStation, k).value_or(fallback);
        };
        for (size_t i = 0; i < keys.signalKeys.size(); ++i) {
            const PanelKeys::SignalKeys& s = keys.signalKeys[i];
            stateKeys[i] = stateKey(read(s.shortName, s.id));
            displayNames[i] = read(s.displayName, keys.noDisplayName);
        }
        batteryName = read(keys.batteryKey, keys.batteryName) + ", %";
        powerName = read(keys.powerKey, keys.powerName);
        stamp = now;
    }
};

} // namespace

ControlPanelData loadControlPanel(const ini::IniFile& file, const QByteArray& objectName) {
    const PanelKeys& keys = PanelKeys::instance();
    const auto doc = file.snapshot();
    thread_local StationPart station;
    station.update(*doc, keys);
    const QByteArray section = ObjectRegistry::search_sect(*doc, objectName);
    const auto read = [&](const QByteArray& k, const QByteArray& fallback) {
        return doc->value(section, k).value_or(fallback);
    };

    ControlPanelData d;
    d.name = read(keys.name, keys.noName);
    d.address = read(keys.address, keys.noAddress);
    d.phone = read(keys.phone, keys.none);
    d.dtmfPassword = read(keys.dtmf, keys.none);
    d.arming = read(keys.arming, keys.unknownArming);
    d.power = read(keys.power, keys.none);
    d.battery = read(keys.battery, keys.none);
    for (size_t i = 0; i < keys.signalKeys.size(); ++i) {
        const ControlPanelData::SignalRow row{station.displayNames[i],
                                              read(station.stateKeys[i], keys.unknownState)};
        if (i < 8)
            d.inputs[i] = row;
        else if (i < 10)
            d.relays[i - 8] = row;
        else
            d.outputs[i - 10] = row;
    }
    d.batteryName = station.batteryName;
    d.powerName = station.powerName;
    // A point whose day kind is not a digit shows as inactive; the other fields
    // load all the same.
    d.testPoints = parseTestPoints(read(keys.testTimes, keys.off));
    d.alarmWithoutTest = ini::parseInteger(read(keys.alarmWithoutTest, keys.zero)).value_or(0) != 0;
    d.testTolerance = read(keys.testTolerance, keys.tolerance);
    return d;
}

} // namespace tirvon::station
