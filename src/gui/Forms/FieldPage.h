#pragma once

#include "core/Forms/PageFields.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace tessaly {

class IOperator;
class TDM;

// A dossier page laid out from its field list: each field an editor named
// after the field, under the field's input rules (key filter, case, length).
// Values are read from the current dossier when it loads and written back
// when the page is committed (before every page change and save); a field
// with an include flag ticks it while it holds text.
class FieldPage : public QWidget {
    Q_OBJECT
public:
    FieldPage(TDossierPage page, const QString& name, TDM& tdm, IOperator& op, QString isoCountry,
              QWidget* parent = nullptr);

    void load();
    // Writes the values the operator changed; nothing when none did.
    void commit();
    // A completed dossier is shown, not edited.
    void setEditable(bool editable);

private:
    struct Editor {
        TPageField field;
        QLineEdit* line = nullptr;
        QComboBox* choice = nullptr;
        QCheckBox* check = nullptr;
        QWidget* widget = nullptr;  // the one of the three in use
        QString loaded;
    };
    QString currentText(const Editor& editor) const;

    TDM& m_tdm;
    QString m_isoCountry;
    QFormLayout* m_form;
    QLabel* m_profiles = nullptr;  // the subscriber pages' profiles caption
    QList<Editor> m_editors;
};

}  // namespace tessaly
