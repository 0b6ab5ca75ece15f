#pragma once

#include "AnsweringModem.h"
#include "modem_model.h"

// A modem link to the simulated modem's model, without a port: what the
// station writes is fed to the model, and its answer waits to be delivered.
class SimulatedModemLink : public AnsweringModemLink {
public:
    explicit SimulatedModemLink(gsmsim::ModemSettings settings = {}) : model(std::move(settings)) {
        setAnswer([this](const QByteArray& bytes) {
            return deafTo && deafTo(bytes) ? QByteArray() : model.feed(bytes);
        });
    }

    gsmsim::ModemModel model;
    // Writes for which this holds never reach the modem, which then says nothing.
    std::function<bool(const QByteArray&)> deafTo;
};

using SimulatedModemPump = AnsweringModemPump;
