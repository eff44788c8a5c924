#include "core/subsidy/SubsidyInformation.h"

#include "core/shared/Cp1252.h"
#include "core/subsidy/SubsidyAnswers.h"

#include <QStringList>

namespace tessaly {
namespace {

QString escaped(QString value) {
    return value.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"));
}

QString item(const QString& id, const QString& value) {
    return QStringLiteral("<element id=\"%1\">%2</element>").arg(id, escaped(value));
}

const QString kProjectText = QStringLiteral(
    "El proyecto consiste en la implantación de la facturación telemática en los sistemas de la empresa. Los "
    "beneficios que se esperan obtener son la modernización de los procesos, con ahorro de constes y mayor "
    "competitividad de la empresa.");

QString yesNo(bool yes) {
    return yes ? QStringLiteral("SI") : QStringLiteral("NO");
}

}  // namespace

QByteArray subsidyInformationXml(const TSubsidyInformation& information) {
    const auto answer = [&](int key) { return information.answers.value(key); };
    QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
        QStringLiteral("<info>"),
        QStringLiteral("<AR>"),
        QStringLiteral("<NOMBRE>") + escaped(information.operatorName) + QStringLiteral("</NOMBRE>"),
        QStringLiteral("<EMAIL>") + escaped(information.operatorEmail) + QStringLiteral("</EMAIL>"),
        QStringLiteral("</AR>"),
        QStringLiteral("<solicitud>"),
    };
    static const char* const applicant[][2] = {
        {"nombre", "Nombre"},
        {"apellido1", "apellido1"},
        {"apellido2", "apellido2"},
        {"NIFresponsable", "NIFresponsable"},
        {"CommonName", "CommonName"},
        {"NIFtitular", "NIFtitular"},
        {"DirFiscal", "DirFiscal"},
        {"Poblacion", "Poblacion"},
        {"CP", "CP"},
        {"Provincia", "Provincia"},
        {"email", "email"},
        {"FAX", "FAX"},
        {"telefono1", "telefono1"},
    };
    for (const auto& [id, field] : applicant)
        lines.append(item(QLatin1String(id), information.field(QLatin1String(field))));
    lines << item(QStringLiteral("codproyecto"), QStringLiteral("090204"))
          << item(QStringLiteral("tituloproyecto"), QStringLiteral("E-FACTURA"))
          << item(QStringLiteral("presupuestoproyecto"), QStringLiteral("1571"))
          << item(QStringLiteral("subvencionproyecto"), QStringLiteral("942"))
          << item(QStringLiteral("denegarcertificado"), yesNo(information.denyCertificate))
          << item(QStringLiteral("denegarnotificacion"), yesNo(information.denyNotification))
          << QStringLiteral("</solicitud>") << QStringLiteral("<questionario>");

    // The thirty questions: the answers where the applicant gave them, the project's fixed values elsewhere.
    QStringList questions;
    for (int key = ksNEMPLEADOS; key <= ksWEB; ++key) questions.append(answer(key));  // 0 to 8
    questions << kProjectText << answer(ksCPSEDEPRINCIPAL) << QString() << QString() << QStringLiteral("3")
              << QStringLiteral("NO") << QStringLiteral("NO") << QStringLiteral("NO") << QStringLiteral("SI")
              << QStringLiteral("SI") << answer(ksNFACTURAS) << QString() << QString() << QString()
              << QStringLiteral("60") << QStringLiteral("2") << QStringLiteral("2") << answer(ksNEMPRESAS)
              << QStringLiteral("25") << QStringLiteral("1200") << QStringLiteral("346");
    for (qsizetype i = 0; i < questions.size(); ++i)
        lines.append(item(QStringLiteral("question_") + QString::number(i), questions[i]));
    lines << QStringLiteral("</questionario>") << QStringLiteral("<minimis>")
          << item(QStringLiteral("minimis_otrasubvencion"),
                  information.declaresOtherAid ? QStringLiteral("1") : QStringLiteral("0"));
    if (information.declaresOtherAid)
        for (int aid = 0; aid < 4; ++aid)
            for (int value = 0; value < 4; ++value)
                lines.append(
                    item(QStringLiteral("minimis_%1_%2").arg(aid).arg(value), answer(ksCONCEDENTE1 + 4 * aid + value)));
    lines << QStringLiteral("</minimis>") << QStringLiteral("</info>");
    return cp1252::fromUnicode(lines.join(QStringLiteral("\r\n")));
}

}  // namespace tessaly
