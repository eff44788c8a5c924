#include "core/dossier/PageNavigation.h"

#include "core/store/CertificateTypes.h"

#include <QStringList>

namespace tessaly {
namespace {

// Natural persons who act for themselves: the representative page is theirs.
bool representsItself(const QString& type) {
    return typeHas(type, TypeRule::RepresentsItself);
}

}  // namespace

void TPageNavigator::setLayout(const QList<bool>& enabled, const QString& type, int collectionMode) {
    m_enabled = enabled;
    m_enabled.resize(kDossierPageCount, false);
    m_type = type.trimmed();
    m_collectionMode = collectionMode;
}

int TPageNavigator::lastEnabledPage() const {
    for (int page = TSHistorico - 1; page >= 0; --page)
        if (m_enabled[page]) return page;
    return 0;
}

int TPageNavigator::pageCount() const {
    int count = 0;
    for (int page = 0; page < TSHistorico; ++page) count += m_enabled[page] ? 1 : 0;
    return count;
}

int TPageNavigator::firstSubscriberPage() const {
    return m_enabled[tbsTitularFisica] ? tbsTitularFisica : tbsTitularJuridica;
}

void TPageNavigator::show(int page) {
    m_current = page;
    if (page == tbsTitularFisica || page == tbsTitularJuridica) m_position = 0;
}

QString TPageNavigator::caption() const {
    if (m_current == TSHistorico) return QStringLiteral("Histórico de movimientos.");
    return QStringLiteral("Detalle Expediente.") + dossierPages()[m_current].caption + QStringLiteral(". Paso ") +
           QString::number(m_position + 1) + QStringLiteral(" de ") + QString::number(pageCount());
}

bool TPageNavigator::backEnabled() const {
    return m_current != tbsTitularFisica && m_current != tbsTitularJuridica && m_current != TSHistorico;
}

bool TPageNavigator::nextEnabled() const {
    return m_current != TSHistorico && m_current < lastEnabledPage();
}

bool TPageNavigator::skipped(int page) const {
    return (page == tbsFacturacion && m_collectionMode == 0) || (page == tbsRepresentante && representsItself(m_type));
}

bool TPageNavigator::next(const TNavigationGate& gate) {
    const int start = m_current;
    if (!gate.pageMayBeLeft()) {
        // The operator stays where the missing fields can be seen and filled
        // (a page passed over on the way is left for the one before it).
        gate.showPageErrors();
        if (skipped(m_current)) back(gate);
        return m_current != start;
    }
    if (m_current >= lastEnabledPage()) return false;
    int target = m_current + 1;
    while (target < TSHistorico - 1 && !m_enabled[target]) ++target;
    if (target == tbsActa) {
        switch (gate.requestPageEntry()) {
            case TNavigationGate::RequestEntry::Allowed:
                break;
            case TNavigationGate::RequestEntry::Errors:
                gate.showErrors();
                back(gate);
                return m_current != start;
            case TNavigationGate::RequestEntry::Declined:
                // Declined on the way out of "Cobros": the payment page is next door.
                if (m_current == tbsFacturacion) {
                    ++m_position;
                    show(TabSheet2);
                }
                return m_current != start;
        }
    }
    ++m_position;
    show(target);
    if (skipped(m_current)) {
        if (m_current == tbsRepresentante) gate.copySubscriberToRepresentative();
        next(gate);
    }
    return true;
}

bool TPageNavigator::back(const TNavigationGate& gate) {
    const int start = m_current;
    if (gate.canWork()) {
        int target = m_current - 1;
        while (target > 0 && !m_enabled[target]) --target;
        show(std::max(target, 0));
        m_position = std::max(m_position - 1, 0);
    } else {
        // Back to the subscriber page the type uses: a type whose natural
        // page is enabled (RD, CO, FA, FC, SL, SD as well as the person types)
        // never lands on the disabled legal page.
        const int subscriber = firstSubscriberPage();
        show(subscriber);
        m_position = subscriber == tbsTitularFisica ? 0 : 1;
    }
    if (m_current != start && m_current > tbsTitularJuridica && skipped(m_current)) back(gate);
    return m_current != start;
}

}  // namespace tessaly
