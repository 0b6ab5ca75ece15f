#pragma once

#include <QString>

namespace tirvon::config {

// The version the package carries, as the about windows show it: "Версия 1.0.0".
inline QString versionText() {
    return QStringLiteral("Версия " TIRVON_VERSION);
}

} // namespace tirvon::config
