/*
 * Maps stored document-type texts to list positions and fills the window's choices from a
 * dossier's rows.
 */
#include "core/store/DossierWindowState.h"

#include "core/store/TableHandle.h"

namespace tessaly {

// The order of the texts defines the positions, so reordering them changes what each position
// means.
const QStringList& documentTypeTexts() {
    static const QStringList texts = {QStringLiteral("DNI"), QStringLiteral("Tarjeta NIE"),
                                      QStringLiteral("Tarjeta de residencia"), QStringLiteral("Pasaporte")};
    return texts;
}

int documentTypePosition(const QString& text) {
    // indexOf gives -1 for an unknown text; qMax raises it to 0, the position of "DNI".
    return qMax(0, int(documentTypeTexts().indexOf(text)));
}

void TDossierWindowState::loadFrom(const TableHandle& main, const TableHandle& extratitular,
                                   const TableHandle& extensionTitular) {
    // A view without rows gives position 0, so choices from a previous dossier do not remain.
    const auto stored = [](const TableHandle& view, const char* field) {
        return view.isEmpty() ? 0 : documentTypePosition(view.value(QString::fromLatin1(field)).toString());
    };
    subscriberDocumentType = stored(main, "C954");
    representativeDocumentType = stored(extratitular, "TipoDocumentoRepresentante");
    responsibleDocumentType = stored(extensionTitular, "RESP_TipoDocumento");
    // Any stored text other than exactly "1" clears the box.
    includeCompanyData = main.value(QStringLiteral("C934")).toString() == QLatin1String("1");
}

}  // namespace tessaly
