#pragma once

#include <QWidget>

class QTableWidget;

namespace tessaly {

class TDM;

// "Histórico": the dossier's history rows, one per save or deletion, oldest first.
class HistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPage(TDM& tdm, QWidget* parent = nullptr);

    // Reads the rows of the current dossier again.
    void load();

private:
    TDM& m_tdm;
    QTableWidget* m_rows;
};

}  // namespace tessaly
