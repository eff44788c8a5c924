#pragma once

#include "core/dossier/IdentityCardReader.h"
#include "core/dossier/PageLayout.h"

#include <QWidget>

#include <optional>

namespace tessaly {

class FieldPage;
class IOperator;
class TDM;

// The buttons of a person page that fill its fields at once: the copies of
// another person's data ("Copiar datos del Suscriptor", "Copiar datos del
// Representante", on the responsible person's page) and the identity-card
// reader (when the workstation has one). Each writes what the page shows
// first, fills the dossier, and shows the page again; the next save keeps it.
class PersonTools : public QWidget {
    Q_OBJECT
public:
    // None for a page without such buttons.
    static PersonTools* forPage(TDossierPage page, FieldPage& fields, TDM& tdm, IOperator& op,
                                const std::optional<TCardReaderProgram>& cardReader);

signals:
    void filled();

private:
    PersonTools(FieldPage& fields, TDM& tdm, IOperator& op, QWidget* parent);
    void addButton(const QString& text, const char* name, const std::function<void()>& fill);

    FieldPage& m_fields;
    TDM& m_tdm;
    IOperator& m_op;
};

}  // namespace tessaly
