#pragma once

#include <QWidget>

class QLabel;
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

private:
    TDM& m_tdm;
    QString m_isoCountry;
    QLabel* m_hint;
    QTableWidget* m_documents;
    QLabel* m_count;
};

}  // namespace tessaly
