/*
 * Builds a form page from the field descriptions of one dossier page and moves values between its
 * widgets and the data module. Each field gets an Editor record holding its description, the one
 * input pointer that fits its kind and the text it was loaded with. load fills the widgets and
 * records those texts; commit compares them with the current ones and writes the fields that
 * differ. currentText turns any kind of input into one comparable string, on which loading,
 * committing and the rules between fields rest. m_loading keeps values set by load from being
 * taken for the operator's edits.
 */
#include "gui/dossier/FieldPage.h"

#include "core/dossier/DossierSnapshot.h"
#include "core/dossier/TValidaciones.h"
#include "core/shared/IOperator.h"
#include "core/store/DossierSchema.h"
#include "core/store/DossierViews.h"
#include "core/store/DossierWindowState.h"
#include "core/store/TDM.h"
#include "gui/dossier/FieldInputFilter.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace tessaly {

// Makes the rows first and connects signals in a second pass, once the list of editors is
// complete. The page shows no dossier values until load is called.
FieldPage::FieldPage(TDossierPage page, const QString& name, TDM& tdm, IOperator& op, QString isoCountry,
                     QWidget* parent)
    : QWidget(parent), m_tdm(tdm), m_isoCountry(std::move(isoCountry)) {
    setObjectName(name);
    auto* form = new QFormLayout(this);
    m_form = form;
    if (page == tbsTitularFisica || page == tbsTitularJuridica) {
        m_profiles = new QLabel(this);
        m_profiles->setObjectName(QStringLiteral("lblPerfiles"));
        QFont bold = m_profiles->font();
        bold.setBold(true);
        m_profiles->setFont(bold);
        m_profiles->setWordWrap(true);
        form->addRow(m_profiles);
    }
    for (const QString& note : pageNotes(page)) {
        auto* label = new QLabel(note, this);
        label->setObjectName(QStringLiteral("lblNota"));
        label->setEnabled(false);
        form->addRow(label);
    }
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const TPageField& field : pageFields(page)) {
        Editor editor;
        editor.field = field;
        // makeEditor fills in the pointer for the field's kind and returns the widget that
        // occupies the row. For radio buttons this is the box around them, so row visibility and
        // enabling act on the whole set.
        QWidget* widget = makeEditor(editor, op);
        widget->setObjectName(field.field);
        editor.widget = widget;
        if (!field.heading.isEmpty()) {
            editor.heading = new QLabel(field.heading, this);
            QFont bold = editor.heading->font();
            bold.setBold(true);
            editor.heading->setFont(bold);
            form->addRow(editor.heading);
        }
        if (editor.check) {
            form->addRow(widget);  // a box carries its own caption
        } else {
            auto* label = new QLabel(field.labelIn(m_isoCountry), this);
            label->setBuddy(widget);
            form->addRow(label, widget);
            editor.caption = label;
        }
        if (field.note) {
            editor.note = new QLabel(this);
            editor.note->setObjectName(field.field + QStringLiteral("_nota"));
            editor.note->setWordWrap(true);
            editor.note->setEnabled(false);
            form->addRow(QString(), editor.note);
        }
        m_editors.append(editor);
        // Until a dossier is loaded, only the fields every type shows.
        showRows(m_editors.last(), QString());
    }
    for (const Editor& editor : std::as_const(m_editors)) {
        const QString fieldName = editor.field.field;
        // Runs after an edit: dependent fields and letter warnings are brought up to date before
        // edited is emitted, so listeners find the page consistent. The field is captured by name
        // and looked up again when needed.
        const auto changed = [this, fieldName] {
            if (m_loading) return;
            refreshDependencies();
            refreshCheckLetters();
            emit edited(fieldName);
        };
        // textEdited ignores setText, so loading, masking and emptying a line do not count as
        // typing.
        if (editor.line) connect(editor.line, &QLineEdit::textEdited, this, changed);
        if (editor.choice) connect(editor.choice, &QComboBox::activated, this, changed);
        // Connected after the general handler, so masks are renewed once that has run. Any
        // selector may be the one a mask depends on, and applyMasks picks out the lines concerned.
        if (editor.choice) connect(editor.choice, &QComboBox::activated, this, &FieldPage::applyMasks);
        // Typing in an editable selector does not raise activated, hence this second signal. It
        // also fires when the text is set by code, which the m_loading test covers during load,
        // and picking an entry can report the same edit twice.
        if (editor.choice && editor.choice->isEditable())
            connect(editor.choice, &QComboBox::editTextChanged, this, changed);
        if (editor.lines) connect(editor.lines, &QPlainTextEdit::textChanged, this, changed);
        if (editor.date) connect(editor.date, &QDateEdit::dateChanged, this, changed);
        if (editor.options) connect(editor.options, &QButtonGroup::idClicked, this, changed);
        if (editor.check)
            connect(editor.check, &QCheckBox::toggled, this, [this, fieldName, changed](bool ticked) {
                // toggled also fires when load sets the box. Without this return, loading a ticked
                // box would clear its group or empty the field it governs.
                if (m_loading) return;
                for (const Editor& box : std::as_const(m_editors)) {
                    // The side effects belong to ticking; unticking a box restores nothing and
                    // just reports the change.
                    if (!ticked || box.field.field != fieldName) continue;
                    if (!box.field.exclusiveGroup.isEmpty()) clearOthersOf(box);
                    if (!box.field.empties.isEmpty()) emptyField(box.field.empties);
                }
                changed();
            });
    }
}

