#pragma once

#include <QByteArray>
#include <QDateTime>

namespace tirvon::station {

// The control panel follows the object of the latest event, and its command
// buttons send at once: a report of another object arriving just before a
// click would turn the click to that object. This keeps when the panel last
// changed its object by itself, so that a command pressed within RecentMs of
// that asks first. The operator's own choice of an object clears it.
class PanelSwitch {
public:
    static constexpr qint64 RecentMs = 5000;

    // The panel now shows this object (by its phone), chosen by the operator.
    void chosen(const QByteArray& phone) {
        phone_ = phone;
        switchedAt_ = {};
    }
    // The panel follows an event of this object; true when that changed its object.
    bool followed(const QByteArray& phone, const QDateTime& now) {
        if (phone == phone_)
            return false;
        phone_ = phone;
        switchedAt_ = now;
        return true;
    }
    bool recent(const QDateTime& now) const {
        if (!switchedAt_.isValid())
            return false;
        const qint64 since = switchedAt_.msecsTo(now);
        return since >= 0 && since < RecentMs;
    }

private:
    QByteArray phone_;
    QDateTime switchedAt_;
};

} // namespace tirvon::station
