/*
 * Describes the reports of dossiers by state in a fixed table and walks the rows of a chosen one.
 * forEachStateReportRow turns the report into a store filter, lets TDM list the matching dossiers,
 * and hands each to the visitor as plain strings. Fields and captions are tied by position alone,
 * so kFields and stateReportCaptions must change together.
 */
#include "core/documents/StateReports.h"

#include "core/store/DossierViews.h"
#include "core/store/Filter.h"
#include "core/store/TDM.h"

namespace tessaly {
namespace {

constexpr TStateReportInfo kReports[] = {
    {TStateReport::Pendientes, "Pendientes", "Pendiente", "pendientes"},
    {TStateReport::SolicitudWeb, "Solicitud Web", "Solicitud Web", "solicitudweb"},
    {TStateReport::Procesados, "Procesados", "Procesados", "procesados"},
    {TStateReport::Completados, "Completados", "Completados", "completados"},
    {TStateReport::Alertas, "Alertas", "Alertas", "alertas"},
    {TStateReport::Todos, "Todos", "Todos", "todos"},
};

// The store's fields behind the seven columns.
const QStringList kFields = {QStringLiteral("CommonName"),  QStringLiteral("Movil"),
                             QStringLiteral("email"),       QStringLiteral("Fechacreacion"),
                             QStringLiteral("TipoCifrado"), QStringLiteral("LookUpTipoCert"),
                             QStringLiteral("Estado")};

// The dossiers a report lists, besides the main list's authority.
Filter reportFilter(TStateReport report) {
    // Completed takes both conditions: a state beginning with "0" and the flag set. Pendientes
    // negates this same filter, so a change here alters both reports.
    const auto completed = [] {
        return Filter::allOf(
            {Filter::where(QStringLiteral("estado_expediente"), Filter::Op::TrimmedLike, QStringLiteral("0%")),
             Filter::where(QStringLiteral("chk_cbr_scert"), Filter::Op::Equal, true)});
    };
    switch (report) {
        case TStateReport::Pendientes:
            return Filter::negate(completed());
        case TStateReport::Completados:
            return completed();
        case TStateReport::SolicitudWeb:
            // This report and the next two take their condition from DossierViews, so a change to
            // a view's filter text reaches its report as well.
            return Filter::parse(DossierViews::filterText(View::estado_solicitudweb));
        case TStateReport::Procesados:
            return Filter::parse(DossierViews::filterText(View::estado_procesado));
        case TStateReport::Alertas:
            return Filter::parse(DossierViews::filterText(View::estado_alertas));
        case TStateReport::Todos:
            return Filter();
    }
    return Filter();
}

}  // namespace

std::span<const TStateReportInfo> stateReports() {
    return kReports;
}

const TStateReportInfo& stateReport(TStateReport report) {
    for (const TStateReportInfo& info : kReports)
        if (info.report == report) return info;
    // A value that is not in the table falls back to the first entry, Pendientes, so the reference
    // is valid for whatever is passed.
    return kReports[0];
}

std::optional<TStateReport> stateReportNamed(const QString& name) {
    for (const TStateReportInfo& info : kReports)
        if (name == QLatin1String(info.name)) return info.report;
    return std::nullopt;
}

QString stateReportHeading() {
    return QStringLiteral("Estado de los expedientes");
}

const QStringList& stateReportCaptions() {
    static const QStringList captions = {QStringLiteral("Razón social"), QStringLiteral("Móvil"),
                                         QStringLiteral("E-Mail"),       QStringLiteral("Fecha creación"),
                                         QStringLiteral("Cifrado"),      QStringLiteral("T. Cert."),
                                         QStringLiteral("Estado")};
    return captions;
}

void forEachStateReportRow(TDM& tdm, TStateReport report, const std::function<bool(const QStringList& row)>& visit) {
    // Every report fills all seven columns, whatever state it lists.
    tdm.listMainWhere(reportFilter(report), kFields, [&visit](const ListedRow& row) {
        QStringList columns;
        // Built in the order of kFields, which keeps each value under its caption.
        for (const QString& field : kFields) {
            const QVariant value = row.value(field);
            // Date-times lose their time of day: 7 April 2024 at 10:30 becomes "07/04/2024". Other
            // types are written as trimmed text, and a null value leaves an empty column.
            columns.append(value.typeId() == QMetaType::QDateTime
                               ? value.toDateTime().toString(QStringLiteral("dd/MM/yyyy"))
                               : value.toString().trimmed());
        }
        return visit(columns);
    });
}

}  // namespace tessaly
