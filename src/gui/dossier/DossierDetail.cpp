#include "gui/dossier/DossierDetail.h"

#include "core/dossier/DossierCopies.h"
#include "core/dossier/DossierSnapshot.h"
#include "core/dossier/PageFields.h"
#include "core/dossier/ReaScanCount.h"
#include "core/issuing/ActaLaunch.h"
#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"
#include "core/store/CertificateTypes.h"
#include "core/store/StoreError.h"
#include "core/store/TDM.h"
#include "gui/dossier/ControlBitsPage.h"
#include "gui/dossier/DocumentsPage.h"
#include "gui/dossier/ExtensionEditor.h"
#include "gui/dossier/ExtraExtensionsPage.h"
#include "gui/dossier/FieldPage.h"
#include "gui/dossier/HistoryPage.h"
#include "gui/dossier/PersonTools.h"
#include "gui/dossier/ProcessActaBox.h"
#include "gui/dossier/ReaPage.h"
#include "gui/shared/GuardedSlot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// PARENT owns and deletes the button; NAME must be Latin-1 text, since it is converted as such.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

// A page whose fields come with a later version: it says so instead of staying blank.
QWidget* pendingPage(const TPageInfo& info, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(info.name);
    auto* note = new QLabel(
        QStringLiteral("«%1»: esta página todavía no está disponible en este puesto.").arg(info.caption), page);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note);
    return page;
}

}  // namespace

