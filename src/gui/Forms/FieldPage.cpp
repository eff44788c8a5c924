/*
 * Builds one dossier page from its field descriptions and moves values between the store and the
 * widgets. The constructor makes one Editor per field, load fills the widgets and records in each
 * editor's loaded text what counts as unchanged, and commit writes back just the fields whose text
 * differs from it. Load must therefore run before commit: until then loaded is empty, and an
 * untouched check box, whose text is "0", would be written as a change.
 */
#include "gui/Forms/FieldPage.h"

#include "core/Forms/DossierSnapshot.h"
#include "core/shared/IOperator.h"
#include "core/store/DossierViews.h"
#include "core/store/DossierWindowState.h"
#include "core/store/TDM.h"
#include "gui/Forms/FieldInputFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tessaly {

FieldPage::FieldPage(TDossierPage page, const QString& name, TDM& tdm, IOperator& op, QString isoCountry,
                     QWidget* parent)
    : QWidget(parent), m_tdm(tdm), m_isoCountry(std::move(isoCountry)) {
    setObjectName(name);
    auto* form = new QFormLayout(this);
    m_form = form;
    // The caption exists on the two holder pages alone, so load tests the pointer before filling
    // it.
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
        // The field's kind decides which one of choice, check and line gets set. The other methods
        // test these pointers instead of the kind, so a new kind of field must set one of them.
        Editor editor{field, nullptr, nullptr, nullptr, nullptr, QString()};
        QWidget* widget = nullptr;
        if (field.kind == TFieldKind::DocumentType) {
            editor.choice = new QComboBox(this);
            // The text is stored as the item's data as well, because currentText reads the data of
            // a selector and not its visible text.
            for (const QString& text : documentTypeTexts()) editor.choice->addItem(text, text);
            widget = editor.choice;
            // Only the operator's own choice reminds: loading a dossier does not.
            if (remindsOfDocumentType(field))
                connect(editor.choice, &QComboBox::activated, this, [&op, choice = editor.choice] {
                    // The selector's pointer is captured by copy because the editor is local to
                    // the loop. The operator object is captured by reference and must outlive the
                    // page.
                    const QString reminder = documentTypeReminder(choice->currentText());
                    if (!reminder.isEmpty()) op.ShowMessageOK(QStringLiteral("Tessaly"), reminder);
                });
        } else if (field.kind == TFieldKind::Choice) {
            editor.choice = new QComboBox(this);
            for (const QString& text : field.choices) editor.choice->addItem(text, text);
            widget = editor.choice;
        } else if (field.kind == TFieldKind::Check) {
            editor.check = new QCheckBox(field.label, this);
            widget = editor.check;
        } else if (field.kind == TFieldKind::Country) {
            editor.choice = new QComboBox(this);
            // The empty first entry stands for no country, and load falls back to it when the
            // stored code is not in the list.
            editor.choice->addItem(QString(), QString());
            TableHandle& countries = tdm.view(View::tlbCountry);
            // The country table may not have been opened yet; it is left open afterwards.
            if (!countries.isOpen()) countries.open();
            countries.forEachRow({QStringLiteral("iso"), QStringLiteral("Country")}, [&editor](const ListedRow& row) {
                // The operator sees the country's name while the trimmed iso code is what gets
                // compared and stored.
                editor.choice->addItem(row.text(QStringLiteral("Country")), row.text(QStringLiteral("iso")).trimmed());
                return true;
            });
            widget = editor.choice;
        } else {
            editor.line = new QLineEdit(this);
            new FieldInputFilter(editor.line, fieldInput(field.table, field.field), m_isoCountry, op);
            widget = editor.line;
        }
        widget->setObjectName(field.field);
        editor.widget = widget;
        if (editor.check) {
            form->addRow(widget);  // a box carries its own caption
        } else {
            auto* label = new QLabel(field.labelIn(m_isoCountry), this);
            label->setBuddy(widget);
            form->addRow(label, widget);
        }
        // Until a dossier is loaded, only the fields every type shows.
        form->setRowVisible(widget, field.shownFor(QString(), m_isoCountry));
        m_editors.append(editor);
    }
}

