#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tessaly {

class CaptureRecorder;
class ICFSessionManager;
class IDocumentSigner;
class IOperator;
class TDM;

// What the documents page signs with and where it keeps its files.
struct TDocumentServices {
    ICFSessionManager* settings = nullptr;  // none: documents cannot be attached
    // The operator's signer (the program's token session); none: documents cannot be signed.
    std::function<std::unique_ptr<IDocumentSigner>()> signer;
    QString signingLocation;  // the country code, in PDF signatures
    QString cameraSource;     // the webcam: a V4L2 device, "file:IMAGE", or empty for the first camera
};

// What "Seleccionar Archivos" gave: the files in order and the kind.
struct TGatheredFiles {
    QStringList files;
    QString kind;
};

// "Documentos": what the dossier's type must carry attached, the documents
// attached so far (kind, description, file, whether its signature holds),
// and the operator's ways to add one: files joined and signed, the
// representation document, the scanner, the webcam and the fingerprint reader.
class DocumentsPage : public QWidget {
    Q_OBJECT
public:
    DocumentsPage(TDM& tdm, IOperator& op, TDocumentServices services, QString isoCountry, QWidget* parent = nullptr);
    ~DocumentsPage() override;

    void load();
    // The documents scanned for the dossier (REA), as the operator sees and corrects it.
    void setScanned(int count);
    int scanned() const;
    // A completed dossier's documents are shown, not changed.
    void setEditable(bool editable);
    // Where the files to attach are gathered; by default the "Seleccionar Archivos" dialog.
    void setGatherer(std::function<std::optional<TGatheredFiles>(bool representation)> gather) {
        m_gather = std::move(gather);
    }

    // The page's actions, as its buttons (and the toolbar's "Escanear") run them.
    void attach(bool representation);
    void scan();
    void captureWebcam();
    void captureFingerprint();

signals:
    // A document was attached or taken away (the dossier's review may have changed).
    void documentsChanged();

private:
    // The image folder and the dossier ready for a document: the folder exists, the dossier is saved.
    std::optional<QString> prepare();
    // Runs WORK with a recorder over the operator's signer, then shows the documents again.
    void withCaptures(const std::function<void(CaptureRecorder&)>& work);
    void removeCurrent();

    TDM& m_tdm;
    IOperator& m_operator;
    TDocumentServices m_services;
    QString m_isoCountry;
    QLabel* m_hint;
    QTableWidget* m_documents;
    QLabel* m_count;
    QSpinBox* m_scanned;
    QList<QPushButton*> m_actions;
    std::function<std::optional<TGatheredFiles>(bool representation)> m_gather;
};

}  // namespace tessaly
