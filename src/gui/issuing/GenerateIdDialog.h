#pragma once

#include "core/issuing/GenerateIdPipeline.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tessaly {

class IOperator;

// What the window hands the dialog besides the pipeline.
struct TGenerateIdSetup {
    bool Generar = true;   // run the request pipeline
    bool Preparar = true;  // prepare the subscriber's device first ("Iniciar proceso")
    TGenerateIdInputs inputs;
    QString locator;               // shown in the first step's caption
    bool immediate = false;        // an immediate dossier closes without asking
    bool hidePrintLetter = false;  // a PFX password was given
    TDeviceSources sources;
    QString operatorTokenSerial;  // left out of the token list
    // The token bridge as the dialog needs it.
    std::function<QStringList()> tokenSerials;
    std::function<int(const QString& serial)> tokenKind;
    std::function<QString(const QString& serial)> tokenMountPath;
    std::function<bool()> operatorTokenPresent;
    // The prepaid code of the dossier and its service, when the payment option says so.
    QString prepaidCode;
    std::function<QString(const QString& code, const QString& locator)> consumePrepaidCode;
    // Called whatever happened after "Iniciar proceso" and when the dialog
    // closes: the window filters its list back to the operator's dossiers.
    std::function<void()> filterOperatorDossiers;
};

// "Generar ID" (TFFormGenerarIDNuevaJerarquia): the device panel, the three
// steps of the request with its status line and transfer progress, the
// letter, and the copy to the subscriber's device.
class GenerateIdDialog : public QDialog {
    Q_OBJECT
public:
    GenerateIdDialog(GenerateIdPipeline& pipeline, TGenerateIdSetup setup, IOperator& op, QWidget* parent = nullptr);

    // How the pipeline ended (Cancelled with code 0 when it never ran).
    const TGenerateIdResult& outcome() const { return m_outcome; }
    bool processed() const { return m_processed; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void fillLists();
    void tokenChosen();
    void driveChosen();
    void startProcess();
    void runPipeline();
    void copyToDevice();
    void showStep(int step, const QString& caption);
    void showTransfer(int direction, qint64 position, qint64 total);
    bool mayClose();
    void closeSoon();

    GenerateIdPipeline& m_pipeline;
    TGenerateIdSetup m_setup;
    IOperator& m_operator;
    TGenerateIdResult m_outcome;
    bool m_opened = false;
    bool m_processed = false;
    bool m_closing = false;
    bool m_copyCompanionPrograms = false;

    QGroupBox* m_devicePanel;
    QComboBox* m_tokens;
    QComboBox* m_drives;
    QCheckBox* m_removableOnly;
    QLabel* m_space;
    QPushButton* m_start;
    QGroupBox* m_requestPanel;
    QList<QLabel*> m_steps;
    QLabel* m_status;
    QLabel* m_transfer;
    QProgressBar* m_progress;
    QGroupBox* m_copyPanel;
    QComboBox* m_copyDrives;
    QCheckBox* m_copyRemovableOnly;
    QPushButton* m_copy;
    QPushButton* m_printLetter;
    QPushButton* m_exit;
};

}  // namespace tessaly