// Gives the one text form in which load and commit compare values: "1" or "0" for a box, the typed
// text for a line, the item's data for a selector. A country therefore yields its iso code, not
// the name on screen.
QString FieldPage::currentText(const Editor& editor) const {
    if (editor.check) return editor.check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return editor.line ? editor.line->text() : editor.choice->currentData().toString();
}

void FieldPage::load() {
    const QString type = m_tdm.ViewMain().text(QStringLiteral("TipoCert")).trimmed();
    if (m_profiles) {
        const TProfilesCaption caption = profilesCaption(m_tdm);
        m_profiles->setText(caption.text);
        m_profiles->setToolTip(caption.hint);
    }
    for (Editor& editor : m_editors) {
        // Visibility depends on the certificate type, so it is set anew at each load. Hidden
        // fields are still loaded, and commit compares them too.
        m_form->setRowVisible(editor.widget, editor.field.shownFor(type, m_isoCountry));
        const QVariant stored = m_tdm.fieldValue(editor.field.table, editor.field.field);
        editor.loaded = stored.toString();
        if (editor.check) {
            editor.check->setChecked(stored.toBool());
            // The stored value may spell a boolean as "true", which would differ from "1" and make
            // commit write an untouched box. Taking the text from the widget avoids that.
            editor.loaded = currentText(editor);
        } else if (editor.line) {
            editor.line->setText(editor.loaded);
        } else {
            // A stored value outside the list shows the first entry (a form of address the last, "Otros").
            int index = editor.field.kind == TFieldKind::Choice ? editor.choice->count() - 1 : 0;
            // The index found here replaces the fallback, which for a form of address with four
            // entries is 3. Case and surrounding spaces are ignored, so a stored "es " selects
            // "ES".
            for (int i = 0; i < editor.choice->count(); ++i)
                if (editor.choice->itemData(i).toString().compare(editor.loaded.trimmed(), Qt::CaseInsensitive) == 0)
                    index = i;
            editor.choice->setCurrentIndex(index);
            // A form of address outside the list is shown as "Otros" but kept
            // until the operator chooses another; the other selectors store what they show.
            const bool matches = currentText(editor).compare(editor.loaded.trimmed(), Qt::CaseInsensitive) == 0;
            // An empty loaded text marks the shown entry as a change. If a document type "X" is
            // not in the list and the first entry is "A", the page shows "A" and the next commit
            // stores it; a form of address in the same position records the shown text and stays
            // untouched in the store.
            editor.loaded = matches || editor.field.kind == TFieldKind::Choice ? currentText(editor) : QString();
        }
    }
}

// Writes changed fields to the store through the data module, leaving the others as they are
// there. It can be called repeatedly.
void FieldPage::commit() {
    for (Editor& editor : m_editors) {
        const QString text = currentText(editor);
        if (text == editor.loaded) continue;
        // A box is stored as a boolean; its "1" or "0" text serves the comparison only.
        if (editor.check)
            m_tdm.setField(editor.field.table, editor.field.field, editor.check->isChecked());
        else
            m_tdm.setField(editor.field.table, editor.field.field, text);
        // Some fields have a companion flag telling whether they are filled in. It follows the
        // trimmed text, so a line holding only spaces clears it.
        if (!editor.field.includeFlag.isEmpty())
            m_tdm.setField(editor.field.includeTable, editor.field.includeFlag, !text.trimmed().isEmpty());
        // The written text becomes the new reference, so a second commit writes nothing until the
        // operator changes the field again.
        editor.loaded = text;
    }
}

void FieldPage::setEditable(bool editable) {
    for (const Editor& editor : m_editors) {
        // A read-only line still lets the operator select and copy its text. Selectors and boxes
        // have no read-only mode and are disabled instead.
        if (editor.line) editor.line->setReadOnly(!editable);
        if (editor.choice) editor.choice->setEnabled(editable);
        if (editor.check) editor.check->setEnabled(editable);
    }
}

}  // namespace tessaly