// Creates the input for the field's kind and stores it in the matching pointer of the Editor; the
// other methods tell the kinds apart by which pointer is set. Plain text has no case of its own
// and is built after the switch.
QWidget* FieldPage::makeEditor(Editor& editor, IOperator& op) {
    const TPageField& field = editor.field;
    switch (field.kind) {
        case TFieldKind::DocumentType:
            editor.choice = new QComboBox(this);
            // The text is also given as item data, because currentText and setShown read a closed
            // list through its data.
            for (const QString& text : documentTypeTexts()) editor.choice->addItem(text, text);
            // Only the operator's own choice reminds: loading a dossier does not.
            if (remindsOfDocumentType(field))
                connect(editor.choice, &QComboBox::activated, this, [&op, choice = editor.choice] {
                    const QString reminder = documentTypeReminder(choice->currentText());
                    if (!reminder.isEmpty()) op.ShowMessageOK(QStringLiteral("Tessaly"), reminder);
                });
            return editor.choice;
        case TFieldKind::Choice:
        case TFieldKind::Index:
            editor.choice = new QComboBox(this);
            // An Index field stores the position, so its third choice carries "2" as data, while a
            // Choice field carries the text itself.
            for (int i = 0; i < field.choices.size(); ++i)
                editor.choice->addItem(field.choices[i],
                                       field.kind == TFieldKind::Index ? QString::number(i) : field.choices[i]);
            return editor.choice;
        case TFieldKind::Check:
            editor.check = new QCheckBox(field.labelIn(m_isoCountry), this);
            return editor.check;
        case TFieldKind::Suggested:
            editor.choice = new QComboBox(this);
            editor.choice->setEditable(true);
            editor.choice->setInsertPolicy(QComboBox::NoInsert);
            // These entries have no data of their own: an editable selector is read by its visible
            // text, which may be outside the list.
            editor.choice->addItems(field.choices);
            editor.choice->lineEdit()->setPlaceholderText(QStringLiteral("Seleccionar"));
            if (const int longest = fieldInput(field.table, field.field).maxLength; longest > 0)
                editor.choice->lineEdit()->setMaxLength(longest);
            return editor.choice;
        case TFieldKind::Options: {
            auto* box = new QWidget(this);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            editor.options = new QButtonGroup(box);
            for (int i = 0; i < field.choices.size(); ++i) {
                auto* option = new QRadioButton(field.choices[i].trimmed(), box);
                option->setObjectName(field.field + QString::number(i));
                // The button's id is its position among the choices, and that number is what the
                // field stores.
                editor.options->addButton(option, i);
                column->addWidget(option);
            }
            return box;
        }
        case TFieldKind::Lines:
            editor.lines = new QPlainTextEdit(this);
            editor.lines->setTabChangesFocus(true);
            editor.lines->setMaximumHeight(90);
            return editor.lines;
        case TFieldKind::Country: {
            editor.choice = new QComboBox(this);
            // A blank first entry stands for no country, and is where setShown lands when the
            // stored code is not in the list.
            editor.choice->addItem(QString(), QString());
            TableHandle& countries = m_tdm.view(View::tlbCountry);
            if (!countries.isOpen()) countries.open();
            countries.forEachRow({QStringLiteral("iso"), QStringLiteral("Country")}, [&editor](const ListedRow& row) {
                // Shows the country's name and keeps the trimmed code as data, which is what gets
                // compared and stored.
                editor.choice->addItem(row.text(QStringLiteral("Country")), row.text(QStringLiteral("iso")).trimmed());
                return true;
            });
            return editor.choice;
        }
        case TFieldKind::Date:
            // The store's zero date is the day before the first one offered, shown blank.
            editor.date = new QDateEdit(this);
            editor.date->setCalendarPopup(true);
            editor.date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            editor.date->setMinimumDate(zeroDateTime().date());
            editor.date->setSpecialValueText(QStringLiteral(" "));
            return editor.date;
        case TFieldKind::Text:
            break;
    }
    editor.line = new QLineEdit(this);
    new FieldInputFilter(editor.line, fieldInput(field.table, field.field), m_isoCountry, op);
    // A field that names a document type selector gets a warning icon inside its line, hidden
    // until refreshCheckLetters judges the number.
    if (!field.documentTypeBy.isEmpty()) {
        editor.badCheckLetter =
            editor.line->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
        editor.badCheckLetter->setObjectName(field.field + QStringLiteral("_aviso"));
        editor.badCheckLetter->setToolTip(QStringLiteral("La letra del NIF no corresponde al número"));
        editor.badCheckLetter->setVisible(false);
    }
    return editor.line;
}

