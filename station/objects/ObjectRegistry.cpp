#include "objects/ObjectRegistry.h"

#include "config/Schema.h"
#include "text/Cp1251.h"

#include <QHash>
#include <optional>

namespace tirvon::station {

namespace {

// The first object of each value of one key, for one state of the file: the
// object that config::ObjectDirectory's pass over the sections Bank1..Bank99
// finds, in one look-up. The pass runs again only when the file's values of
// that key (or the sections that hold keys) may have changed, which the
// document's stamp for the key tells; an event writes state keys, not names or
// phones, so the table lasts through the handling of a whole listing.
class FirstObjects {
public:
    FirstObjects(const char* key, const QByteArray& keyDefault) : key_(key), default_(keyDefault) {}

    std::optional<int> find(const ini::IniDocument& doc, const QByteArray& value) {
        const quint64 stamp = doc.keyStamp(key_);
        if (!stamp_ || *stamp_ != stamp) {
            build(doc);
            stamp_ = stamp;
        }
        const auto it = first_.constFind(value);
        return it == first_.cend() ? std::nullopt : std::optional<int>(it.value());
    }

private:
    // Ascending, the first object of a value winning; a section that holds
    // keys but not this one counts with the reader's default.
    void build(const ini::IniDocument& doc) {
        first_.clear();
        for (int n = config::FirstObject; n <= config::LastObject; ++n) {
            const QByteArray& section = config::objectSection(n);
            std::optional<QByteArray> value = doc.value(section, key_);
            if (!value) {
                if (!doc.hasSection(section))
                    continue;
                value = default_;
            }
            if (!first_.contains(*value))
                first_.insert(*value, n);
        }
    }

    QByteArray key_;
    QByteArray default_;
    std::optional<quint64> stamp_;
    QHash<QByteArray, int> first_;
};

// One table per key and thread, as every thread reads the files for itself.
FirstObjects& byName() {
    thread_local FirstObjects table(config::key::Name, ObjectRegistry::lookupDefault());
    return table;
}

FirstObjects& byPhone() {
    thread_local FirstObjects table(config::key::Phone, ObjectRegistry::lookupDefault());
    return table;
}

QByteArray sectionOf(std::optional<int> n) {
    return n ? config::objectSection(*n) : ObjectRegistry::NoSection;
}

} // namespace

QByteArray ObjectRegistry::lookupDefault() {
    static const QByteArray noName = text::cp("Без имени");
    return noName;
}

QByteArray ObjectRegistry::search_sect(const QByteArray& name) const {
    return search_sect(*file_.snapshot(), name);
}

QByteArray ObjectRegistry::search_sect(const ini::IniDocument& doc, const QByteArray& name) {
    return sectionOf(byName().find(doc, name));
}

QByteArray ObjectRegistry::search_sect_phone(const QByteArray& phone) const {
    return sectionOf(byPhone().find(*file_.snapshot(), phone));
}

} // namespace tirvon::station
