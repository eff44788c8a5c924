#pragma once

#include <QString>

namespace tessaly {

// What the dossier store needs of the operator's RA certificate: its
// authority number (-1 without a certificate), the operator's locator that
// owns new dossiers, and the last dossier code used on its token.
class IRegistrationAuthority {
public:
    virtual ~IRegistrationAuthority() = default;
    virtual int authorityNumber() const = 0;
    virtual QString locator() const = 0;
    virtual qint64 LastIdUser() const = 0;
    virtual void SetLastIdUser(qint64 code) = 0;
};

// An authority given by value, for tools and tests without a token.
class FixedRegistrationAuthority : public IRegistrationAuthority {
public:
    FixedRegistrationAuthority(int number, QString locator) : m_number(number), m_locator(std::move(locator)) {}
    int authorityNumber() const override { return m_number; }
    QString locator() const override { return m_locator; }
    qint64 LastIdUser() const override { return m_lastId; }
    void SetLastIdUser(qint64 code) override { m_lastId = code; }

private:
    int m_number;
    QString m_locator;
    qint64 m_lastId = 0;
};

}  // namespace tessaly