// Gives the value in the form used for comparison: "1" or "0" for a box, the id for radio buttons
// (-1 when none is chosen), an ISO date, or text. The date standing for "none" gives a blank. The
// editable selector must be tested before the last line, which would read its data and not what
// was typed.
QString FieldPage::currentText(const Editor& editor) const {
    if (editor.check) return editor.check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (editor.options) return QString::number(editor.options->checkedId());
    if (editor.lines) return editor.lines->toPlainText();
    if (editor.date)
        return editor.date->date() == editor.date->minimumDate() ? QString()
                                                                 : editor.date->date().toString(Qt::ISODate);
    if (editor.choice && editor.choice->isEditable()) return editor.choice->currentText();
    // A masked line shows the mask's fixed characters and blanks as well, so its display text is
    // converted to the stored form by the mask in force.
    if (editor.line && !editor.mask.isEmpty()) return editor.mask.stored(editor.line->displayText());
    return editor.line ? editor.line->text() : editor.choice->currentData().toString();
}

// Reads what is on screen, saved or not. A field absent from the page gives the same empty string
// as a blank one.
QString FieldPage::shownValue(const QString& field) const {
    for (const Editor& editor : m_editors)
        if (editor.field.field == field) return currentText(editor);
    return QString();
}

// Keeps the current value selected when the new list has it; otherwise findData gives -1 and max
// turns that into 0, the first entry. The loaded text is left alone, so a selection that changes
// this way is written by the next commit.
void FieldPage::setChoices(const QString& field, const QStringList& choices) {
    for (Editor& editor : m_editors) {
        if (editor.field.field != field || !editor.choice) continue;
        const QString shown = currentText(editor);
        editor.choice->clear();
        for (const QString& choice : choices) editor.choice->addItem(choice, choice);
        editor.choice->setCurrentIndex(std::max(0, editor.choice->findData(shown)));
    }
}

void FieldPage::addSection(QWidget* section) {
    m_form->addRow(section);
}

