#pragma once

#include "core/import/ImportCheck.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tessaly {

class ICFSessionManager;
class IDocumentSigner;
class IOperator;
class ImportSheetModel;
class TDM;

// What the import window works with.
struct TImportServices {
    TDM* tdm = nullptr;
    ICFSessionManager* settings = nullptr;
    std::function<std::unique_ptr<IDocumentSigner>()> signer;  // the operator's token session
    QString operatorEmail;
    QString authority;        // the operator's RA number, the new dossiers' AR
    QString signingLocation;  // the country code
    // Generate ID of the dossier TDM stands on, in batch mode; true when the authority accepted it.
    std::function<bool()> issue;
    // The batch acta shown before issuing, and the gathered documentation shown once after.
    std::function<QString()> batchActa;
    std::function<void()> showDocumentation;
};

// "Importar Datos desde Excel": the spreadsheet read into the grid
// ("Previsualizar"), checked with its cells coloured ("Comprobar Excel"),
// imported line by line ("Procesar") and, unless the requests stay pending,
// issued in one run; every line's fate goes to the journal, so a stopped
// run goes on where it was, and to a results file beside the spreadsheet.
class TFrmImportarDatos : public QDialog {
    Q_OBJECT
public:
    TFrmImportarDatos(TImportServices services, IOperator& op, QWidget* parent = nullptr);
    ~TFrmImportarDatos() override;

    void setFile(const QString& path);
    void previsualizar();
    void comprobar();
    void procesar();
    // Where "Descargar plantilla" saves the template; by default a save dialog.
    void setTemplateTarget(std::function<QString()> choose) { m_templateTarget = std::move(choose); }

private:
    void mensaje(const QString& text, bool popup = false);
    void setBusy(bool busy);
    void reset();
    void saveTemplate();
    void selectLogLine(int row);

    TImportServices m_services;
    IOperator& m_operator;
    std::unique_ptr<ImportSheetModel> m_model;
    bool m_stop = false;
    std::function<QString()> m_templateTarget;

    QLineEdit* m_file;
    QTableView* m_grid;
    QListWidget* m_log;
    QProgressBar* m_progress;
    QCheckBox* m_pending;
    QPushButton* m_preview;
    QPushButton* m_check;
    QPushButton* m_process;
    QPushButton* m_halt;
};

}  // namespace tessaly
