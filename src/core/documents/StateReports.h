#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>

namespace tessaly {

class TDM;

// The reports of dossiers by state ("Expedientes por estado").
enum class TStateReport { Pendientes, SolicitudWeb, Procesados, Completados, Alertas, Todos };

struct TStateReportInfo {
    TStateReport report;
    const char* entry;  // the menu entry
    const char* title;  // the report's title
    const char* name;   // the tool's name for it
};

// The six reports, in menu order.
std::span<const TStateReportInfo> stateReports();
const TStateReportInfo& stateReport(TStateReport report);
// By the tool's name ("pendientes", "solicitudweb", ...).
std::optional<TStateReport> stateReportNamed(const QString& name);

// "Estado de los expedientes".
QString stateReportHeading();
// The seven column captions.
const QStringList& stateReportCaptions();

// Hands VISIT the seven columns of every dossier of REPORT, in the main list's
// order and within its authority, one row at a time; VISIT answers false to stop.
void forEachStateReportRow(TDM& tdm, TStateReport report, const std::function<bool(const QStringList& row)>& visit);

}  // namespace tessaly
