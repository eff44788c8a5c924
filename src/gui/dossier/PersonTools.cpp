/*
 * Adds buttons to the person pages that fill the page's fields in one go, from another person of
 * the dossier or from an identity card. forPage() decides which buttons a page gets, and
 * addButton() wraps each fill in the same sequence: commit the page, change the dossier, load the
 * page, emit filled(). The fills work on the dossier, not on the editors, so the page shows their
 * result only through that load.
 */
#include "gui/dossier/PersonTools.h"

#include "core/dossier/DossierCopies.h"
#include "core/shared/IOperator.h"
#include "gui/dossier/FieldPage.h"
#include "gui/shared/GuardedSlot.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace tessaly {

PersonTools::PersonTools(FieldPage& fields, TDM& tdm, IOperator& op, QWidget* parent)
    : QWidget(parent), m_fields(fields), m_tdm(tdm), m_op(op) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
}

PersonTools* PersonTools::forPage(TDossierPage page, FieldPage& fields, TDM& tdm, IOperator& op,
                                  const std::optional<TCardReaderProgram>& cardReader) {
    if (page != tbsTitularFisica && page != tbsRepresentante && page != tbsResponsable) return nullptr;
    // The field page is the parent and so owns the tools, which keep a reference to it.
    auto* tools = new PersonTools(fields, tdm, op, &fields);
    tools->setObjectName(QStringLiteral("pnlHerramientasPersona"));
    if (page == tbsResponsable) {
        tools->addButton(QStringLiteral("Copiar datos del Suscriptor"), "MChkCopiarDeSuscriptorAResponsable",
                         [&tdm] { copyPersonData(tdm, TPersonCopy::SubscriberToResponsible); });
        tools->addButton(QStringLiteral("Copiar datos del Representante"), "MChkCopiarDeRepresentanteAResponsable",
                         [&tdm] { copyPersonData(tdm, TPersonCopy::RepresentativeToResponsible); });
    }
    if (cardReader) {
        const TCardHolder holder = page == tbsTitularFisica   ? TCardHolder::Subscriber
                                   : page == tbsRepresentante ? TCardHolder::Representative
                                                              : TCardHolder::Responsible;
        const char* name = page == tbsTitularFisica   ? "sbDNIFisica"
                           : page == tbsRepresentante ? "sbDNIJuridica"
                                                      : "sbDNIResponsable";
        // The reader program is captured by value because the handler runs long after the
        // cardReader argument is gone; tdm and op are references and must outlive the button.
        tools->addButton(QStringLiteral("Leer DNIe"), name, [&tdm, &op, holder, program = *cardReader] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const std::optional<TCardIdentity> identity = readIdentityCard(program);
            QApplication::restoreOverrideCursor();
            if (!identity) {
                op.ShowMessageOK(QStringLiteral("Tessaly"), QStringLiteral("No se ha leído ningún DNIe."));
                // This ends only the fill: the page is still loaded again and filled() emitted,
                // with the dossier as the commit left it.
                return;
            }
            fillFromCard(tdm, holder, *identity);
        });
    }
    // Happens on the subscriber and representative pages when there is no card reader, as only the
    // responsible person's page has copy buttons.
    if (tools->findChildren<QPushButton*>().isEmpty()) {
        delete tools;
        return nullptr;
    }
    return tools;
}

void PersonTools::addButton(const QString& text, const char* name, const std::function<void()>& fill) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    layout()->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, fill] {
        runGuarded(m_op, [this, fill] {
            // The commit must come first: the fill may read what the operator has just typed, and
            // load() would otherwise replace it with the stored values. If a step throws, the
            // later ones are skipped and filled() is not emitted.
            m_fields.commit();
            fill();
            m_fields.load();
            emit filled();
        });
    });
}

}  // namespace tessaly