DossierDetail::DossierDetail(TDM& tdm, IOperator& op, TDetailSettings settings, QWidget* parent)
    : QWidget(parent),
      m_tdm(tdm),
      m_op(op),
      m_settings(std::move(settings)),
      m_caption(new QLabel(this)),
      m_whyNot(new QLabel(QStringLiteral("<a href=\"#\">¿Por que no puedo Generar ID?</a>"), this)),
      m_alerts(new QLabel(QStringLiteral("<a href=\"#\">Alertas</a>"), this)),
      m_readOnly(
          new QLabel(QStringLiteral("Expediente procesado: sus datos se muestran sin poder modificarse."), this)),
      m_pages(new QStackedWidget(this)),
      m_back(button(QStringLiteral("<< &Anterior"), "btAnterior", this)),
      m_next(button(QStringLiteral("&Siguiente >>"), "btProximo", this)),
      m_history(button(QStringLiteral("&Histórico"), "BHistActual", this)) {
    setObjectName(QStringLiteral("DossierDetail"));
    m_caption->setObjectName(QStringLiteral("lblDetalle"));
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    // A long caption wraps rather than widening the window.
    m_caption->setWordWrap(true);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pages->setObjectName(QStringLiteral("pgcmain"));
    for (int page = 0; page < kDossierPageCount; ++page) {
        const TPageInfo& info = dossierPages()[page];
        if (page == TSHistorico) {
            m_historyPage = new HistoryPage(m_tdm, m_op, m_settings.historyDateFormat, m_pages);
            m_pages->addWidget(m_historyPage);
            continue;
        }
        if (page == TSDocumentos) {
            m_documents = new DocumentsPage(m_tdm, m_op, m_settings.documents, m_settings.isoCountry, m_pages);
            connect(m_documents, &DocumentsPage::documentsChanged, this,
                    [this] { runGuarded(m_op, [this] { refreshReviewLinks(); }); });
            m_pages->addWidget(m_documents);
            continue;
        }
        if (page == Atributos) {
            m_controlBits = new ControlBitsPage(m_tdm, m_pages);
            m_pages->addWidget(m_controlBits);
            continue;
        }
        if (page == tbsExtraRea) {
            m_rea = new ReaPage([this] { return m_documents->scanned(); }, m_settings.proformaInvoice, m_pages);
            m_pages->addWidget(m_rea);
            continue;
        }
        if (page == tbExtensionExtra) {
            m_extraExtensions = new ExtraExtensionsPage(m_tdm, m_op, m_pages);
            m_pages->addWidget(m_extraExtensions);
            continue;
        }
        if (pageFields(TDossierPage(page)).isEmpty()) {
            m_pages->addWidget(pendingPage(info, m_pages));
            continue;
        }
        auto* fields = new FieldPage(TDossierPage(page), info.name, m_tdm, m_op, m_settings.isoCountry, m_pages);
        m_fieldPages.append(fields);
        if (page == tbsOtros) m_otherOptions = fields;
        if (page == tbsAR) m_authorityData = fields;
        if (page == tbsExtensiones) {
            auto* groups = new ExtensionGroupsBox(m_tdm, m_op, fields);
            fields->addSection(groups);
            connect(groups, &ExtensionGroupsBox::activateControlBits, this,
                    [this] { runGuarded(m_op, [this] { activateControlBits(); }); });
        }
        if (PersonTools* tools =
                PersonTools::forPage(TDossierPage(page), *fields, m_tdm, m_op, m_settings.cardReader)) {
            fields->addSection(tools);
            m_editOnly.append(tools);
            connect(tools, &PersonTools::filled, this, [this] { runGuarded(m_op, [this] { refreshReviewLinks(); }); });
        }
        if (page == tbsRepresentante) {
            // Acting for oneself makes the subscriber their own representative.
            connect(fields, &FieldPage::edited, this, [this, fields](const QString& field) {
                if (field != QLatin1String("IncluirPoderOMandamiento")) return;
                runGuarded(m_op, [this, fields] {
                    fields->commit();
                    CopiarDatosSuscriptorADatosRepresentante(m_tdm);
                    fields->load();
                });
            });
        }
        if (page == tbsActa) {
            m_processActa = new ProcessActaBox(fields);
            fields->addSection(m_processActa);
        }
        m_pages->addWidget(fields);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_history);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    m_whyNot->setObjectName(QStringLiteral("lnkPorQue"));
    m_alerts->setObjectName(QStringLiteral("lnkAlertas"));
    auto* heading = new QHBoxLayout;
    heading->addWidget(m_caption, 1);
    heading->addWidget(m_alerts);
    heading->addWidget(m_whyNot);
    // A long page scrolls inside the detail: the window keeps the size the operator gave it.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("scrPaginas"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(m_pages);
    // Only vertically: the fields take the width there is.
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_pages, &QStackedWidget::currentChanged, this, &DossierDetail::fitStackToShownPage);
    fitStackToShownPage(m_pages->currentIndex());
    m_readOnly->setObjectName(QStringLiteral("lblSoloLectura"));
    m_readOnly->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(m_readOnly);
    layout->addWidget(scroller, 1);
    layout->addLayout(buttons);

    connect(m_next, &QPushButton::clicked, this, [this] { runGuarded(m_op, [this] { btProximoClick(); }); });
    connect(m_back, &QPushButton::clicked, this, [this] { runGuarded(m_op, [this] { btAnteriorClick(); }); });
    connect(m_history, &QPushButton::clicked, this, [this] { runGuarded(m_op, [this] { BHistActualClick(); }); });
    connect(m_whyNot, &QLabel::linkActivated, this, [this] {
        runGuarded(m_op, [this] {
            const auto review = validation();
            review->canGenerateID();
            m_op.ShowMessageOK(QStringLiteral("Tessaly"), review->errorReport(TDossierValidation::kBaseGenerateID));
        });
    });
    connect(m_alerts, &QLabel::linkActivated, this, [this] {
        runGuarded(m_op, [this] {
            const auto review = validation();
            review->Warnings();
            m_op.ShowMessageOK(QStringLiteral("Tessaly"),
                               review->warningReport(TDossierValidation::kBaseAlertas, false));
        });
    });
    loadDossier();
}

