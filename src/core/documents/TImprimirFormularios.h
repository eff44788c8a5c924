#pragma once

#include "core/documents/AuthorityImages.h"
#include "core/documents/DocumentFiller.h"
#include "core/documents/DocumentTemplates.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tessaly {

class IOperator;

// A filled document on its way to the operator.
struct TViewedDocument {
    QString html;
    int copies = 1;
    QString title = QStringLiteral("Visualizar");
    bool maximised = false;
    QString folder;             // default folder of "Guardar Como .."
    QString saveAsName;         // default file name of "Guardar Como .."
    RemoteImageFetcher images;  // the authority's images of a connected document; none: built-in only
    QUrl baseAddress;           // where the document's relative image names are read; none: not read
};

// Shows a filled document: the viewer window of the desktop program.
class IDocumentViewer {
public:
    virtual ~IDocumentViewer() = default;
    virtual void show(const TViewedDocument& document) = 0;
};

// The paper side of a request: fills the templates of a dossier and shows
// them (on a documentation list, for one batch print) or hands the text back.
class TImprimirFormularios {
public:
    TImprimirFormularios(const TRequestDossier& dossier, TDocumentContext context, IOperator& op,
                         IDocumentViewer* viewer = nullptr);

    void setSaveAs(const QString& folder, const QString& name);
    // Where a connected document's images come from.
    void setImageFetcher(RemoteImageFetcher images) { m_images = std::move(images); }
    // The device type chosen at Generate ID ("HSM" prints the high-level seal forms).
    void setDeviceType(const QString& device) { m_device = device; }

    // The template name of a form or contract for the dossier's type, or empty
    // after telling the operator "TIPO NO CONTROLADO".
    QString familyTemplate(DocumentKind kind, const QString& language);

    void executeFormulario(const QString& language) { show(prepareFormulario(language)); }
    void executeContrato(const QString& language) { show(fillFamily(DocumentKind::Contrato, language)); }
    void executeCartaMandatario(const QString& language) { show(prepareCartaMandatario(language)); }
    QString prepareFormulario(const QString& language) { return fillFamily(DocumentKind::Formulario, language); }
    QString prepareContrato(const QString& language) { return fillFamily(DocumentKind::Contrato, language); }
    QString prepareCartaMandatario(const QString& language) { return fill(DocumentKind::CartaMandatario, language); }
    QString prepareActaIden(const QString& language) { return fill(DocumentKind::ActaIdent, language); }
    QString prepareActaTest(const QString& language) { return fill(DocumentKind::ActaTestim, language); }
    QString prepareActa(const QString& arText, const QString& language);
    QString prepareActaBatch(const QString& arText, const QString& language);
    QString prepareCorreo(const QString& isoCountry, const QString& language);
    // The subscriber's letter: at Generate ID with the request's extensions
    // (REQUEST set in the context), or on a reprint with the dossier's names.
    QString fillCarta(const QString& user, const QString& password, const QString& language, bool reprint);
    void executeCarta(const QString& user, const QString& password, const QString& language, bool reprint) {
        show(fillCarta(user, password, language, reprint));
    }
    QString fillFacturaProformaREA(int scannedDocuments, bool paid);
    void executeFacturaProformaREA(int scannedDocuments, bool paid) {
        show(fillFacturaProformaREA(scannedDocuments, paid), 2);
    }

    // ImprimirTextoWEB: shows HTML.
    void ImprimirTextoWEB(const QString& html, int copies = 1, bool maximised = false);

private:
    QString fillFamily(DocumentKind kind, const QString& language);
    QString fill(DocumentKind kind, const QString& language);
    QString withLanguage(const QString& language) const;
    void show(const QString& html, int copies = 1);

    const TRequestDossier& m_dossier;
    TDocumentContext m_context;
    IOperator& m_operator;
    IDocumentViewer* m_viewer;
    QString m_folder, m_saveAsName, m_device;
    RemoteImageFetcher m_images;
};

}  // namespace tessaly
