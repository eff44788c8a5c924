#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace tessaly {

class DossierListModel;
class IOperator;
class TDM;

// The list side of the main window: "Localizar expediente" by name, the
// state selector, the dossiers found, and the state boxes of the one chosen.
// Choosing a row moves the data module's main view to that dossier.
class DossierListPanel : public QWidget {
    Q_OBJECT
public:
    DossierListPanel(TDM& tdm, IOperator& op, QWidget* parent = nullptr);

    // btbuscarClick: the list filtered again by name and state, staying on
    // the current dossier when it is still listed; the detail is opened again
    // on whichever dossier the list now stands on (or shows none).
    void btbuscarClick();
    // The list back to all the operator's dossiers (no name, every state),
    // without opening one: the window has put the detail away.
    void resetFilter();
    // Reads the listed rows again (after a save changed one), staying on the current dossier.
    void refreshRows();
    // The dossier shown in the state boxes (-1 when the list is empty).
    qint64 currentCode() const;
    // Runs before the list moves to another dossier or filters again: the
    // window writes the pages' edits first, so none is lost. When it answers
    // false (the edits could not be saved) the list stays where it is.
    void setBeforeMove(std::function<bool()> beforeMove) { m_beforeMove = std::move(beforeMove); }

signals:
    // The list stands on a dossier to show (CODE -1: none): a click, the
    // keys, a filter or a reload moved it there.
    void dossierOpened(qint64 code);
    // "Eliminar Exp.": the operator asks to delete the dossier the list stands on.
    void deleteRequested(qint64 code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list filtered by name and state, on the dossier it stood on when still listed.
    void applyFilter();
    void openRow(int row);
    bool mayMove() { return !m_beforeMove || m_beforeMove(); }
    // Marks the data module's current dossier in the list, without opening it again.
    void selectCurrent();
    void showStateBoxes();

    TDM& m_tdm;
    IOperator& m_op;
    DossierListModel* m_model;
    QLineEdit* m_name;
    QPushButton* m_filter;
    QComboBox* m_states;
    QTableView* m_list;
    QCheckBox* m_processed;
    QCheckBox* m_webRequest;
    QCheckBox* m_accepted;
    QCheckBox* m_alert;
    QPushButton* m_delete;
    QPlainTextEdit* m_remarks;
    std::function<bool()> m_beforeMove;
    int m_currentAtPress = -1;  // the current row when the mouse was pressed on the list
};

}  // namespace tessaly