void DossierDetail::loadDossier() {
    TableHandle& main = m_tdm.ViewMain();
    const bool hasDossier = main.isOpen() && !main.isEmpty();
    setEnabled(hasDossier);
    // Without a dossier no page shows another one's values.
    m_pages->setVisible(hasDossier);
    m_shownCode = hasDossier ? main.value(QStringLiteral("Codigo")).toLongLong() : -1;
    if (!hasDossier) {
        m_caption->clear();
        m_readOnly->hide();
        refreshReviewLinks();
        return;
    }
    const TDossierRecord record = readDossierRecord(m_tdm, m_settings.isoCountry, m_settings.operatorEmail);
    const TWindowChoices choices = windowChoicesFromDossier(m_tdm, record, m_settings.testCertificates);
    const QString type = main.text(QStringLiteral("TipoCert"));
    // Only a pending dossier is edited; a completed one is shown as it was sent.
    const bool editable = main.text(QStringLiteral("EstadoCalc")) == QLatin1String("Pendiente");
    // An RA certificate's level is one the operator's own certificate allows.
    if (typeHas(type, TypeRule::RegistrationAuthorityProduct))
        m_authorityData->setChoices(QStringLiteral("AR_Nivel"), QStringList{QString()} + m_settings.arLevels);
    const auto review = std::make_shared<TDossierValidation>(record, choices);
    const QSet<QString> required = review->requiredFields();
    for (FieldPage* fields : std::as_const(m_fieldPages)) {
        fields->load();
        fields->setEditable(editable);
        fields->markRequired(required);
    }
    for (QWidget* widget : std::as_const(m_editOnly)) widget->setEnabled(editable);
    m_readOnly->setVisible(!editable);
    m_documents->load();
    m_documents->setEditable(editable);
    m_controlBits->load();
    m_extraExtensions->load();
    m_extraExtensions->setEditable(editable);
    if (!m_settings.reaScanFile.isEmpty())
        m_documents->setScanned(ReaScanCount(m_settings.reaScanFile).of(main.text(QStringLiteral("Codigo"))));
    m_rea->load();
    m_layoutOptions = choices.layout;
    m_controlBitsActive = false;
    applyLayout();
    m_pageBeforeHistory = -1;
    m_history->setText(QStringLiteral("&Histórico"));
    m_navigator.show(m_navigator.firstSubscriberPage());
    showCurrentPage(review);
}

void DossierDetail::fitStackToShownPage(int shown) {
    // The stack asks for the room of the page shown, not of its largest page.
    for (int page = 0; page < m_pages->count(); ++page) {
        // A stacked widget asks for the largest size among its pages, and an Ignored page counts
        // as zero. With page 3 shown, page 3 alone is Preferred and sets the height to scroll.
        const QSizePolicy::Policy policy = page == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_pages->widget(page)->setSizePolicy(policy, policy);
    }
    m_pages->adjustSize();
}

void DossierDetail::focusField(const QString& field) {
    // The cast gives null on pages that are not field pages, such as history or documents; the
    // focus then stays where it is.
    if (auto* fields = qobject_cast<FieldPage*>(m_pages->currentWidget())) fields->focusField(field);
}

// Reads the dossier from the data module at each call, so values typed but not yet committed are
// missing from the review. Callers for whom they must count save first, as btProximoClick does.
std::shared_ptr<TDossierValidation> DossierDetail::validation() {
    const TDossierRecord record = readDossierRecord(m_tdm, m_settings.isoCountry, m_settings.operatorEmail);
    return std::make_shared<TDossierValidation>(record,
                                                windowChoicesFromDossier(m_tdm, record, m_settings.testCertificates));
}

void DossierDetail::refreshReviewLinks(std::shared_ptr<TDossierValidation> review) {
    TableHandle& main = m_tdm.ViewMain();
    if (!main.isOpen() || main.isEmpty()) {
        m_whyNot->hide();
        m_alerts->hide();
        return;
    }
    if (!review) review = validation();
    // Both checks run before the links are decided, and their own answers are not used here:
    // visibility follows what the review says once they have run.
    review->canGenerateID();
    review->Warnings();
    m_whyNot->setVisible(review->generateIdLinkShown());
    m_alerts->setVisible(review->alertsLinkShown());
}

