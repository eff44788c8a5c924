#pragma once

#include "core/subsidy/SubsidyAnswers.h"
#include "core/subsidy/SubsidyGeneration.h"

#include <QDialog>
#include <QList>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tessaly {

class IDocumentSigner;
class IOperator;
class SubsidyApplication;

// The subsidy wizard ("Generación PDF Subvención"): the company's data, the
// questionnaire, the de-minimis declaration, the bank account, then the
// generation with its three steps. Edits the dossier the data module stands
// on and stores the answers before generating.
class TFFormModalAltaSubvencion : public QDialog {
    Q_OBJECT
public:
    enum class Mode {
        Dossier,     // from the toolbar: starts on the questionnaire
        NewDossier,  // from a new dossier: starts on the company's data, with the notice
    };
    // SIGNER makes the signer of the forms when signing is on (none: the forms are not signed).
    TFFormModalAltaSubvencion(SubsidyApplication& application, IOperator& op, Mode mode,
                              std::function<std::unique_ptr<IDocumentSigner>()> signer, QWidget* parent = nullptr);
    ~TFFormModalAltaSubvencion() override;

    // What the last generation did (nothing before one ran).
    const TSubsidyOutcome& outcome() const { return m_outcome; }

protected:
    void reject() override;

private:
    class Progress;
    enum Page { CompanyPage, QuestionnairePage, DeclarationPage, BankPage, ProgressPage };

    QWidget* companyPage();
    QWidget* questionnairePage();
    QWidget* declarationPage();
    QWidget* bankPage();
    QWidget* progressPage();
    QLineEdit* dossierField(const QString& field, QWidget* parent);

    void loadAnswers();
    TSubsidyAnswers answers() const;
    void storeAnswers();
    void writeDossierFields();
    bool companyDataComplete();
    void next();
    void previous();
    void showPage(int page);
    void generate();

    SubsidyApplication& m_application;
    IOperator& m_operator;
    Mode m_mode;
    std::function<std::unique_ptr<IDocumentSigner>()> m_signer;
    TSubsidyOutcome m_outcome;
    bool m_generated = false;

    QStackedWidget* m_pages;
    QLabel* m_notice;
    QList<QLineEdit*> m_dossierFields;
    QCheckBox* m_denyCertificate;
    QCheckBox* m_denyNotification;
    QMap<int, QLineEdit*> m_answerFields;
    QMap<int, QComboBox*> m_yesNo;
    QComboBox* m_sectorList;
    QRadioButton* m_noOtherAid;
    QRadioButton* m_otherAid;
    struct AidRow {
        QLineEdit* grantingBody;
        QLineEdit* purpose;
        QLineEdit* amount;
        QComboBox* kind;
    };
    std::array<AidRow, 4> m_aid;
    std::array<QLabel*, 3> m_steps;
    QLabel* m_transfer;
    QProgressBar* m_bar;
    QLabel* m_finished;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_cancel;
};

}  // namespace tessaly
