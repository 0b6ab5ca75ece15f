#pragma once

#include "ini/IniFile.h"

#include <QByteArray>

namespace tirvon::station {

// The station's look-ups of objects: by name (search_sect) and by telephone
// number (search_sect_phone). They read the file as it is at that moment and
// answer "Bank" + n, or "none" when no object matches: the object that
// config::ObjectDirectory finds, taken from a table of the file's names or
// phones that lasts as long as they do.
class ObjectRegistry {
public:
    static inline const QByteArray NoSection = "none";

    explicit ObjectRegistry(const ini::IniFile& file) : file_(file) {}

    QByteArray search_sect(const QByteArray& name) const;
    QByteArray search_sect_phone(const QByteArray& phone) const;
    // The same in a parse of the file that the caller holds.
    static QByteArray search_sect(const ini::IniDocument& doc, const QByteArray& name);

    // What a look-up reads for an absent Name or Phone.
    static QByteArray lookupDefault();

private:
    const ini::IniFile& file_;
};

} // namespace tirvon::station
