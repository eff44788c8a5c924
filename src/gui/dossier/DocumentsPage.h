#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tessaly {

class TDM;

// "Documentos": what the dossier's type must carry attached, the documents
// attached so far (type, description, file) with their count, and the
// operator's way to attach a scanned document (copied into the dossier's
// request folder) or to take one away.
class DocumentsPage : public QWidget {
    Q_OBJECT
public:
    DocumentsPage(TDM& tdm, QString isoCountry, QWidget* parent = nullptr);

    void load();
    // The documents scanned for the dossier (REA), as the operator sees and corrects it.
    void setScanned(int count);
    int scanned() const;
    // A completed dossier's documents are shown, not changed.
    void setEditable(bool editable);
    // Where "Anexar documento..." asks for the file; by default a file dialog.
    void setFileChooser(std::function<QString()> choose) { m_chooseFile = std::move(choose); }
    // The kinds of document the operator may attach (the first, "DNI", is the identity document).
    static QStringList documentKinds();

signals:
    // A document was attached or taken away (the dossier's review may have changed).
    void documentsChanged();

private:
    TDM& m_tdm;
    QString m_isoCountry;
    QLabel* m_hint;
    QTableWidget* m_documents;
    QLabel* m_count;
    QSpinBox* m_scanned;
    QComboBox* m_kind;
    QPushButton* m_attach;
    QPushButton* m_remove;
    std::function<QString()> m_chooseFile;

    void attach();
    void removeCurrent();
};

}  // namespace tessaly
