#pragma once

#include "core/dossier/BillingRules.h"
#include "core/dossier/DossierValidation.h"
#include "core/dossier/IdentityCardReader.h"
#include "core/dossier/PageNavigation.h"
#include "core/request/RequestDocuments.h"
#include "gui/dossier/DocumentsPage.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tessaly {

class FieldValueRefused;
class FieldPage;
class HistoryPage;
class IOperator;
class ControlBitsPage;
class ExtraExtensionsPage;
class ReaPage;
class ProcessActaBox;
class TDM;

// What the detail area needs besides the dossier: how to ask the operator,
// and what the rules read from the workstation and the operator's certificate.
struct TDetailSettings {
    QString isoCountry = QStringLiteral("es");
    QString operatorEmail;
    bool testCertificates = false;                 // feature switch CertificadosPrueba
    QString reaScanFile;                           // the REA scan counts (ReaScanCount); empty keeps none
    QString operatorLocator;                       // the authority's locator, for the prepaid-codes service
    QStringList arLevels;                          // the RA levels the operator may give an FA or JA dossier
    TPrepaidCodeCheck prepaidCheck;                // none: every prepaid code reads as unreachable service
    std::optional<TCardReaderProgram> cardReader;  // the identity-card reader; none: no reader buttons
    QString historyDateFormat = QStringLiteral("dd/MM/yyyy HH:mm");  // the history export's dates
    TDocumentServices documents;                                     // what the documents page signs with
    // The current dossier's proforma invoice for a count of digitised documents; none: not offered.
    std::function<void(int scanned)> proformaInvoice;
};

// "Detalle expediente": the current dossier's pages, walked with
// "<< Anterior" and "Siguiente >>" under the validation rules, with the step
// caption above and the history page behind its own button. The tab strip
// is hidden: pages are reached through navigation only.
class DossierDetail : public QWidget {
    Q_OBJECT
public:
    DossierDetail(TDM& tdm, IOperator& op, TDetailSettings settings, QWidget* parent = nullptr);

    // loadData: the layout of the current dossier's type, from its first subscriber page.
    void loadDossier();
    // saveMain: the pages' edits written, and the dossier posted when edited.
    // False when the store refused a value: the operator is shown the field
    // and its page, and the edits stay on screen and in the dossier's edit.
    bool saveMain();
    // Puts the focus on FIELD of the page shown.
    void focusField(const QString& field);
    // The dossier the pages show (-1: none). Saving writes into it only.
    qint64 shownCode() const { return m_shownCode; }
    // The current dossier may be issued; otherwise the operator is shown why not.
    bool mayGenerateId();
    int currentPage() const { return m_navigator.current(); }
    // The request page's " Procesar acta " group.
    ProcessActaBox* processActa() const { return m_processActa; }
    // PAGE read again from the dossier (after the rules wrote into it).
    void reloadPage(TDossierPage page);
    // The include options of the request, as the "Otros" page's boxes show them.
    TRequestOptions includeOptions() const;

    // The detail is put away (hidden by the window): the control-bits page is
    // disabled again. False when the edits could not be saved.
    bool closeDetail();
    // The documents page's scanner, as the toolbar's "Escanear" opens it, and its "Seleccionar Archivos".
    void scanDocuments();
    void attachDocuments();

    void btProximoClick();
    void btAnteriorClick();
    void BHistActualClick();

signals:
    // The dossier was written to the store (its list entry may have changed).
    void dossierSaved();
    // tbsActaEnter: the request page was entered.
    void requestPageEntered();
    // PAGE is the one shown now.
    void pageShown(int page);

private:
    // The navigation rules over REVIEW, the dossier as saved by the page change.
    TNavigationGate gate(const std::shared_ptr<TDossierValidation>& review);
    // The rules over the dossier as it stands.
    std::shared_ptr<TDossierValidation> validation();
    // The "¿Por que no puedo Generar ID?" and "Alertas" links follow the dossier's review.
    // REVIEW: the dossier already read for this change; none reads it.
    void refreshReviewLinks(std::shared_ptr<TDossierValidation> review = nullptr);
    void showCurrentPage(std::shared_ptr<TDossierValidation> review = nullptr);
    // The pages of the current dossier's type and collection mode (which the operator may have changed).
    void applyLayout();
    // Button3Click: the control-bits page is enabled, and shown unless some bit is set.
    void activateControlBits();
    // The pages' stack takes the size of page SHOWN, so the scroller scrolls that page only.
    void fitStackToShownPage(int shown);
    // The store refused a value: the page holding the field is shown with the field in focus.
    void showRefusedField(const FieldValueRefused& refused);

    TDM& m_tdm;
    IOperator& m_op;
    TDetailSettings m_settings;
    qint64 m_shownCode = -1;
    TPageNavigator m_navigator;
    int m_pageBeforeHistory = -1;
    QLabel* m_caption;
    QLabel* m_whyNot;
    QLabel* m_alerts;
    QLabel* m_readOnly;  // says why a processed dossier's pages take no edits
    QStackedWidget* m_pages;
    QList<FieldPage*> m_fieldPages;
    QList<QWidget*> m_editOnly;  // enabled only while the dossier may be edited
    FieldPage* m_otherOptions = nullptr;
    ControlBitsPage* m_controlBits = nullptr;
    ExtraExtensionsPage* m_extraExtensions = nullptr;
    ReaPage* m_rea = nullptr;
    FieldPage* m_authorityData = nullptr;
    TLayoutOptions m_layoutOptions;    // the loaded dossier's
    bool m_controlBitsActive = false;  // "Activar opción  Bits de Control" since the load
    ProcessActaBox* m_processActa = nullptr;
    DocumentsPage* m_documents = nullptr;
    HistoryPage* m_historyPage = nullptr;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_history;
};

}  // namespace tessaly