// Hands the navigator its questions and messages as callbacks, which keeps the dialogs and the
// data module on this side. The callbacks share ownership of the review, so it lives as long as
// the gate does.
TNavigationGate DossierDetail::gate(const std::shared_ptr<TDossierValidation>& validation) {
    TNavigationGate gate;
    // Taken by value before the move: the checks are about the page being left, even if the
    // navigator's current page changes while the callbacks are in use.
    const int leaving = m_navigator.current();
    gate.pageMayBeLeft = [validation, leaving] { return validation->canSecond(leaving); };
    gate.showPageErrors = [this, validation, leaving] {
        m_op.ShowMessageOK(QStringLiteral("Tessaly"), validation->leaveReport(leaving));
    };
    gate.canWork = [validation] { return validation->canWork(); };
    // The page is read again before the save because saveMain commits the field pages: a
    // representative page still showing the old values would write them back over the copy.
    gate.copySubscriberToRepresentative = [this] {
        CopiarDatosSuscriptorADatosRepresentante(m_tdm);
        reloadPage(tbsRepresentante);
        saveMain();
    };
    gate.showErrors = [this, validation] {
        validation->canGenerateID();
        m_op.ShowMessageOK(QStringLiteral("Tessaly"), validation->errorReport(TDossierValidation::kBaseContinueError));
    };
    // Three checks in a fixed order, and the first to fail decides: prepaid code, errors,
    // warnings. Declined means the operator has already seen the message or answered no; Errors is
    // returned without any message from here. A dossier with no errors and one warning gets the
    // yes/no question, and a yes gives Allowed.
    gate.requestPageEntry = [this, validation] {
        const QString prepaid = CheckCodePrepay(m_tdm, m_settings.operatorLocator, m_settings.prepaidCheck);
        if (!prepaid.isEmpty()) {
            m_op.ShowMessageOK(QStringLiteral("Tessaly"), prepaid);
            return TNavigationGate::RequestEntry::Declined;
        }
        // canGenerateID stands first so that it has run when the other two are read. Its yes is
        // not enough: a link to be shown or a listed error also stops the entry.
        if (!validation->canGenerateID() || validation->generateIdLinkShown() || !validation->errors().isEmpty())
            return TNavigationGate::RequestEntry::Errors;
        validation->Warnings();
        const QString warnings = validation->warningReport(TDossierValidation::kBaseContinueReview, true);
        if (!warnings.isEmpty() && !m_op.askYesNo(QStringLiteral("Tessaly"), warnings))
            return TNavigationGate::RequestEntry::Declined;
        return TNavigationGate::RequestEntry::Allowed;
    };
    return gate;
}

bool DossierDetail::mayGenerateId() {
    // An empty refusal means the ID may be generated. The rules receive the data module and the
    // settings, not the pages, so edits on screen must be saved before asking.
    const QString refusal =
        generateIdRefusal(m_tdm, m_settings.isoCountry, m_settings.operatorEmail, m_settings.testCertificates);
    if (refusal.isEmpty()) return true;
    m_op.ShowMessageOK(QStringLiteral("Tessaly"), refusal);
    return false;
}

void DossierDetail::reloadPage(TDossierPage page) {
    if (auto* fields = qobject_cast<FieldPage*>(m_pages->widget(page))) fields->load();
}

