#pragma once

#include <QWidget>

class QLabel;
class QSpinBox;
class QTableWidget;

namespace tessaly {

class TDM;

// "Documentos": what the dossier's type must carry attached, and the
// documents attached so far (type, description, file) with their count.
class DocumentsPage : public QWidget {
    Q_OBJECT
public:
    DocumentsPage(TDM& tdm, QString isoCountry, QWidget* parent = nullptr);

    void load();
    // The documents scanned for the dossier (REA), as the operator sees and corrects it.
    void setScanned(int count);
    int scanned() const;

private:
    TDM& m_tdm;
    QString m_isoCountry;
    QLabel* m_hint;
    QTableWidget* m_documents;
    QLabel* m_count;
    QSpinBox* m_scanned;
};

}  // namespace tessaly
