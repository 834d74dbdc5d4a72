// AddressedWorker: the tool's command bridge for a printer named by its device URI instead of a queue.
#pragma once

#include "Worker.h"

// Every command goes to the printer at the URI given, whatever printer name
// the caller passes; the transport is chosen by the URI as for a queue.
class AddressedWorker : public Worker {
    Q_OBJECT
public:
    explicit AddressedWorker(const QString& uri) : m_uri(uri.toUtf8()) {}

protected:
    bool find_printer(const QString& name, Printer_struct& printer) override;

private:
    QByteArray m_uri;
};