// Names a field as the operator sees it, so "&Nombre :" becomes "Nombre". Fields in hidden rows
// are passed over and give an empty string; an empty table matches any table.
QString FieldPage::captionOf(const QString& field, const QString& table) const {
    for (const Editor& editor : m_editors)
        if (editor.field.field.compare(field, Qt::CaseInsensitive) == 0 &&
            (table.isEmpty() || editor.field.table.compare(table, Qt::CaseInsensitive) == 0) &&
            m_form->isRowVisible(editor.widget))
            return editor.field.labelIn(m_isoCountry).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    return QString();
}

// The set must hold lower-case "table.field" names, since the name built here is lowered before
// the lookup. Calling it again with another set also removes old marks, because each palette
// starts from the page's own.
void FieldPage::markRequired(const QSet<QString>& required) {
    for (const Editor& editor : std::as_const(m_editors)) {
        // A tick box has no separate label, so the box itself carries the colour. Its text is
        // drawn with the same palette role.
        QWidget* caption = editor.caption ? static_cast<QWidget*>(editor.caption) : editor.check;
        if (!caption) continue;
        const bool isRequired =
            required.contains((editor.field.table + QLatin1Char('.') + editor.field.field).toLower());
        QPalette colours = palette();
        if (isRequired) colours.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
        caption->setPalette(colours);
        caption->setProperty("obligatorio", isRequired);
    }
}

void FieldPage::focusField(const QString& field) {
    for (const Editor& editor : std::as_const(m_editors))
        if (editor.field.field.compare(field, Qt::CaseInsensitive) == 0) editor.widget->setFocus();
}

