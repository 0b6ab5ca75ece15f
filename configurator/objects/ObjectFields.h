#pragma once

#include "config/ObjectConfig.h"
#include "ini/IniDocument.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What the object editor says of its fields: the check before a save and the
// hint of the test tolerance field.
namespace tirvon::configurator {

// The captions of the checked fields, as the editor shows them.
struct ObjectFieldCaptions {
    QString name;
    QString phone;
};

// Why the object may not be saved into the given section of the parsed file, as
// the message naming the field; none when it may. An object without a name logs
// its events under a blank one, and the reports of one whose number is no number
// or another object's are never taken as its own: the name must hold more than
// blanks, the number only digits after an optional "+", and no other object of
// Bank1..Bank99 may have the same name or the same number.
std::optional<QString> saveRefusal(const ini::IniDocument& doc, const QByteArray& section,
                                   const config::ObjectConfig& object,
                                   const ObjectFieldCaptions& captions);

// The hint of the test tolerance field (TNOTTEST): what the station's supervision
// takes when it is left empty.
QString toleranceHint();

} // namespace tirvon::configurator
