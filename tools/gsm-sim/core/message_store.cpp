/*
 * Keeps received messages in numbered slots, filling the lowest free index and stamping each with
 * a running arrival count, and formats or checks service-centre time stamps.
 */
#include "message_store.h"

#include <QRegularExpression>

namespace gsmsim {

MessageStore::MessageStore(int capacity) : m_capacity(capacity) {}

std::optional<int> MessageStore::add(const QByteArray& sender, const QByteArray& timestamp,
                                     const QByteArray& text) {
    // Linear scan, e.g. with slots 1, 2 and 4 taken the message lands in 3.
    for (int index = 1; index <= m_capacity; ++index) {
        if (m_messages.contains(index))
            continue;
        // The arrival counter advances only on success, so a full store uses up no number.
        m_messages[index] = StoredMessage{index, false, sender, timestamp, text, ++m_arrivals};
        return index;
    }
    return std::nullopt;
}

bool MessageStore::remove(int index) {
    return m_messages.erase(index) > 0;
}

void MessageStore::markAllRead() {
    for (auto& [index, message] : m_messages)
        message.read = true;
}

QByteArray serviceCentreTimestamp(const QDateTime& moment) {
    // Seconds divided by 900, truncated toward zero: UTC+3 gives 12, UTC-5:30 gives -22.
    const int quarters = moment.offsetFromUtc() / (15 * 60);
    const QByteArray zone = QByteArray(quarters < 0 ? "-" : "+") +
                            QByteArray::number(std::abs(quarters)).rightJustified(2, '0');
    return moment.toString(QStringLiteral("yy/MM/dd,hh:mm:ss")).toLatin1() + zone;
}

bool isServiceCentreTimestamp(const QByteArray& text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\d\d/\d\d/\d\d,\d\d:\d\d:\d\d[+-]\d\d?$)"));
    return form.match(QString::fromLatin1(text)).hasMatch();
}

} // namespace gsmsim