TRequestOptions DossierDetail::includeOptions() const {
    // A box counts as ticked when the page shows the text "1". The value comes from the screen,
    // not from the dossier, and without an "Otros" page every option is false.
    const auto ticked = [this](const char* box) {
        return m_otherOptions && m_otherOptions->shownValue(QLatin1String(box)) == QLatin1String("1");
    };
    TRequestOptions options;
    options.includePseudonym = ticked("IncluirSeudonimo");
    options.includeBrandName = ticked("IncluirNombreMarca");
    options.includeDistributorBrandName = ticked("IncluirNombreMarcaDistribuidor");
    options.includeUsageLimits = ticked("IncluirLimiteUso");
    return options;
}

bool DossierDetail::saveMain() {
    TableHandle& main = m_tdm.ViewMain();
    // Without a dossier the pages show nothing of their own to write.
    if (!main.isOpen() || main.isEmpty() || m_shownCode < 0) return true;
    if (main.value(QStringLiteral("Codigo")).toLongLong() != m_shownCode) {
        // The pages hold another dossier's values (the one shown was deleted or
        // left the list): they are never written into this one.
        trace(QStringLiteral("the detail shows dossier %1 and the list stands on another: nothing saved")
                  .arg(m_shownCode));
        return true;
    }
    try {
        for (FieldPage* fields : std::as_const(m_fieldPages)) fields->commit();
        m_controlBits->commit();
    } catch (const FieldValueRefused& refused) {
        showRefusedField(refused);
        return false;
    }
    // The save writes the document types and the company-data flag from the
    // window's choices: they are what the pages now hold.
    m_tdm.syncWindowStateFromDossier();
    const bool edited = main.isEditing();
    // The billing flags follow the collection mode at every save.
    if (edited) UpdateInfoFacturacion(m_tdm);
    const QString code = main.text(QStringLiteral("Codigo"));
    if (!m_settings.reaScanFile.isEmpty() && !code.trimmed().isEmpty() &&
        !ReaScanCount(m_settings.reaScanFile).store(code, m_documents->scanned()))
        trace(QStringLiteral("the scan count of %1 was not written").arg(code));
    if (!main.isEditing()) return true;
    // A failed save leaves the dossier being edited; the data module has told the operator why.
    bool posted = false;
    try {
        posted = main.post();
    } catch (const FieldValueRefused& refused) {
        showRefusedField(refused);
        return false;
    }
    if (posted) emit dossierSaved();
    return posted;
}

// Looks for a page that has a caption for the refused field and is enabled in the current layout,
// and moves there. When none qualifies, the page stays and the message carries the store's own
// text.
void DossierDetail::showRefusedField(const FieldValueRefused& refused) {
    trace(QStringLiteral("the store refused a value of %1 (%2)").arg(refused.field(), refused.reason()));
    // The page shown first, then the others in order.
    QList<FieldPage*> pages = m_fieldPages;
    // The page shown is then listed twice, which costs one more look at most. With pages A, B, C
    // and B shown the order is B, A, B, C, so a field present on both A and B is reported on B,
    // without a move.
    if (auto* shown = qobject_cast<FieldPage*>(m_pages->currentWidget())) pages.prepend(shown);
    for (FieldPage* fields : std::as_const(pages)) {
        const QString caption = fields->captionOf(refused.field());
        const int page = m_pages->indexOf(fields);
        if (caption.isEmpty() || !m_navigator.isEnabled(page)) continue;
        // The page comes to the front before its field takes the focus, and the message comes
        // after both, so the operator is already at the right place when closing it.
        m_navigator.show(page);
        showCurrentPage();
        fields->focusField(refused.field());
        m_op.ShowMessageOK(QStringLiteral("Tessaly"),
                           QStringLiteral("No se ha guardado el expediente: el campo «%1» de la página «%2» %3.")
                               .arg(caption, dossierPages()[page].caption, refused.reason()));
        return;
    }
    m_op.ShowMessageOK(QStringLiteral("Tessaly"),
                       QStringLiteral("No se ha guardado el expediente: %1").arg(refused.message()));
}

