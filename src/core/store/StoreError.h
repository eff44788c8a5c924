#pragma once

#include <QString>

#include <stdexcept>

namespace tessaly {

// A failure of the dossier store: the store cannot be opened, SQL failed, a
// value does not fit its field. The message is meant for the operator's
// "details" and for the trace; it never carries the store password.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A value the store refuses for one field (too long, not a number, outside
// Windows-1252). The message names the field and the reason in the
// operator's language and never repeats the value, which may be long or
// personal.
class FieldValueRefused : public StoreError {
public:
    FieldValueRefused(QString field, QString reason)
        : StoreError(QStringLiteral("El campo %1 no admite el valor escrito: %2.").arg(field, reason)),
          m_field(std::move(field)),
          m_reason(std::move(reason)) {}
    QString field() const { return m_field; }
    QString reason() const { return m_reason; }

private:
    QString m_field;
    QString m_reason;
};

}  // namespace tessaly
