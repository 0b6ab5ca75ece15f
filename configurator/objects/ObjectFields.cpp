/*
 * Checks an object's fields before a save and words the refusals the editor shows. The tests run
 * in order: name not blank, phone not empty, phone made only of digits, then name and phone unique
 * among the other object sections present in the document. The first failure returns its message,
 * so the user sees one problem at a time.
 */
#include "objects/ObjectFields.h"

#include "config/Schema.h"
#include "config/TestPoints.h"
#include "text/Cp1251.h"

#include <algorithm>

namespace tirvon::configurator {

namespace {

bool isBlank(const QByteArray& value) {
    return value.trimmed().isEmpty();
}

bool isNumber(const QByteArray& phone) {
    // Only one leading '+' is stripped: "+7912" passes, while "+" alone leaves nothing and fails,
    // and so does "7+9".
    const QByteArray digits = phone.startsWith('+') ? phone.mid(1) : phone;
    return !digits.isEmpty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QString unfilled(const QString& caption) {
    return QStringLiteral("Не заполнено поле \"%1\"").arg(caption);
}

} // namespace

std::optional<QString> saveRefusal(const ini::IniDocument& doc, const QByteArray& section,
                                   const config::ObjectConfig& object,
                                   const ObjectFieldCaptions& captions) {
    if (isBlank(object.name))
        return unfilled(captions.name);
    // A phone of only spaces is not empty, so it reaches isNumber and fails there with the digits
    // message.
    if (object.phone.isEmpty())
        return unfilled(captions.phone);
    if (!isNumber(object.phone))
        return QStringLiteral("В поле \"%1\" допустимы только цифры, перед ними может стоять \"+\"")
            .arg(captions.phone);
    // Returns the first other present section in FirstObject..LastObject whose value read by
    // valueOf equals value; the edited section is skipped, so saving an object's own unchanged
    // name or phone is not refused.
    const auto takenBy = [&](auto valueOf, const QByteArray& value) -> std::optional<QByteArray> {
        for (int n = config::FirstObject; n <= config::LastObject; ++n) {
            const QByteArray& other = config::objectSection(n);
            if (other != section && doc.hasSection(other) && valueOf(doc, other) == value)
                return other;
        }
        return std::nullopt;
    };
    if (takenBy(config::objectName, object.name))
        return QStringLiteral("Поле \"%1\": имя \"%2\" уже есть у другого объекта")
            .arg(captions.name, text::toUnicode(object.name));
    // The phone message names the other object, looked up in the section that takenBy returned.
    if (const std::optional<QByteArray> other = takenBy(config::objectPhone, object.phone))
        return QStringLiteral("Поле \"%1\": номер %2 уже есть у объекта \"%3\"")
            .arg(captions.phone, text::toUnicode(object.phone),
                 text::toUnicode(config::objectName(doc, *other)));
    return std::nullopt;
}

QString toleranceHint() {
    return QStringLiteral("Пусто или 00: наблюдение берёт наименьшее значение, %1 мин")
        .arg(config::LeastToleranceMinutes);
}

} // namespace tirvon::configurator