void DossierDetail::applyLayout() {
    TableHandle& main = m_tdm.ViewMain();
    if (!main.isOpen() || main.isEmpty()) return;
    const QString type = main.text(QStringLiteral("TipoCert"));
    // A copy, so that m_layoutOptions keeps what the load found and the flag can be withdrawn
    // later. The collection mode is read afresh at each call; text that is not a number counts as
    // 0.
    TLayoutOptions options = m_layoutOptions;
    options.controlBitsActive = m_controlBitsActive;
    m_navigator.setLayout(enabledPages(type, options), type,
                          m_tdm.fieldValue(QStringLiteral("facturacion"), QStringLiteral("cobrador")).toInt());
}

// The flag is raised and the layout renewed before the move, because the layout is what enables
// Atributos. When activate() answers true the operator stays on the current page.
void DossierDetail::activateControlBits() {
    m_controlBitsActive = true;
    applyLayout();
    if (m_controlBits->activate()) return;
    m_navigator.show(Atributos);
    showCurrentPage();
}

// A refused save ends the step, and the operator stays with the refused field. The layout is
// renewed between the save and the move, so a collection mode just changed already counts in
// choosing the next page.
void DossierDetail::btProximoClick() {
    if (!saveMain()) return;
    applyLayout();
    // One reading of the saved dossier serves the move and the links after it.
    const auto review = validation();
    m_navigator.next(gate(review));
    showCurrentPage(review);
}

// Takes the same path as btProximoClick, except that the layout stays as last applied.
void DossierDetail::btAnteriorClick() {
    if (!saveMain()) return;
    const auto review = validation();
    m_navigator.back(gate(review));
    showCurrentPage(review);
}

// One button goes both ways, and its text names the side it leads to. The dossier is neither saved
// nor reloaded, so typed values wait in their fields, while the history is read again at each
// entry.
void DossierDetail::BHistActualClick() {
    if (m_navigator.current() != TSHistorico) {
        m_pageBeforeHistory = m_navigator.current();
        m_historyPage->load();
        m_navigator.show(TSHistorico);
        m_history->setText(QStringLiteral("&Expediente"));
    } else {
        m_navigator.show(m_pageBeforeHistory < 0 ? m_navigator.firstSubscriberPage() : m_pageBeforeHistory);
        m_history->setText(QStringLiteral("&Histórico"));
    }
    showCurrentPage();
}

// To be called after each move of the navigator, which changes nothing on screen by itself. A null
// REVIEW makes refreshReviewLinks read the dossier.
void DossierDetail::showCurrentPage(std::shared_ptr<TDossierValidation> review) {
    refreshReviewLinks(std::move(review));
    // Compared before the stack moves, since afterwards both sides agree. requestPageEntered
    // therefore goes out once per entry and not when the page is merely refreshed, whereas
    // pageShown goes out at each call.
    const bool entering = m_navigator.current() == tbsActa && m_pages->currentIndex() != tbsActa;
    m_pages->setCurrentIndex(m_navigator.current());
    m_caption->setText(m_navigator.caption());
    m_back->setEnabled(m_navigator.backEnabled());
    m_next->setEnabled(m_navigator.nextEnabled());
    emit pageShown(m_navigator.current());
    if (entering) emit requestPageEntered();
}

void DossierDetail::scanDocuments() {
    if (m_documents) m_documents->scan();
}

void DossierDetail::attachDocuments() {
    if (m_documents) m_documents->attach(false);
}

// A failed save returns before anything is changed, so the detail can stay open on the edits.
bool DossierDetail::closeDetail() {
    if (!saveMain()) return false;
    m_controlBitsActive = false;
    if (m_shownCode >= 0) {
        applyLayout();
        // The layout just renewed no longer counts the control bits as active, so an operator
        // standing on that page is taken to the first subscriber page.
        if (m_navigator.current() == Atributos) m_navigator.show(m_navigator.firstSubscriberPage());
        showCurrentPage();
    }
    return true;
}

}  // namespace tessaly
