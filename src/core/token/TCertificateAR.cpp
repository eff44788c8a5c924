/*
 * Reads the main certificate of a token into plain fields, offers them as name and value pairs,
 * checks the PIN and keeps the last user id in an ini file on the token. SetCertificate has to run
 * first, because it chooses the certificate and serial that the other methods pass to the bridge;
 * without a certificate the readers return empty text. The last id lives both in memory and in the
 * file, and the file's entry is found by the number taken from the certificate.
 */
#include "core/token/TCertificateAR.h"

#include "core/shared/IniFile.h"
#include "core/shared/Trace.h"
#include "core/token/ITokenBridge.h"
#include "core/token/TTokens.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace tessaly {
namespace {

// The integer before the first "-", when it is one.
std::optional<int> leadingNumber(const QString& text) {
    bool ok = false;
    // "17-345" gives 17, and text without a "-" is read whole. "-5" gives nothing, as the part
    // before the "-" is empty, so a negative number can never come out.
    const int number = text.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

}  // namespace

// The bridge is taken by reference and used by later calls, so it must outlive this object.
TCertificateAR::TCertificateAR(ITokenBridge& bridge) : m_bridge(bridge), m_signatures(bridge) {}

QString TCertificateAR::getExtensionOID(const QString& oid) const {
    return m_certificate ? m_bridge.getExtensionValue(m_serial, m_certificate->alias(), oid) : QString();
}

QString TCertificateAR::getValueOID(const QString& oid) const {
    return m_certificate ? m_bridge.getSubjectOIDValue(m_serial, m_certificate->alias(), oid) : QString();
}

QString TCertificateAR::issuerValue(const QString& oid) const {
    return m_certificate ? m_bridge.getIssuerOIDValue(m_serial, m_certificate->alias(), oid) : QString();
}

// Asked of the bridge at each call; SetCertificate does not store it.
QString TCertificateAR::notAfter() const {
    return m_certificate ? m_bridge.getNotAfter(m_serial, m_certificate->alias()) : QString();
}

TCertificateAR::TOperatorRoles TCertificateAR::operatorRoles() const {
    // Only presence counts: any value that is not blank grants the role, even "0".
    const auto present = [this](const char* oid) {
        return !getExtensionOID(QString::fromLatin1(oid)).trimmed().isEmpty();
    };
    return {present("2.999.1.42.2"), present("2.999.1.42.3"), present("2.999.1.42.4"), present("2.999.1.42.9")};
}

void TCertificateAR::SetCertificate(const TTokenInfo& token) {
    // Set before anything else, because ext and subj below read through m_certificate and
    // m_serial.
    m_certificate = token.mainCertificate();
    m_serial = token.serial();
    if (!m_certificate) return;
    const auto ext = [this](const char* oid) { return getExtensionOID(QString::fromLatin1(oid)); };
    const auto subj = [this](const char* oid) { return getValueOID(QString::fromLatin1(oid)); };
    // Fills a field only while it is empty, so the first source that has a value wins. Nothing is
    // trimmed here, so a value of spaces counts as present.
    const auto fallback = [](QString& value, const QString& other) {
        if (value.isEmpty()) value = other;
    };

    const QString locatorExtension = ext("2.999.1.19");
    // -1 stands for "no number" and cannot clash with a real one, since leadingNumber never
    // returns a negative. values() shows it as empty text.
    m_number = leadingNumber(locatorExtension).value_or(-1);
    m_level1 = ext("2.999.1.42.2");
    m_officer = ext("2.999.1.42.3");
    m_level2 = ext("2.999.1.42.4");
    m_email = ext("2.5.29.17");
    fallback(m_email, ext("1.2.840.113549.1.9.1"));
    m_title = ext("2.5.4.12");
    m_issuerKeyId = ext("2.5.29.35");
    m_commonName = subj("2.5.4.3");
    // The own locator is taken as written ("007" stays "007") once it reads as a real number.
    bool ok = false;
    const QString ownLocatorText = ext("2.999.1.19.1").trimmed();
    const int ownLocator = ownLocatorText.toInt(&ok);
    // With "007" the check sees 7 and the text "007" is kept. With 0, -1 or something that is no
    // number, the locator becomes the part of the other extension before its first "-", such as
    // "17" from "17-345".
    m_locator = ok && ownLocator != 0 && ownLocator != -1 ? ownLocatorText
                                                          : locatorExtension.section(QLatin1Char('-'), 0, 0).trimmed();
    // This one extension decides which set the personal data comes from, so names and NIF of the
    // two sets are never mixed.
    if (!ext("2.999.1.10.4").isEmpty()) {
        m_name = ext("2.999.1.10.1");
        m_firstSurname = ext("2.999.1.10.2");
        m_secondSurname = ext("2.999.1.10.3");
        m_nif = m_nifPersona = ext("2.999.1.10.4");
        m_companyName = ext("2.999.1.20.1");
    } else {
        m_name = ext("2.999.1.20.3");
        m_firstSurname = ext("2.999.1.20.4");
        m_secondSurname = ext("2.999.1.20.5");
        m_nif = m_nifPersona = ext("2.999.1.20.6");
        // Relies on m_commonName having been read above.
        m_companyName = m_commonName;
    }
    fallback(m_name, subj("2.5.4.42"));
    fallback(m_firstSurname, subj("2.5.4.4"));
    // Only m_nif falls back to the subject. m_nifPersona stays empty when neither extension set
    // had a value, so the two can differ.
    fallback(m_nif, subj("2.5.4.5"));
    m_address = subj("2.5.4.16");
    m_town = subj("2.5.4.7");
    m_country = subj("2.5.4.6");
    m_telephone = subj("2.5.4.20");
    m_fax = subj("2.5.4.23");
}

QList<QPair<QString, QString>> TCertificateAR::values() const {
    return {{QStringLiteral("AR"), m_number < 0 ? QString() : QString::number(m_number)},
            {QStringLiteral("Localizador"), m_locator},
            {QStringLiteral("ARRecNivel1"), m_level1},
            {QStringLiteral("ARRecNivel2"), m_level2},
            {QStringLiteral("ResponsableDictamen"), m_officer},
            {QStringLiteral("Nombre"), m_name},
            {QStringLiteral("Apellidos"), getApellidos()},
            {QStringLiteral("PrimerApellido"), m_firstSurname},
            {QStringLiteral("SegundoApellido"), m_secondSurname},
            {QStringLiteral("NIF"), m_nif},
            {QStringLiteral("NIFPersona"), m_nifPersona},
            {QStringLiteral("Direccion"), m_address},
            {QStringLiteral("Poblacion"), m_town},
            {QStringLiteral("Pais"), m_country},
            {QStringLiteral("Telefono"), m_telephone},
            {QStringLiteral("Fax"), m_fax},
            {QStringLiteral("EMail"), m_email},
            {QStringLiteral("TituloProfesional"), m_title},
            {QStringLiteral("CertificateName"), m_commonName},
            {QStringLiteral("RazonSocial"), m_companyName},
            {QStringLiteral("IssuerKeyIdentifier"), m_issuerKeyId}};
}

int TCertificateAR::checkPassword(const QString& pin) {
    // Returns before the bridge sees the PIN, so no attempt is spent on the token. The results are
    // 0 for granted, 1 for a wrong PIN, 9 for a locked one, 8 for no certificate and 6 for any
    // other outcome.
    if (!m_certificate) return 8;
    switch (m_bridge.getPrivateKey(m_serial, m_certificate->alias(), pin)) {
        case TPinCheck::Granted:
            return 0;
        case TPinCheck::WrongPin:
            return 1;
        case TPinCheck::PinLocked:
            return 9;
        default:
            return 6;
    }
}

bool TCertificateAR::issuedByRetiredIntermediate(const QString& retiredKeyIdentifier) const {
    // A blank identifier must be ruled out first, or it would match a certificate whose issuer key
    // id is empty. Colons are dropped from the argument only, so "AB:CD" matches a stored "abcd".
    return !retiredKeyIdentifier.trimmed().isEmpty() &&
           m_issuerKeyId.compare(retiredKeyIdentifier.trimmed().remove(QLatin1Char(':')), Qt::CaseInsensitive) == 0;
}

QString TCertificateAR::retiredIntermediateMessage() {
    return QStringLiteral(
        "Le informamos de que hemos procedido a la actualización de nuestros sistemas\n\rde certificación electrónica, "
        "para su uso deberá proceder a la actualización \n\rde su certificado de AR, siguiendo el protocolo que se "
        "indica a continuación:\n\r\n\r"
        "1. El Corvex que contiene su certificado de AR, se arrancará automáticamente \n\r2. Cuando aparezca la "
        "pantalla principal del mismo, pulse el botón <certificados>\n\r3. Y por último, pulse el botón "
        "<actualizar>. \n\r\n\r"
        "El sistema descargará sus nuevos certificados actualizados");
}

QString TCertificateAR::corvexIniPath() const {
    const QString mount = m_bridge.getLetter(m_serial);
    // An empty mount must not reach QDir, which would take it as the current directory. Callers
    // read the empty path as "no file".
    return mount.isEmpty() ? QString() : QDir(mount).filePath(QStringLiteral("Halvard/CA/data/Corvex.ini"));
}

qint64 TCertificateAR::GetLastIdUser() const {
    const QString path = corvexIniPath();
    if (path.isEmpty() || !QFileInfo::exists(path)) return m_lastId;
    bool isNumber = false;
    const qint64 stored =
        IniFile::load(path).value(QStringLiteral("AR"), QString::number(m_number)).trimmed().toLongLong(&isNumber);
    // A number in the file replaces the remembered id, even when it is lower; a missing or
    // unreadable entry leaves the remembered one. m_lastId changes although the method is const.
    if (isNumber) m_lastId = stored;
    return m_lastId;
}

void TCertificateAR::SetLastIdUser(qint64 code) {
    const QString path = corvexIniPath();
    // Raised before the file is looked at, so the id is remembered even when the token has no ini
    // file. A lower code never brings it down.
    if (code > m_lastId) m_lastId = code;
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    IniFile ini = IniFile::load(path);
    // Compares with the file and not with m_lastId, so the entry only grows: with 250 stored, 240
    // is ignored and 251 is written. A missing entry converts to 0, so the first positive code is
    // stored.
    if (code <= ini.value(QStringLiteral("AR"), QString::number(m_number)).trimmed().toLongLong()) return;
    ini.setValue(QStringLiteral("AR"), QString::number(m_number), QString::number(code));
    // A failed write is only traced; the caller gets no sign of it.
    if (!ini.save(path)) trace(QStringLiteral("SetLastIdUser: cannot write %1").arg(path));
}

}  // namespace tessaly
