#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tessaly {

// "R.E.A": the digitised documents of an REA dossier and its proforma
// invoice, which counts them.
class ReaPage : public QWidget {
    Q_OBJECT
public:
    // SCANNED tells the count the documents page shows; INVOICE shows the
    // invoice for a count (none: the workstation cannot print it).
    ReaPage(std::function<int()> scanned, std::function<void(int scanned)> invoice, QWidget* parent = nullptr);

    void load();

protected:
    // The count may have changed on the documents page since the dossier was loaded.
    void showEvent(QShowEvent* event) override;

private:
    std::function<int()> m_scanned;
    QLabel* m_count;
    QPushButton* m_invoice;
};

}  // namespace tessaly
