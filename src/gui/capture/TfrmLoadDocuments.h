#pragma once

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tessaly {

class IOperator;

// "Seleccionar Archivos": the images and PDFs to join into one document, in
// order, and the document's kind. Files come from "+" or are dropped on the
// list; each shows a thumbnail; a JPEG too big for the authority is offered
// as a smaller copy. The files it lists live as long as the dialog.
class TfrmLoadDocuments : public QDialog {
    Q_OBJECT
public:
    // REPRESENTATION fixes the kind on "Poder"; START is where "+" opens.
    TfrmLoadDocuments(IOperator& op, bool representation, QString start, QWidget* parent = nullptr);

    QStringList files() const;
    // GetTipoDocuments: the chosen kind (empty when none).
    QString GetTipoDocuments() const;
    // Adds FILES as "+" does: existing .jpg, .jpeg, .png and .pdf files not yet listed.
    void addFiles(const QStringList& files);
    // Where "+" asks for files; by default a file dialog.
    void setFileChooser(std::function<QStringList()> choose) { m_choose = std::move(choose); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void move(int step);
    void refresh();
    QString withinLimit(const QString& file);

    IOperator& m_operator;
    QString m_start;
    QListWidget* m_list;
    QComboBox* m_kind;
    QPushButton* m_remove;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_accept;
    QTemporaryDir m_smaller;  // the smaller copies, while the dialog lives
    std::function<QStringList()> m_choose;
};

}  // namespace tessaly