// Heading and note follow their field's visibility for the given certificate type. A note whose
// text is empty for that type is hidden even when the field is shown, so no gap is left in the
// form.
void FieldPage::showRows(const Editor& editor, const QString& type) {
    const bool shown = editor.field.shownFor(type, m_isoCountry);
    m_form->setRowVisible(editor.widget, shown);
    if (editor.heading) m_form->setRowVisible(editor.heading, shown);
    if (editor.note) {
        editor.note->setText(editor.field.note(type).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        m_form->setRowVisible(editor.note, shown && !editor.note->text().isEmpty());
    }
}

// Puts a stored value into whichever input the field has. What is shown can differ from what was
// stored, so load reads the widget back afterwards instead of keeping the raw value.
void FieldPage::setShown(Editor& editor, const QVariant& stored) {
    if (editor.date) {
        const QDate day = stored.toDate();
        // Null, invalid and zero dates all fall on the minimum date, which is displayed as blank.
        editor.date->setDate(day.isValid() && day > editor.date->minimumDate() ? day : editor.date->minimumDate());
        return;
    }
    const QString value =
        editor.check ? (stored.toBool() ? QStringLiteral("1") : QStringLiteral("0")) : stored.toString();
    if (editor.check) {
        // A field marked clearedOnLoad shows unticked whatever is stored. Its loaded text is then
        // "0" as well, so commit leaves the stored flag alone unless the operator ticks the box.
        editor.check->setChecked(!editor.field.clearedOnLoad &&
                                 (value == QLatin1String("1") || value.compare("true", Qt::CaseInsensitive) == 0));
    } else if (editor.options) {
        // A mode with no choice of its own shows the second one.
        QAbstractButton* option = editor.options->button(value.toInt());
        if (!option) option = editor.options->button(1);
        if (option) option->setChecked(true);
    } else if (editor.lines) {
        editor.lines->setPlainText(value);
    } else if (editor.line) {
        editor.line->setText(value);
    } else if (editor.choice->isEditable()) {
        // Dropping the selected entry first keeps the edit text from being tied to a list position
        // left by the previous dossier.
        editor.choice->setCurrentIndex(-1);
        editor.choice->setEditText(value);
    } else {
        // A stored value outside the list shows the first entry (a form of address the last, "Otros").
        int index = editor.field.kind == TFieldKind::Choice ? editor.choice->count() - 1 : 0;
        for (int i = 0; i < editor.choice->count(); ++i)
            if (editor.choice->itemData(i).toString().compare(value.trimmed(), Qt::CaseInsensitive) == 0) index = i;
        editor.choice->setCurrentIndex(index);
    }
}

// Renews the masks after a selector changes, using the certificate type remembered by load.
void FieldPage::applyMasks() {
    for (Editor& editor : m_editors) {
        if (!editor.line || editor.field.maskedBy.isEmpty()) continue;
        // The value has to be read while the old mask is still in place, because currentText
        // decodes the line with it. It is put back once the new mask is set.
        const QString value = currentText(editor);
        editor.mask = TEditMask::parse(accreditationMask(shownValue(editor.field.maskedBy), m_type));
        editor.line->setInputMask(editor.mask.inputMask());
        editor.line->setText(value);
    }
}

// Shows the data module's current dossier. The editors are filled in list order, and some steps
// read other editors through shownValue, so a field that controls a mask or is emptied by a box
// must come before the field that depends on it.
void FieldPage::load() {
    const QString type = m_tdm.ViewMain().text(QStringLiteral("TipoCert")).trimmed();
    m_type = type;
    if (m_profiles) {
        const TProfilesCaption caption = profilesCaption(m_tdm);
        m_profiles->setText(caption.text);
        m_profiles->setToolTip(caption.hint);
    }
    // From here until the loop ends, signals raised by filling the widgets are ignored; the
    // dependent states are refreshed once at the end.
    m_loading = true;
    for (Editor& editor : m_editors) {
        showRows(editor, type);
        if (!editor.field.empties.isEmpty()) {
            // A window-only box: ticked while the field it empties is blank (where the box is offered at all).
            editor.check->setChecked(editor.field.shownFor(type, m_isoCountry) &&
                                     shownValue(editor.field.empties).trimmed().isEmpty());
            editor.loaded = currentText(editor);
            continue;
        }
        const QVariant stored = m_tdm.fieldValue(editor.field.table, editor.field.field);
        const QString value = stored.toString();
        if (editor.line && !editor.field.maskedBy.isEmpty()) {
            // The mask of the dossier's own choice, before its value goes in.
            editor.mask = TEditMask::parse(accreditationMask(shownValue(editor.field.maskedBy), m_type));
            // Setting the mask first lets the value be laid out in it, and the loaded text below
            // is then decoded with the same mask.
            editor.line->setInputMask(editor.mask.inputMask());
        }
        setShown(editor, stored);
        // The baseline is the widget's own reading, so trimming or reformatting done by the input
        // is not later mistaken for an edit.
        editor.loaded = currentText(editor);
        // A form of address outside the list is shown as "Otros" but kept
        // until the operator chooses another; the other selectors store what they show.
        if (editor.choice && !editor.choice->isEditable() && editor.field.kind != TFieldKind::Choice &&
            editor.field.kind != TFieldKind::Index && editor.loaded.compare(value.trimmed(), Qt::CaseInsensitive) != 0)
            editor.loaded.clear();
    }
    m_loading = false;
    refreshDependencies();
    refreshCheckLetters();
}

// Writes the fields whose text differs from the loaded one, so untouched fields keep their stored
// value exactly. Hidden rows are not exempt: a difference there is written too. Read-only fields
// and boxes that exist just to empty another field are skipped.
void FieldPage::commit() {
    for (Editor& editor : m_editors) {
        const QString text = currentText(editor);
        if (text == editor.loaded || !editor.field.empties.isEmpty() || editor.field.readOnly) continue;
        // The schema decides how a box is stored: a text column gets "1" or "0", any other a
        // boolean.
        if (editor.check && dossierTable(editor.field.table).field(editor.field.field).type == FieldType::Text)
            m_tdm.setField(editor.field.table, editor.field.field, text);  // a flag kept as "1"/"0"
        else if (editor.check)
            m_tdm.setField(editor.field.table, editor.field.field, editor.check->isChecked());
        else if (editor.date)
            m_tdm.setField(editor.field.table, editor.field.field,
                           text.isEmpty() ? zeroDateTime().date() : editor.date->date());
        else if (editor.options || editor.field.kind == TFieldKind::Index)
            m_tdm.setField(editor.field.table, editor.field.field, text.toInt());
        else
            m_tdm.setField(editor.field.table, editor.field.field, text);
        if (!editor.field.copiedInto.isEmpty()) m_tdm.setField(editor.field.table, editor.field.copiedInto, text);
        // The accompanying flag follows the content: set when the new text has something besides
        // spaces, cleared when it was emptied.
        if (!editor.field.includeFlag.isEmpty())
            m_tdm.setField(editor.field.includeTable, editor.field.includeFlag, !text.trimmed().isEmpty());
        // Updated after the field's writes, so a second commit does not repeat them, and a field
        // whose write throws still counts as changed.
        editor.loaded = text;
    }
}

void FieldPage::setEditable(bool editable) {
    // Set before the refresh below, which reads it to decide which inputs stay enabled.
    m_editable = editable;
    refreshDependencies();
    // Read-only texts look it: the page's own background instead of an input's.
    QPalette shown = palette();
    if (!editable) shown.setColor(QPalette::Base, palette().color(QPalette::Window));
    for (const Editor& editor : std::as_const(m_editors)) {
        if (editor.line) editor.line->setReadOnly(!editable);
        if (editor.lines) editor.lines->setReadOnly(!editable);
        if (editor.line || editor.lines) editor.widget->setPalette(shown);
    }
}

// Works out afresh which inputs are enabled. On a page that is not editable, text inputs stay
// enabled and are made read-only by setEditable, so their text can still be selected and copied;
// the other inputs have no such mode and are disabled.
void FieldPage::refreshDependencies() {
    for (const Editor& editor : m_editors) {
        const TPageField& field = editor.field;
        bool enabled = !field.readOnly && (m_editable || editor.line || editor.lines);
        if (!field.enabledBy.isEmpty()) {
            QString control;
            bool onPage = false;
            // A controlling field on this page counts with its value on screen, so dependents
            // react before anything is saved.
            for (const Editor& other : m_editors)
                if (other.field.field == field.enabledBy) {
                    control = currentText(other);
                    onPage = true;
                }
            if (!onPage) {
                const QVariant stored = m_tdm.fieldValue(field.enabledByTable, field.enabledBy);
                // Booleans are turned into the "1" and "0" that currentText gives for a box, so
                // enabledWhen is written the same way wherever the controlling field lives.
                control = stored.typeId() == QMetaType::Bool ? (stored.toBool() ? "1" : "0") : stored.toString();
            }
            enabled = enabled && control == field.enabledWhen;
        }
        editor.widget->setEnabled(enabled);
    }
}

// Shows the warning for Spanish pages with "DNI" chosen. With "12345678" typed nothing is judged
// yet; at nine characters the letter is checked, so "12345678Z" passes and "12345678A" shows the
// icon. This informs the operator and does not stop commit.
void FieldPage::refreshCheckLetters() {
    for (const Editor& editor : std::as_const(m_editors)) {
        if (!editor.badCheckLetter) continue;
        const QString number = editor.line->text().trimmed();
        // Judged once the number is whole (eight digits and the letter).
        editor.badCheckLetter->setVisible(m_isoCountry == QLatin1String("es") &&
                                          shownValue(editor.field.documentTypeBy) == QLatin1String("DNI") &&
                                          number.size() >= 9 && !TValidaciones::isValidNIF(number));
    }
}

// Acts on line inputs alone. clear raises no textEdited, so edited is not emitted for this field,
// but commit still sees the difference and stores the blank.
void FieldPage::emptyField(const QString& field) {
    for (const Editor& editor : std::as_const(m_editors))
        if (editor.field.field == field && editor.line) editor.line->clear();
}

// Unticks the other boxes of the same group. Field names are compared so that the ticked box
// leaves itself alone.
void FieldPage::clearOthersOf(const Editor& ticked) {
    for (const Editor& other : std::as_const(m_editors))
        if (other.check && other.field.exclusiveGroup == ticked.field.exclusiveGroup &&
            other.field.field != ticked.field.field) {
            // With signals blocked, the boxes being cleared do not run their own handlers, and one
            // click reports one edit. commit finds their changes by comparison.
            const QSignalBlocker quiet(other.check);
            other.check->setChecked(false);
        }
}

}  // namespace tessaly
