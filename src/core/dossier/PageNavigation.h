#pragma once

#include "core/dossier/PageLayout.h"

#include <QList>
#include <QString>

#include <functional>

namespace tessaly {

// What the window answers while the operator moves through the pages.
struct TNavigationGate {
    // The page being left may be left (canSecond); false: the move stops there.
    std::function<bool()> pageMayBeLeft = [] { return true; };
    // The page may not be left: the window says which fields are missing.
    std::function<void()> showPageErrors = [] {};
    // Entering the request page: the prepaid code, the "¿Por que no puedo
    // Generar ID?" link, the error list and the warnings question.
    enum class RequestEntry { Allowed, Errors, Declined };
    std::function<RequestEntry()> requestPageEntry = [] { return RequestEntry::Allowed; };
    // The representative page is skipped for the natural-person types; the
    // subscriber is copied into the representative first.
    std::function<void()> copySubscriberToRepresentative = [] {};
    // The request page may not be entered: the window shows why (the error report).
    std::function<void()> showErrors = [] {};
    // Going back: canWork holds for the dossier.
    std::function<bool()> canWork = [] { return true; };
};

// The walk through a dossier's pages with "<< Anterior" and "Siguiente >>":
// the pages a type uses, the ones skipped on the way (the "Cobros" page when
// the authority bills the certificate itself, the representative page of a
// natural person who is his own representative), the step counter and the
// caption of the detail area.
class TPageNavigator {
public:
    // A dossier's layout: ENABLED by page (enabledPages), its type and collection mode.
    void setLayout(const QList<bool>& enabled, const QString& type, int collectionMode);

    int current() const { return m_current; }
    // PosicionActual: the steps taken, shown as "Paso n".
    int position() const { return m_position; }
    // The highest enabled page before the history page, and the number of enabled pages among them.
    int lastEnabledPage() const;
    int pageCount() const;
    bool isEnabled(int page) const { return page >= 0 && page < m_enabled.size() && m_enabled[page]; }
    // The subscriber page the type starts on.
    int firstSubscriberPage() const;

    // IrA: shows PAGE (counted steps reset on the subscriber pages).
    void show(int page);
    // "Detalle Expediente." + caption + ". Paso n de m", or "Histórico de movimientos.".
    QString caption() const;
    bool backEnabled() const;
    bool nextEnabled() const;

    // btProximoClick and btAnteriorClick; true when the page shown changed.
    bool next(const TNavigationGate& gate);
    bool back(const TNavigationGate& gate);

private:
    bool skipped(int page) const;

    QList<bool> m_enabled = QList<bool>(kDossierPageCount, false);
    QString m_type;
    int m_collectionMode = 0;
    int m_current = tbsTitularFisica;
    int m_position = 0;
};

}  // namespace tessaly
