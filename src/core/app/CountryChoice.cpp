/*
 * Holds the list behind the country dialog and the decision taken when an entry is accepted. The
 * dialog passes a row number to accept, which compares the entry's zone with the computer's, asks
 * the operator when they differ, and has StartupSequence store the code and read it back. That
 * read back decides whether the dialog may close.
 */
#include "core/app/CountryChoice.h"

#include "core/app/StartupSequence.h"
#include "core/shared/IOperator.h"

#include <QDateTime>
#include <QTimeZone>

namespace tessaly {
namespace {

QString zoneCountryName(const QString& zone) {
    if (zone == QLatin1String("+1")) return QStringLiteral("España");
    if (zone == QLatin1String("-5")) return QStringLiteral("Ecuador");
    return {};
}

}  // namespace

const QList<TCountryEntry>& countryEntries() {
    // The first five rows follow the order of TCountry, because initialIndex uses the enum value
    // as a row: tcEspana is 1 and opens on "Velor AC España". Keep both in step.
    static const QList<TCountryEntry> entries = {
        {QStringLiteral("Velor AC Ecuador"), QStringLiteral("-5"), QStringLiteral("ec")},
        {QStringLiteral("Velor AC España"), QStringLiteral("+1"), QStringLiteral("es")},
        {QStringLiteral("Velor AC México"), QStringLiteral("-6"), QStringLiteral("mx")},
        {QStringLiteral("Velor AC Perú"), QStringLiteral("-5"), QStringLiteral("pe")},
        {QStringLiteral("Velor AC República Dominicana"), QStringLiteral("-4"), QStringLiteral("do")},
        {QStringLiteral("Velor AC Estados Unidos"), QStringLiteral("-6"), QStringLiteral("us")},
        {QStringLiteral("Velor AC Malta"), QStringLiteral("+2"), QStringLiteral("ma")},
        {QStringLiteral("Velor AC Panamá"), QStringLiteral("-6"), QStringLiteral("pa")},
    };
    return entries;
}

QString computerTimeZone() {
    // The standard offset leaves daylight saving out, so the text is the same all year. An offset
    // of 3600 s gives 1, bias -1 and "+1"; -18000 s gives "-5"; a half hour is cut off, so 19800 s
    // gives "+5".
    const int offsetHours = QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTime()) / 3600;
    const int bias = -offsetHours;
    return (bias < 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(qAbs(bias));
}

CountryChoice::CountryChoice(StartupSequence& startup, IOperator& op, ZoneSource zone)
    : m_startup(startup), m_operator(op), m_zone(std::move(zone)) {}

int CountryChoice::initialIndex() const {
    return int(m_startup.environment().si_Country);
}

bool CountryChoice::accept(int index) {
    if (index < 0 || index >= countryEntries().size()) return false;
    const TCountryEntry& entry = countryEntries()[index];
    bool store = true;
    if (entry.zone != m_zone()) {
        const TAvisoResult answer = m_operator.TFAviso(
            {QStringLiteral("Advertencia"),
             QStringLiteral("\n\rIMPORTANTE: Al parecer usted se encuentra en una zona horaria diferente a la zona "
                            "horaria de ") +
                 zoneCountryName(entry.zone) +
                 QStringLiteral(" peninsular, tenga en  cuenta esta advertencia por si se trata de un error."),
             TAvisoButtons::AceptarCancelar});
        store = answer.answer == TAvisoAnswer::Aceptar;
    }
    if (store) m_startup.storeCountry(entry.code);
    // storeCountry reports no result, so reading the file again is the proof that a country is
    // kept. It also runs after a cancelled warning, when nothing was stored.
    if (m_startup.readStoredCountry()) return true;
    m_operator.TFAviso({QStringLiteral("Error en configuración de País."),
                        QStringLiteral("\n\rSe ha producido un error al guardar la configuración del País.\n\r\n\r"
                                       "Por favor, intente de nuevo la operación"),
                        TAvisoButtons::Aceptar});
    return false;
}

}  // namespace tessaly
