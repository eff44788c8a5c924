#pragma once

#include "core/issuing/ForOneCreation.h"
#include "gui/token/PasswordDialogs.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tessaly {

class IOperator;

// "Petición de certificados For One": the representation requests made
// without connection, listed by name and locator; the selected one or all
// of them processed with one password, or the selected one deleted. Each
// made certificate is recorded in the list file at once; the entries marked
// deleted leave the file when the dialog closes.
class TFFormModalForOne : public QDialog {
    Q_OBJECT
public:
    TFFormModalForOne(TForOnePendingList& list, IForOneCreator& creator, IOperator& op, PasswordPrompt ask,
                      PasswordNotice tell, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void reload();
    QString selectedLocalizador() const;
    void processSelected();
    void processAll();
    void deleteSelected();
    // PURGE: the entries made leave the file at the end of the run.
    void process(const QStringList& localizadores, const QString& password, bool purge);
    void purgeDeleted();
    void tellSaveFailure();

    TForOnePendingList& m_list;
    IForOneCreator& m_creator;
    IOperator& m_operator;
    PasswordPrompt m_ask;
    PasswordNotice m_tell;
    bool m_deleted = false;
    QListWidget* m_entries;
    QLabel* m_count;
    QLabel* m_progress;
    QPlainTextEdit* m_errors;
    QPushButton* m_processSelected;
    QPushButton* m_processAll;
    QPushButton* m_deleteSelected;
};

}  // namespace tessaly
