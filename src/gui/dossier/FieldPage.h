#pragma once

#include "core/dossier/EditMask.h"
#include "core/dossier/PageFields.h"

#include <QList>
#include <QSet>
#include <QWidget>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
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
    // What the page shows for FIELD ("1"/"0" for a box, the position for
    // options); empty when the page has no such field.
    QString shownValue(const QString& field) const;
    // The entries of FIELD's selector from now on (what it showed stays chosen when it is one of them).
    void setChoices(const QString& field, const QStringList& choices);
    // Widgets of the page's own logic, below its fields.
    void addSection(QWidget* section);
    // The caption of the page's editor of FIELD (of TABLE when given); empty when the page has none.
    QString captionOf(const QString& field, const QString& table = QString()) const;
    // Puts the focus on the editor of FIELD.
    void focusField(const QString& field);
    // The captions of the fields in REQUIRED ("table.field", lower case) are
    // red, as the page's note says of the values it requires.
    void markRequired(const QSet<QString>& required);

signals:
    // The operator changed a value (not a load).
    void edited(const QString& field);

private:
    struct Editor {
        TPageField field;
        QLineEdit* line = nullptr;
        QComboBox* choice = nullptr;
        QCheckBox* check = nullptr;
        QButtonGroup* options = nullptr;
        QPlainTextEdit* lines = nullptr;
        QWidget* widget = nullptr;          // the one in use
        QAction* badCheckLetter = nullptr;  // shown beside a DNI whose check letter does not match
        QLabel* caption = nullptr;          // none for a box, which carries its own
        QLabel* heading = nullptr;          // the caption of the group the field opens
        QLabel* note = nullptr;             // the explanation under the field
        QDateEdit* date = nullptr;
        QString loaded;
        TEditMask mask;  // of a line whose selector gives it one
    };
    // The edit masks the page's selectors give their lines, keeping what the lines hold.
    void applyMasks();
    QString currentText(const Editor& editor) const;
    QWidget* makeEditor(Editor& editor, IOperator& op);
    void setShown(Editor& editor, const QVariant& stored);
    // Shows the rows of EDITOR (its heading and note too) when its field is shown for the dossier's type.
    void showRows(const Editor& editor, const QString& type);
    // Each field that depends on a box or an option is enabled while it holds its value.
    void refreshDependencies();
    // The DNI numbers of the page show whether their check letter matches.
    void refreshCheckLetters();
    void emptyField(const QString& field);
    // A box of an exclusive group was ticked: the others of the group are cleared.
    void clearOthersOf(const Editor& ticked);

    TDM& m_tdm;
    QString m_isoCountry;
    QString m_type;  // of the loaded dossier
    QFormLayout* m_form;
    QLabel* m_profiles = nullptr;  // the subscriber pages' profiles caption
    QList<Editor> m_editors;
    bool m_editable = true;
    bool m_loading = false;
};

}  // namespace tessaly
